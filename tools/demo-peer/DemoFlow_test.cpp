// The whole demo in one process: the client (offscreen window, silent audio)
// started on the demo root against the demo peer, driven by Enter key-ups as a
// user would press them, from the intro to the game scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>

#include <SDL_keycode.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "DemoAccount.h"
#include "DemoLogin.h"
#include "DemoMainScreen.h"
#include "DemoNotice.h"
#include "testing/game/DemoClientSetup.h"
#include "DemoRoot.h"
#include "app/ZREntry.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZRColor.h"
#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "core/ZRStringHelper.h"
#include "core/ZRText.h"
#include "engine/CCAudioEngine.h"
#include "engine/CCDirector.h"
#include "engine/CCDesktop.h"
#include "engine/CCGLView.h"
#include "engine/InputStateFake.h"
#include "engine/VirtualKeys.h"
#include "fairygui/GButton.h"
#include "fairygui/FUIInput.h"
#include "fairygui/GList.h"
#include "fairygui/GLoader.h"
#include "fairygui/GRoot.h"
#include "logic/ZRPlayer.h"
#include "play/ZRProtection.h"
#include "fairygui/GTextInput.h"
#include "fairygui/ScrollPane.h"
#include "fairygui/Window.h"
#include "gui/UIMainModule.h"
#include "logic/ZRBag.h"
#include "logic/ZRItem.h"
#include "logic/ZRSkillBtnSetting.h"
#include "messages/CGameItem.h"
#include "play/ZRProtocol.h"
#include "res/ZRRes.h"
#include "res/ZRSound.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"
#include "DemoItemWindows.h"
#include "DemoScenario.h"
#include "ui/ZRBlock.h"
#include "ui/UIItemComp.h"
#include "engine/CCRenderTexture.h"
#include "testing/MainThreadPump.h"
#include "testing/SdlInput.h"

namespace {

// Lines a clean demo's log never holds: a failure, a setting the client
// missed, and what a newcomer reads as an error (a script callback the demo
// lacks, a map found only after a missed look-up, an event nobody takes).
const char* const kCleanLogFaults[] = {"失败", "未加载到配置", "not global func: Cb_AddSkill",
                                       "No file found at Maps/demo.map", "UIMainDelete, not find!"};

// The character values the flow reads while the storage is up.
const char* const kCharacterValueNames[] = {"攻击0", "攻击1", "魔法0", "魔法1", "道术0", "道术1", "防御0",
                                            "防御1", "魔防0", "魔防1", "背包重量1", "穿戴重量1", "腕力重量1"};

// The main screen's objects at the upper right that a window opened by the
// game must leave in view.
const char* const kUpperRightObjects[] = {"小地图", "Btn_NewMail", "Btn_Mall",     "Btn_HeroCall",
                                          "Btn_Hero", "Btn_HeroBag", "Btn_Team"};

// The first object of that name below the component, depth first.
fairygui::GObject* FindNamed(fairygui::GComponent* component, const std::string& name) {
    if (component == nullptr) return nullptr;
    for (int i = 0; i < component->numChildren(); ++i) {
        fairygui::GObject* child = component->getChildAt(i);
        if (child->name == name) return child;
        if (fairygui::GObject* found = FindNamed(dynamic_cast<fairygui::GComponent*>(child), name)) return found;
    }
    return nullptr;
}

struct Flow {
    std::vector<std::string> scenes;  // names in the order they became current
    std::vector<int> types;
    int frames = 0;
    // Every step waits on its event; the whole flow is bounded by a few hang
    // guards of real time, which only a hung client reaches.
    std::chrono::steady_clock::time_point startedAt = std::chrono::steady_clock::now();
    int framesInScene = 0;
    bool loginPressed = false;
    bool startPressed = false;
    int gameFrames = 0;
    bool timedOut = false;
    std::string loadingText;   // the progress text module's object, while loading
    std::string slotTexts[3];  // name, level and job of role slot 0 when Enter was pressed
    std::vector<uint8_t> loginPicture;
    int pictureWidth = 0, pictureHeight = 0;
    std::vector<std::string> chatLines;  // the game scene's chat board when the demo ends
    // The notice window of the game scene: shown, its text's HTML, a picture
    // of the scene with it, the modal count after the pushed click on its
    // button and after Enter.
    bool noticeShown = false;
    std::string noticeHtml;
    std::vector<uint8_t> gamePicture;
    int gamePictureWidth = 0, gamePictureHeight = 0;
    bool noticeClicked = false;
    int modalAfterClick = -1, modalAfterEnter = -1;
    std::chrono::steady_clock::time_point enterPressedAt;
    // Once the notice is gone and the server sized the bag, the bag window
    // opened as the client opens it: the bag's cell count, its quick-bar
    // count, the indices without a cell, and where the cells' objects are.
    bool noticeDone = false;
    // Then Enter opens the chat input, the line is typed and Enter sends it,
    // all as window-system key and text events: the input's focus after the
    // first Enter, and the frame the peer's echo of the line arrived (or the
    // wait for it ended).
    int chatStep = 0, chatStepAt = 0;
    std::chrono::steady_clock::time_point chatStepStartedAt;
    bool chatFocusedAfterEnter = false;
    std::string chatEnterState;  // what the main screen's key handling saw at the first Enter
    std::string chatTextBeforeSend;
    bool chatEchoed = false;
    // The picture once the server's storage list opened the storage and bag
    // windows (or the wait for them ended), and whether both were up.
    std::vector<uint8_t> windowsPicture;
    int windowsPictureWidth = 0, windowsPictureHeight = 0;
    bool storageShown = false, bagShownWithStorage = false;
    // Where the bag stood beside the storage, and the main screen's objects
    // at the upper right it covered (their names).
    cocos2d::Rect bagRect;
    std::vector<std::string> coveredByBag;
    // The character window's values then, by their names.
    std::map<std::string, std::string> characterValues;
    int bagOpenedAt = 0;  // the game frame the bag window was opened in
    int bagCount = -1, quickBarCount = -1;
    std::vector<int> cellsMissing;
    int quickCellsOnTheBar = 0, mainCellsInTheWindow = 0;
};

// What the bag's cells are, with the bag window open.
void NoteBagCells(Flow& flow) {
    const ZRBag* bag = ZRBag::GetInstance();
    ZRBlock* blocks = ZRBlock::GetInstance();
    fairygui::Window* window = blocks != nullptr ? blocks->GetWindow("背包") : nullptr;
    if (bag == nullptr) return;
    flow.bagCount = bag->GetIndexMaxAll();
    flow.quickBarCount = bag->GetIndexStart(false);
    for (int32_t i = 0; i < flow.bagCount; ++i) {
        const UIItemComp* cell = bag->m_itemComps.At(i);
        fairygui::GComponent* parent = cell != nullptr && cell->GetComponent() != nullptr
                                           ? cell->GetComponent()->getParent()
                                           : nullptr;
        if (cell == nullptr) {
            flow.cellsMissing.push_back(i);
        } else if (i < flow.quickBarCount) {
            if (parent != nullptr && parent->name == demoroot::kQuickBarName) ++flow.quickCellsOnTheBar;
        } else if (window != nullptr && parent == window->getContentPane()) {
            ++flow.mainCellsInTheWindow;
        }
    }
}

// A picture of the running scene as the director draws it (RGBA, top row first).
void TakePicture(std::vector<uint8_t>& pixels, int& width, int& height) {
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::Scene* scene = director->getRunningScene();
    const cocos2d::Size win = director->getWinSize();
    cocos2d::RenderTexture* texture =
        cocos2d::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (scene == nullptr || texture == nullptr) return;
    texture->begin();
    scene->visit(director->getRenderer(), cocos2d::AffineTransform::IDENTITY);
    texture->end();
    pixels = texture->getPixels();
    width = texture->getPixelWidth();
    height = texture->getPixelHeight();
}

// A click pushed as a user's, on the middle of a toolkit object.
bool ClickOn(fairygui::GObject* obj) {
    if (obj == nullptr) return false;
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    const cocos2d::Vec2 at = obj->localToGlobal(cocos2d::Vec2(obj->getWidth() / 2, obj->getHeight() / 2));
    // Toolkit coordinates are design pixels, top row first; the window may be another size.
    const cocos2d::Size frame = view->getFrameSize();
    const cocos2d::Size design = view->getDesignResolutionSize();
    const float sx = design.width > 0 ? frame.width / design.width : 1.0f;
    const float sy = design.height > 0 ? frame.height / design.height : 1.0f;
    zrtest::SdlInput input(view);
    input.click(static_cast<int>(at.x * sx), static_cast<int>(at.y * sy));
    return true;
}

// The chat line the test types.
constexpr const char* kChatLine = "hello";

// Pixels of the demo player's body (its dress, in the shades of its eight
// directions) inside the rectangle.
int PlayerPixels(const std::vector<uint8_t>& picture, int width, int height, int x0, int y0, int x1, int y1) {
    int found = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            const uint8_t* p = picture.data() + (static_cast<size_t>(y) * width + x) * 4;
            const int shade = p[0] - 200;
            if (shade >= -28 && shade <= 28 && std::abs(p[1] - (60 + shade)) <= 3 && std::abs(p[2] - (50 + shade)) <= 3)
                ++found;
        }
    return found;
}

// The texts of every object below a component (texts, buttons' titles), deep first.
void CollectTexts(fairygui::GComponent* component, std::vector<std::string>& out) {
    for (int i = 0; component != nullptr && i < component->numChildren(); ++i) {
        fairygui::GObject* child = component->getChildAt(i);
        if (child == nullptr) continue;
        if (!child->getText().empty()) out.push_back(child->name + ": " + child->getText());
        CollectTexts(dynamic_cast<fairygui::GComponent*>(child), out);
    }
}

// The picture's pixels inside an object's box (design pixels equal the
// picture's on the test's window): how many come near one of the colours,
// and how many colours there are.
struct BoxPixels {
    int near = 0, total = 0;
    std::set<uint32_t> colours;
};
BoxPixels PixelsIn(const std::vector<uint8_t>& picture, int width, int height, fairygui::GObject* obj,
                   const std::vector<std::array<int, 3>>& wanted) {
    BoxPixels out;
    if (obj == nullptr || picture.empty()) return out;
    const cocos2d::Vec2 a = obj->localToGlobal(cocos2d::Vec2(0, 0));
    const cocos2d::Vec2 b = obj->localToGlobal(cocos2d::Vec2(obj->getWidth(), obj->getHeight()));
    for (int y = std::max(0, int(a.y)); y < std::min(height, int(b.y)); ++y)
        for (int x = std::max(0, int(a.x)); x < std::min(width, int(b.x)); ++x) {
            const uint8_t* p = picture.data() + (static_cast<size_t>(y) * width + x) * 4;
            ++out.total;
            out.colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            for (const auto& c : wanted)
                if (std::abs(p[0] - c[0]) <= 10 && std::abs(p[1] - c[1]) <= 10 && std::abs(p[2] - c[2]) <= 10) {
                    ++out.near;
                    break;
                }
        }
    return out;
}

// The window has the keyboard, with Return held or not, as the window system
// would report it: the offscreen window never gets the focus. Resetting
// `input` gives the questions back to the window system.
void TakeKeyboard(std::optional<InputStateFake>& input, bool returnDown) {
    if (!input) input.emplace(true);
    input->focused = true;
    input->setKey(VK_RETURN, returnDown);
}

void PressEnter() {
    zrtest::SdlInput input(cocos2d::Director::getInstance()->getOpenGLView());
    input.keyDown("Return");
    input.keyUp("Return");
}

}  // namespace

TEST(DemoFlow, EnterLogsInAndEnterAgainReachesTheGameScene) {
    // The map change of the demo's play stays away: on a slow machine it would
    // come amid the keys the test presses (it has flows of its own).
    demopeer::DemoClientSetup::Setup options;
    options.peer.mapChangeMs = 0;
    // The play runs on the game scene's frames (60 a second), so what it sends
    // lands on the same frames however busy the machine is.
    auto gameFrames = std::make_shared<std::atomic<int64_t>>(0);
    options.peer.playClockMs = [gameFrames] { return gameFrames->load() * 1000 / 60; };
    demopeer::DemoClientSetup setup(options);
    std::string error;
    ASSERT_TRUE(setup.Start(&error)) << error;
    demopeer::DemoPeer& peer = setup.Peer();

    Flow flow;
    std::optional<InputStateFake> windowInput;  // while the test holds keys
    auto linesWith = [&](const std::string& text) {
        const auto lines = peer.lines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    const int code = ZRProgramEntry(Utf8ToWide(setup.CommandLine()), [&](AppDelegate& app) {
        app.setFrameHook([&] {
            AppDelegate::WindowDragHook();
            ++flow.frames;
            auto* scene = g_pEngine != nullptr ? dynamic_cast<ZRSceneObject*>(g_pEngine->getCurrentScene()) : nullptr;
            if (scene != nullptr && (flow.scenes.empty() || flow.scenes.back() != scene->GetSceneName())) {
                flow.scenes.push_back(scene->GetSceneName());
                flow.types.push_back(scene->GetType());
                flow.framesInScene = 0;
            }
            ++flow.framesInScene;
            cocos2d::Director* director = cocos2d::Director::getInstance();
            if (std::chrono::steady_clock::now() - flow.startedAt > 3 * zrtest::kHangGuard) {
                flow.timedOut = true;
                director->end();
                return;
            }
            if (scene == nullptr) return;
            const std::string& name = scene->GetSceneName();
            ZRBlock* block = g_pEngine->getBlock();
            if (name == "加载场景" && block != nullptr) {
                const std::string text = block->GetBlockFirstObjText("加载界面/进度条");
                if (!text.empty()) flow.loadingText = text;
            }
            if (name == "登录注册-电脑端" && !flow.loginPressed && flow.framesInScene == 30) {
                TakePicture(flow.loginPicture, flow.pictureWidth, flow.pictureHeight);
                flow.loginPressed = true;
                PressEnter();
            } else if (name == "选择角色-电脑端" && !flow.startPressed && linesWith("roles=1") > 0 &&
                       flow.framesInScene >= 30) {
                flow.startPressed = true;
                if (block != nullptr) {
                    flow.slotTexts[0] = block->GetBlockFirstObjText("选人界面/角色0名字");
                    flow.slotTexts[1] = block->GetBlockFirstObjText("选人界面/角色0等级");
                    flow.slotTexts[2] = block->GetBlockFirstObjText("选人界面/角色0职业");
                }
                PressEnter();
            } else if (scene->GetType() == ZRSceneObject::kTypeGame) {
                gameFrames->store(++flow.gameFrames);
                ZRBlock* blocks = ZRBlock::GetInstance();
                fairygui::Window* notice = blocks != nullptr ? blocks->GetWindow(demoroot::demoNotice().window) : nullptr;
                fairygui::GComponent* content = notice != nullptr ? notice->getContentPane() : nullptr;
                if (flow.gameFrames == 10) {
                    UIMainModule* main = UIMainModule::GetInstance();
                    fairygui::GList* chat = main != nullptr ? main->GetChatList() : nullptr;
                    for (int i = 0; chat != nullptr && i < chat->getNumItems(); ++i) {
                        auto* line = dynamic_cast<fairygui::GButton*>(chat->getChildAt(i));
                        fairygui::GObject* text = line != nullptr ? line->getChild("Text") : nullptr;
                        if (text != nullptr) flow.chatLines.push_back(text->getTagString());
                    }
                    // The notice: shown with its text, drawn, then its button clicked.
                    flow.noticeShown = notice != nullptr && notice->isShowing();
                    if (content != nullptr && content->getChild("内容") != nullptr)
                        flow.noticeHtml = content->getChild("内容")->getText();
                    TakePicture(flow.gamePicture, flow.gamePictureWidth, flow.gamePictureHeight);
                    flow.noticeClicked = ClickOn(content != nullptr ? content->getChild("确定") : nullptr);
                } else if (flow.gameFrames == 20) {
                    flow.modalAfterClick = g_nModalBoxCount;
                    // Enter goes down and stays down: the scene's frame reads the
                    // held key from the keyboard state (the platform's stand-in
                    // for it here, as the window has no real keyboard).
                    zrtest::SdlInput(director->getOpenGLView()).keyDown("Return");
                    TakeKeyboard(windowInput, true);
                    flow.enterPressedAt = std::chrono::steady_clock::now();
                } else if (flow.gameFrames > 20 && !flow.noticeDone) {
                    flow.modalAfterEnter = g_nModalBoxCount;
                    if (flow.modalAfterEnter == 0 ||
                        std::chrono::steady_clock::now() - flow.enterPressedAt > zrtest::kHangGuard) {
                        windowInput.reset();
                        zrtest::SdlInput(director->getOpenGLView()).keyUp("Return");
                        flow.noticeDone = true;
                    }
                } else if (flow.noticeDone && flow.chatStep < 8) {
                    UIMainModule* main = UIMainModule::GetInstance();
                    fairygui::GTextInput* input = main != nullptr ? main->GetChatInput() : nullptr;
                    zrtest::SdlInput keys(director->getOpenGLView());
                    const int since = flow.gameFrames - flow.chatStepAt;
                    auto next = [&] {
                        ++flow.chatStep;
                        flow.chatStepAt = flow.gameFrames;
                        flow.chatStepStartedAt = std::chrono::steady_clock::now();
                    };
                    const bool stepHung = std::chrono::steady_clock::now() - flow.chatStepStartedAt > zrtest::kHangGuard;
                    // Once the scenario's entry play is all there (its last
                    // step the bonus points), each key held for a few
                    // frames, as a user's press is.
                    if (flow.chatStep == 0) {
                        if (linesWith("peer 1703182") > 0) next();
                    } else if (flow.chatStep == 1 && since >= 20) {
                        // The window has the keyboard (the platform's stand-in
                        // for the focus, as the offscreen window has none).
                        TakeKeyboard(windowInput, false);
                        keys.keyDown("Return");
                        flow.chatEnterState = "modal boxes " + std::to_string(g_nModalBoxCount) + ", keys held " +
                                              std::to_string(main != nullptr ? main->PressedKeyCount() : 0) +
                                              ", Return down " +
                                              std::to_string(cocos2d::desktop::IsVirtualKeyDown(13) ? 1 : 0);
                        next();
                    } else if (flow.chatStep == 2 && since >= 4) {
                        keys.keyUp("Return");
                        next();
                    } else if (flow.chatStep == 3 && since >= 4) {
                        flow.chatFocusedAfterEnter =
                            input != nullptr && input->GetInput() != nullptr && input->GetInput()->isFocused();
                        keys.text(kChatLine);
                        next();
                    } else if (flow.chatStep == 4 && since >= 4) {
                        flow.chatTextBeforeSend = input != nullptr ? input->getText() : std::string();
                        keys.keyDown("Return");
                        next();
                    } else if (flow.chatStep == 5 && since >= 4) {
                        keys.keyUp("Return");
                        next();
                    } else if (flow.chatStep == 6) {
                        flow.chatEchoed = linesWith(std::string("client 1602151 say ") + kChatLine) > 0 &&
                                          linesWith(std::string(": ") + kChatLine) > 0;
                        if (flow.chatEchoed || stepHung) {
                            windowInput.reset();
                            next();
                        }
                    } else if (flow.chatStep == 7) {
                        // The storage list of the scenario opens the storage
                        // window and the bag beside it; the player stays in view.
                        ZRBlock* blocks = ZRBlock::GetInstance();
                        fairygui::Window* storage = blocks != nullptr ? blocks->GetWindow("仓库") : nullptr;
                        fairygui::Window* bag = blocks != nullptr ? blocks->GetWindow("背包") : nullptr;
                        flow.storageShown = storage != nullptr && storage->isShowing();
                        flow.bagShownWithStorage = bag != nullptr && bag->isShowing();
                        if ((flow.storageShown && flow.bagShownWithStorage && since >= 10) || stepHung) {
                            TakePicture(flow.windowsPicture, flow.windowsPictureWidth, flow.windowsPictureHeight);
                            if (g_pProtection != nullptr)
                                for (const char* name : kCharacterValueNames)
                                    flow.characterValues[name] = g_pProtection->m_player.GetValueByName(name);
                            if (bag != nullptr && bag->isShowing()) {
                                flow.bagRect = bag->localToGlobal(
                                    cocos2d::Rect(0, 0, bag->getWidth(), bag->getHeight()));
                                for (const char* name : kUpperRightObjects) {
                                    fairygui::GObject* o = FindNamed(fairygui::GRoot::getInstance(), name);
                                    if (o != nullptr && o->isVisible() &&
                                        flow.bagRect.intersectsRect(
                                            o->localToGlobal(cocos2d::Rect(0, 0, o->getWidth(), o->getHeight()))))
                                        flow.coveredByBag.push_back(name);
                                }
                            }
                            if (bag != nullptr && bag->isShowing()) bag->hideImmediately();
                            next();
                        }
                    }
                } else if (flow.noticeDone && flow.bagOpenedAt == 0) {
                    const ZRBag* bag = ZRBag::GetInstance();
                    UIMainModule* main = UIMainModule::GetInstance();
                    if (bag != nullptr && main != nullptr && bag->GetIndexMaxAll() > 0) {
                        main->SetBagShow();
                        flow.bagOpenedAt = flow.gameFrames;
                    }
                } else if (flow.noticeDone && flow.gameFrames == flow.bagOpenedAt + 2) {
                    NoteBagCells(flow);
                    director->end();
                }
            }
        });
        return app.run();
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(flow.timedOut) << "scenes reached: " << ::testing::PrintToString(flow.scenes);

    // The scene chain, in order.
    const std::vector<std::string> chain = {"启动场景", "加载场景", "登录注册-电脑端", "选择角色-电脑端",
                                            "游戏主界面-电脑端"};
    EXPECT_EQ(flow.scenes, chain);
    ASSERT_FALSE(flow.types.empty());
    EXPECT_EQ(flow.types.back(), ZRSceneObject::kTypeGame);

    // The demo scripts showed the values the scenes set, through their modules.
    EXPECT_EQ(flow.loadingText.rfind("加载进度 ", 0), 0u) << flow.loadingText;
    EXPECT_EQ(flow.slotTexts[0], demopeer::DemoRole().name);
    EXPECT_EQ(flow.slotTexts[1], "1");
    EXPECT_EQ(flow.slotTexts[2], "战士");

    // The game scene's main screen shows the demo script's line on its chat board.
    EXPECT_EQ(flow.chatLines, (std::vector<std::string>{"演示聊天框：欢迎进入游戏场景"}));

    // The notice window of block 演示/公告: shown on entering, its text the
    // script's markup as rich text (colour 250, breaks, the emoticon picture,
    // a command link in colour 5).
    EXPECT_TRUE(flow.noticeShown);
    EXPECT_EQ(flow.noticeHtml, "<font color='" + ZRColor::PaletteToHex(250) +
                                   "'>演示公告</font><br/><font>欢迎</font><img src='ui://Emoji/88'/>"
                                   "<font>来到演示</font><br/><a href='@demo_notice'><font color='" +
                                   ZRColor::PaletteToHex(5) + "'>去看看</font></a>");
    // The picture "88" drawn inside the notice's panel.
    {
        const demoroot::DemoNotice& n = demoroot::demoNotice();
        const demoroot::DemoRgb want = demoroot::demoEmojiColour("88");
        ASSERT_FALSE(flow.gamePicture.empty());
        int found = 0;
        for (int y = n.y; y < n.y + n.height && y < flow.gamePictureHeight; ++y)
            for (int x = n.x; x < n.x + n.width && x < flow.gamePictureWidth; ++x) {
                const uint8_t* p = flow.gamePicture.data() + (static_cast<size_t>(y) * flow.gamePictureWidth + x) * 4;
                if (std::abs(p[0] - want.r) <= 8 && std::abs(p[1] - want.g) <= 8 && std::abs(p[2] - want.b) <= 8) ++found;
            }
        EXPECT_GE(found, 200) << "emoticon pixels in the notice";
    }
    // The pushed click on its button opened the type-11 box; Enter closed it.
    EXPECT_TRUE(flow.noticeClicked);
    EXPECT_EQ(flow.modalAfterClick, 1);
    EXPECT_EQ(flow.modalAfterEnter, 0);

    // Enter opened the chat input, the typed line stood in it, Enter sent it
    // and the peer echoed it.
    EXPECT_TRUE(flow.chatFocusedAfterEnter) << flow.chatEnterState;
    EXPECT_EQ(flow.chatTextBeforeSend, kChatLine);
    EXPECT_TRUE(flow.chatEchoed) << "the peer did not receive and echo the chat line";

    // With the storage and bag windows up, the player in the middle of the
    // screen is still in view.
    EXPECT_TRUE(flow.storageShown);
    EXPECT_TRUE(flow.bagShownWithStorage);
    // A level-10 warrior's values, as the peer sends them: ranges of attack,
    // magic, tao, defence and magic defence, and the weights' limits.
    const std::map<std::string, std::string> character = {
        {"攻击0", "6"}, {"攻击1", "14"}, {"魔法0", "0"}, {"魔法1", "1"},      {"道术0", "0"},
        {"道术1", "1"}, {"防御0", "3"},  {"防御1", "7"}, {"魔防0", "1"},      {"魔防1", "3"},
        {"背包重量1", "150"}, {"穿戴重量1", "40"}, {"腕力重量1", "35"}};
    EXPECT_EQ(flow.characterValues, character);
    // The bag covers neither the minimap nor the buttons at the upper right.
    EXPECT_GT(flow.bagRect.size.width, 0.0f);
    EXPECT_TRUE(flow.coveredByBag.empty()) << ::testing::PrintToString(flow.coveredByBag) << " under the bag at "
                                           << flow.bagRect.origin.x << "," << flow.bagRect.origin.y;
    ASSERT_FALSE(flow.windowsPicture.empty());
    {
        const int cx = flow.windowsPictureWidth / 2, cy = flow.windowsPictureHeight / 2;
        EXPECT_GE(PlayerPixels(flow.windowsPicture, flow.windowsPictureWidth, flow.windowsPictureHeight, cx - 80,
                               cy - 120, cx + 80, cy + 60),
                  500)
            << "the player's body in the middle of the screen";
    }

    // A clean demo's log holds no failure and no setting the client missed,
    // nor a line a newcomer reads as an error.
    for (const std::string& line : setup.Log().lines())
        for (const char* fault : kCleanLogFaults) EXPECT_EQ(line.find(fault), std::string::npos) << line;

    // Every bag index has its cell once the server sized the bag (6 quick-bar
    // and 40 main cells) and the bag window is open: the quick-bar cells on the
    // main screen's quick bar, the main cells in the bag window.
    EXPECT_EQ(flow.bagCount, 46);
    EXPECT_EQ(flow.quickBarCount, demoroot::kQuickBarCells);
    EXPECT_TRUE(flow.cellsMissing.empty()) << ::testing::PrintToString(flow.cellsMissing);
    EXPECT_EQ(flow.quickCellsOnTheBar, demoroot::kQuickBarCells);
    EXPECT_EQ(flow.mainCellsInTheWindow, 40);

    // What the peer saw, in this order (other exchanges may lie between them).
    const std::vector<std::string> expected = {
        "http GET /api/server_list edition_access_id=demo -> 200",
        std::string("login 401001 account=") + demoaccount::kAccount + " kind=2 -> 201005",
        "login 401007 -> 201008",
        "game 501001 account=demo -> 601001, 601019, 601002 roles=1",
        "game 501003 -> 601001, 601019, 601002",
        "game 501006 name=" + demopeer::DemoRole().name + " -> 601008",
    };
    const std::vector<std::string> lines = peer.lines();
    size_t at = 0;
    for (const std::string& want : expected) {
        while (at < lines.size() && lines[at].find(want) == std::string::npos) ++at;
        EXPECT_LT(at, lines.size()) << "not seen in order: " << want;
        if (at < lines.size()) ++at;
    }
    for (const std::string& line : lines) EXPECT_EQ(line.find(demoaccount::Password()), std::string::npos) << line;

    // The login scene drew something inside the login panel: not all of it is
    // the clear colour of the picture (transparent black).
    ASSERT_FALSE(flow.loginPicture.empty());
    int panelX = 0, panelY = 0, panelW = 0, panelH = 0;
    for (const fuipack::LoginWidget& w : fuipack::loginWidgets())
        if (w.module == "登录界面/登录面板") panelX = w.x, panelY = w.y, panelW = w.width, panelH = w.height;
    ASSERT_GT(panelW, 0);
    size_t drawn = 0, total = 0;
    const uint8_t clear[4] = {0, 0, 0, 0};  // what the picture starts from
    for (int y = panelY; y < panelY + panelH && y < flow.pictureHeight; ++y) {
        for (int x = panelX; x < panelX + panelW && x < flow.pictureWidth; ++x) {
            const uint8_t* p = flow.loginPicture.data() + (static_cast<size_t>(y) * flow.pictureWidth + x) * 4;
            ++total;
            if (!std::equal(p, p + 4, clear)) ++drawn;
        }
    }
    ASSERT_GT(total, 0u);
    EXPECT_GT(drawn, total / 10) << drawn << " of " << total << " pixels differ from the clear colour";
    peer.stop();
}

// A key of the demo's key list, as a user presses it (the modifier key held
// around it), and what shows it did its work. Keys of the second list wait
// until the game is ready for them, note the state they start from as they go
// down, and are held until their work shows.
struct DemoKey {
    const char* what;
    const char* modifier;  // "Left Ctrl", "Left Alt", "Left Shift" or none
    int modifierBits;
    const char* key;
    std::function<bool()> done;
    std::function<void()> undo;
    std::function<bool()> ready = [] { return true; };
    std::function<void()> start = [] {};
};

bool WindowShowing(const char* name) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    fairygui::Window* w = blocks != nullptr ? blocks->GetWindow(name) : nullptr;
    return w != nullptr && w->isShowing();
}
void HideWindow(const char* name) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    fairygui::Window* w = blocks != nullptr ? blocks->GetWindow(name) : nullptr;
    if (w != nullptr && w->isShowing()) w->hideImmediately();
}

// A machine without a sound device, and what the game scene shows there: the
// audio driver refused, the client says once that sound is off and logs no
// line per sound; the character window (key C) shows its values, skills and
// titles as a player reads them and no demo window shows a JSON text; the
// minimap and the big map (key M) show the map's picture drawn from its tiles.
TEST(DemoFlow, WithoutSoundTheWindowsAndBothMapsReadLikeAGame) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::string previousDriver = driver != nullptr ? driver : "";
    const bool hadDriver = driver != nullptr;
    cocos2d::AudioEngine::end();
    ::setenv("SDL_AUDIODRIVER", "zr-refused", 1);
    struct RestoreAudio {
        std::string driver;
        bool had;
        ~RestoreAudio() {
            cocos2d::AudioEngine::end();
            if (had) ::setenv("SDL_AUDIODRIVER", driver.c_str(), 1); else ::unsetenv("SDL_AUDIODRIVER");
        }
    } restore{previousDriver, hadDriver};
    // The numbers the peer gives are the pictures the world writes.
    EXPECT_EQ(demopeer::kDemoMiniMap, worldshot::kDemoMiniMapNumber);
    EXPECT_EQ(demopeer::kDemoMiniMap2, worldshot::kDemo2MiniMapNumber);

    demopeer::DemoClientSetup::Setup options;
    options.peer.mapChangeMs = 0;
    auto gameFrames = std::make_shared<std::atomic<int64_t>>(0);
    options.peer.playClockMs = [gameFrames] { return gameFrames->load() * 1000 / 60; };
    demopeer::DemoClientSetup setup(options);
    std::string error;
    ASSERT_TRUE(setup.Start(&error)) << error;
    demopeer::DemoPeer& peer = setup.Peer();
    std::optional<InputStateFake> windowInput;  // while the test holds keys or the button
    auto linesWith = [&](const std::string& text) {
        const auto lines = peer.lines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };

    struct State {
        std::string scene;
        int framesInScene = 0, gameFrames = 0, step = 0, stepAt = 0;
        std::chrono::steady_clock::time_point startedAt = std::chrono::steady_clock::now(), stepStartedAt = startedAt;
        bool loginPressed = false, startPressed = false, timedOut = false;
        std::string status, values, skills, titles, usedTitle;
        std::vector<std::string> windowTexts;
        bool characterShown = false, miniMapLoaded = false, mapWindowShown = false;
        std::vector<uint8_t> miniMapPicture, mapPicture;
        int width = 0, height = 0;
        BoxPixels miniMap, bigMap;
        size_t key = 0;
        std::vector<std::string> keysDone;
        bool namesShownBefore = true;
        size_t chatLinesBefore = 0;
        std::string walkBefore;
        bool walked = false, walkStopped = false;
        size_t playKey = 0;
        bool playKeyDown = false;
        std::vector<std::string> playKeysDone;
        std::string playKeyState;  // what the game showed when a key of the second list was let go unfinished
        int chatLinesAdded = 0;
        float chatPosBefore = 0, chatStep = 0;
        size_t peerLinesBefore = 0;
    } st;
    auto option = [](const char* name) {
        ValueSystem* vs = ValueSystem::GetInstance();
        return vs != nullptr && vs->GetBool(name);
    };
    auto mapState = [] {
        ValueSystem* vs = ValueSystem::GetInstance();
        return vs != nullptr && vs->Has("LUA-地图显示状态") ? vs->GetInt("LUA-地图显示状态") : 0;
    };
    auto chatLines = [] {
        UIMainModule* main = UIMainModule::GetInstance();
        fairygui::GList* chat = main != nullptr ? main->GetChatList() : nullptr;
        return chat != nullptr ? size_t(chat->getNumItems()) : size_t(0);
    };
    // The keys of the README's list that open windows or switch what the screen
    // shows (Enter and the chat keys have the first flow; C, M and Space come
    // below, where what they show is read).
    const std::vector<DemoKey> demoKeys = {
        {"B the bag", nullptr, 0, "B", [] { return WindowShowing("背包"); }, [] { HideWindow("背包"); }},
        {"S the skills", nullptr, 0, "S", [] { return WindowShowing("角色"); }, [] { HideWindow("角色"); }},
        {"Alt+A the values", "Left Alt", KMOD_LALT, "A", [] { return WindowShowing("角色"); }, [] { HideWindow("角色"); }},
        {"P the team", nullptr, 0, "P", [] { return WindowShowing("组队"); }, [] { HideWindow("组队"); }},
        {"Alt+N the names", "Left Alt", KMOD_LALT, "N",
         [&] { return option("CXX-基础-玩家显示名字") != st.namesShownBefore; }, [] {}},
        {"Ctrl+Delete clears the chat", "Left Ctrl", KMOD_LCTRL, "Delete",
         [&] { return st.chatLinesBefore > 0 && chatLines() == 0; }, [] {}},
        {"Tab enlarges the minimap", nullptr, 0, "Tab", [&] { return mapState() == 1; }, [] {}},
    };
    // The README's other keys, each once the game is ready for it: the tips,
    // the chat board's scrolling (with more lines on it than it shows), the
    // skill slots (the learned skill the server's key table puts in slot 0,
    // for Ctrl+F1 moved to slot 8), the quick-bar slots (a potion in each of
    // the first two: the peer hears it drunk) and the keys to the chat input
    // (Enter on the empty line or Escape, the player's ways out of it,
    // between them).
    auto tips = [] {
        UIMainModule* main = UIMainModule::GetInstance();
        std::vector<fairygui::GComponent*> out;
        if (main != nullptr)
            for (const auto* t : {&main->m_tipsMain, &main->m_tipsText})
                if (*t != nullptr && (*t)->window() != nullptr) out.push_back((*t)->window());
        return out;
    };
    auto chatPane = []() -> fairygui::ScrollPane* {
        UIMainModule* main = UIMainModule::GetInstance();
        fairygui::GList* chat = main != nullptr ? main->GetChatList() : nullptr;
        return chat != nullptr ? chat->getScrollPane() : nullptr;
    };
    auto chatPos = [&] { return chatPane() != nullptr ? chatPane()->getPosY() : -1.0f; };
    auto chatReady = [&] {
        fairygui::ScrollPane* pane = chatPane();
        if (pane == nullptr) return false;
        st.chatStep = pane->getScrollStep();
        return st.chatStep > 0 && pane->getPosY() > pane->getViewSize().height + st.chatStep &&
               pane->getContentSize().height > 2 * pane->getViewSize().height + st.chatStep;
    };
    auto noteChat = [&] { st.chatPosBefore = chatPos(); };
    auto notePeer = [&] { st.peerLinesBefore = peer.lines().size(); };
    auto peerSince = [&](const std::string& text) {
        const auto lines = peer.lines();
        for (size_t i = st.peerLinesBefore; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return true;
        return false;
    };
    constexpr int kDemoSkill = 13;  // 演示剑法
    auto playerIdle = [] { return g_pLocalPlayer != nullptr && g_pLocalPlayer->IsActionIdle(); };
    auto spelled = [&] { return peerSince("client 1601012 spell skill=" + std::to_string(kDemoSkill)); };
    // A quick-bar slot may be used once its potion is there, no earlier use
    // of it waits for the server and the potion interval has passed.
    auto slotReady = [](int32_t slot) {
        ZRBag* bag = ZRBag::GetInstance();
        ZRItem* items = ZRItem::GetInstance();
        ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
        if (bag == nullptr || items == nullptr || protocol == nullptr || !bag->HasItemAtIndex(slot)) return false;
        const CGameItem* item = bag->GetValidItemByBagIdx(slot);
        const ZRSettings* settings = g_pEngine->getSettings();
        return items->FindItemRequest(item->m_data.m_nGuid, 0) == nullptr && settings != nullptr &&
               ZRRes::GetGameTick() > protocol->m_nPotionTime + settings->m_setupJson.bag.potion_interval;
    };
    auto drunk = [&](int32_t slot) {
        ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
        return peerSince("client 1602021 eat") && protocol != nullptr && protocol->m_pendingUse.index == slot;
    };
    auto chatInputFocused = [] {
        UIMainModule* main = UIMainModule::GetInstance();
        fairygui::GTextInput* input = main != nullptr ? main->GetChatInput() : nullptr;
        return input != nullptr && input->GetInput() != nullptr && input->GetInput()->isFocused();
    };
    auto none = [] {};
    auto always = [] { return true; };
    const std::vector<DemoKey> playKeys = {
        {"Alt+H closes the tips", "Left Alt", KMOD_LALT, "H",
         [&] {
             const auto shown = tips();
             return shown.size() == 2 && std::all_of(shown.begin(), shown.end(),
                                                     [](fairygui::GComponent* w) { return w->getParent() == nullptr; });
         },
         none,
         [&] {
             // A tip of the main screen and a text tip up, as a pointer over
             // a button or a dialog's text shows them.
             UIMainModule* main = UIMainModule::GetInstance();
             if (main == nullptr || !main->m_tipsMain || !main->m_tipsText) return false;
             main->m_tipsMain->Show("演示提示");
             main->m_tipsText->Show("演示文字提示");
             const auto shown = tips();
             return shown.size() == 2 && std::all_of(shown.begin(), shown.end(),
                                                     [](fairygui::GComponent* w) { return w->getParent() != nullptr; });
         },
         none},
        {"Ctrl+Up scrolls the chat a line up", "Left Ctrl", KMOD_LCTRL, "Up",
         [&] { return std::abs(chatPos() - (st.chatPosBefore - st.chatStep)) < 0.5f; }, none,
         [&] {
             // Lines enough for three boards, as a busy chat brings them.
             UIMainModule* main = UIMainModule::GetInstance();
             if (main != nullptr && st.chatLinesAdded == 0)
                 for (; st.chatLinesAdded < 40; ++st.chatLinesAdded)
                     main->AddChatMessage(cocos2d::Color4B(255, 255, 255, 255), cocos2d::Color4B(0, 0, 0, 0), false,
                                          nullptr, "演示聊天 " + std::to_string(st.chatLinesAdded), "");
             return chatReady();
         },
         noteChat},
        {"Ctrl+Down scrolls it a line down", "Left Ctrl", KMOD_LCTRL, "Down",
         [&] { return std::abs(chatPos() - (st.chatPosBefore + st.chatStep)) < 0.5f; }, none, always, noteChat},
        {"Page Up scrolls it a page up", nullptr, 0, "PageUp",
         [&] { return chatPos() >= 0 && st.chatPosBefore - chatPos() > st.chatStep; }, none, chatReady, noteChat},
        {"Page Down scrolls it a page down", nullptr, 0, "PageDown",
         [&] { return chatPos() - st.chatPosBefore > st.chatStep; }, none, always, noteChat},
        {"F1 uses skill slot 0", nullptr, 0, "F1", spelled, none, playerIdle, notePeer},
        {"Shift+F1 uses skill slot 0", "Left Shift", KMOD_LSHIFT, "F1", spelled, none, playerIdle, notePeer},
        {"Ctrl+F1 uses skill slot 8", "Left Ctrl", KMOD_LCTRL, "F1", spelled,
         [] {
             ZRSkillBtnSetting::s_anSkillKeys[8] = 0;
             ZRSkillBtnSetting::s_anSkillKeys[0] = kDemoSkill;
         },
         [&] {
             // The skill moved from slot 0 to slot 8: only slot 8 can cast it.
             ZRSkillBtnSetting::s_anSkillKeys[0] = 0;
             ZRSkillBtnSetting::s_anSkillKeys[8] = kDemoSkill;
             return playerIdle();
         },
         notePeer},
        {"1 drinks the potion of quick-bar slot 0", nullptr, 0, "1", [&] { return drunk(0); }, none,
         [&] { return slotReady(0); }, notePeer},
        {"Num 2 drinks the potion of quick-bar slot 1", nullptr, 0, "Keypad 2", [&] { return drunk(1); }, none,
         [&] { return slotReady(1); }, notePeer},
        {"Space opens the chat input", nullptr, 0, "Space", chatInputFocused, none, always, none},
        // Enter on the empty line leaves it and lets the input be opened by
        // a key again (Space's swallowed character locked it against that).
        {"Enter on the empty line leaves it", nullptr, 0, "Return", [&] { return !chatInputFocused(); }, none, always,
         none},
        {"Shift+1 focuses the chat input", "Left Shift", KMOD_LSHIFT, "1", chatInputFocused, none, always, none},
        {"Escape leaves it", nullptr, 0, "Escape", [&] { return !chatInputFocused(); }, none, always, none},
        {"Shift+2 focuses the chat input", "Left Shift", KMOD_LSHIFT, "2", chatInputFocused, none, always, none},
    };
    std::vector<std::array<int, 3>> tiles;
    for (const auto& c : worldshot::kDemoTiles) tiles.push_back({c[0], c[1], c[2]});
    const int code = ZRProgramEntry(Utf8ToWide(setup.CommandLine()), [&](AppDelegate& app) {
        app.setFrameHook([&] {
            AppDelegate::WindowDragHook();
            cocos2d::Director* director = cocos2d::Director::getInstance();
            if (std::chrono::steady_clock::now() - st.startedAt > 3 * zrtest::kHangGuard) {
                st.timedOut = true;
                director->end();
                return;
            }
            auto* scene = g_pEngine != nullptr ? dynamic_cast<ZRSceneObject*>(g_pEngine->getCurrentScene()) : nullptr;
            if (scene == nullptr) return;
            if (scene->GetSceneName() != st.scene) {
                st.scene = scene->GetSceneName();
                st.framesInScene = 0;
            }
            ++st.framesInScene;
            if (st.scene == "登录注册-电脑端" && !st.loginPressed && st.framesInScene == 30) {
                st.loginPressed = true;
                PressEnter();
                return;
            }
            if (st.scene == "选择角色-电脑端" && !st.startPressed && linesWith("roles=1") > 0 && st.framesInScene >= 30) {
                st.startPressed = true;
                PressEnter();
                return;
            }
            if (scene->GetType() != ZRSceneObject::kTypeGame) return;
            gameFrames->store(++st.gameFrames);
            zrtest::SdlInput keys(director->getOpenGLView());
            ZRBlock* blocks = ZRBlock::GetInstance();
            UIMainModule* main = UIMainModule::GetInstance();
            const int since = st.gameFrames - st.stepAt;
            const bool hung = std::chrono::steady_clock::now() - st.stepStartedAt > zrtest::kHangGuard;
            auto next = [&] {
                ++st.step;
                st.stepAt = st.gameFrames;
                st.stepStartedAt = std::chrono::steady_clock::now();
            };
            // A key pressed as a user's, held for a few frames (with its
            // modifier key held around it); true once it is up again.
            auto press = [&](const char* key, int from = 0, const char* modifier = nullptr, int bits = 0) {
                const int at = since - from;
                if (at == 1) {
                    TakeKeyboard(windowInput, false);
                    if (modifier != nullptr) keys.keyDown(modifier, bits);
                    keys.keyDown(key, bits);
                    return false;
                }
                if (at < 5) return false;
                if (at == 5) {
                    keys.keyUp(key, bits);
                    if (modifier != nullptr) keys.keyUp(modifier);
                    windowInput.reset();
                }
                return true;
            };
            if (st.step == 0) {
                // The entry's play is all there (its last step the bonus
                // points) and the peer named the map's mini-map.
                if ((linesWith("peer 1703182") > 0 && linesWith("peer 1703135 1") > 0) || hung) next();
            } else if (st.step == 1) {
                // The login notice, if up, is answered with Enter, held until it goes.
                if (since == 1 && g_nModalBoxCount == 0) {
                    next();
                } else if (since == 1) {
                    keys.keyDown("Return");
                    TakeKeyboard(windowInput, true);
                } else if (since > 1 && (g_nModalBoxCount == 0 || hung)) {
                    windowInput.reset();
                    keys.keyUp("Return");
                    next();
                }
            } else if (st.step == 2) {
                if (press("C")) next();
            } else if (st.step == 3) {
                fairygui::Window* role = blocks != nullptr ? blocks->GetWindow("角色") : nullptr;
                fairygui::GComponent* pane = role != nullptr ? role->getContentPane() : nullptr;
                st.characterShown = role != nullptr && role->isShowing();
                auto text = [&](const char* name) {
                    fairygui::GObject* o = pane != nullptr ? pane->getChild(name) : nullptr;
                    return o != nullptr ? o->getText() : std::string();
                };
                if ((st.characterShown && !text("状态").empty() && since >= 10) || hung) {
                    st.status = text("状态");
                    st.values = text("属性");
                    st.skills = text("技能");
                    st.titles = text("称号");
                    st.usedTitle = text("当前称号");
                    // The item windows made so far, and every window on the screen.
                    for (const demoroot::ItemWindow& w : demoroot::itemWindows()) {
                        fairygui::Window* window = blocks != nullptr ? blocks->GetWindow(w.name) : nullptr;
                        if (window != nullptr) CollectTexts(window->getContentPane(), st.windowTexts);
                    }
                    fairygui::GRoot* root = fairygui::GRoot::getInstance();
                    for (int i = 0; root != nullptr && i < root->numChildren(); ++i)
                        if (auto* window = dynamic_cast<fairygui::Window*>(root->getChildAt(i)))
                            CollectTexts(window->getContentPane(), st.windowTexts);
                    if (role != nullptr) role->hideImmediately();
                    next();
                }
            } else if (st.step == 4) {
                // The minimap at the upper right, its picture loaded; the bag
                // and the storage the peer's lists opened along the top are
                // closed first (they stand over it).
                for (const char* window : {"背包", "仓库"}) {
                    fairygui::Window* w = blocks != nullptr ? blocks->GetWindow(window) : nullptr;
                    if (w != nullptr && w->isShowing()) w->hideImmediately();
                }
                st.miniMapLoaded = main != nullptr && main->m_uiMiniMap != nullptr && main->m_uiMiniMap->isVisible() &&
                                   main->m_uiMiniMapShow != nullptr &&
                                   main->m_uiMiniMapShow->getSpriteFrameIcon() != nullptr;
                if ((st.miniMapLoaded && since >= 10) || hung) {
                    TakePicture(st.miniMapPicture, st.width, st.height);
                    if (main != nullptr)
                        st.miniMap = PixelsIn(st.miniMapPicture, st.width, st.height, main->m_uiMiniMapBox, tiles);
                    next();
                }
            } else if (st.step == 5) {
                // The key list, one key after the other.
                if (st.key >= demoKeys.size()) {
                    next();
                    return;
                }
                const DemoKey& k = demoKeys[st.key];
                if (since == 1) {
                    st.namesShownBefore = option("CXX-基础-玩家显示名字");
                    st.chatLinesBefore = chatLines();
                }
                if (!press(k.key, 1, k.modifier, k.modifierBits)) return;
                const bool done = k.done();
                if (done || hung) {
                    if (done) st.keysDone.push_back(k.what);
                    k.undo();
                    ++st.key;
                    st.stepAt = st.gameFrames;
                    st.stepStartedAt = std::chrono::steady_clock::now();
                }
            } else if (st.step == 6) {
                if (press("M")) next();
            } else if (st.step == 7) {
                fairygui::Window* map = blocks != nullptr ? blocks->GetWindow("地图") : nullptr;
                st.mapWindowShown = map != nullptr && map->isShowing();
                if ((st.mapWindowShown && since >= 10) || hung) {
                    int w = 0, h = 0;
                    TakePicture(st.mapPicture, w, h);
                    if (map != nullptr)
                        st.bigMap = PixelsIn(st.mapPicture, w, h, map->getContentPane()->getChild("地图展示"), tiles);
                    if (map != nullptr) map->hideImmediately();
                    next();
                }
            } else if (st.step == 8) {
                // The left button held on the map right of the player walks
                // him; let go, he stops.
                const cocos2d::Size win = director->getWinSize();
                if (since == 1) {
                    st.walkBefore = std::to_string(peer.lines().size());
                    // The held button and the window's focus as the window
                    // system reports them (the platform's stand-ins, as the
                    // offscreen window has neither mouse nor keyboard).
                    TakeKeyboard(windowInput, false);
                    windowInput->mouseButtons = cocos2d::desktop::kMouseLeft;
                    keys.press(int(win.width / 2 + 160), int(win.height / 2));
                } else if (since > 1 && !st.walked) {
                    keys.move(int(win.width / 2 + 161), int(win.height / 2));
                    const auto lines = peer.lines();
                    for (size_t i = size_t(std::stoul(st.walkBefore)); i < lines.size(); ++i)
                        if (lines[i].find("client 1601006 walk") != std::string::npos ||
                            lines[i].find("client 1601007 run") != std::string::npos)
                            st.walked = true;
                    if (st.walked || hung) {
                        windowInput->mouseButtons = 0;
                        keys.release(int(win.width / 2 + 161), int(win.height / 2));
                        next();
                    }
                }
            } else if (st.step == 9) {
                // Let go (the window keeps the focus), the player comes to
                // rest and walks no more.
                if ((g_pLocalPlayer != nullptr && g_pLocalPlayer->IsActionIdle()) || hung) {
                    st.walkBefore = std::to_string(peer.lines().size());
                    next();
                }
            } else if (st.step == 10) {
                if (since < 30) return;
                windowInput.reset();
                const auto lines = peer.lines();
                st.walkStopped = g_pLocalPlayer != nullptr && g_pLocalPlayer->IsActionIdle();
                for (size_t i = size_t(std::stoul(st.walkBefore)); i < lines.size(); ++i)
                    if (lines[i].find("client 1601006 walk") != std::string::npos ||
                        lines[i].find("client 1601007 run") != std::string::npos)
                        st.walkStopped = false;
                next();
            } else if (st.step == 11) {
                // The second key list: each key goes down once the game is
                // ready for it and stays down until its work shows.
                if (st.playKey >= playKeys.size()) {
                    director->end();
                    return;
                }
                const DemoKey& k = playKeys[st.playKey];
                if (!st.playKeyDown) {
                    if (since < 2 || !(k.ready() || hung)) return;
                    TakeKeyboard(windowInput, false);
                    k.start();
                    if (k.modifier != nullptr) keys.keyDown(k.modifier, k.modifierBits);
                    keys.keyDown(k.key, k.modifierBits);
                    st.playKeyDown = true;
                    st.stepAt = st.gameFrames;
                    return;
                }
                const bool done = k.done();
                if (!done && !hung) return;
                keys.keyUp(k.key, k.modifierBits);
                if (k.modifier != nullptr) keys.keyUp(k.modifier);
                windowInput.reset();
                if (done)
                    st.playKeysDone.push_back(k.what);
                else
                    st.playKeyState += std::string(k.what) + ": chat at " + std::to_string(chatPos()) + " from " +
                                       std::to_string(st.chatPosBefore) + " step " + std::to_string(st.chatStep) +
                                       ", " + std::to_string(peer.lines().size() - st.peerLinesBefore) +
                                       " peer lines since; ";
                k.undo();
                st.playKeyDown = false;
                ++st.playKey;
                st.stepAt = st.gameFrames;
                st.stepStartedAt = std::chrono::steady_clock::now();
            }
        });
        return app.run();
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(st.timedOut) << "step " << st.step;

    // The character window as a player reads it.
    EXPECT_TRUE(st.characterShown);
    EXPECT_EQ(st.status.rfind("等级 10  职业 战士\n生命值 ", 0), 0u) << st.status;
    EXPECT_NE(st.status.find("/100  魔法值 50/50"), std::string::npos) << st.status;
    EXPECT_NE(st.status.find("\n攻击 "), std::string::npos) << st.status;
    EXPECT_NE(st.status.find("  防御 "), std::string::npos) << st.status;
    EXPECT_EQ(st.values.rfind("幸运 2  准确 12  敏捷 15", 0), 0u) << st.values;
    EXPECT_EQ(st.skills.rfind("技能：", 0), 0u) << st.skills;
    EXPECT_NE(st.skills.find("演示剑法"), std::string::npos) << st.skills;
    EXPECT_NE(st.skills.find(" 2级"), std::string::npos) << st.skills;
    EXPECT_EQ(st.titles.rfind("称号：", 0), 0u) << st.titles;
    EXPECT_NE(st.titles, "称号：无");
    EXPECT_EQ(st.usedTitle, "当前称号：无");
    // No demo window shows a JSON text.
    EXPECT_FALSE(st.windowTexts.empty());
    for (const std::string& text : st.windowTexts) {
        EXPECT_EQ(text.find('{'), std::string::npos) << text;
        EXPECT_EQ(text.find('['), std::string::npos) << text;
    }

    // The minimap shows the map's picture: the tiles' greens, not one colour.
    EXPECT_TRUE(st.miniMapLoaded);
    EXPECT_GT(st.miniMap.total, 0);
    EXPECT_GT(st.miniMap.colours.size(), 1u);
    EXPECT_GE(st.miniMap.near, st.miniMap.total / 2) << "tile pixels in the minimap";
    // The keys did what the README says.
    std::vector<std::string> wanted;
    for (const DemoKey& k : demoKeys) wanted.push_back(k.what);
    EXPECT_EQ(st.keysDone, wanted);
    EXPECT_TRUE(st.walked) << "holding the left button on the map walks the player";
    EXPECT_TRUE(st.walkStopped) << "letting it go stops him";
    std::vector<std::string> playWanted;
    for (const DemoKey& k : playKeys) playWanted.push_back(k.what);
    EXPECT_EQ(st.playKeysDone, playWanted) << st.playKeyState;
    // So does the big map the key M opens.
    EXPECT_TRUE(st.mapWindowShown);
    EXPECT_GE(st.bigMap.near, 2000) << "tile pixels in the big map";
    EXPECT_GT(st.bigMap.colours.size(), 1u);

    // Without a sound device: one line says so, no sound logs a failure.
    EXPECT_EQ(setup.Log().count(ZRSound::kNoDeviceText), 1u);
    for (const std::string& line : setup.Log().lines())
        for (const char* fault : kCleanLogFaults) EXPECT_EQ(line.find(fault), std::string::npos) << line;
    peer.stop();
}
