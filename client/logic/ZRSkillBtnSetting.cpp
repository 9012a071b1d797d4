/*
 * Edits the settings of one learned skill: its server key slot, its local custom key and its clone
 * switch. Open stores an id, and the methods that act on the selection look the record up again
 * through GetSelected and stop when it is gone. Refresh writes the window's named values, and
 * SendMagicKeyChange later reads the slot back from one of them. Slot and switch changes share one
 * message to the server, while custom keys change the local hotkey table and then refresh the
 * player's skill page.
 */
#include "logic/ZRSkillBtnSetting.h"

#include <cstring>

#include <fmt/format.h>

#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "fairygui/GObject.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRSkill.h"
#include "messages/MsgSkill.h"
#include "messages/Records.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "settings/HotkeyText.h"
#include "settings/ValueSystem.h"
#include "settings/VirtualKeyNames.h"
#include "ui/ZRBlock.h"

namespace {
ZRSkillBtnSetting* g_pSkillBtnSetting = nullptr;

// The body carries both the slot and the state, so a caller that changes one must also pass the
// current value of the other.
void SendSkillKeyChange(int32_t messageId, uint16_t id, uint8_t slot, uint8_t state) {
    CMSG_CLIENT_MAGICKEYCHANGE body;
    body.m_wSkillId = id;
    body.m_byKey = slot;
    body.m_byValue = state;
    SendGameMessage(messageId, nullptr, &body);
}
}  // namespace

std::array<int32_t, 16> ZRSkillBtnSetting::s_anSkillKeys{};

ZRSkillBtnSetting::ZRSkillBtnSetting() : ZRService(nullptr) { g_pSkillBtnSetting = this; }

ZRSkillBtnSetting::~ZRSkillBtnSetting() {
    // A newer instance may already have taken the pointer; destroying the older one must not clear
    // it.
    if (g_pSkillBtnSetting == this) g_pSkillBtnSetting = nullptr;
}

ZRSkillBtnSetting* ZRSkillBtnSetting::GetInstance() { return g_pSkillBtnSetting; }

// Needs 64 readable bytes: 16 little-endian ids of 4 bytes, put together by shifts so alignment
// and host byte order do not matter. Bytes 4A 00 00 00 give 74.
void ZRSkillBtnSetting::SetServerSkillKeys(const uint8_t* bytes64) {
    for (size_t i = 0; i < s_anSkillKeys.size(); ++i) {
        const uint8_t* p = bytes64 + i * 4;
        s_anSkillKeys[i] = int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
    }
}

int32_t ZRSkillBtnSetting::KeySlotOf(int32_t id) {
    // The table starts zeroed, so a search for 0 would report the first empty slot as a match.
    if (id == 0) return -1;
    for (size_t i = 0; i < s_anSkillKeys.size(); ++i)
        if (s_anSkillKeys[i] == id) return int32_t(i);
    return -1;
}

std::string ZRSkillBtnSetting::CustomKeyNameOf(int32_t id) {
    const auto& table = GetHotkeyTables().SkillKeyTable;
    // Entries are keyed by the 16-bit skill id, as SetCustomKey stores them, so the id is narrowed
    // the same way first.
    const auto it = table.find(int32_t(uint16_t(id)));
    if (it == table.end() || it->second.Keys.empty()) return {};
    const int32_t code = it->second.Keys.front().KeyCode;
    // A negative code would turn into a huge unsigned number in the lookup below.
    if (code < 0) return {};
    const VirtualKeyNameEntry name = VirtualKeyName(uint32_t(code));
    return name.text != nullptr ? std::string(name.text, name.length) : std::string();
}

MagicInfo* ZRSkillBtnSetting::GetSelected() const {
    if (m_nSelectedId < 0) return nullptr;
    ZRSkill* skills = ZRSkill::GetInstance();
    return skills != nullptr ? skills->FindSkill(m_nSelectedId) : nullptr;
}

void ZRSkillBtnSetting::Open(int32_t id) {
    ZRSkill* skills = ZRSkill::GetInstance();
    // Checked before the id is stored, so an unknown id leaves the earlier selection in place.
    if (skills == nullptr || skills->FindSkill(id) == nullptr) return;
    m_nSelectedId = id;
    Refresh();
}

int32_t ZRSkillBtnSetting::ChangeFenShenConfig() {
    MagicInfo* selected = GetSelected();
    if (selected == nullptr) return 1;
    const uint32_t now = GetItemHost().GetFrameTime();
    // A switch at frame time 5000 refuses further ones up to 5999 and lets 6000 through.
    if (now < m_dwNextToggle) return 2;
    m_dwNextToggle = now + 1000;
    const uint8_t state = selected->m_btState != 1 ? 1 : 0;
    const int32_t id = selected->m_config.m_wMagicId;
    SendSkillKeyChange(1602023, uint16_t(id), uint8_t(KeySlotOf(id)), state);
    // The local record changes at once, without waiting for an answer, so the next call flips from
    // the new state.
    if (ZRSkill* skills = ZRSkill::GetInstance())
        if (MagicInfo* record = skills->FindSkill(id)) record->m_btState = state;
    return 0;
}

void ZRSkillBtnSetting::SendMagicKeyChange() {
    MagicInfo* selected = GetSelected();
    if (selected == nullptr) return;
    ValueSystem* values = ValueSystem::GetInstance();
    const int32_t slot = values != nullptr ? values->GetInt("TEMP-技能设置-键索引") : 0;
    SendSkillKeyChange(1602023, selected->m_config.m_wMagicId, uint8_t(slot), selected->m_btState);
}

void ZRSkillBtnSetting::Clear() {
    // Capture ends along with the selection, because SetCustomKey drops a binding when nothing is
    // selected.
    GetItemHost().SetSkillKeyCapture(false);
    m_nSelectedId = -1;
}

void ZRSkillBtnSetting::SetIcon(fairygui::GObject* loader) {
    if (loader == nullptr) return;
    cocos2d::SpriteFrame* frame = nullptr;
    if (const MagicInfo* selected = GetSelected()) {
        const int32_t icon = int32_t(selected->m_config.m_dwIcon);
        ZRImage* image = nullptr;
        // Icon 99999 comes from the magic icon package by number alone; 100000 and up come from
        // the engine's icon resource, which also takes the skill level.
        if (icon >= 100000) {
            ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
            if (res != nullptr) image = res->m_icon.GetImage(icon, 0, selected->m_btLevel, 0, nullptr);
        } else if (g_magiconPkg != nullptr) {
            image = g_magiconPkg->GetImage(icon);
        }
        if (image != nullptr && image->m_texture != nullptr) {
            const cocos2d::Size size = image->m_texture->getContentSize();
            frame = cocos2d::SpriteFrame::createWithTexture(image->m_texture, cocos2d::Rect(0, 0, size.width, size.height));
        }
    }
    // Called with null too, when nothing is selected or no image is found.
    loader->setSpriteFrameIcon(frame);
}

void ZRSkillBtnSetting::OpenSetCustomKey() {
    if (GetSelected() == nullptr) return;
    GetItemHost().SetSkillKeyCapture(true);
}

void ZRSkillBtnSetting::DeleteCustomKey() {
    const MagicInfo* selected = GetSelected();
    if (selected == nullptr) return;
    auto& table = GetHotkeyTables().SkillKeyTable;
    // Without an entry nothing changed, so the page is not refreshed.
    if (table.erase(int32_t(selected->m_config.m_wMagicId)) == 0) return;
    if (ZRSkill* skills = ZRSkill::GetInstance()) skills->RefreshPlayerSkillPage();
}

void ZRSkillBtnSetting::SetCustomKey(HotkeyBinding& binding) {
    const MagicInfo* selected = GetSelected();
    if (selected == nullptr) return;
    const int32_t id = selected->m_config.m_wMagicId;
    binding.Dec = fmt::format("自定义快捷键 释放技能[id={}]", id);
    HotkeyBinding& entry = GetHotkeyTables().SkillKeyTable[id];
    entry.Enable = binding.Enable;
    // The keys are moved out of the caller's binding, so the caller must not rely on them
    // afterwards; the other fields are copied.
    entry.Keys = std::move(binding.Keys);
    entry.name = binding.name;
    entry.Dec = binding.Dec;
    if (ZRSkill* skills = ZRSkill::GetInstance()) skills->RefreshPlayerSkillPage();
}

void ZRSkillBtnSetting::Refresh() {
    MagicInfo* selected = GetSelected();
    if (selected == nullptr) return;
    ValueSystem* values = ValueSystem::GetInstance();
    ZRSkill* skills = ZRSkill::GetInstance();
    if (values == nullptr || skills == nullptr) return;
    const int32_t id = selected->m_config.m_wMagicId;
    values->SetString("TEMP-技能设置-名字",
                      skills->GetSkillName(GbkToUtf8(selected->m_config.NameText()), selected->m_btLevel), 0);
    values->SetString("TEMP-技能设置-自定义键名", CustomKeyNameOf(id), 0);
    MagicInfo* clone = skills->FindSkill(74);
    // Skill 74's own record is put into state 1 on each refresh, whichever skill is selected.
    if (clone != nullptr) clone->m_btState = 1;
    const bool showClone = clone != nullptr && id != 74;
    values->SetBool("TEMP-技能设置-显示分身设置", showClone, 0);
    // The shown flag is the reverse of the stored state: state 0 shows as enabled, state 1 as
    // disabled.
    if (showClone) values->SetBool("TEMP-技能设置-分身启用状态", selected->m_btState != 1, 0);
    values->SetInt("TEMP-技能设置-键索引", KeySlotOf(id), 0);
    // Shown last, once the values it displays are written.
    if (ZRBlock* block = ZRBlock::GetInstance()) block->ShowWindow("技能设置", 1, "");
}
