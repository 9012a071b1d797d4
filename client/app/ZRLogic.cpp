/*
 * Gathers the gameplay services under one hub and reads the game's data tables in two stages. The
 * constructor points the hub at the services inside the ZRProtection container, adopts them in a
 * fixed order and binds one read step to each table. LoadGameTables and ReadClientFile run these
 * steps, whose results wait in m_stagedTables until InstallLoadedTables puts them in place.
 * PrepareGameTableLoad copies the settings the steps depend on and belongs before a load starts.
 * The per-player start on entering the game and the random role names are handled here as well.
 */
#include "app/ZRLogic.h"

#include <iterator>
#include <typeinfo>

#include "bindings/BindingServices.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "engine/CCRandomHelper.h"
#include "play/ZRProtection.h"
#include "settings/ClientSetupTable.h"
#include "settings/HangUpSettings.h"
#include "settings/HotkeyText.h"
#include "settings/PlayerFiles.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"

namespace {

// Name parts for random role names.
const char* const kSurnames[374] = {
    "赵", "钱", "孙", "李", "周", "吴", "郑", "王", "冯", "陈", "褚", "卫", "蒋", "沈", "韩", "杨", "朱", "秦", "尤",
    "许", "何", "吕", "施", "张", "孔", "曹", "严", "华", "金", "魏", "陶", "姜", "戚", "谢", "邹", "喻", "柏", "水",
    "窦", "章", "云", "苏", "潘", "葛", "奚", "范", "彭", "郎", "鲁", "韦", "昌", "马", "苗", "凤", "花", "方", "俞",
    "任", "袁", "柳", "酆", "鲍", "史", "唐", "费", "廉", "岑", "薛", "雷", "贺", "倪", "汤", "滕", "殷", "罗", "毕",
    "郝", "邬", "安", "常", "乐", "于", "时", "傅", "皮", "卞", "齐", "康", "伍", "余", "元", "卜", "顾", "孟", "平",
    "黄", "和", "穆", "萧", "尹", "姚", "邵", "湛", "汪", "祁", "毛", "禹", "狄", "米", "贝", "明", "臧", "计", "伏",
    "成", "戴", "谈", "宋", "茅", "庞", "熊", "纪", "舒", "屈", "项", "祝", "董", "梁", "杜", "阮", "蓝", "闵", "席",
    "季", "麻", "强", "贾", "路", "娄", "危", "江", "童", "颜", "郭", "梅", "盛", "林", "刁", "钟", "徐", "邱", "骆",
    "高", "夏", "蔡", "田", "樊", "胡", "凌", "霍", "虞", "万", "支", "柯", "昝", "管", "卢", "莫", "经", "房", "裘",
    "缪", "干", "解", "应", "宗", "丁", "宣", "贲", "邓", "郁", "单", "杭", "洪", "包", "诸", "左", "石", "崔", "吉",
    "钮", "龚", "程", "嵇", "邢", "滑", "裴", "陆", "荣", "翁", "荀", "羊", "於", "惠", "甄", "曲", "家", "封", "芮",
    "羿", "储", "靳", "汲", "邴", "糜", "松", "井", "段", "富", "巫", "乌", "焦", "巴", "弓", "牧", "隗", "山", "谷",
    "车", "侯", "宓", "蓬", "全", "郗", "班", "仰", "秋", "仲", "伊", "宫", "宁", "仇", "栾", "暴", "甘", "钭", "厉",
    "戎", "祖", "武", "符", "刘", "景", "詹", "束", "龙", "叶", "幸", "司", "韶", "郜", "黎", "蓟", "薄", "印", "宿",
    "白", "怀", "蒲", "邰", "从", "鄂", "索", "咸", "籍", "赖", "卓", "蔺", "屠", "蒙", "池", "乔", "阴", "胥", "能",
    "苍", "双", "闻", "莘", "党", "翟", "谭", "贡", "劳", "逄", "姬", "申", "扶", "堵", "冉", "宰", "郦", "雍", "璩",
    "桑", "桂", "濮", "牛", "寿", "通", "边", "扈", "燕", "冀", "郏", "万俟", "司马", "上官", "欧阳", "夏侯", "诸葛", "闻人",
    "东方", "赫连", "皇甫", "尉迟", "公羊", "澹台", "公冶", "宗政", "濮阳", "淳于", "单于", "太叔", "申屠", "公孙", "仲孙", "轩辕",
    "令狐", "钟离", "宇文", "长孙", "慕容", "鲜于", "闾丘", "司徒", "司空", "亓官", "司寇", "子车", "颛孙", "端木", "巫马", "公西",
    "漆雕", "乐正", "壤驷", "公良", "拓跋", "夹谷", "宰父", "谷梁", "段干", "百里", "东郭", "南门", "呼延", "羊舌", "微生", "梁丘",
    "东门", "左丘", "西门", "南宫",
};
// The bounds of these tables are written out and must follow the entries. Taking a name out
// without lowering the bound leaves a null pointer at the end, which PickOne could draw and
// MakeRandomName would then append to a string; an entry too many does not compile.
const char* const kMaleFirst[112] = {
    "昂", "宾", "彬", "斌", "博", "才", "昌", "超", "晨", "成", "诚", "承", "驰", "冲", "川", "春", "纯", "聪", "达",
    "德", "迪", "东", "栋", "飞", "峰", "锋", "风", "刚", "钢", "高", "歌", "庚", "冠", "光", "广", "国", "海", "浩",
    "昊", "皓", "和", "恒", "弘", "宏", "鸿", "厚", "华", "辉", "健", "杰", "捷", "金", "劲", "晋", "靖", "俊", "凯",
    "康", "可", "宽", "坤", "朗", "乐", "雷", "磊", "力", "立", "良", "林", "霖", "龙", "伦", "茂", "民", "明", "鸣",
    "铭", "宁", "鹏", "平", "强", "青", "庆", "群", "仁", "荣", "睿", "瑞", "森", "山", "善", "尚", "绍", "晟", "盛",
    "胜", "石", "世", "树", "帅", "顺", "松", "泰", "涛", "天", "庭", "同", "威", "伟", "文", "武", "翔",
};
const char* const kMaleSecond[352] = {
    "昂", "奥", "拔", "柏", "邦", "宝", "保", "彪", "斌", "冰", "波", "博", "才", "灿", "策", "昌", "常", "畅", "超",
    "朝", "晨", "辰", "成", "诚", "承", "城", "程", "驰", "炽", "冲", "崇", "楚", "川", "传", "创", "春", "纯", "聪",
    "从", "存", "达", "大", "丹", "道", "德", "登", "迪", "典", "鼎", "东", "冬", "栋", "斗", "端", "多", "铎", "帆",
    "繁", "方", "飞", "峰", "锋", "丰", "风", "枫", "福", "甫", "富", "刚", "钢", "罡", "纲", "高", "歌", "阁", "戈",
    "庚", "功", "恭", "巩", "固", "冠", "光", "广", "贵", "桂", "国", "果", "海", "瀚", "汉", "航", "浩", "昊", "皓",
    "禾", "和", "河", "贺", "恒", "横", "弘", "宏", "鸿", "洪", "虹", "厚", "华", "骅", "怀", "欢", "焕", "辉", "晖",
    "徽", "慧", "吉", "基", "骥", "嘉", "佳", "甲", "坚", "建", "剑", "健", "江", "疆", "杰", "捷", "金", "锦", "劲",
    "晋", "进", "京", "经", "景", "敬", "靖", "静", "炯", "久", "骏", "俊", "峻", "凯", "楷", "康", "珂", "科", "可",
    "克", "宽", "奎", "坤", "阔", "朗", "乐", "雷", "磊", "黎", "礼", "力", "立", "利", "励", "良", "亮", "林", "霖",
    "麟", "凌", "领", "龙", "隆", "禄", "伦", "仑", "律", "茂", "懋", "民", "敏", "名", "明", "鸣", "铭", "默", "穆",
    "楠", "南", "宁", "农", "鹏", "朋", "平", "坡", "朴", "圃", "奇", "琦", "启", "起", "谦", "乾", "强", "乔", "钦",
    "勤", "青", "清", "庆", "秋", "全", "泉", "群", "然", "仁", "任", "荣", "容", "锐", "睿", "瑞", "润", "若", "森",
    "山", "善", "尚", "韶", "绍", "深", "升", "生", "声", "晟", "盛", "胜", "圣", "石", "实", "世", "仕", "书", "舒",
    "树", "帅", "双", "爽", "顺", "硕", "思", "松", "嵩", "颂", "泰", "涛", "韬", "腾", "天", "添", "庭", "同", "彤",
    "童", "拓", "旺", "威", "巍", "伟", "玮", "卫", "蔚", "文", "武", "西", "希", "锡", "熙", "喜", "夏", "贤", "显",
    "祥", "翔", "向", "啸", "晓", "孝", "校", "新", "欣", "鑫", "信", "星", "兴", "行", "雄", "修", "秀", "旭", "煦",
    "宣", "轩", "学", "勋", "逊", "雅", "亚", "延", "言", "炎", "岩", "彦", "焱", "扬", "阳", "洋", "耀", "业", "一",
    "伊", "依", "仪", "怡", "宜", "益", "逸", "毅", "翼", "银", "寅", "英", "颖", "永", "勇", "友", "有", "宇", "羽",
    "雨", "语", "玉", "昱", "育", "裕", "元", "原", "圆", "源",
};
// Some characters stand in both female tables, 春 for one, and the two draws are independent, so a
// name may hold the same character twice.
const char* const kFemaleFirst[75] = {
    "傲", "碧", "冰", "彩", "灿", "春", "翠", "丹", "黛", "蝶", "冬", "朵", "芳", "菲", "芬", "凤", "芙", "桂", "海",
    "含", "寒", "荷", "红", "虹", "花", "华", "欢", "慧", "惠", "嘉", "佳", "娇", "洁", "金", "锦", "静", "菊", "娟",
    "君", "兰", "岚", "蕾", "丽", "莲", "琳", "玲", "灵", "露", "曼", "梅", "美", "梦", "敏", "明", "娜", "妮", "宁",
    "凝", "佩", "萍", "琪", "倩", "巧", "琴", "青", "清", "晴", "秋", "蓉", "茹", "蕊", "瑞", "莎", "诗", "淑",
};
const char* const kFemaleSecond[62] = {
    "波", "春", "翠", "丹", "黛", "蝶", "朵", "芳", "菲", "芬", "凤", "芙", "桂", "含", "寒", "荷", "红", "虹", "花",
    "华", "环", "慧", "惠", "娇", "洁", "锦", "静", "菊", "娟", "君", "兰", "岚", "蕾", "丽", "莲", "琳", "玲", "灵",
    "露", "曼", "梅", "媚", "敏", "娜", "妮", "凝", "佩", "萍", "琪", "倩", "巧", "琴", "青", "晴", "秋", "蓉", "茹",
    "蕊", "莎", "珊", "淑", "爽",
};

// The size is taken from the array type, so a table can change its length without a change here; a
// plain pointer does not fit the parameter.
template <size_t N>
const char* PickOne(const char* const (&table)[N]) {
    // Both ends of random_int are included, hence N - 1: a table of 75 names draws from 0 to 74.
    return table[cocos2d::RandomHelper::random_int<size_t>(0, N - 1)];
}

// Returned in place of any error text collected so far once abortLoading is seen.
const char* const kAborted = "终止加载！";

// Asked anew at each use, because the engine may have no settings yet while the hub is being
// built.
ZRSettings* EngineSettings() { return g_pEngine ? g_pEngine->getSettings() : nullptr; }

// The script table of the hub reaches the class through these (the bindings
// lie below this program's library).
ZRLogic* LogicHubFromRef(cocos2d::Ref* object) { return dynamic_cast<ZRLogic*>(object); }
ZRLogic* LogicHubMade(ZRService* parent) { return new ZRLogic(parent); }
// The initialiser runs during static initialisation and registers the hooks then; the constant
// itself is never read, hence maybe_unused.
[[maybe_unused]] const bool kLogicHubHooksSet = [] {
    LogicHubHooks hooks;
    hooks.cast = LogicHubFromRef;
    hooks.make = LogicHubMade;
    // The name typeid gives depends on the compiler, so it is taken from the type here and not
    // written as text.
    hooks.runtimeName = typeid(ZRLogic).name();
    SetLogicHubHooks(hooks);
    return true;
}();

}  // namespace

// Without g_pProtection the constructor stops halfway: the two setup steps and the enter-game
// steps are bound, but no service is adopted and the other table steps stay empty. RunStep then
// logs each of those and counts it as failed.
ZRLogic::ZRLogic(ZRService* parent) : ZRService(parent) {
    // The settings service is built after the hub in the core block: reach it
    // through the engine when the step runs.
    m_tableLoaders.clientSetup = [this]() -> StagedTable {
        ZRSettings* s = EngineSettings();
        const LoadInputs& in = TakenLoadInputs();
        if (s == nullptr || in.clientSetup == nullptr) return {};
        // The file overlays the record: read over the main thread's copy, put in place whole.
        auto table = std::make_shared<ClientSetupTable>(*in.clientSetup);
        // Travels beside the table, since the reader returns it separately; it reaches the
        // settings only through InstallClientSetup.
        std::optional<int32_t> autoPickupTime;
        if (!LoadClientSetupIniInto(*table, autoPickupTime)) return {};
        // Kept for the protection step, which runs later in the same load and needs the switches
        // just read, before they are in place.
        m_loadingClientSetup = table;
        // The closure shares ownership of the table, so the table survives InstallLoadedTables
        // clearing m_loadingClientSetup before it runs the installs.
        return {true, [s, table, autoPickupTime] { InstallClientSetup(s->m_clientSetup, *table, autoPickupTime); }};
    };
    m_tableLoaders.setupJson = [this]() -> StagedTable {
        ZRSettings* s = EngineSettings();
        const LoadInputs& in = TakenLoadInputs();
        // The reader is given the copy in LoadInputs and not the live record, which the main
        // thread may be using at the same time.
        return s != nullptr && in.setupJson != nullptr ? s->ReadSetupJsonAside(*in.setupJson) : StagedTable{};
    };
    // These three are run by LoadConfigEnterGame, not by a table load, and do not need the
    // gameplay container.
    m_enterGameSteps.resetCachesOnce = [] { ResetCachesOnce(); };
    m_enterGameSteps.loadCustomKeys = [] { LoadCustomKeys(GetHotkeyTables()); };
    m_enterGameSteps.loadItemFilter = [] {
        if (ItemFilterTable* table = GetItemFilterTable()) LoadItemFilter(*table);
    };

    // The gameplay container is created by the program entry before the core block.
    ZRProtection* p = g_pProtection;
    if (!p) return;
    // From here on the pointers lead to members inside the container, which the hub does not own.
    // They are valid only as long as the container lives, so it has to outlive the hub.
    m_pProtection = p;
    m_pItem = &p->m_item;
    m_pEquip = &p->m_equip;
    m_pSkill = &p->m_skill;
    m_pStatus = &p->m_status;
    m_pTitle = &p->m_title;
    m_pMall = &p->m_mall;
    m_pTeam = &p->m_team;
    m_pGuild = &p->m_guild;
    m_pCamp = &p->m_camp;
    m_pAttack = &p->m_attack;
    // This pointer, like m_pChat further down, is set but not adopted below, so the hub's fan-out
    // does not reach these services through it.
    m_pAutoHunt = &p->m_autoHunt;
    m_pHero = &p->m_hero;
    m_pBonus = &p->m_bonus;
    m_pRelation = &p->m_relation;
    m_pMail = &p->m_mail;
    m_pExchangeShop = &p->m_exchangeShop;
    m_pPlayer = &p->m_player;
    m_pAdjustAbility = &p->m_adjustAbility;
    m_pAuction = &p->m_auction;
    m_pRedPoint = &p->m_redPoint;
    m_pSettingsF12 = &p->m_settingsF12;
    m_pMapInfo = &p->m_mapInfo;
    m_pBag = &p->m_bag;
    m_pRank = &p->m_rank;
    m_pTrade = &p->m_trade;
    m_pShop = &p->m_shop;
    m_pTask = &p->m_task;
    m_pStringTable = &p->m_stringTable;
    m_pDeal = &p->m_deal;
    m_pChat = &p->m_chatService;
    m_pFlag = &p->m_flag;
    m_pUpgradeEquip = &p->m_upgradeEquip;
    m_pStorage = &p->m_storage;
    m_pHeroBag = &p->m_heroBag;
    m_pPetShop = &p->m_petShop;
    m_pBox = &p->m_box;
    m_pSkillBtnSetting = &p->m_skillBtnSetting;
    m_pNewItem = &p->m_newItem;
    m_pStall = &p->m_stall;
    m_pSocial = &p->m_social;
    m_pChatLua = &p->m_chatLua;
    m_pZodiac = &p->m_zodiac;
    m_pRefine = &p->m_refine;

    // The fan-out order. The exchange shop comes before mail and quests after the
    // NPC shop; the refine service has no life-cycle behaviour and is left out.
    adopt(m_pProtection);
    adopt(m_pItem);
    adopt(m_pEquip);
    adopt(m_pSkill);
    adopt(m_pStatus);
    adopt(m_pTitle);
    adopt(m_pMall);
    adopt(m_pTeam);
    adopt(m_pGuild);
    adopt(m_pCamp);
    adopt(m_pAttack);
    adopt(m_pHero);
    adopt(m_pBonus);
    adopt(m_pRelation);
    adopt(m_pExchangeShop);
    adopt(m_pMail);
    adopt(m_pPlayer);
    adopt(m_pAdjustAbility);
    adopt(m_pAuction);
    adopt(m_pRedPoint);
    adopt(m_pSettingsF12);
    adopt(m_pMapInfo);
    adopt(m_pBag);
    adopt(m_pRank);
    adopt(m_pTrade);
    adopt(m_pShop);
    adopt(m_pTask);
    adopt(m_pStringTable);
    adopt(m_pDeal);
    adopt(m_pFlag);
    adopt(m_pUpgradeEquip);
    adopt(m_pStorage);
    adopt(m_pHeroBag);
    adopt(m_pPetShop);
    adopt(m_pBox);
    adopt(m_pSkillBtnSetting);
    adopt(m_pNewItem);
    adopt(m_pStall);
    adopt(m_pSocial);
    adopt(m_pChatLua);
    adopt(m_pZodiac);

    // These steps use the service pointers when they run, so they are bound only now that the
    // pointers are set. Each one reads aside and returns its result; the live tables change first
    // in InstallLoadedTables.
    m_tableLoaders.itemTable = [this] { return m_pItem->ReadItemTemplatesAside(); };
    m_tableLoaders.itemSecond = [this] { return m_pItem->ReadItemTopDescListAside(); };
    m_tableLoaders.suitTable = [this] { return m_pItem->ReadSuitsAside(); };
    m_tableLoaders.status = [this] { return m_pStatus->ReadStatusConfigAside(); };
    m_tableLoaders.quests = [this] { return m_pTask->ReadQuestAside(); };
    m_tableLoaders.camps = [this] { return m_pCamp->ReadCampAside(); };
    m_tableLoaders.guild = [this] { return m_pGuild->ReadGuildAside(); };
    m_tableLoaders.titles = [this] { return m_pTitle->ReadTitleConfigAside(); };
    // The override switch comes from the copy made at the start of the load, so the step does not
    // ask the live service for it.
    m_tableLoaders.equipment = [this] { return m_pEquip->ReadEquipConfigAside(TakenLoadInputs().equipOverride); };
    m_tableLoaders.protection = [this] {
        // The switches of the ClientSetup.ini this load read, else of the one
        // in place when the load began.
        const ClientSetupTable* setup =
            m_loadingClientSetup != nullptr ? m_loadingClientSetup.get() : TakenLoadInputs().clientSetup.get();
        // With neither record at hand both switches are passed on as false.
        const bool closeBook = setup != nullptr && setup->CloseBookProtect;
        const bool closeLogout = setup != nullptr && setup->CloseLogoutProtect;
        return m_pProtection->ReadSettingsAside(closeBook, closeLogout);
    };
}

// Install returns the host that was there before, which is kept for the destructor to put back.
// The early return matters: a second call would otherwise record this hub as its own predecessor
// and lose the real one.
void ZRLogic::InstallAsEntryHost() {
    if (ZRGameEntryHost::Installed() == this) return;
    m_pPreviousEntryHost = ZRGameEntryHost::Install(this);
}

ZRLogic::~ZRLogic() {
    // A detached loader thread reads this hub and the services it loads into.
    ZRGameEntryHost::AbortAndWait(*this, 3);
    // The earlier host is put back only while this hub is still the installed one; a host
    // installed later is left in place.
    if (ZRGameEntryHost::Installed() == this) ZRGameEntryHost::Install(m_pPreviousEntryHost);
}

// Runs one read and keeps its result for later. An unbound step is logged and counts as a failure,
// so the load goes on with the next table instead of calling an empty function.
bool ZRLogic::RunStep(const GameTableStep& step, const char* what) {
    if (!step) {
        ZRLOG("ZRLogic", "table step not bound: %s", what);
        return false;
    }
    StagedTable table = step();
    // Copied out first, because the next line moves the table into the list.
    const bool ok = table.ok;
    // Staging depends on the install function, not on ok: a result with nothing to install is
    // dropped, and its ok still reaches the caller.
    if (table.install) m_stagedTables.push_back(std::move(table));
    return ok;
}

// For the tables that come from m_pTableProvider and not from a service of the hub. The member
// pointer chooses which read to call; the staging is left to RunStep, so both kinds of table end
// in the same list.
bool ZRLogic::RunProvided(StagedTable (GameTableProvider::*read)(), const char* what) {
    if (!m_pTableProvider) {
        ZRLOG("ZRLogic", "table step not bound: %s", what);
        return false;
    }
    GameTableProvider* provider = m_pTableProvider;
    return RunStep([provider, read] { return (provider->*read)(); }, what);
}

// Reads the whole set in a fixed order and returns an error text, empty on success. A later
// failure replaces the earlier text, except that the package numbers append theirs: if the item
// table and the package numbers fail, both texts are returned, but if the titles fail too, only
// the titles' text remains.
std::string ZRLogic::LoadGameTables() {
    // What this load reads waits for InstallLoadedTables, also when it stops early.
    m_stagedTables.clear();
    m_loadingClientSetup = nullptr;
    // Set before the first step, so a load that is aborted or fails still has to be settled by
    // InstallLoadedTables.
    m_bTablesWaiting = true;
    std::string result;
    const GameTableLoaders& t = m_tableLoaders;
    // Checked again before each step, so an abort waits for the step in progress at most. What was
    // read up to then stays staged.
    if (abortLoading) return kAborted;
    if (!RunStep(t.itemTable, "item table")) result = "物品表加载失败！";
    if (abortLoading) return kAborted;
    // The answer of this step is not looked at, nor are those of status, quests, camps and guild:
    // the load counts as successful without them.
    RunStep(t.itemSecond, "item top descriptions");
    if (abortLoading) return kAborted;
    if (!RunStep(t.suitTable, "suit table")) result = "套装表加载失败！";
    if (abortLoading) return kAborted;
    RunStep(t.status, "status definitions");
    if (abortLoading) return kAborted;
    RunStep(t.quests, "quests");
    if (abortLoading) return kAborted;
    RunStep(t.camps, "camps");
    if (abortLoading) return kAborted;
    RunStep(t.guild, "guild");
    if (abortLoading) return kAborted;
    if (!RunProvided(&GameTableProvider::ReadPackageNumberTable, "package numbers"))
        result += "包序号表加载失败！\n";
    if (abortLoading) return kAborted;
    if (!RunProvided(&GameTableProvider::ReadActionTable, "actions")) result = "Actions表加载失败！";
    if (abortLoading) return kAborted;
    if (!RunProvided(&GameTableProvider::ReadAvatarTable, "avatar")) result = "Avatar表加载失败！";
    if (abortLoading) return kAborted;
    if (!RunStep(t.titles, "titles")) result = "称号表加载失败！";
    if (abortLoading) return kAborted;
    if (!RunStep(t.equipment, "equipment")) result = "装备表加载失败！";
    if (abortLoading) return kAborted;
    if (!RunStep(t.clientSetup, "ClientSetup.ini")) result = "客户端设置加载失败！";
    if (abortLoading) return kAborted;
    // Has to stay behind ClientSetup.ini, since it takes its two switches from the table that step
    // leaves in m_loadingClientSetup.
    if (!RunStep(t.protection, "protection settings")) result = "保护设置加载失败！";
    if (abortLoading) return kAborted;
    if (!RunStep(t.setupJson, "Setup.json")) result = "基础设置(Setup.json)加载失败!";
    return result;
}

// Makes full copies of the two setup records, so a read on the loader thread does not touch what
// the main thread is changing. Call it on the main thread before the load starts. Without settings
// the copies are null, and the two setup steps then return an empty result.
void ZRLogic::PrepareGameTableLoad() {
    const ZRSettings* s = EngineSettings();
    m_loadInputs.setupJson = s != nullptr ? std::make_shared<const SetupJsonConfig>(s->m_setupJson) : nullptr;
    m_loadInputs.clientSetup = s != nullptr ? std::make_shared<const ClientSetupTable>(s->m_clientSetup) : nullptr;
    m_loadInputs.equipOverride = m_pEquip != nullptr && m_pEquip->IsEquipOverride();
    // Set even when the copies are null, so the steps do not try the copying again in the middle
    // of a load.
    m_loadInputs.taken = true;
}

const ZRLogic::LoadInputs& ZRLogic::TakenLoadInputs() {
    // Covers a load nobody prepared. The copying then happens on the thread that runs the step, so
    // a load on the loader thread should be prepared beforehand.
    if (!m_loadInputs.taken) PrepareGameTableLoad();
    return m_loadInputs;
}

// Puts everything the last load read in place, in the order it was read. False means no load was
// waiting; true can also mean an aborted or failed load that left few tables or none.
bool ZRLogic::InstallLoadedTables() {
    if (!m_bTablesWaiting) return false;
    m_bTablesWaiting = false;
    // The flag is lowered and the list moved out before any install runs, so a call made from
    // within an install finds nothing waiting and cannot install the same set twice.
    std::vector<StagedTable> tables = std::move(m_stagedTables);
    m_stagedTables.clear();
    m_loadingClientSetup = nullptr;
    // Drops the copies of the settings, so the next load takes new ones that include what is
    // installed just below.
    m_loadInputs = {};
    for (StagedTable& table : tables) table.Install();
    return true;
}

void ZRLogic::ReloadPendingTables() {
    // A reload reads into the staged set: never beside the loader (the game
    // scene holds it back while the loader runs), and never over a set the
    // loader left that is not in place yet (its tables and error go in first,
    // as the frame's settle step puts them).
    if (LoaderState().load(std::memory_order_acquire) == ZRGameEntryHost::kLoaderRunning) {
        // The request is not cleared on this path: m_bReloadPending and pendingFile stay as they
        // are, so the reload can be tried again once the loader has ended.
        ZRLOG("ZRLogic", "reload refused: the game-table loader runs");
        return;
    }
    if (m_bTablesWaiting) {
        ZRGameEntryHost::SettleLoader();
        InstallLoadedTables();  // a set no loader state announces (nothing when settled)
    }
    m_bReloadPending = 0;
    // Comes after the waiting set went in, so the copies already contain the values that set
    // brought.
    PrepareGameTableLoad();
    // On the main thread: what the reload read goes in place at once.
    if (pendingFile == "*") {
        m_strReloadResult = LoadGameTables();
        InstallLoadedTables();
        // A read of the whole set stands for the loader's: its failure is shown
        // as a loader's is, and its success ends an earlier load's error.
        ZRGameEntryHost::WholeSetRead(*this, m_strReloadResult);
    } else {
        // The result of a single file goes only into m_strReloadResult. WholeSetRead is not
        // called, so the error of an earlier full load stays as it was.
        m_strReloadResult = ReloadClientFile();
    }
}

// Copies the settings, reads the file named by pendingFile and installs it in one go. As the
// install changes live tables, this belongs on the main thread. The copies are always taken anew
// here, even if some are left from before.
std::string ZRLogic::ReloadClientFile() {
    PrepareGameTableLoad();
    std::string result = ReadClientFile();
    InstallLoadedTables();
    return result;
}

// Reads the table that belongs to pendingFile and stages it. The name must match exactly,
// including upper and lower case and the Client/ part where it has one. For an unknown name
// nothing is read and the result is empty, the same as for success.
std::string ZRLogic::ReadClientFile() {
    m_stagedTables.clear();
    m_loadingClientSetup = nullptr;
    m_bTablesWaiting = true;
    std::string result;
    const GameTableLoaders& t = m_tableLoaders;
    const std::string& f = pendingFile;
    if (abortLoading) return kAborted;
    if (f == "Client/EffectImageList.txt") {
        if (!RunProvided(&GameTableProvider::ReadPackageNumberTable, "package numbers"))
            result += "包序号表加载失败！\n";
        return result;
    }
    if (abortLoading) return kAborted;
    if (f == "Client/EquipOther.xml") {
        if (!RunStep(t.equipment, "equipment")) result = "装备表加载失败！";
        return result;
    }
    if (abortLoading) return kAborted;
    if (f == "Client/ClientSetup.ini") {
        if (!RunStep(t.clientSetup, "ClientSetup.ini")) result = "客户端设置加载失败！";
        return result;
    }
    if (abortLoading) return kAborted;
    if (f == "Client/Setting.xml") {
        // No ClientSetup.ini is read in this case, so the protection step takes its switches from
        // the copy of the record in place. Reloading ClientSetup.ini alone, in turn, does not run
        // the protection step again.
        if (!RunStep(t.protection, "protection settings")) result = "保护设置加载失败！";
        return result;
    }
    if (abortLoading) return kAborted;
    if (f == "Client/Setup.json") {
        if (!RunStep(t.setupJson, "Setup.json")) result = "客户端基础设置(Setup.json)加载失败!";
        return result;
    }
    if (abortLoading) return kAborted;
    // Both names lead to the same read, so a change to either file reloads the avatar table.
    if (f == "Avatar.xml" || f == "AvatarOther.xml") {
        if (!RunProvided(&GameTableProvider::ReadAvatarTable, "avatar")) result = "Avatar表加载失败！";
        return result;
    }
    if (abortLoading) return kAborted;
    if (f == "Item.xlsx") {
        if (!RunStep(t.itemTable, "item table")) result = "物品表加载失败！";
        return result;
    }
    return result;
}

// The per-player start on entering the game. Without an option store all of it is skipped, the
// bound steps included; a single missing step or hang-up record is only logged, and the rest still
// runs.
void ZRLogic::LoadConfigEnterGame() {
    ValueSystem* vs = ValueSystem::GetInstance();
    if (!vs) {
        ZRLOG("ZRLogic", "no option store; per-player start skipped");
        return;
    }
    // Both origins are reloaded before anything is taken from the store, so the hang-up text read
    // below reflects them.
    vs->Reload(static_cast<int32_t>(ValueOrigin::PlayerFile));
    vs->Reload(static_cast<int32_t>(ValueOrigin::ServerFile));
    vs->SetRareColourList();
    if (HangUpSettings* hangUp = vs->GetHangUpSettings()) {
        hangUp->FromJson(vs->GetString("CXX-挂机"));
    } else {
        ZRLOG("ZRLogic", "no hang-up record bound");
    }

    // The three steps are called through their bindings and do not depend on one another's
    // success, since none of them returns a result.
    if (m_enterGameSteps.resetCachesOnce) m_enterGameSteps.resetCachesOnce();
    else ZRLOG("ZRLogic", "enter-game step not bound: %s", "ResetCachesOnce");

    if (m_enterGameSteps.loadCustomKeys) {
        m_enterGameSteps.loadCustomKeys();
    } else {
        ZRLOG("ZRLogic", "enter-game step not bound: %s", "LoadCustomKeys");
    }

    if (m_enterGameSteps.loadItemFilter) m_enterGameSteps.loadItemFilter();
    else ZRLOG("ZRLogic", "enter-game step not bound: %s", "LoadItemFilter");
}

// Joins a surname, a first part and, half of the time, a second part. Only sex 1 uses the female
// tables; any other value gives a male name. 欧阳, 春 and 兰 become 欧阳春兰, or 欧阳春 when the second part
// is left out.
std::string ZRLogic::MakeRandomName(int32_t sex) {
    std::string name = "无名";
    const int32_t shortName = cocos2d::RandomHelper::random_int<int32_t>(0, 1);
    const bool female = sex == 1;
    name = PickOne(kSurnames);
    name += female ? PickOne(kFemaleFirst) : PickOne(kMaleFirst);
    // A draw of 0 adds the second part and a draw of 1 keeps the name short.
    if (shortName == 0) name += female ? PickOne(kFemaleSecond) : PickOne(kMaleSecond);
    // The hub also remembers the last name made, which the next call overwrites.
    randomName = name;
    return name;
}

// Table numbers are 0 surnames, 1 and 2 the male parts, 3 and 4 the female parts. The pointers
// lead to constant arrays that last for the whole run, so the caller frees nothing.
ZRLogic::NameParts ZRLogic::GetNameParts(int32_t table) {
    switch (table) {
        case 0: return {kSurnames, std::size(kSurnames)};
        case 1: return {kMaleFirst, std::size(kMaleFirst)};
        case 2: return {kMaleSecond, std::size(kMaleSecond)};
        case 3: return {kFemaleFirst, std::size(kFemaleFirst)};
        case 4: return {kFemaleSecond, std::size(kFemaleSecond)};
        // An unknown number gives a null table with count 0, so a loop over the count does
        // nothing.
        default: return {nullptr, 0};
    }
}
