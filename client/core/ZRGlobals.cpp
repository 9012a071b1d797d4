/*
 * Defines the constant tables, display texts and few shared objects that the rest of the program
 * reaches by name or through two accessors. The tables carry no keys, so an entry is identified
 * only by its position, and inserting or reordering entries changes what an index yields.
 * Including the header first matters beyond the types: a const array at namespace scope has
 * internal linkage unless an earlier extern declaration is visible.
 */
#include "core/ZRGlobals.h"

// Not sorted by size: portrait sizes and 1280x1024 come after 1920x1080, and entry 0 is 0 by 0.
// Code that searches for a best fit can't stop at the first larger entry and has to allow for the
// zero pair.
const ZRDesignSize DesignResolutionTable[18] = {
    {0, 0},       {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 800},
    {1280, 860},  {1366, 768},  {1400, 1050}, {1440, 900},  {1600, 900},  {1600, 1024},
    {1680, 1050}, {1920, 1080}, {768, 1024},  {720, 1280},  {1280, 1024}, {480, 1040},
};

// With a fixed array size, a name left out shifts the later ones and leaves a null pointer at the
// end instead of failing to compile. A missing comma does the same, by joining two literals.
const char* const ActorActionNames[11] = {"stand", "walk",     "attack", "skill",     "skill1",  "skill2",
                                          "beattack", "death", "appear", "disapper", "skeleton"};

// The position here is the channel number used as the first value of each MeridianChannelLayout
// entry.
const char* const MeridianChannelNames[4] = {"冲脉", "阴跷", "阴维", "任脉"};

const char* const MeridianAcupointNames[20] = {
    "幽门", "通谷", "商曲", "四满", "横骨", "睛明", "盘缺", "交信", "照海", "然谷",
    "廉泉", "期门", "府舍", "冲门", "筑宾", "承浆", "天突", "鸠尾", "气海", "曲骨",
};

const char* const MeridianComboNames[12] = {"三绝杀", "追心刺", "断岳斩", "横扫千军", "双龙破", "凤舞祭",
                                            "惊雷爆", "冰天雪地", "虎啸诀", "八卦掌", "三焰咒", "万剑归宗"};

// Placeholders differ by entry: none in 0, a single %s in 1, and one more %s in 2 than in 3 to 6.
// Arguments that fit one entry therefore do not fit its neighbours, and a translation has to keep
// each entry's placeholders in order.
const char* const MeridianLevelTexts[7] = {
    "未打通,不可修炼经络",
    "已打通,可修炼经络,一重；经络获得连击招式:%s",
    "一重,魔防下限+1,修炼得连；技%s,一级%s暴击率%d%s；暴击伤害%1.1n倍",
    "二重,防御魔防下限+1,二级；%s暴击率%d%s,；暴击伤害%1.1n倍",
    "三重,防御魔防下限+1,伤害；减免+2,三级%s暴击率%d%s；暴击伤害%1.1n倍",
    "四重,防御魔防下限+1,伤害；减免+5,四级%s暴击率%d%s；暴击伤害%1.1n倍",
    "五重,防御魔防下限+1,伤害；减免+9,五级%s暴击率%d%s；暴击伤害%1.1n倍",
};

// Three rows of four: the bonus falls from 3 to 1 by row, while the four attributes keep their
// order. The index is (3 - bonus) * 4 + column, so bonus 2 in column 2 is entry 6, "获得防御下限+2".
const char* const MeridianAttributeTexts[12] = {
    "获得防御上限+3", "获得魔防上限+3", "获得防御下限+3", "获得魔防下限+3",
    "获得防御上限+2", "获得魔防上限+2", "获得防御下限+2", "获得魔防下限+2",
    "获得防御上限+1", "获得魔防上限+1", "获得防御下限+1", "获得魔防下限+1",
};

// In each entry the fourth value is the second plus 23 and the fifth is the third plus 23, so
// every box is 23 by 23. Channels 0 to 2 have ten boxes and channel 3 has nine, 39 in all. Spacing
// is not quite regular, as the third box of channel 0 starts at 127, 246 where a strict 28 step
// would give 249, so positions have to be read and not computed.
const MeridianSegment MeridianChannelLayout[kMeridianSegmentCount] = {
    // 冲脉
    {0, 125, 193, 148, 216},
    {0, 125, 221, 148, 244},
    {0, 127, 246, 150, 269},
    {0, 128, 277, 151, 300},
    {0, 125, 305, 148, 328},
    {0, 128, 333, 151, 356},
    {0, 125, 361, 148, 384},
    {0, 128, 389, 151, 412},
    {0, 125, 417, 148, 440},
    {0, 128, 445, 151, 468},
    // 阴跷
    {1, 245, 193, 268, 216},
    {1, 248, 221, 271, 244},
    {1, 245, 249, 268, 272},
    {1, 248, 277, 271, 300},
    {1, 245, 305, 268, 328},
    {1, 248, 333, 271, 356},
    {1, 245, 361, 268, 384},
    {1, 248, 389, 271, 412},
    {1, 245, 417, 268, 440},
    {1, 248, 445, 271, 468},
    // 阴维
    {2, 365, 193, 388, 216},
    {2, 368, 221, 391, 244},
    {2, 365, 249, 388, 272},
    {2, 368, 277, 391, 300},
    {2, 365, 305, 388, 328},
    {2, 368, 333, 391, 356},
    {2, 365, 361, 388, 384},
    {2, 368, 389, 391, 412},
    {2, 365, 417, 388, 440},
    {2, 368, 445, 391, 468},
    // 任脉
    {3, 485, 193, 508, 216},
    {3, 488, 221, 511, 244},
    {3, 485, 249, 508, 272},
    {3, 488, 277, 511, 300},
    {3, 485, 305, 508, 328},
    {3, 488, 333, 511, 356},
    {3, 485, 361, 508, 384},
    {3, 488, 389, 511, 412},
    {3, 485, 417, 508, 440},
};

// Entry 0 stands for no colour, so the seven colours start at 1.
const char* const ColorNameTexts[8] = {"无", "红", "橙", "黄", "绿", "青", "蓝", "紫"};

// Entry i is 0x4E00 + i * 0x4F: entry 8 is 0x5078 and entry 255 is 0x9CB1. The values rise
// strictly, so no character occurs twice and each one leads back to a single index. Each fits in
// one char16_t, without surrogates.
const char16_t StoredValueAlphabet[256] = {
    u'\u4E00', u'\u4E4F', u'\u4E9E', u'\u4EED', u'\u4F3C', u'\u4F8B', u'\u4FDA', u'\u5029',
    u'\u5078', u'\u50C7', u'\u5116', u'\u5165', u'\u51B4', u'\u5203', u'\u5252', u'\u52A1',
    u'\u52F0', u'\u533F', u'\u538E', u'\u53DD', u'\u542C', u'\u547B', u'\u54CA', u'\u5519',
    u'\u5568', u'\u55B7', u'\u5606', u'\u5655', u'\u56A4', u'\u56F3', u'\u5742', u'\u5791',
    u'\u57E0', u'\u582F', u'\u587E', u'\u58CD', u'\u591C', u'\u596B', u'\u59BA', u'\u5A09',
    u'\u5A58', u'\u5AA7', u'\u5AF6', u'\u5B45', u'\u5B94', u'\u5BE3', u'\u5C32', u'\u5C81',
    u'\u5CD0', u'\u5D1F', u'\u5D6E', u'\u5DBD', u'\u5E0C', u'\u5E5B', u'\u5EAA', u'\u5EF9',
    u'\u5F48', u'\u5F97', u'\u5FE6', u'\u6035', u'\u6084', u'\u60D3', u'\u6122', u'\u6171',
    u'\u61C0', u'\u620F', u'\u625E', u'\u62AD', u'\u62FC', u'\u634B', u'\u639A', u'\u63E9',
    u'\u6438', u'\u6487', u'\u64D6', u'\u6525', u'\u6574', u'\u65C3', u'\u6612', u'\u6661',
    u'\u66B0', u'\u66FF', u'\u674E', u'\u679D', u'\u67EC', u'\u683B', u'\u688A', u'\u68D9',
    u'\u6928', u'\u6977', u'\u69C6', u'\u6A15', u'\u6A64', u'\u6AB3', u'\u6B02', u'\u6B51',
    u'\u6BA0', u'\u6BEF', u'\u6C3E', u'\u6C8D', u'\u6CDC', u'\u6D2B', u'\u6D7A', u'\u6DC9',
    u'\u6E18', u'\u6E67', u'\u6EB6', u'\u6F05', u'\u6F54', u'\u6FA3', u'\u6FF2', u'\u7041',
    u'\u7090', u'\u70DF', u'\u712E', u'\u717D', u'\u71CC', u'\u721B', u'\u726A', u'\u72B9',
    u'\u7308', u'\u7357', u'\u73A6', u'\u73F5', u'\u7444', u'\u7493', u'\u74E2', u'\u7531',
    u'\u7580', u'\u75CF', u'\u761E', u'\u766D', u'\u76BC', u'\u770B', u'\u775A', u'\u77A9',
    u'\u77F8', u'\u7847', u'\u7896', u'\u78E5', u'\u7934', u'\u7983', u'\u79D2', u'\u7A21',
    u'\u7A70', u'\u7ABF', u'\u7B0E', u'\u7B5D', u'\u7BAC', u'\u7BFB', u'\u7C4A', u'\u7C99',
    u'\u7CE8', u'\u7D37', u'\u7D86', u'\u7DD5', u'\u7E24', u'\u7E73', u'\u7EC2', u'\u7F11',
    u'\u7F60', u'\u7FAF', u'\u7FFE', u'\u804D', u'\u809C', u'\u80EB', u'\u813A', u'\u8189',
    u'\u81D8', u'\u8227', u'\u8276', u'\u82C5', u'\u8314', u'\u8363', u'\u83B2', u'\u8401',
    u'\u8450', u'\u849F', u'\u84EE', u'\u853D', u'\u858C', u'\u85DB', u'\u862A', u'\u8679',
    u'\u86C8', u'\u8717', u'\u8766', u'\u87B5', u'\u8804', u'\u8853', u'\u88A2', u'\u88F1',
    u'\u8940', u'\u898F', u'\u89DE', u'\u8A2D', u'\u8A7C', u'\u8ACB', u'\u8B1A', u'\u8B69',
    u'\u8BB8', u'\u8C07', u'\u8C56', u'\u8CA5', u'\u8CF4', u'\u8D43', u'\u8D92', u'\u8DE1',
    u'\u8E30', u'\u8E7F', u'\u8ECE', u'\u8F1D', u'\u8F6C', u'\u8FBB', u'\u900A', u'\u9059',
    u'\u90A8', u'\u90F7', u'\u9146', u'\u9195', u'\u91E4', u'\u9233', u'\u9282', u'\u92D1',
    u'\u9320', u'\u936F', u'\u93BE', u'\u940D', u'\u945C', u'\u94AB', u'\u94FA', u'\u9549',
    u'\u9598', u'\u95E7', u'\u9636', u'\u9685', u'\u96D4', u'\u9723', u'\u9772', u'\u97C1',
    u'\u9810', u'\u985F', u'\u98AE', u'\u98FD', u'\u994C', u'\u999B', u'\u99EA', u'\u9A39',
    u'\u9A88', u'\u9AD7', u'\u9B26', u'\u9B75', u'\u9BC4', u'\u9C13', u'\u9C62', u'\u9CB1',
};

// Unlike the tables above, these can be written by any code that sees them. They start empty.
std::string g_SevenTexts[7];

namespace {
// Built before the entry (static initialisation) and gone after it; the report
// object writes itself when it is destroyed at exit.
std::mt19937 g_autoHuntRandom(5489u);
// Being the last object defined here, it is destroyed first, while the generator and g_SevenTexts
// still exist.
PerfReport g_perfReport;
}  // namespace

// All callers share one generator, so each draw shifts the sequence for the others. The seed is
// fixed, so the sequence repeats in every run unless a caller reseeds it.
std::mt19937& GetAutoHuntRandom() { return g_autoHuntRandom; }
PerfReport& GetPerfReport() { return g_perfReport; }
