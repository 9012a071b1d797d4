#pragma once
// The skill-settings window ("技能设置"): the chosen learned skill (held by id
// and looked up again on every use, so a new skill list never leaves it
// dangling), its key slot, custom key and clone switch.
#include <array>
#include <cstdint>
#include <string>

#include "core/ZRService.h"

struct MagicInfo;
struct HotkeyBinding;
namespace fairygui {
class GObject;
}

class ZRSkillBtnSetting : public ZRService {
public:
    ZRSkillBtnSetting();
    ~ZRSkillBtnSetting() override;
    // The one service of the running program (the last one built).
    static ZRSkillBtnSetting* GetInstance();

    // Selects the learned type-0 skill and refreshes the window; nothing for an
    // unknown id.
    void Open(int32_t id);
    // 0 sent, 1 no skill selected, 2 within 1000 ms of the last switch.
    int32_t ChangeFenShenConfig();
    // Sends the slot the window wrote into "TEMP-技能设置-键索引" (-1 as 255).
    void SendMagicKeyChange();
    void Clear();
    void SetIcon(fairygui::GObject* loader);
    void OpenSetCustomKey();
    void DeleteCustomKey();
    void SetCustomKey(HotkeyBinding& binding);
    void Refresh();

    // The selected record (null when none or no longer learned).
    MagicInfo* GetSelected() const;
    // The first of the 16 server key slots holding the id; -1 for none or id 0.
    static int32_t KeySlotOf(int32_t id);
    // The key name of the first combination of the id's custom key; empty when none.
    static std::string CustomKeyNameOf(int32_t id);

    // The server's skill key table (16 skill ids), replaced whole by the hot-key message.
    static std::array<int32_t, 16> s_anSkillKeys;
    static void SetServerSkillKeys(const uint8_t* bytes64);

    int32_t m_nSelectedId = -1;
    uint32_t m_dwNextToggle = 0;
};
