#include "messages/ItemNameTables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

namespace {

struct EitRow {
    const char* name;
    const char* text;
};

const EitRow kEitRows[] = {
    {"EIT_NORMAL", "普通"},  // 0
    {"EIT_CONSUME", "消耗性道具"},  // 1
    {"EIT_SUPPLEMENTHPMP", "气血补充"},  // 2
    {"EIT_SUPPLEMENTFDHEART", "火龙之心补充"},  // 3
    {"EIT_DICE", "骰子"},  // 4
    {"EIT_TREASUREBOX", "宝箱"},  // 5
    {"EIT_TREASUREKEY", "宝箱钥匙"},  // 6
    {"EIT_TITLE", "称号"},  // 7
    {"EIT_SKILLBOOK", "技能书"},  // 8
    {"EIT_DRESS", "衣服"},  // 9
    {"EIT_WEAPON", "武器"},  // 10
    {"EIT_RIGHTHAND", "勋章"},  // 11
    {"EIT_NECKLACE", "项链"},  // 12
    {"EIT_HELMET", "头盔"},  // 13
    {"EIT_ARMRING", "手镯"},  // 14
    {"EIT_RING", "戒指"},  // 15
    {"EIT_BUJUK", "道具"},  // 16
    {"EIT_BELT", "腰带"},  // 17
    {"EIT_BOOTS", "靴子"},  // 18
    {"EIT_CHARM", "宝石"},  // 19
    {"EIT_HELMETEX", "头饰"},  // 20
    {"EIT_DRUM", "军鼓"},  // 21
    {"EIT_HORSE", "马牌"},  // 22
    {"EIT_SHIELD", "盾牌"},  // 23
    {"EIT_FDRESS", "时装衣服"},  // 24
    {"EIT_FWEAPON", "时装武器"},  // 25
    {"EIT_FRIGHTHAND", "时装勋章"},  // 26
    {"EIT_FNECKLACE", "时装项链"},  // 27
    {"EIT_FHELMET", "时装头盔"},  // 28
    {"EIT_FARMRING", "时装手镯"},  // 29
    {"EIT_FRING", "时装戒指"},  // 30
    {"EIT_FBUJUK", "时装 物品 毒符等"},  // 31
    {"EIT_FBELT", "时装腰带"},  // 32
    {"EIT_FBOOTS", "时装靴子"},  // 33
    {"EIT_FCHARM", "时装宝石"},  // 34
    {"EIT_FHELMETEX", "时装头饰"},  // 35
    {"EIT_FDRUM", "时装军鼓"},  // 36
    {"EIT_FHORSE", "时装马牌"},  // 37
    {"EIT_FSHIELD", "时装盾牌"},  // 38
    {"EIT_ZODIAC", "生肖"},  // 39
    {"EIT_INSCRIPTION", "铭文(镶嵌物)"},  // 40
    {"EIT_BEAST", "灵兽类装备"},  // 41
    {"EIT_SEALMARK", "印记"},  // 42
    {"EIT_EQUIP_EX", "扩展装备"},  // 43
};
static_assert(sizeof(kEitRows) / sizeof(kEitRows[0]) == kItemTypeCount);

// Attribute names in code order; each run lists the names of consecutive codes.
struct EiatRun {
    int32_t first;
    int32_t last;
};

const char* const kEiatNames[] = {
    // -1..22
    "EIAT_NONE", "EIAT_OVERLAY", "EIAT_UNLIMITED", "EIAT_EXPIREDTIME", "EIAT_COOLINGTIME", "EIAT_BIND",
    "EIAT_FREEZE", "EIAT_SPECIAL", "EIAT_DURA", "EIAT_CAPACITY", "EIAT_NAMECOLOR", "EIAT_BODYCOLOR", "EIAT_QUALITY",
    "EIAT_PURITY", "EIAT_PROBABILITY", "EIAT_MININGPROBABILITY", "EIAT_STUDYSKILL", "EIAT_NOTTAKEOFF",
    "EIAT_CANAUCTION", "EIAT_SPECIAL_TITLE", "EIAT_EXPIRE_TICK", "EIAT_SHOW_TITLE", "EIAT_UNPACK", "EIAT_ITEMLIMIT",
    // 256..269
    "EIAT_GENDERCONDITION", "EIAT_JOBCONDITION", "EIAT_LEVELCONDITION", "EIAT_DCCONDITION", "EIAT_MCCONDITION",
    "EIAT_SCCONDITION", "EIAT_REBIRTHCONDITION", "EIAT_CREDITPOINTCONDITION", "EIAT_IPLEVELCONDITION",
    "EIAT_IDENTITYCONDITION", "EIAT_MEMBERCONDITION", "EIAT_HEROCONDITION", "EIAT_EQUIPSLOT", "EIAT_EQUIPWEAR_NEED",
    // 356..365
    "EIAT_BASE_ICON", "EIAT_BASE_EFFECT", "EIAT_BASE_GROUND", "EIAT_BASE_GROUND_EFFECT", "EIAT_BASE_GROUND_LIGHT",
    "EIAT_BASE_EQUIP_ID", "EIAT_BASE_EQUIP_EFFECT", "EIAT_BASE_APPEARANCE", "EIAT_BASE_VIPASSANA",
    "EIAT_BASE_WING_ID",
    // 512..542
    "EIAT_SUNWATER", "EIAT_SOULWATER", "EIAT_ADDHP", "EIAT_ADDHPPer", "EIAT_ADDMP", "EIAT_ADDMPPer",
    "EIAT_ADDIPPOINT", "EIAT_ADDIPPOINTPER", "EIAT_ADDHUNGER", "EIAT_ADDHUNGERPER", "EIAT_GODWATER",
    "EIAT_ADDLONGVIGOUR", "EIAT_ATTRDURATION", "EIAT_USEADDBUF", "EIAT_ADDHPMPEX", "EIAT_STORE", "EIAT_STOREEX",
    "EIAT_EXPAND0", "EIAT_EXPAND1", "EIAT_EXPAND2", "EIAT_EXPAND3", "EIAT_EXPAND4", "EIAT_EXPAND5", "EIAT_EXPAND6",
    "EIAT_EXPAND7", "EIAT_EXPAND8", "EIAT_EXPAND9", "EIAT_EXPAND10", "EIAT_REPLENISHABLE", "EIAT_REPLENISHER",
    "EIAT_QIANLICHUANYIN",
    // 768..814
    "EIAT_DC", "EIAT_MC", "EIAT_SC", "EIAT_AC", "EIAT_MAC", "EIAT_ACCURACY", "EIAT_AGILE", "EIAT_LUCKY",
    "EIAT_CURSE", "EIAT_HOLY", "EIAT_WEAPONSTRONG", "EIAT_HITSPEED", "EIAT_HPRECOVER", "EIAT_HPRECOVER_PER10S",
    "EIAT_HPRECOVER_PERS", "EIAT_MPRECOVER", "EIAT_MPRECOVER_PER10S", "EIAT_MPRECOVER_PERS", "EIAT_POISONRECOVER",
    "EIAT_VAMPIRE", "EIAT_VAMPIRE2", "EIAT_STEALMP", "EIAT_INTERNAL_DAMAGE", "EIAT_HPMAX", "EIAT_MPMAX",
    "EIAT_WEIGHTMAX", "EIAT_IPDAMAGE", "EIAT_IPREDUCE", "EIAT_SUPERHP", "EIAT_SUPERMP", "EIAT_JOBABIL",
    "EIAT_CRITRATE", "EIAT_CRITRATEPER", "EIAT_DAMADDPER", "EIAT_DCREDUPER", "EIAT_MCREDUPER", "EIAT_IGNDEFPER",
    "EIAT_DAMREBPER", "EIAT_TARGETDROPPER", "EIAT_PREVENTDROPPER", "EIAT_HPMAXPER", "EIAT_MPMAXPER",
    "EIAT_HEROENERGYRECOVERPER", "EIAT_HEROJOINHITADDPER", "EIAT_EXPABSORBADDPER", "EIAT_ANTI_MAGIC",
    "EIAT_ANTI_POISON",
    // 818..907
    "EIAT_UNPARALYSISPER", "EIAT_UNPARALYSIS", "EIAT_ANTI_FREEZE", "EIAT_ANTI_VAMPIRE", "EIAT_ANTI_SPIDERWEB",
    "EIAT_IPRECOVERPER", "EIAT_IPDAMAGEPER", "EIAT_MPTOHP", "EIAT_HONGMO", "EIAT_DRAGONRAGE", "EIAT_BASEHP_RATE",
    "EIAT_BASEMP_RATE", "EIAT_BASEDC_RATE", "EIAT_BASEMC_RATE", "EIAT_BASESC_RATE", "EIAT_BASEAC_RATE",
    "EIAT_BASEMAC_RATE", "EIAT_DCPER", "EIAT_MCPER", "EIAT_SCPER", "EIAT_ACPER", "EIAT_MACPER", "EIAT_EXPPER",
    "EIAT_POWER_PER", "EIAT_DAMAGE_PER", "EIAT_REDUPER_PER", "EIAT_HPRECOVERPER10S", "EIAT_MPRECOVERPER10S",
    "EIAT_HPRECOVERPERS", "EIAT_MPRECOVERPERS", "EIAT_POWER_ADD", "EIAT_DAMAGE_ADD", "EIAT_UN_IGNDEFPER",
    "EIAT_UN_CRITRATEPER", "EIAT_IPRECOVER_UP", "EIAT_CRIT_POWER", "EIAT_BLOCK_RATE", "EIAT_BLOCK_REDUPER",
    "EIAT_PIERCE", "EIAT_UN_PIERCE", "EIAT_IMMUNITY", "EIAT_LIMIT", "EIAT_ONLYINRANGE", "EIAT_IMMUNITY_TEMPTATION",
    "EIAT_IMMUNITY_FIREWALL", "EIAT_IMMUNITY_SPIDERWEB", "EIAT_VAMPIRE_MAXHP", "EIAT_WEIGHTMAX_BAG",
    "EIAT_WEIGHTMAX_WEAR", "EIAT_WEIGHTMAX_HAND", "EIAT_DAMAGE_CUT_VALUE", "EIAT_DAMAGE_CUT_MAX",
    "EIAT_DEADHIT_RATE", "EIAT_DEADHIT_DAMAGE", "EIAT_REDUPER", "EIAT_DAMREB_VAL", "EIAT_SPELLSPEED",
    "EIAT_MOVESPEED", "EIAT_DCREDUPER_VAL", "EIAT_MCREDUPER_VAL", "EIAT_DAMAGE_DC", "EIAT_DAMAGE_MC",
    "EIAT_DAMADDPER_DC", "EIAT_DAMADDPER_MC", "EIAT_UN_CRIT_POWER_PER", "EIAT_INSTANT_KILL_RATE",
    "EIAT_UN_INSTANT_KILL", "EIAT_HEROJOIN_REDUPER", "EIAT_HEROEXPRATE", "EIAT_DAMAGE_IMMUNITY_PER",
    "EIAT_AC_IMMUNITY_PER", "EIAT_MAC_IMMUNITY_PER", "EIAT_DEADHIT_RATE_DEF", "EIAT_DEADHIT_RATE_DAMAGE_DEF",
    "EIAT_HUIXIN_HIT_RATE", "EIAT_HUIXIN_HIT_DAMAGE", "EIAT_HUIXIN_HIT_DEF", "EIAT_HUIXIN_HIT_DAMAGE_DEF",
    "EIAT_ZHUOYUE_HIT_RATE", "EIAT_ZHUOYUE_HIT_DAMAGE", "EIAT_ZHUOYUE_HIT_DEF", "EIAT_ZHUOYUE_HIT_DAMAGE_DEF",
    "EIAT_WUSHI_HIT_RATE", "EIAT_WUSHI_HIT_DAMAGE", "EIAT_WUSHI_HIT_DEF", "EIAT_WUSHI_HIT_DAMAGE_DEF",
    "EIAT_HPRECOVERRATE", "EIAT_MPRECOVERRATE", "EIAT_DAMADDPER_EXCEPT_FOR_PLAYER",
    "EIAT_DAMADDVAL_EXCEPT_FOR_PLAYER",
    // 1024..1066
    "EIAT_HIDE", "EIAT_HIDETOMON", "EIAT_MOVE", "EIAT_STONE", "EIAT_PARALYSIS", "EIAT_SPIDERWEB", "EIAT_DONTMOVE",
    "EIAT_UNVAMPIRE", "EIAT_MPARALYSIS", "EIAT_RELIVE", "EIAT_RELIVE_TIMES", "EIAT_GUARD", "EIAT_OVERLOAD",
    "EIAT_FASTTRAIN", "EIAT_SEARCH", "EIAT_BREAKGUARD", "EIAT_BREAKRELIVE", "EIAT_UNPOISONING", "EIAT_GUILDCALL",
    "EIAT_PKDIELOSTEXP", "EIAT_PKDIELOSTLEVEL", "EIAT_SUPERMAN", "EIAT_NODROP", "EIAT_MINING", "EIAT_ATKFREEZE",
    "EIAT_UNFREEZE", "EIAT_ATK_POISON_DECHEALTH", "EIAT_ATK_POISON_DAMAGEARMOR", "EIAT_ATK_STONE_LV",
    "EIAT_DAMAGE_CUT_IMMUNE", "EIAT_KILL_NOPOINT", "EIAT_EQUIP_SAFE", "EIAT_EQUIP_SAFE_MONEY",
    "EIAT_CHANGE_FEATURE", "EIAT_PICKUP_BIND", "EIAT_ATK_DAMAGE_MAXHP", "EIAT_DAMAGE_TO_SLAVE",
    "EIAT_DAMAGE_FROM_MASTER", "EIAT_EXEMPTCURSE", "EIAT_LOSTDEFENSE", "EIAT_SPECIAL_SUIT",
    "EIAT_ATTACK_HUMAN_POWER_RATE", "EIAT_LIGHT",
    // 1280..1283
    "EIAT_MULEXP", "EIAT_MULPOWER", "EIAT_MULAC", "EIAT_MULMAC",
    // 1536..1540
    "EIAT_GREYPOWDER", "EIAT_YELLOWPOWDER", "EIAT_CONVEY", "EIAT_AMULET", "EIAT_FDHEART",
    // 1792..1795
    "EIAT_DUNGEONMOVE", "EIAT_RANDOMMOVE", "EIAT_HOMEMOVE", "EIAT_CASTLEMOVE",
    // 2048
    "EIAT_STRENGTHENSLAVE",
    // 2304
    "EIAT_BLESSWEAPON",
    // 2320..2321
    "EIAT_TXT_VAR", "EIAT_TXT_VAR_ITEMFLAG",
    // 2560..2562
    "EIAT_REPAIRGODWATER", "EIAT_REPAIRWEAPON", "EIAT_REPAIRWEAPONEX",
    // 2816
    "EIAT_LOTTERY",
    // 2832
    "EIAT_SCRIPT_USE",
    // 3071..3072
    "EIAT_SCRIPT_USE_END", "EIAT_HOLE",
    // 3172..3182
    "EIAT_ATTRIBUTE_GROUP", "EIAT_ATTRIBUTE_GROUP1", "EIAT_ATTRIBUTE_GROUP2", "EIAT_ATTRIBUTE_GROUP3",
    "EIAT_ATTRIBUTE_GROUP4", "EIAT_ATTRIBUTE_GROUP5", "EIAT_ATTRIBUTE_GROUP6", "EIAT_ATTRIBUTE_GROUP7",
    "EIAT_ATTRIBUTE_GROUP8", "EIAT_ATTRIBUTE_GROUP9", "EIAT_ATTRIBUTE_GROUP10",
    // 3271
    "EIAT_ATTRIBUTE_GROUP_END",
    // 3328..3333
    "EIAT_SKILL", "EIAT_SKILLLV", "EIAT_SKILLDECCOOLDOWN", "EIAT_SKILLBUFF", "EIAT_EQUIPADDBUFF", "EIAT_HALO",
    // 3584
    "EIAT_BOXTYPE",
    // 3840..3844
    "EIAT_WEAPONUPDATE", "EIAT_WEAPONUPDATE_DC", "EIAT_WEAPONUPDATE_MC", "EIAT_WEAPONUPDATE_SC",
    "EIAT_WEAPONUPDATE_NB",
    // 4096..4097
    "EIAT_COLLECT", "EIAT_USECONDITION",
    // 4352
    "EIAT_SUIT",
    // 4452
    "EIAT_EQUIP_TYPE",
    // 4608
    "EIAT_ZODIAC",
    // 4864..4878
    "EIAT_USESCRIPT", "EIAT_PUTONSCRIPT", "EIAT_TAKEOFFSCRIPT", "EIAT_GETSCRIPT", "EIAT_LOSTSCRIPT",
    "EIAT_SCRIPTVAR1", "EIAT_SCRIPTVAR2", "EIAT_SCRIPTVAR3", "EIAT_ITEMTIPEFFECT", "EIAT_COORD", "EIAT_PROGRESS1",
    "EIAT_PROGRESS2", "EIAT_PROGRESS3", "EIAT_READBOOK_SCRIPT", "EIAT_PICKUP_SCRIPT",
    // 5120..5122
    "EIAT_DAOHUN_PINZHI", "EIAT_DAOHUN_PROGRESS", "EIAT_STRENGTHEN",
    // 5376
    "EIAT_DEVOUR_VALUE",
    // 5392..5395
    "EIAT_EXTATTR_LEVEL0", "EIAT_EXTATTR_LEVEL1", "EIAT_EXTATTR_LEVEL2", "EIAT_EXTATTR_LEVEL3",
    // 5408..5411
    "EIAT_EXTATTR_SUBSYSTEM_0", "EIAT_EXTATTR_SUBSYSTEM_1", "EIAT_EXTATTR_SUBSYSTEM_2", "EIAT_EXTATTR_SUBSYSTEM_3",
    // 5632
    "EIAT_TITLE_ID",
    // 5888..5917
    "EIAT_RESTRICT", "EIAT_RESTRICT_DC", "EIAT_RESTRICT_MC", "EIAT_RESTRICT_SC", "EIAT_RESTRICT_AC",
    "EIAT_RESTRICT_MAC", "EIAT_RESTRICT_ACCURACY", "EIAT_RESTRICT_AGILE", "EIAT_RESTRICT_ANTIMAGIC",
    "EIAT_RESTRICT_ANTIPOISON", "EIAT_RESTRICT_CRIT_VALUE", "EIAT_RESTRICT_CRIT_RATE", "EIAT_RESTRICT_UN_CRIT",
    "EIAT_RESTRICT_DC_PER", "EIAT_RESTRICT_MC_PER", "EIAT_RESTRICT_SC_PER", "EIAT_RESTRICT_AC_PER",
    "EIAT_RESTRICT_MAC_PER", "EIAT_RESTRICT_ACCURACY_PER", "EIAT_RESTRICT_AGILE_PER", "EIAT_RESTRICT_IGNORE_AC",
    "EIAT_RESTRICT_IGNORE_MAC", "EIAT_RESTRICT_POWER_PER", "EIAT_RESTRICT_DAMAGE_PER", "EIAT_RESTRICT_REDUPER_PER",
    "EIAT_RESTRICT_VAMPIRE_RATE", "EIAT_RESTRICT_VAMPIRE_VALUE", "EIAT_RESTRICT_POWER", "EIAT_RESTRICT_DAMAGE",
    "EIAT_RESTRICT_REDUPER",
    // 6088
    "EIAT_RESTRICT_END",
    // 6144
    "EIAT_STAR_LV",
    // 6400
    "EIAT_EQUIP_SCRIPTVAR",
    // 6912
    "EIAT_EQUIP_ATTR_DEFINE",
    // 7168
    "EIAT_EQUIP_ATTRPER_DEFINE",
    // 7424..7425
    "EIAT_EQUIP_GROWTH", "EIAT_EQUIP_GROWTH_QIANGHUA",
    // 7680
    "EIAT_SKILL_POWER",
    // 8180
    "EIAT_SKILL_POWER_END",
    // 8192
    "EIAT_SKILL_DEF",
    // 8692
    "EIAT_SKILL_DEF_END",
    // 8704
    "EIAT_TRIGGER_SKILL",
    // 9204
    "EIAT_TRIGGER_SKILL_END",
    // 9216..9217
    "EIAT_TRIGGER_DEF_STATUS_BEGIN", "EIAT_TRIGGER_DEF_STATUS_x1",
    // 9716
    "EIAT_TRIGGER_DEF_STATUS_END",
    // 9728
    "EIAT_SKILL_TRIGGER",
    // 9984
    "EIAT_SKILL_SPECIAL",
    // 10228
    "EIAT_SKILL_TRIGGER_END",
    // 10240..10258
    "EIAT_SLAVE_BEGIN", "EIAT_SLAVE_DC", "EIAT_SLAVE_MC", "EIAT_SLAVE_SC", "EIAT_SLAVE_AC", "EIAT_SLAVE_MAC",
    "EIAT_SLAVE_DCPER", "EIAT_SLAVE_MCPER", "EIAT_SLAVE_SCPER", "EIAT_SLAVE_ACPER", "EIAT_SLAVE_MACPER",
    "EIAT_SLAVE_ACCURACY", "EIAT_SLAVE_AGILE", "EIAT_SLAVE_POWER_ADD", "EIAT_SLAVE_POWER_PER", "EIAT_SLAVE_HPMAX",
    "EIAT_SLAVE_HPMAXPER", "EIAT_SLAVE_LUCKY", "EIAT_EXBAG_SLOTCNT",
    // 10340
    "EIAT_SLAVE_END",
    // 10484
    "EIAT_SKILL_SPECIAL_END",
    // 10496..10499
    "EIAT_INFECT", "EIAT_ADDEFFECT", "EIAT_ENDEFFECT", "EIAT_ENDSOUND",
    // 11008..11062
    "EIAT_VUV_BASE", "EIAT_VUV_Reserved", "EIAT_VUV_Looks", "EIAT_VUV_DuraMax", "EIAT_VUV_Ac", "EIAT_VUV_Ac2",
    "EIAT_VUV_Mac", "EIAT_VUV_Mac2", "EIAT_VUV_Dc", "EIAT_VUV_Dc2", "EIAT_VUV_Mc", "EIAT_VUV_Mc2", "EIAT_VUV_Sc",
    "EIAT_VUV_Sc2", "EIAT_VUV_Need", "EIAT_VUV_NeedLevel", "EIAT_VUV_Price", "EIAT_VUV_Stock", "EIAT_VUV_Color",
    "EIAT_VUV_OverLap", "EIAT_VUV_HP", "EIAT_VUV_MP", "EIAT_VUV_Job", "EIAT_VUV_Value1", "EIAT_VUV_Value2",
    "EIAT_VUV_Value3", "EIAT_VUV_Value4", "EIAT_VUV_Value5", "EIAT_VUV_Value6", "EIAT_VUV_Value7",
    "EIAT_VUV_Value8", "EIAT_VUV_Value9", "EIAT_VUV_Value10", "EIAT_VUV_Value11", "EIAT_VUV_Value12",
    "EIAT_VUV_Value13", "EIAT_VUV_Value14", "EIAT_VUV_Value15", "EIAT_VUV_Value16", "EIAT_VUV_Value17",
    "EIAT_VUV_Value18", "EIAT_VUV_Value19", "EIAT_VUV_Value20", "EIAT_VUV_Value21", "EIAT_VUV_Value22",
    "EIAT_VUV_Value23", "EIAT_VUV_Value24", "EIAT_VUV_Value25", "EIAT_VUV_Value26", "EIAT_VUV_Value27",
    "EIAT_VUV_Value28", "EIAT_VUV_Value29", "EIAT_VUV_Value30", "EIAT_VUV_InsuranceGold",
    "EIAT_VUV_InsuranceCurrency",
    // 11264
    "EIAT_XXX",
};

constexpr EiatRun kEiatRuns[] = {
    {-1, 22}, {256, 269}, {356, 365}, {512, 542}, {768, 814}, {818, 907}, {1024, 1066}, {1280, 1283}, {1536, 1540},
    {1792, 1795}, {2048, 2048}, {2304, 2304}, {2320, 2321}, {2560, 2562}, {2816, 2816}, {2832, 2832}, {3071, 3072},
    {3172, 3182}, {3271, 3271}, {3328, 3333}, {3584, 3584}, {3840, 3844}, {4096, 4097}, {4352, 4352}, {4452, 4452},
    {4608, 4608}, {4864, 4878}, {5120, 5122}, {5376, 5376}, {5392, 5395}, {5408, 5411}, {5632, 5632}, {5888, 5917},
    {6088, 6088}, {6144, 6144}, {6400, 6400}, {6912, 6912}, {7168, 7168}, {7424, 7425}, {7680, 7680}, {8180, 8180},
    {8192, 8192}, {8692, 8692}, {8704, 8704}, {9204, 9204}, {9216, 9217}, {9716, 9716}, {9728, 9728}, {9984, 9984},
    {10228, 10228}, {10240, 10258}, {10340, 10340}, {10484, 10484}, {10496, 10499}, {11008, 11062}, {11264, 11264},
};
constexpr int32_t CountRunCodes() {
    int32_t total = 0;
    for (const EiatRun& run : kEiatRuns) total += run.last - run.first + 1;
    return total;
}
static_assert(sizeof(kEiatNames) / sizeof(kEiatNames[0]) == kItemAttrNameCount);
static_assert(CountRunCodes() == kItemAttrNameCount);

struct SkillNameRow {
    int32_t id;
    const char* name;
};

// Sorted by id.
const SkillNameRow kSkillNames[] = {
    {1, "火球术"}, {2, "治愈术"}, {3, "基本剑术"}, {4, "精神力战法"}, {5, "大火球"}, {6, "施毒术"}, {7, "攻杀剑术"},
    {8, "抗拒火环"}, {9, "地狱火"}, {10, "疾光电影"}, {11, "雷电术"}, {12, "刺杀剑术"}, {13, "灵魂火符"}, {14, "幽灵盾"},
    {15, "神圣战甲术"}, {16, "困魔咒"}, {17, "召唤骷髅"}, {18, "隐身术"}, {19, "集体隐身术"}, {20, "诱惑之光"},
    {21, "瞬息移动"}, {22, "火墙"}, {23, "爆裂火焰"}, {24, "地狱雷光"}, {25, "半月弯刀"}, {26, "烈火剑法"},
    {27, "野蛮冲撞"}, {28, "心灵启示"}, {29, "群体治愈术"}, {30, "召唤神兽"}, {31, "魔法盾"}, {32, "圣言术"},
    {33, "冰咆哮"}, {34, "解毒术"}, {35, "化身蝙蝠"}, {36, "火焰冰"}, {37, "群体雷电术"}, {38, "诅咒术"}, {39, "彻地钉"},
    {40, "双龙斩"}, {41, "狮子吼"}, {42, "龙影剑法"}, {43, "雷霆剑法"}, {44, "寒冰掌"}, {45, "灭天火"}, {46, "分身术"},
    {47, "火龙烈炎"}, {48, "气功波"}, {49, "净化术"}, {50, "无极真气"}, {51, "群体施毒术"}, {52, "灵魂召唤术"},
    {55, "召唤月灵"}, {56, "逐日剑法"}, {57, "噬血术"}, {58, "流星火雨"}, {60, "破魂斩"}, {61, "劈星斩"}, {62, "雷霆一击"},
    {63, "噬魂沼泽"}, {64, "末日审判"}, {65, "火龙气焰"}, {66, "开天斩"}, {70, "心灵召唤"}, {71, "擒龙手"},
    {72, "乾坤大挪移"}, {73, "道力盾"}, {74, "分身术"}, {75, "护体神盾"}, {77, "唯我独尊"}, {79, "神龙附体"},
    {80, "召唤巨魔"}, {82, "十步一杀"}, {84, "冰霜群雨"}, {86, "死亡之眼"}, {90, "美杜莎之瞳（石化）"}, {100, "追心刺"},
    {101, "三绝杀"}, {102, "断岳斩"}, {103, "横扫千军"}, {104, "凤舞祭"}, {105, "惊雷爆"}, {106, "冰天雪地"}, {107, "双龙破"},
    {108, "虎啸诀"}, {109, "八卦掌"}, {110, "三焰咒"}, {111, "万剑归宗"}, {112, "转风火轮"}, {113, "断空斩"},
    {114, "倚天辟地"}, {115, "血魂一击(战)"}, {116, "血魂一击(法)"}, {117, "血魂一击(道)"}, {118, "龙神之怒"},
    {199, "魔帝召唤"}, {200, "九阴真经"}, {201, "九阳神功"},
};
static_assert(sizeof(kSkillNames) / sizeof(kSkillNames[0]) == 98);

constexpr std::string_view kUnknownSkill = "未知技能";

// Names sorted by text, each with its code: the reverse lookup.
using NameIndex = std::array<std::pair<std::string_view, int32_t>, kItemAttrNameCount>;

NameIndex BuildNameIndex() {
    NameIndex index{};
    size_t at = 0;
    for (const EiatRun& run : kEiatRuns)
        for (int32_t code = run.first; code <= run.last; ++code, ++at) index[at] = {kEiatNames[at], code};
    std::sort(index.begin(), index.end());
    return index;
}

}  // namespace

int32_t GetEitCode(const char* name) {
    if (name == nullptr) return kUnknownItemCode;
    for (int32_t code = 0; code < kItemTypeCount; ++code)
        if (std::strcmp(kEitRows[code].name, name) == 0) return code;
    return kUnknownItemCode;
}

const char* GetEitName(int32_t code) { return code >= 0 && code < kItemTypeCount ? kEitRows[code].name : ""; }

const char* GetEitText(int32_t code) { return code >= 0 && code < kItemTypeCount ? kEitRows[code].text : ""; }

const char* GetEiatName(int32_t code) {
    int32_t offset = 0;
    for (const EiatRun& run : kEiatRuns) {
        if (code < run.first) return "";
        if (code <= run.last) return kEiatNames[offset + code - run.first];
        offset += run.last - run.first + 1;
    }
    return "";
}

int32_t GetEiatCode(std::string_view name) {
    // Built once, on first use (thread-safe), then only read.
    static const NameIndex index = BuildNameIndex();
    const auto found = std::lower_bound(index.begin(), index.end(), name,
                                        [](const auto& row, std::string_view key) { return row.first < key; });
    return found != index.end() && found->first == name ? found->second : kUnknownItemCode;
}

std::string_view GetSkillNameById(int32_t id) {
    const auto* end = std::end(kSkillNames);
    const auto* found =
        std::lower_bound(std::begin(kSkillNames), end, id, [](const SkillNameRow& row, int32_t key) { return row.id < key; });
    return found != end && found->id == id ? std::string_view(found->name) : kUnknownSkill;
}
