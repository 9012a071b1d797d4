/*
 * Fills a ClientSetupTable from INI text by walking constant tables that pair a key with a pointer
 * to the member it sets. LoadClientSetupIniInto fetches the bytes and hands them to
 * ApplyClientSetupIni, which overlays the record and returns the pick-up time instead of
 * publishing it. InstallClientSetup then copies the finished record into place and updates the
 * global AutoPickupInterval. Loading comes first and touches only the caller's variables, so it
 * can run away from the main thread, while the install step belongs on it.
 */
#include "settings/ClientSetupTable.h"

#include <sstream>

#include "core/ZRFile.h"
#include "engine/CCValue.h"
#include "settings/XIniFile.h"

int32_t AutoPickupInterval = 250;

namespace {

using Flag = bool ClientSetupTable::*;
using Int = int32_t ClientSetupTable::*;
using Byte = uint8_t ClientSetupTable::*;
using Text = std::string ClientSetupTable::*;

// One row type per value type, because a pointer to a bool member and a pointer to an int32_t
// member are different types. The pointers are bound to no object, so the same constant rows serve
// whichever record is passed in.
struct FlagKey { const char* key; Flag field; };
struct IntKey { const char* key; Int field; };
struct ByteKey { const char* key; Byte field; };
struct TextKey { const char* key; Text field; };

// Makes the key text from the member's own name: ZR_FLAG(Battle) gives {"Battle",
// &ClientSetupTable::Battle}. Renaming a field listed this way therefore also changes the key
// searched for in the file.
#define ZR_FLAG(name) FlagKey{#name, &ClientSetupTable::name}

const FlagKey kSetupFlags[] = {
    ZR_FLAG(RankButton), ZR_FLAG(WhisperButton), ZR_FLAG(FriendButton), ZR_FLAG(OpenShopButton),
    ZR_FLAG(MissionButton), ZR_FLAG(UserShopButton), ZR_FLAG(OpenHeroButton), ZR_FLAG(ShowMapButton),
    ZR_FLAG(TradeButton), ZR_FLAG(GuildButton), ZR_FLAG(TeamButton), ZR_FLAG(MailButton),
    ZR_FLAG(AuctionButton), ZR_FLAG(DBotFuncs0), ZR_FLAG(DBotFuncs1), ZR_FLAG(DBotFuncs2),
    ZR_FLAG(DBotFuncs3), ZR_FLAG(DBotFuncs4), ZR_FLAG(DBotFuncs5), ZR_FLAG(GuajiButton),
    ZR_FLAG(NegateAutoPickUp),
    ZR_FLAG(StartGameAuxiliary), ZR_FLAG(CanOpenGameConfigDlg), ZR_FLAG(NotCanUseClientConfig),
    ZR_FLAG(RainEnable), ZR_FLAG(Battle), ZR_FLAG(Touring), ZR_FLAG(NoSmartPickUp), ZR_FLAG(NoCounterattack),
    ZR_FLAG(ShowGreenHintStyle), ZR_FLAG(ShowHintWindowFrame), ZR_FLAG(ShowHintWindowLine),
    ZR_FLAG(ShowItemValue), ZR_FLAG(SuspensionShowItemPosition), ZR_FLAG(ShowItemNeed),
    ZR_FLAG(ShowMoveItemMakeIndex), ZR_FLAG(MonStruckShowNumber), ZR_FLAG(HumStruckShowNumber),
    ZR_FLAG(CloseBookProtect), ZR_FLAG(CloseLogoutProtect), ZR_FLAG(ShowBagGameGold),
    ZR_FLAG(GetExpMsgAddChatBoardMsg), ZR_FLAG(GetExpMsgAddLBMsg), ZR_FLAG(UseFindPath),
    ZR_FLAG(MapShowPlayer), ZR_FLAG(MapShowSNpc), ZR_FLAG(MapShowAttackNpc),
};

const IntKey kSetupInts[] = {
    {"rainType", &ClientSetupTable::rainType},
    {"MapChanges", &ClientSetupTable::MapChanges},
    {"ShowBagGameGoldX", &ClientSetupTable::ShowBagGameGoldX},
    {"ShowBagGameGoldY", &ClientSetupTable::ShowBagGameGoldY},
};

const ByteKey kSetupBytes[] = {
    {"rainColor", &ClientSetupTable::rainColor},
    {"HintWindowbackgroundColor", &ClientSetupTable::HintWindowbackgroundColor},
};

const TextKey kSetupTexts[] = {
    {"AutoPickUpMap", &ClientSetupTable::AutoPickUpMap},
    {"NoAutoPickUpItem", &ClientSetupTable::NoAutoPickUpItem},
};

const FlagKey kSettingsFlags[] = {
    ZR_FLAG(ShowName), ZR_FLAG(ShowFullName), ZR_FLAG(ShowTitle), ZR_FLAG(ShowMonsterName),
    ZR_FLAG(Persistent), ZR_FLAG(ExpFilter), ZR_FLAG(ShowLevel), ZR_FLAG(ShowCamp),
    ZR_FLAG(OldMoveMode), ZR_FLAG(ItemTips), ZR_FLAG(ItemFilter), ZR_FLAG(HideWing),
    ZR_FLAG(HideCorpse), ZR_FLAG(TaiShan), ZR_FLAG(AutoRepair), ZR_FLAG(NoShift),
    ZR_FLAG(Shake), ZR_FLAG(Bleed), ZR_FLAG(NumberBleed), ZR_FLAG(Sound),
    ZR_FLAG(EquipArrow), ZR_FLAG(FengHao), ZR_FLAG(EquipCmp), ZR_FLAG(ShowFoot),
    ZR_FLAG(ShowSimpleMonster), ZR_FLAG(ShowSimplePlayer), ZR_FLAG(HideWeaponEffec), ZR_FLAG(HideOtherEffect),
    ZR_FLAG(ShowSimpleFireWall), ZR_FLAG(ShowSimpleIce), ZR_FLAG(SlaveFollowAttack), ZR_FLAG(ShowHeroDigit),
    ZR_FLAG(AutoPractice), ZR_FLAG(AutoCallHero), ZR_FLAG(RightMouse), ZR_FLAG(DDCS),
    ZR_FLAG(ZNBY), ZR_FLAG(AutoLH), ZR_FLAG(ZRJF), ZR_FLAG(AutoLT),
    ZR_FLAG(GWCS), ZR_FLAG(ZWCS), ZR_FLAG(AutoDKZ), ZR_FLAG(AutoKTZ),
    ZR_FLAG(AutoDun), ZR_FLAG(AttackDun), ZR_FLAG(LockBLHY), ZR_FLAG(LockJGDY),
    ZR_FLAG(LockBPX), ZR_FLAG(LockLXHY), ZR_FLAG(AutoHide), ZR_FLAG(DFQH),
    ZR_FLAG(RedGreen), ZR_FLAG(HeroLJBDG), ZR_FLAG(AutoHeji), ZR_FLAG(AutoPickUp),
    ZR_FLAG(AllPickUp), ZR_FLAG(AutoNotice), ZR_FLAG(MagicLock),
};
// Stops the build when a row is added or dropped without updating the count. It does not notice
// one flag listed twice in place of another.
static_assert(sizeof(kSettingsFlags) / sizeof(kSettingsFlags[0]) == 59);

#undef ZR_FLAG

// The key's value as an engine value, or false when the section lacks the key.
bool KeyValue(xini_section_t* section, const std::string& key, cocos2d::Value& out) {
    // An absent key ends here with `out` untouched. The callers reuse one Value for all lookups,
    // so after a false result it still holds the previous key's value and must not be read.
    if (!section->has_key(key)) return false;
    xini_keyvalue_t* kv = section->get_key(key);
    if (!kv) return false;
    out = cocos2d::Value(kv->value);
    return true;
}

}  // namespace

std::optional<int32_t> ApplyClientSetupIni(ClientSetupTable& table, const std::string& iniText) {
    // Stays empty unless the key is found, which separates a file without AutoPickupTime from one
    // that sets it to 0. The table field alone cannot tell these apart.
    std::optional<int32_t> autoPickupTime;
    xini_file_t doc;
    std::istringstream in(iniText);
    doc.load_stream(in);

    cocos2d::Value v;
    if (xini_section_t* setup = doc.get_section("Setup")) {
        for (const FlagKey& k : kSetupFlags) {
            // Assigning only on a hit is what makes a reload an overlay. The text 0 or false
            // clears a flag, 1 or true sets it.
            if (KeyValue(setup, k.key, v)) table.*k.field = v.asBool();
        }
        for (const IntKey& k : kSetupInts) {
            if (KeyValue(setup, k.key, v)) table.*k.field = v.asInt();
        }
        for (const ByteKey& k : kSetupBytes) {
            // Only the low 8 bits fit the field: rainColor=300 is stored as 300 & 0xFF = 44.
            if (KeyValue(setup, k.key, v)) table.*k.field = v.asByte();
        }
        for (const TextKey& k : kSetupTexts) {
            if (KeyValue(setup, k.key, v)) table.*k.field = v.asString();
        }
        // The bound must equal the size of the array, since i is both the key's suffix and the
        // index: ClientConfigTabSheetVisible3=1 sets element 3 and leaves the other nine.
        for (int i = 0; i < 10; ++i) {
            if (KeyValue(setup, "ClientConfigTabSheetVisible" + std::to_string(i), v)) {
                table.ClientConfigTabSheetVisible[static_cast<size_t>(i)] = v.asInt();
            }
        }
        if (KeyValue(setup, "AutoPickupTime", v)) {
            table.AutoPickupTime = v.asInt();
            autoPickupTime = table.AutoPickupTime;
        }
        if (KeyValue(setup, "HintWindowbackgroundAlpha", v)) {
            // The division is done in double, as an integer division would turn 1..254 into 0. A
            // file value of 128 gives about 0.502.
            table.HintWindowbackgroundAlpha = static_cast<float>(static_cast<double>(v.asInt()) / 255.0);
        }
    }
    if (xini_section_t* settings = doc.get_section("Settings")) {
        for (const FlagKey& k : kSettingsFlags) {
            if (KeyValue(settings, k.key, v)) table.*k.field = v.asBool();
        }
    }
    // The document was only read: never write it back.
    doc.set_modified(false);
    doc.release();
    return autoPickupTime;
}

bool LoadClientSetupIniInto(ClientSetupTable& table, std::optional<int32_t>& autoPickupTime) {
    const cocos2d::Data data = ZRFile::LoadZrcData("Config/ClientSetup.ini", true);
    // Returning before any assignment leaves both the record and the caller's autoPickupTime as
    // they were.
    if (data.isNull() || data.getSize() <= 0) return false;
    // The string is built from pointer and size, so the bytes need no terminating zero. The
    // assignment also replaces an older autoPickupTime with an empty one when this file lacks the
    // key.
    autoPickupTime = ApplyClientSetupIni(table, std::string(reinterpret_cast<const char*>(data.getBytes()),
                                                            static_cast<size_t>(data.getSize())));
    return true;
}

void InstallClientSetup(ClientSetupTable& installed, const ClientSetupTable& loaded,
                        std::optional<int32_t> autoPickupTime) {
    installed = loaded;
    // Tests the optional and not loaded.AutoPickupTime: a first load without the key leaves that
    // field at 0, and the interval must then stay at 250 and not drop to 0.
    if (autoPickupTime) AutoPickupInterval = *autoPickupTime;
}
