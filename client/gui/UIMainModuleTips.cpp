// The main screen's tooltip windows, the placement next to the cursor and the
// validation-question window.
#include <cmath>

#include "core/ZRColor.h"
#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "engine/CCLog.h"
#include "engine/CCMessageBox.h"
#include "fairygui/EventContext.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GImage.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GRoot.h"
#include "fairygui/GTextField.h"
#include "fairygui/GTextInput.h"
#include "fairygui/UIConfig.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"
#include "gui/MainScreenHost.h"
#include "gui/UIMainModule.h"
#include "messages/MsgSession.h"
#include "settings/ZRSettings.h"
#include "ui/ZRUIUtil.h"

namespace {
// The single placeholder takes a long long, so TipText casts its argument to match on every
// platform.
const char kTipFormat[] = "请 %lld 秒内输入正确验证码，否则将与服务器断开链接！";

uint32_t FrameNow() { return UIMainModule::NowMs(); }
}  // namespace

// ------------------------------------------------------------ tooltips

UIMainModule::Tooltips::Tooltips() {
    // Each early return below leaves the object without a window. Show, Hide and the destructor
    // test for that, so a missing tooltip resource just means no tips.
    const std::string& url = fairygui::UIConfig::tooltipsWin;
    if (url.empty()) {
        cocos2d::log("%s : %s", "UIMainModule::Tooltips::Tooltips", "FairyGUI: UIConfig.tooltipsWin not defined");
        return;
    }
    auto* window = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObjectFromURL(url));
    if (window == nullptr) return;
    if (auto* n0 = dynamic_cast<fairygui::GComponent*>(window->getChild("n0"))) {
        const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
        const ClientSetupTable defaults;
        // Without an engine or settings the look comes from a default-made table, so the styling
        // below needs no null tests.
        const ClientSetupTable& setup = settings != nullptr ? settings->m_clientSetup : defaults;
        if (fairygui::GObject* colour = n0->getChild("color")) {
            colour->setAlpha(setup.HintWindowbackgroundAlpha);
            if (auto* image = dynamic_cast<fairygui::GImage*>(colour))
                image->setColor(ZRColor::PaletteToColor3B(setup.HintWindowbackgroundColor));
        }
        if (fairygui::GObject* frame = n0->getChild("frame")) frame->setVisible(setup.ShowHintWindowFrame);
    }
    // The tip appears close to the pointer; if it took touches it could cover the object under the
    // pointer and end the very hover that showed it.
    window->setTouchable(false);
    // This reference keeps the window alive while it is off the stage between Hide and the next
    // Show. The destructor gives it back.
    window->retain();
    m_window = window;
}

UIMainModule::Tooltips::~Tooltips() {
    if (m_window == nullptr) return;
    if (m_window->getParent() != nullptr) m_window->removeFromParent();
    m_window->release();
}

// Repeated calls only change the text once the window is on the root. The position is not set
// here.
void UIMainModule::Tooltips::Show(const std::string& text) {
    if (m_window == nullptr) return;
    m_window->setText(text);
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    if (root != nullptr && m_window->getParent() != root) root->addChild(m_window);
}

void UIMainModule::Tooltips::Hide() {
    if (m_window != nullptr && m_window->getParent() != nullptr) m_window->removeFromParent();
}

// Puts the object to the right of the pointer, level with it, and flips it to the other side on
// each axis where it would leave the root.
void PlaceObjectNearCursor(fairygui::GObject* object) {
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    if (object == nullptr || root == nullptr) return;
    const cocos2d::Vec2 mouse = root->globalToLocal(root->getTouchPosition(-1));
    const float W = root->getWidth(), H = root->getHeight();
    const float w = object->getWidth(), h = object->getHeight();
    float x = mouse.x + 10;
    // With a root 1000 wide, the pointer at 950 and an object 100 wide, 960 + 100 passes the edge,
    // so x becomes 860.
    if (x + w > W) x = mouse.x + 10 - w;
    float y = mouse.y;
    // With a height of 720, the pointer at 700 and an object 100 high, y becomes 599, which ends
    // one unit above the pointer. An object taller than the space above starts at 0.
    if (y + h > H) y = std::max(0.0f, mouse.y - h - 1);
    object->setPosition(std::round(x), std::round(y));
}

// ------------------------------------------------------------ validation question

std::string ValidateDlg::TipText(int64_t seconds) {
    char buffer[160];
    // The size limit makes snprintf cut and terminate the text, so a long number cannot run past
    // the buffer.
    std::snprintf(buffer, sizeof(buffer), kTipFormat, static_cast<long long>(seconds));
    return buffer;
}

// Finds the window's parts by child name and hides the window until a question comes. A part that
// is not found stays unset, which is why the other methods test each one before use.
void ValidateDlg::Init(fairygui::GComponent* root) {
    m_pMain = root != nullptr ? dynamic_cast<fairygui::GComponent*>(root->getChild("Comp_TuoJiCheck")) : nullptr;
    if (m_pMain == nullptr) return;
    if (fairygui::GRoot* ui = fairygui::GRoot::getInstance()) {
        // The drag area reaches 200 units past every side, so the box can be pushed partly off
        // screen: a 1280 wide root gives -200 to 1480. It is converted because the bounds are set
        // in global coordinates.
        const cocos2d::Rect wide(-200, -200, ui->getWidth() + 400, ui->getHeight() + 400);
        m_pMain->setDragBounds(ui->localToGlobal(wide));
    }
    m_pMain->setDraggable(true);
    m_pMain->setVisible(false);
    GetChildTyped(m_pMain, m_pTipInfo, "tips_info", true, "m_pMain", "m_pTipInfo");
    fairygui::GComponent* type1 = nullptr;
    GetChildTyped(m_pMain, type1, "Comp_Type1", true, "m_pMain", "pType");
    if (type1 != nullptr) GetChildTyped(type1, m_pQsTxt, "description", true, "pType", "m_pQsTxt");
    fairygui::GComponent* answer = nullptr;
    GetChildTyped(m_pMain, answer, "Comp_Answer", true, "m_pMain", "pAnswer");
    if (answer == nullptr) return;
    GetChildTyped(answer, m_pAnswerInput, "Input", true, "pAnswer", "m_pAnswerInput");
    GetChildTyped(answer, m_pConfirm, "Comfirm", true, "pAnswer", "pAnswerComfirm");
    // The listener captures this object, so it is tagged with it; the destructor uses the same tag
    // to remove just this listener.
    if (m_pConfirm != nullptr)
        m_pConfirm->addEventListener(
            fairygui::UIEventType::Click, [this](fairygui::EventContext*) { OnConfirmClick(); }, fairygui::EventTag(this));
}

ValidateDlg::~ValidateDlg() {
    // The window may outlive the main screen.
    if (m_pConfirm != nullptr && fairygui::FindLiveComponent(m_pConfirm))
        m_pConfirm->removeEventListener(fairygui::UIEventType::Click, fairygui::EventTag(this));
}

void ValidateDlg::Show(const CMSG_MS_SHOWGAMEVALIDATEDLG& message) {
    if (message.m_wShow == 0) {
        if (m_pMain != nullptr) m_pMain->setVisible(false);
        return;
    }
    // A nonzero id marks a question as pending; Update does nothing while it is zero.
    m_nQuestionId = message.m_nDialogId;
    // The time limit is the server's: keep the deadline within 64 bits.
    int64_t limit = message.m_nTimeLimit;
    // Half of the largest second count that still fits once turned into milliseconds. The product
    // then uses at most half of the 64-bit range and leaves the rest for the server clock added
    // below.
    constexpr int64_t kMaxSeconds = INT64_MAX / 1000 / 2;
    if (limit > kMaxSeconds) limit = kMaxSeconds;
    if (limit < -kMaxSeconds) limit = -kMaxSeconds;
    if (m_pMain != nullptr) {
        // The question is shown as plain text, never as markup.
        if (m_pQsTxt != nullptr) m_pQsTxt->setText(GbkToUtf8(message.m_strPrompt));
        if (m_pAnswerInput != nullptr) m_pAnswerInput->setText(std::string());
        if (m_pTipInfo != nullptr) m_pTipInfo->setText(TipText(limit));
        m_pMain->setVisible(true);
    }
    // The deadline is in milliseconds on the server's clock: a clock of 50000 and a limit of 60
    // give 110000. A zero or negative limit has already run out at the next Update.
    m_nDeadline = GetMainScreenHost().GetServerClockMs() + limit * 1000;
}

void ValidateDlg::OnConfirmClick() {
    if (m_pAnswerInput == nullptr || FrameNow() < m_nConfirmGuard) return;
    const std::string answer = m_pAnswerInput->getText();
    // An empty answer returns before the guard is set, so the player can type and confirm again at
    // once.
    if (answer.empty()) return;
    // Ignores further confirm clicks for three seconds after an answer is sent.
    m_nConfirmGuard = FrameNow() + 3000;
    CMSG_CLIENT_SHOWGAMEVALIDATEDLG body;
    body.m_nDialogId = m_nQuestionId;
    body.m_strAnswer = Utf8ToGbk(answer);
    GetMainScreenHost().SendGameMessage(1602202, 0, &body);
    // Clearing the id stops Update from also sending the timeout message for a question already
    // answered.
    m_nQuestionId = 0;
    if (m_pMain != nullptr) m_pMain->setVisible(false);
}

// Must be called regularly while a question is pending: it refreshes the countdown and, once the
// deadline is reached, sends one reply.
void ValidateDlg::Update() {
    if (m_nQuestionId == 0) return;
    const int64_t now = GetMainScreenHost().GetServerClockMs();
    if (m_nDeadline > now) {
        // The division drops the remainder, so 1999 ms left shows as 1 second and the last second
        // shows as 0.
        if (m_pTipInfo != nullptr) m_pTipInfo->setText(TipText((m_nDeadline - now) / 1000));
        return;
    }
    // The timeout uses the same message as a confirmed answer, but only the question id is filled
    // in. Clearing the id afterwards makes sure it goes out once.
    CMSG_CLIENT_SHOWGAMEVALIDATEDLG body;
    body.m_nDialogId = m_nQuestionId;
    GetMainScreenHost().SendGameMessage(1602202, 0, &body);
    m_nDeadline = 0;
    m_nQuestionId = 0;
}
