// The script dialog's live pictures: clothing parts on their own graphs, the
// local player in a chosen equipment set, a frame animation of an actor look,
// and the animated player, monster, NPC and effect previews.
#include <string>

#include "core/ZREngine.h"
#include "core/ZRStringHelper.h"
#include "engine/CCDrawNode.h"
#include "engine/CCMessageBox.h"
#include "fairygui/GGraph.h"
#include "gui/UIScriptDlgWnd.h"
#include "logic/ZRGlobalItems.h"
#include "messages/ItemTemplate.h"
#include "res/ZRRes.h"
#include "world/ZRActor.h"
#include "world/ZRActorConfig.h"
#include "world/ZRActorObject.h"
#include "world/ZRAnimationRender.h"
#include "world/ZRAvatar.h"
#include "world/ZRFigureLook.h"
#include "world/ZREffect.h"
#include "world/ZRWorldHost.h"

namespace {

// Keeps a script dialog's preview pictures and redraws them from the game tick. Setters and Add
// calls store what to show: clothing entries, a copy of the equipment, one frame animation, and
// lists of player, monster and effect preview objects. UpdatePreviewsEarly then clears and redraws
// the frame, clothing and local player pictures, while UpdatePreviewsLate only passes the time to
// the preview objects, which draw for themselves. Graphs and nodes that are drawn again later are
// retained here, because the dialog keeps bare pointers to them between updates.
ZRActorConfig* PreviewActorConfig() {
    ZRActor* actor = g_pEngine != nullptr ? g_pEngine->getActor() : nullptr;
    return actor != nullptr ? &actor->GetConfig() : nullptr;
}

// The two marks are written after Clear, so they hold whatever Clear leaves in those fields.
void EmptyPreviewItem(CGameItem& item) {
    item.Clear();
    item.m_nTemplateIndex = -1;
    item.m_bySlot = 255;
}

// An id without a template gives look 0, so DrawUIPlayer goes on with that look instead of
// refusing the whole figure.
int32_t LookOfItemId(int32_t id) {
    const tagItemTemplate* tpl = FindItemTemplate(id);
    return tpl != nullptr ? tpl->m_nEquipLook : 0;
}

// Without a local player both helpers give 0, so the clothing and player pictures can still be
// drawn.
int32_t PlayerSex() { return g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nSex : 0; }
int32_t PreviewLookBase() { return g_pLocalPlayer != nullptr ? FigureLookBase(g_pLocalPlayer->m_Feature) : 0; }

// A node's drawing goes: its primitives and the sprites drawn into it.
void ClearPreviewDrawing(cocos2d::Node* node) {
    // DrawNode::clear drops only primitives and leaves child sprites alone, so both calls are
    // needed. A node of another type just loses its children, whoever added them.
    if (auto* draw = dynamic_cast<cocos2d::DrawNode*>(node)) draw->clear();
    node->removeAllChildrenWithCleanup(true);
}

}  // namespace

// Holds one entry per graph: a second call for the same graph changes what it shows. An empty name
// or one without a template leaves an earlier entry as it was.
void UIScriptDlgWnd::AddFashion(fairygui::GGraph* graph, const std::string& itemName, int32_t value, bool flag) {
    if (graph == nullptr) {
        cocos2d::MessageBox("UIScriptDlgWnd::AddFashion: pDrawNode为空", "错误");
        return;
    }
    if (itemName.empty()) return;
    CGameItem item(itemName.c_str());
    const tagItemTemplate* tpl = item.GetTemplate();
    if (tpl == nullptr) return;
    for (FashionEntry& entry : m_vecFashion)
        if (entry.graph == graph) {
            entry.look = tpl->m_nEquipLook;
            entry.item = item;
            entry.value = value;
            entry.flag = flag;
            return;
        }
    // Retained once per entry, on creation only; the update path above must not retain again, or
    // one release per entry would no longer free the graph.
    graph->retain();
    m_vecFashion.push_back(FashionEntry{graph, item, value, flag, tpl->m_nEquipLook});
}

// Takes a copy of the worn equipment, so later ChangeFashion calls alter the preview and not the
// player's own items.
void UIScriptDlgWnd::InitFashion() {
    for (size_t i = 0; i < m_aPreviewEquip.size(); ++i) {
        EmptyPreviewItem(m_aPreviewEquip[i]);
        // The slot count is tested first because the preview array may be longer than
        // g_EquipItems; slots beyond it, or not worn, stay empty.
        if (i < static_cast<size_t>(kEquipSlotCount) && g_EquipItems[i].IsValid()) m_aPreviewEquip[i] = g_EquipItems[i];
    }
    m_bDrawFashion = true;
}

// Tries one item on in the copied set. A bad index or empty name changes nothing, but a name that
// gives no valid item leaves the slot empty.
void UIScriptDlgWnd::ChangeFashion(const std::string& itemName, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(m_aPreviewEquip.size()) || itemName.empty()) return;
    EmptyPreviewItem(m_aPreviewEquip[index]);
    CGameItem item(itemName.c_str());
    if (item.IsValid()) m_aPreviewEquip[index] = item;
}

// Scripts may still name the node of the ranking's first player: the dialog
// accepts the call and shows nothing in it (the request for the player's record
// is the caller's).
void UIScriptDlgWnd::SetNumberOneNode(fairygui::GGraph* graph, int32_t a, int32_t b) { (void)graph, (void)a, (void)b; }

void UIScriptDlgWnd::SetNumberOneState(const UserStateInfo& state) {
    m_numberOne.state = state;
    m_numberOne.known = true;
}

void UIScriptDlgWnd::SetPlayerPreview(fairygui::GObject* preview) {
    // The new object is retained before the old one is released. If the same object is set again
    // while this is its last reference, the count goes 1, 2, 1; the other order would reach 0 and
    // destroy it.
    if (preview != nullptr) preview->retain();
    if (m_pPlayerPreview != nullptr) m_pPlayerPreview->release();
    m_pPlayerPreview = preview;
}

void UIScriptDlgWnd::SetFrameNode(cocos2d::DrawNode* node, int32_t dx, int32_t dy) {
    if (node != nullptr) node->retain();
    if (m_frame.node != nullptr) m_frame.node->release();
    m_frame.node = node;
    if (node == nullptr) return;
    const cocos2d::Size& size = node->getContentSize();
    // The shift is added to the node's present position, so every call with a node moves it
    // further. A size of 100 x 80 with dx 10 and dy 20 moves it by (40, 20).
    node->setPosition(node->getPosition() + cocos2d::Vec2(size.width / 2 - static_cast<float>(dx),
                                                          size.height / 2 - static_cast<float>(dy)));
}

// Picks the first filled record of action 4 in the given set. Set number and scale are stored
// before the lookup, so they change even when no animation is found and the old one runs on.
void UIScriptDlgWnd::ChangeFrame(int32_t actionSet, float scale) {
    m_frame.actionSet = actionSet;
    m_frame.scale = scale;
    ZRActorConfig* config = PreviewActorConfig();
    AvatarConfig* look = config != nullptr ? config->GetAvatarConfig(static_cast<uint32_t>(actionSet)) : nullptr;
    ActionSlots* slots = look != nullptr ? look->GetActionConfig(4) : nullptr;
    const AnimationConfig* action = nullptr;
    if (slots != nullptr)
        for (AnimationConfig* record : slots->slots)
            if (record != nullptr) {
                action = record;
                break;
            }
    // Without action 4 the previous animation keeps running.
    if (action == nullptr) return;
    // The renderer is made on first use and then reused; Reset comes before SetConfig so the new
    // animation does not start from the old one's state.
    if (!m_frame.render) m_frame.render = std::make_unique<ZRAnimationRender>();
    m_frame.render->Reset();
    m_frame.current = action;
    m_frame.render->SetConfig(ZRRes::GetGameTick(), action, m_frame.x, m_frame.y, true, 0);
}

void UIScriptDlgWnd::RunFrame(uint32_t time) {
    if (m_frame.current != nullptr && m_frame.render) m_frame.render->Update(time, m_frame.x, m_frame.y, 0);
}

void UIScriptDlgWnd::DrawFrame(uint32_t time) {
    // Node and animation may be set in either order; nothing is drawn until both are there.
    if (m_frame.current == nullptr || !m_frame.render || m_frame.node == nullptr) return;
    // The last picture must go first, or the drawings of successive updates would pile up in the
    // node.
    m_frame.node->clear();
    m_frame.node->removeAllChildrenWithCleanup(true);
    m_frame.node->setScale(m_frame.scale);
    m_frame.render->Draw(time, m_frame.node, 0, 0, false, 0, m_frame.x, m_frame.y, 0);
}

void UIScriptDlgWnd::DrawUIPlayer(fairygui::GObject* target, int32_t x, int32_t y, int32_t direction, int32_t sex,
                                  int32_t hair, int32_t dress, int32_t weapon, const std::string& action,
                                  int32_t restartDelay) {
    if (target == nullptr || target->displayObject() == nullptr) return;
    auto preview = std::make_unique<HumanPreview>();
    // Hair, dress and weapon arrive as item ids and are turned into looks here. A preview whose
    // Init fails is freed at the end of the method and not listed.
    if (preview->Init(target, x, y, direction, sex, LookOfItemId(hair), LookOfItemId(dress), LookOfItemId(weapon),
                      action, restartDelay))
        m_vecPlayerPreviews.push_back(std::move(preview));
}

void UIScriptDlgWnd::DrawUIMonOrNpc(fairygui::GObject* target, int32_t x, int32_t y, int32_t action, int32_t lookId,
                                    float scale, const std::string& name, int32_t restartDelay) {
    if (target == nullptr || target->displayObject() == nullptr) return;
    auto preview = std::make_unique<MonsterPreview>();
    // The casts turn a negative action or look into a large number, so -1 is looked up as
    // 4294967295.
    if (DrawMonOrNpcPreview(*preview, target, x, y, static_cast<uint32_t>(action), static_cast<uint32_t>(lookId), scale,
                            name, restartDelay))
        m_vecMonPreviews.push_back(std::move(preview));
}

void UIScriptDlgWnd::DrawUIEffect(fairygui::GObject* target, int32_t x, int32_t y, int32_t number, int32_t secondY,
                                  int32_t effectId, int32_t level, int32_t startDelay, float scale,
                                  const std::string& name) {
    if (target == nullptr || target->displayObject() == nullptr) return;
    ZREffect* effects = g_pEngine != nullptr ? g_pEngine->getEffect() : nullptr;
    // An effect without a configuration adds no preview. Past this line g_pEngine is known to be
    // set, since effects came from it.
    if (effects == nullptr || effects->GetEffectConfig(effectId) == nullptr) return;
    auto preview = std::make_unique<EffectPreview>();
    const float height = target->getHeight();
    preview->m_pComponent = target;
    preview->m_nEffectId = effectId;
    preview->m_nLevel = level;
    preview->m_fStartX = static_cast<float>(x);
    // The caller counts y from the top and the preview from the bottom: with a height of 200, y 30
    // becomes 170. The destination is turned over the same way.
    preview->m_fStartY = height - static_cast<float>(y);
    preview->m_fDestX = static_cast<float>(number);
    preview->m_fDestY = height - static_cast<float>(secondY);
    preview->m_nStartDelay = startDelay;
    preview->m_fScale = scale;
    preview->m_strStage = name;
    preview->m_nStartTime = g_pEngine->getGameScene() != nullptr ? ZRRes::GetGameTick() : 0;
    m_vecEffectPreviews.push_back(std::move(preview));
}

// Frees the monster and NPC previews only; player and effect previews stay.
void UIScriptDlgWnd::DeleteAllMonOrNpc() { m_vecMonPreviews.clear(); }

void UIScriptDlgWnd::UpdatePreviewsEarly(uint32_t now) {
    if (m_frame.node != nullptr && m_frame.current != nullptr) {
        // The animation is advanced before it is drawn, so the picture matches the time passed in.
        RunFrame(now);
        DrawFrame(now);
    }
    for (FashionEntry& entry : m_vecFashion) {
        cocos2d::Node* node = entry.graph->displayObject();
        if (node == nullptr) continue;
        // Cleared before the item is tested, so an entry whose item is no longer valid shows
        // nothing instead of its last picture.
        ClearPreviewDrawing(node);
        if (entry.item.IsValid()) ZRAvatar::DrawAvatarPart(now, node, PlayerSex(), entry.item, 0);
    }
    if (m_pPlayerPreview != nullptr && m_pPlayerPreview->displayObject() != nullptr) {
        cocos2d::Node* node = m_pPlayerPreview->displayObject();
        ClearPreviewDrawing(node);
        ZRAvatar::DrawAvatar(now, node, PreviewLookBase(), PlayerSex(), m_aPreviewEquip.data(), m_aPreviewEquip.size(),
                             m_bDrawFashion, 0);
    }
}

void UIScriptDlgWnd::UpdatePreviewsLate(uint32_t now) {
    for (auto& preview : m_vecPlayerPreviews) preview->Update(now);
    for (auto& preview : m_vecMonPreviews) preview->Update(now);
    for (auto& preview : m_vecEffectPreviews) preview->Update(now);
}
