/*
 * Translates between numeric item codes and their names: item types, attribute codes and skill
 * ids, each held in constant tables. Type codes index their table directly, attribute codes are
 * sparse and go through a list of code runs that maps them to rows, and skill ids are found by
 * binary search. Attribute names are looked up in a sorted index built from the same runs. On top
 * of that exact lookup sit looser parsers that also accept plain numbers and a base name followed
 * by an offset. The tables depend on each other only by position, so edits must keep their order
 * and lengths in step.
 */
#include "messages/ItemNameTables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>
#include <string>
#include <utility>

namespace {

// Holds no code, because the position of a row is its code.
struct EitRow {
    const char* name;
    const char* text;
};

// A row's index is the type code, so a new type may only go at the end. Inserting a row in the
// middle would shift the code of each row after it.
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
// GetEitCode, GetEitName and GetEitText use kItemTypeCount as their bound, so a different table
// length would either hide rows or read past the end. Two swapped rows are not caught here.
static_assert(sizeof(kEitRows) / sizeof(kEitRows[0]) == kItemTypeCount);

// Attribute names in code order; each run lists the names of consecutive codes.
struct EiatRun {
    // Both ends belong to the run, so a single code is written with first equal to last.
    int32_t first;
    int32_t last;
};

// Codes are not stored here. A name's row is the summed length of the earlier runs plus its place
// in its own run. The first run, -1..22, fills rows 0 to 23, so code 256 is row 24. The number
// comments inside mirror kEiatRuns and have to be changed together with it.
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

// Display texts, in the order of kEiatNames.
const char* const kEiatTexts[] = {
    // -1..22
    "(无)", "道具最大叠加数", "无限次使用", "过期时间", "冷却时间", "绑定", "冻结", "特殊属性", "持久", "容量",
    "名字颜色", "身体颜色", "品质", "纯度", "几率", "挖取几率", "技能类别", "无法卸下", "是否可以上架拍卖行",
    "特殊称号-不能穿戴不能卸下", "过期时刻", "是否显示在身上", "解包", "道具限制",
    // 256..269
    "使用条件-需要性别", "使用条件-需要职业", "使用条件-需要等级", "使用条件-需要攻击力", "使用条件-需要魔法力",
    "使用条件-需要精神力", "使用条件-需要转生等级", "使用条件-需要声望点", "使用条件-需要内功等级",
    "使用条件-身份专用条件", "使用条件-会员条件", "使用条件-需要英雄", "装备位置限定", "装备条件",
    // 356..365
    "图标显示", "图标特效", "掉落图标", "掉落特效", "掉落光柱", "装备外观", "装备特效", "时装外观", "时装内观",
    "翅膀ID",
    // 512..542
    "太阳水", "灵魂水", "补充体力", "按比例补充体力", "补充魔法", "按比例补充魔法", "补充内力", "按比例补充内力",
    "补充饱食度", "按比例补充饱食度", "神水", "补充长效活力", "属性持续时间", "使用添加状态", "结合容量补充气血",
    "结合容量储存物品", "结合容量储存自定义值", "扩展属性0", "扩展属性1", "扩展属性2", "扩展属性3", "扩展属性4",
    "扩展属性5", "扩展属性6", "扩展属性7", "扩展属性8", "扩展属性9", "扩展属性9", "可充能", "充能提供", "千里传音",
    // 768..814
    "攻击", "魔法", "道术", "防御", "魔防", "准确", "敏捷", "幸运", "诅咒", "神圣", "武器强度", "攻击速度",
    "体力恢复", "体力回复", "体力回复", "魔法恢复", "魔法回复", "魔法回复", "中毒恢复", "吸血", "内功伤害(必杀套)",
    "吸魔", "内功伤害(必杀套)", "体力值", "魔法值", "负重", "内功伤害", "内功减免", "强身等级", "聚魔等级", "主属性",
    "暴击附加伤害", "增加暴击几率", "增加攻击伤害", "物理伤害减少", "魔法伤害减少", "忽视目标防御", "所有伤害反弹",
    "击杀爆率", "增加防爆几率", "体力增加", "魔法增加", "英雄怒气恢复", "合击攻击增加", "经验吸收增加", "魔法躲避",
    "毒物躲避",
    // 818..907
    "防麻痹几率", "防麻痹", "防冰冻", "防吸血", "防蛛网", "内功恢复速度", "内功伤害比例", "魔法转体力", "鸿蒙",
    "龙之怒", "基础体力倍率", "基础魔法值倍率", "基础攻击倍率", "基础魔法倍率", "基础道术倍率", "基础防御倍率",
    "基础魔防倍率", "增加攻击", "增加魔法", "增加道术", "增加防御", "增加魔防", "增加经验", "威力加成", "伤害加成",
    "减伤加成", "每10秒体力回复比例", "每10秒魔法回复比例", "每秒体力回复比例", "每秒魔法回复比例", "威力增加",
    "伤害增加", "抵抗忽视防御", "抵抗暴击", "内功恢复提升", "暴击威力", "格挡几率", "格挡减伤", "穿透", "抵抗穿透",
    "免疫", "限制", "仅限范围内", "免疫诱惑", "免疫火墙", "免疫蛛网", "吸血上限", "背包负重", "穿戴负重", "腕力",
    "伤害吸收值", "伤害吸收上限", "致命一击几率", "致命一击伤害", "伤害减免", "伤害反弹值", "施法速度", "移动速度",
    "物理伤害减少值", "魔法伤害减少值", "物理伤害", "魔法伤害", "物理伤害增加", "魔法伤害增加", "抵抗暴击威力",
    "秒杀几率", "抵抗秒杀", "合击伤害减免", "英雄经验倍率", "伤害免疫", "物理免疫", "魔法免疫", "抵抗致命一击几率",
    "抵抗致命一击伤害", "会心一击几率", "会心一击伤害", "抵抗会心一击几率", "抵抗会心一击伤害", "卓越一击几率",
    "卓越一击伤害", "抵抗卓越一击几率", "抵抗卓越一击伤害", "无视一击几率", "无视一击伤害", "抵抗无视一击几率",
    "抵抗无视一击伤害", "体力回复倍率", "魔法回复倍率", "对怪物伤害增加", "对怪物伤害增加值",
    // 1024..1066
    "隐身", "对怪隐身", "传送", "麻痹", "定身", "蛛网", "禁止移动", "防吸血效果", "魔道麻痹", "复活", "复活次数",
    "护身", "超负载", "技巧", "探测", "破护身", "破复活", "防毒", "行会传送", "PK死亡丢失经验", "PK死亡丢失等级",
    "无敌", "不掉物品", "挖矿", "攻击冰冻", "防冰冻效果", "攻击施毒减血", "攻击施毒破甲", "攻击麻痹等级",
    "免疫伤害吸收", "击杀不加PK值", "装备保护", "装备保护费用", "变身", "拾取绑定", "按体力上限伤害", "对宝宝伤害",
    "受主人伤害", "免疫诅咒", "破防", "特殊套装", "对人威力倍率", "照明",
    // 1280..1283
    "经验倍数", "威力倍数", "防御倍数", "魔防倍数",
    // 1536..1540
    "灰色药粉", "黄色药粉", "传送符", "护身符", "火龙之心",
    // 1792..1795
    "地牢逃脱", "随机传送", "回城", "回行会",
    // 2048, 2304, 2320..2321
    "强化宝宝", "祝福武器", "文本变量", "文本变量-物品标记",
    // 2560..2562, 2816, 2832
    "修复神水", "修复武器", "特修武器", "彩票", "脚本自用开始",
    // 3071..3072
    "脚本自用结束", "镶嵌孔",
    // 3172..3182, 3271
    "属性集", "属性集1", "属性集2", "属性集3", "属性集4", "属性集5", "属性集6", "属性集7", "属性集8", "属性集9",
    "属性集10", "(属性集结束)",
    // 3328..3333, 3584
    "技能", "技能等级", "技能冷却减少", "技能状态", "装备附加状态", "光环", "宝箱类型",
    // 3840..3844
    "武器升级", "武器升级属性", "武器升级属性", "武器升级属性", "武器升级失败不破碎",
    // 4096..4097, 4352, 4452, 4608
    "采集", "使用条件", "(装备)套装", "装备类型", "生肖类型",
    // 4864..4878
    "使用脚本", "穿戴脚本", "卸下脚本", "获得脚本", "失去脚本", "脚本变量1", "脚本变量2", "脚本变量3", "提示特效",
    "坐标", "进度1", "进度2", "进度3", "读书脚本", "拾取脚本",
    // 5120..5122, 5376
    "刀魂品质", "刀魂进度", "强化", "吞噬值",
    // 5392..5395, 5408..5411, 5632
    "扩展属性等级0", "扩展属性等级1", "扩展属性等级2", "扩展属性等级3", "扩展属性子系统0", "扩展属性子系统1",
    "扩展属性子系统2", "扩展属性子系统3", "称号ID",
    // 5888..5917
    "(受限战斗属性)", "受限攻击", "受限魔法", "受限道术", "受限防御", "受限魔防", "受限准确", "受限敏捷",
    "受限魔法躲避", "受限毒物躲避", "受限暴击伤害", "受限暴击几率", "受限抵抗暴击", "受限攻击加成", "受限魔法加成",
    "受限道术加成", "受限防御加成", "受限魔防加成", "受限准确加成", "受限敏捷加成", "受限忽视防御", "受限忽视魔防",
    "受限威力加成", "受限伤害加成", "受限减伤加成", "受限吸血几率", "受限吸血值", "受限威力", "受限伤害", "受限减伤",
    // 6088, 6144, 6400, 6912, 7168
    "(受限战斗属性结束)", "星级", "装备脚本变量", "装备自定义属性", "装备自定义百分比属性",
    // 7424..7425
    "（装备养成）", "装备养成-强化",
    // 7680, 8180, 8192, 8692, 8704, 9204
    "(技能增强开始)", "(技能增强结束)", "(技能减伤开始)", "(技能减伤结束)", "(攻击触发技能开始)", "(攻击触发技能结束)",
    // 9216..9217, 9716
    "(被攻击触发状态开始)", "被攻击触发状态-无敌", "(被攻击触发状态开始结束)",
    // 9728, 9984, 10228
    "(技能触发开始)", "(技能特殊强化开始)", "(技能触发结束)",
    // 10240..10258
    "(随从属性开始)", "随从攻击", "随从魔法", "随从道术", "随从防御", "随从魔防", "随从攻击加成", "随从魔法加成",
    "随从道术加成", "随从防御加成", "随从魔防加成", "随从准确", "随从敏捷", "随从威力增加", "随从威力加成",
    "随从体力上限", "随从体力加成", "随从幸运", "扩展背包格数",
    // 10340, 10484
    "(随从属性结束)", "(技能特殊强化结束)",
    // 10496..10499
    "声音特效-", "声音特效-", "声音特效-", "声音特效-",
    // 11008..11062: preserved attributes of an imported item database, one text for all
    "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性",
    "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性",
    "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性",
    "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性",
    "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性",
    "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性",
    "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性",
    "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性",
    "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性",
    "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性",
    "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性",
    "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性",
    "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性",
    "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性",
    "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性",
    "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性",
    "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性",
    "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性", "VUV库属性-保留转换的原始属性",
    "VUV库属性-保留转换的原始属性",
    // 11264
    "待添加-新分类",
};

// Runs must be ascending and must not overlap, because RowOfCode stops at the first run that
// starts above the code. To add a code, extend or insert a run here and put the name and the text
// at the matching row of both tables.
constexpr EiatRun kEiatRuns[] = {
    {-1, 22}, {256, 269}, {356, 365}, {512, 542}, {768, 814}, {818, 907}, {1024, 1066}, {1280, 1283}, {1536, 1540},
    {1792, 1795}, {2048, 2048}, {2304, 2304}, {2320, 2321}, {2560, 2562}, {2816, 2816}, {2832, 2832}, {3071, 3072},
    {3172, 3182}, {3271, 3271}, {3328, 3333}, {3584, 3584}, {3840, 3844}, {4096, 4097}, {4352, 4352}, {4452, 4452},
    {4608, 4608}, {4864, 4878}, {5120, 5122}, {5376, 5376}, {5392, 5395}, {5408, 5411}, {5632, 5632}, {5888, 5917},
    {6088, 6088}, {6144, 6144}, {6400, 6400}, {6912, 6912}, {7168, 7168}, {7424, 7425}, {7680, 7680}, {8180, 8180},
    {8192, 8192}, {8692, 8692}, {8704, 8704}, {9204, 9204}, {9216, 9217}, {9716, 9716}, {9728, 9728}, {9984, 9984},
    {10228, 10228}, {10240, 10258}, {10340, 10340}, {10484, 10484}, {10496, 10499}, {11008, 11062}, {11264, 11264},
};
// Evaluated at compile time for the assertion below. Since both ends are included, {1280, 1283}
// contributes 4 codes.
constexpr int32_t CountRunCodes() {
    int32_t total = 0;
    for (const EiatRun& run : kEiatRuns) total += run.last - run.first + 1;
    return total;
}
// Together these three tie names, runs and texts to one length, so a forgotten entry stops the
// build. They compare totals only: entries in the wrong order, or a run one too long beside one
// too short, still compile.
static_assert(sizeof(kEiatNames) / sizeof(kEiatNames[0]) == kItemAttrNameCount);
static_assert(CountRunCodes() == kItemAttrNameCount);
static_assert(sizeof(kEiatTexts) / sizeof(kEiatTexts[0]) == kItemAttrNameCount);

// Skill ids have gaps, for instance 53, 54 and 59, so each row carries its id instead of relying
// on its position.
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
// Catches a row lost or added by accident. It does not check the ascending order that the binary
// search in GetSkillNameById needs, so a new row must be placed by hand and the number raised.
static_assert(sizeof(kSkillNames) / sizeof(kSkillNames[0]) == 98);

// Given for an id without a row, so callers receive a text that can be shown and not an empty
// view.
constexpr std::string_view kUnknownSkill = "未知技能";

// The codes 11008..11062 also carry an older spelling ("EIAT_YAV_" for
// "EIAT_VUV_"); names from files may use either, names we give out use the newer.
constexpr std::string_view kVuvPrefix = "EIAT_VUV_";
// Used only while building the name index. GetEiatName reads kEiatNames, which holds the newer
// spelling, so the older one is accepted but not produced.
constexpr std::string_view kYavPrefix = "EIAT_YAV_";
constexpr int32_t kVuvFirst = 11008;
constexpr int32_t kVuvLast = 11062;
// The 55 codes 11008 to 11062, both ends included. It serves to reserve room for the second
// spelling of each.
constexpr size_t kVuvCount = kVuvLast - kVuvFirst + 1;

// Owns its string, because the older spellings are put together at run time and have no literal to
// point to.
struct NameIndexEntry {
    std::string name;
    int32_t code;
};
using NameIndex = std::vector<NameIndexEntry>;

// Row of a code in kEiatNames / kEiatTexts; -1 for a code without a row.
int32_t RowOfCode(int32_t code) {
    // Counts the rows taken up by the runs already passed.
    int32_t offset = 0;
    for (const EiatRun& run : kEiatRuns) {
        // The code lies in a gap before this run, and since runs ascend no later one can hold it.
        // Code 300 is past 256..269 and below 356, so it ends here.
        if (code < run.first) return -1;
        // Example for code 770: the runs before 768 hold 24 + 14 + 10 + 31 = 79 rows, so the row
        // is 79 + 770 - 768 = 81, which is EIAT_SC. For code -1 the sum is 0 + (-1) - (-1) = 0.
        if (code <= run.last) return offset + code - run.first;
        offset += run.last - run.first + 1;
    }
    return -1;
}

// Walks the runs and the names side by side, adds the older spellings, then sorts by name. A code
// can therefore appear twice under different names, which is harmless because the index is only
// searched by name.
NameIndex BuildNameIndex() {
    NameIndex index;
    index.reserve(kItemAttrNameCount + kVuvCount);
    size_t at = 0;
    for (const EiatRun& run : kEiatRuns) {
        // The row counter moves with the code and is not reset between runs, since the name table
        // has no gaps where the codes do.
        for (int32_t code = run.first; code <= run.last; ++code, ++at) {
            const std::string_view name = kEiatNames[at];
            index.push_back({std::string(name), code});
            // Adds the same code under the older prefix and keeps the rest of the name:
            // EIAT_VUV_Dc, code 11016, is also entered as EIAT_YAV_Dc.
            if (code >= kVuvFirst && code <= kVuvLast && name.starts_with(kVuvPrefix))
                index.push_back({std::string(kYavPrefix) + std::string(name.substr(kVuvPrefix.size())), code});
        }
    }
    // Plain byte order, the same order that the binary search in AttrCodeFromEnumName compares
    // with. Changing one without the other would make lookups miss.
    std::sort(index.begin(), index.end(), [](const NameIndexEntry& a, const NameIndexEntry& b) { return a.name < b.name; });
    return index;
}

// Compares ASCII values directly, so bytes of multi-byte text are simply not digits, whatever the
// locale or the sign of char.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Limits to the 32-bit range instead of wrapping. Callers do their sums in 64 bits first and pass
// the result through here.
int32_t Saturate(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Decimal digits only (at least one), saturating at the 32-bit maximum.
bool ParseDigits(std::string_view digits, int64_t& value) {
    // An empty text is a failure and leaves the caller's value as it was. After a failure on a
    // later character the value may hold a partial number, so use it only when true is returned.
    if (digits.empty()) return false;
    value = 0;
    for (char c : digits) {
        if (!IsDigit(c)) return false;
        // Stops adding once the value is past the 32-bit maximum, which keeps the 64-bit number
        // from overflowing on long input. The loop still runs on, so a letter after many digits is
        // rejected. For 99999999999 it holds 9999999999 after ten digits, and the limit below
        // turns that into 2147483647.
        if (value <= std::numeric_limits<int32_t>::max()) value = value * 10 + (c - '0');
    }
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
    return true;
}

}  // namespace

// Reads a number from the start of a text and ignores what follows: leading white space, one
// optional sign, then digits. "-12abc" gives -12. Text without digits gives 0, so a caller cannot
// tell it from a real zero.
int32_t ParseLeadingInt32(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    // The sign is consumed whichever it is, but only a minus is remembered. A second sign is no
    // digit, so "+-5" ends as 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // Held at 2147483648, one above the largest positive value, because the smallest 32-bit
        // number needs that magnitude. Negated it is exactly -2147483648; as a positive number
        // Saturate brings it down to 2147483647.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) value = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    }
    return Saturate(negative ? -value : value);
}

// Linear search with an exact, case-sensitive comparison. The loop index is the answer, since rows
// are stored in code order.
int32_t GetEitCode(const char* name) {
    // Must come before the loop, because strcmp may not be given a null pointer.
    if (name == nullptr) return kUnknownItemCode;
    for (int32_t code = 0; code < kItemTypeCount; ++code)
        if (std::strcmp(kEitRows[code].name, name) == 0) return code;
    return kUnknownItemCode;
}

// A code outside the table gives an empty string and not null, so the result can be used as text
// without a check. The negative test is needed because the code is signed and used as an index.
const char* GetEitName(int32_t code) { return code >= 0 && code < kItemTypeCount ? kEitRows[code].name : ""; }

const char* GetEitText(int32_t code) { return code >= 0 && code < kItemTypeCount ? kEitRows[code].text : ""; }

// Gives the empty string both for codes outside the runs and for codes in the gaps between them.
// That includes codes the parsers derive from a base and an offset: 7692 is a valid result there
// but has no name here.
const char* GetEiatName(int32_t code) {
    const int32_t row = RowOfCode(code);
    return row >= 0 ? kEiatNames[row] : "";
}

// Uses the same row as GetEiatName, which is why the two tables must keep the same order. Several
// codes share one text, so a text cannot be turned back into a code.
const char* GetEiatText(int32_t code) {
    const int32_t row = RowOfCode(code);
    return row >= 0 ? kEiatTexts[row] : "";
}

// The strict lookup the looser parsers are built on: whole name, case-sensitive, in either
// spelling of the prefix. It returns kUnknownItemCode when nothing matches.
int32_t AttrCodeFromEnumName(std::string_view name) {
    // Built once, on first use (thread-safe), then only read.
    static const NameIndex index = BuildNameIndex();
    // Finds the first entry that is not smaller than the name.
    const auto found = std::lower_bound(index.begin(), index.end(), name,
                                        [](const NameIndexEntry& row, std::string_view key) { return row.name < key; });
    // That entry may merely be the next name in order, or the end of the index, so equality has to
    // be checked before its code is used.
    return found != index.end() && found->name == name ? found->code : kUnknownItemCode;
}

// Accepts a listed name, or a listed base name followed by an underscore and a number.
// EIAT_SKILL_POWER_12 is not listed, so it is split into EIAT_SKILL_POWER, code 7680, and 12,
// which gives 7692.
int32_t AttrCodeFromName(std::string_view name) {
    // Has to come first, because some listed names end in an underscore and a digit themselves.
    // EIAT_EXTATTR_SUBSYSTEM_1 is simply 5409 and must not be split.
    const int32_t exact = AttrCodeFromEnumName(name);
    if (exact != kUnknownItemCode) return exact;
    // The last underscore is taken, since base names contain underscores too.
    const size_t underscore = name.rfind('_');
    if (underscore == std::string_view::npos) return kUnknownItemCode;
    int64_t n = 0;
    // The offset must consist of digits only and be at least 1. A suffix of _0 is refused, as the
    // base name alone already stands for that code.
    if (!ParseDigits(name.substr(underscore + 1), n) || n < 1) return kUnknownItemCode;
    const std::string_view basePart = name.substr(0, underscore);
    // A base longer than the limit is refused before it is looked up, even if the name index held
    // it.
    if (basePart.size() > kMaxAttrBaseNameBytes) return kUnknownItemCode;
    const int32_t base = AttrCodeFromEnumName(basePart);
    // Only a code that starts a block of 256 may take an offset. EIAT_DC is 768, so EIAT_DC_5 is
    // 773; EIAT_MC is 769, so EIAT_MC_5 is unknown. The result is not limited to the same block.
    if (base == kUnknownItemCode || base % 256 != 0) return kUnknownItemCode;
    // The offset can be as large as the 32-bit maximum, so the sum is made in 64 bits and then
    // limited.
    return Saturate(int64_t(base) + n);
}

// The most lenient parser: it tries a plain number, then AttrCodeFromName, then a name with digits
// attached directly. Failure is reported as -1 and not as kUnknownItemCode. As -1 is also the code
// of EIAT_NONE, a caller cannot tell that name from a failure.
int32_t AttrCodeFromText(std::string_view text) {
    // Must precede the read of the first character, which an empty view does not have.
    if (text.empty()) return -1;
    const char first = text.front();
    // A leading sign or digit settles that the text is a number, and anything after the digits is
    // ignored: "12abc" gives 12 and a lone "+" gives 0. The number is not checked against the
    // known codes.
    if (first == '+' || first == '-' || IsDigit(first)) return ParseLeadingInt32(text);
    const int32_t named = AttrCodeFromName(text);
    // Names such as EIAT_SCRIPTVAR1 are listed with their digit and end here with 4869, before the
    // split below could take the digit for an offset.
    if (named != kUnknownItemCode) return named;
    // Moves back over the digits at the end, so EIAT_MC5 becomes EIAT_MC and 5. The start of the
    // text is never reached, because a text beginning with a digit was handled above.
    size_t split = text.size();
    while (split > 0 && IsDigit(text[split - 1])) --split;
    int64_t n = 0;
    // Without digits at the end the offset stays 0 and the whole text is looked up once more.
    if (split < text.size()) ParseDigits(text.substr(split), n);
    // Unlike the underscore form, the base needs no multiple of 256 and has no length limit, so
    // EIAT_MC5 gives 769 + 5 = 774. EIAT_MC_5 still fails, since its base would be EIAT_MC_ with
    // the underscore left on.
    const int32_t code = AttrCodeFromEnumName(text.substr(0, split));
    if (code == kUnknownItemCode || n < 0) return -1;
    return Saturate(int64_t(code) + n);
}

// Tells whether an attribute means something only with a value other than zero. The codes listed
// here may stand with zero, as durability, code 7, does; others, including codes without a name,
// answer true.
bool AttrNeedsValue(int32_t code) {
    switch (code) {
        case 7: case 16: case 522: case 542: case 1024: case 1025: case 1030: case 1045: case 1047:
        case 2304: case 2561: case 2562: case 2816:
            return false;
        default:
            break;
    }
    // The ranges include both ends: 1036 and 1043 still need a value, 1037 and 1042 do not.
    if (code >= 1037 && code <= 1042) return false;
    if (code >= 1536 && code <= 1540) return false;
    if (code >= 1792 && code <= 1795) return false;
    return true;
}

// Binary search over kSkillNames, so the rows must stay in ascending order of id. The returned
// view points to a string literal and stays valid for the whole run of the program.
std::string_view GetSkillNameById(int32_t id) {
    const auto* end = std::end(kSkillNames);
    const auto* found =
        std::lower_bound(std::begin(kSkillNames), end, id, [](const SkillNameRow& row, int32_t key) { return row.id < key; });
    // The search stops at the first id that is not smaller, which for the missing id 53 is the row
    // of 55, so the id is compared again. An id above 201 reaches the end, which must not be read;
    // that is why the end test comes first.
    return found != end && found->id == id ? std::string_view(found->name) : kUnknownSkill;
}
