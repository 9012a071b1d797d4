/*
 * Keeps the server's list of friends, blacklisted and marked players, and answers the scripts
 * about it by index or by name. Adding, deleting and marking only send requests; the list itself
 * is replaced as a whole by OnRelationshipList, which then publishes it to the windows. Entry
 * names are GB18030, so names from scripts are converted before a lookup and converted back on the
 * way out. The current page and the selected name carry a choice from one click to a later action.
 */
#include "logic/ZRRelation.h"

#include "core/ZRMissingHost.h"
#include "logic/SocialHostAbsent.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/ZRStringHelper.h"
#include "core/ZRColor.h"
#include "core/ZRGlobals.h"
#include "core/ZRRoleText.h"
#include "core/ZRText.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/SocialHost.h"
#include "logic/ZRFlag.h"
#include "logic/ZRJsonText.h"
#include "messages/MsgPlayerInfo.h"
#include "settings/ValueSystem.h"
#include "ui/UIItemComp.h"

namespace {

// Palette index for each relation colour, so colour 2 is drawn with palette entry 70. Colour 0
// means no mark, and SetGraphColor refuses it.
constexpr uint8_t kRelationPaletteOf[ZRRelation::kColourCount] = {0, 249, 70, 251, 250, 254, 252, 253};

// The GB18030 text in UTF-8, empty when the conversion gives no valid UTF-8.
std::string RelationUtf8(const std::string& gbk) {
    std::string text = GbkToUtf8(gbk);
    return CheckUtf8Text(text) != 0 ? text : std::string();
}

constexpr ItemColour kRelationBlack{0, 0, 0, 255};
constexpr ItemColour kRelationWhite{255, 255, 255, 255};

}  // namespace

// The shared pointer leads back to this service while it lives. Dialog callbacks hold a copy and
// the destructor nulls what it points to, so an answer given after that does nothing instead of
// reaching a destroyed object.
ZRRelation::ZRRelation() : ZRService(nullptr), m_pAlive(std::make_shared<ZRRelation*>(this)) {}

ZRRelation::~ZRRelation() { *m_pAlive = nullptr; }

uint8_t ZRRelation::PaletteOfColour(uint32_t colour) { return colour < kColourCount ? kRelationPaletteOf[colour] : 0; }

const char* ZRRelation::ColourName(uint32_t colour) {
    // The program's colour names (ColorNameTexts), one per relation colour.
    static_assert(sizeof(ColorNameTexts) / sizeof(ColorNameTexts[0]) == kColourCount);
    // A colour outside the table takes the name at index 0 instead of reading past the end.
    return ColorNameTexts[colour < kColourCount ? colour : 0];
}

// The pointer leads into m_entries and is good only until the next list replaces them; a negative
// or too large index gives nullptr, which callers check.
const RelationEntry* ZRRelation::Entry(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return nullptr;
    return &m_entries[static_cast<size_t>(index)];
}

const RelationEntry* ZRRelation::FindByName(const std::string& gbkName) const {
    for (const RelationEntry& e : m_entries)
        if (e.m_strName == gbkName) return &e;
    return nullptr;
}

// Shared by the add (1602167), delete (1602168) and mark (1602169) requests. The name goes out as
// given, so callers must pass GB18030.
void ZRRelation::Send(int32_t id, const std::string& gbkName, int32_t type, uint8_t colour) {
    CMSG_CLIENT_RELATIONSHIP body;
    body.m_strName = gbkName;
    body.m_nType = type;
    body.m_byColor = colour;
    SendGameMessage(id, nullptr, &body);
}

void ZRRelation::SendRequestRelationShip() { SendGameMessage(1602012, nullptr, nullptr); }

std::string ZRRelation::GetNameByIdx(int32_t index) const {
    const RelationEntry* e = Entry(index);
    return e != nullptr ? GbkToUtf8(e->m_strName) : std::string();
}

int32_t ZRRelation::GetTypeByIdx(int32_t index) const {
    const RelationEntry* e = Entry(index);
    return e != nullptr ? e->m_nType : -1;
}

std::string ZRRelation::GetDataByIdx(int32_t index) const {
    const RelationEntry* e = Entry(index);
    if (e == nullptr) return std::string();
    nlohmann::json data = nlohmann::json::object();
    data["szAimName"] = RelationUtf8(e->m_strName);
    data["m_nLevel"] = e->m_nLevel;
    data["m_bOnline"] = e->m_byOnline != 0;
    return JsonDumpText(data);
}

std::string ZRRelation::GetAllData() const {
    // No entries give an empty object, while a filled list gives an array, so scripts must expect
    // both shapes.
    if (m_entries.empty()) return "{}";
    nlohmann::json list = nlohmann::json::array();
    for (const RelationEntry& e : m_entries) {
        nlohmann::json item = nlohmann::json::object();
        item["name"] = RelationUtf8(e.m_strName);
        item["job"] = GetJobName(e.m_nJob);
        // The level is a string here but a number in GetDataByIdx.
        item["level"] = std::to_string(e.m_nLevel);
        item["guild"] = RelationUtf8(e.m_strGuild);
        item["onLine"] = e.m_byOnline != 0;
        item["type"] = e.m_nType;
        item["color"] = static_cast<uint32_t>(e.m_byColor);
        list.push_back(std::move(item));
    }
    return JsonDumpText(list);
}

void ZRRelation::setPage(int32_t type) {
    m_nPage = type;
    // Without this, a deletion could still ask about a name selected on the page just left.
    m_strSelectedName.clear();
}

void ZRRelation::AddRelationShip(const std::string& name, int32_t type) {
    if (name.empty()) return;
    // -1 stands for the page now open.
    if (type == -1) type = m_nPage;
    const std::string gbk = Utf8ToGbk(name);
    // Only the same type counts as a duplicate: a friend can still be added to the blacklist.
    if (IsInList(gbk, type)) return;
    // A marked player keeps the mark when added to another list.
    Send(1602167, gbk, type, GetNameColor(name));
}

void ZRRelation::AddMember() {
    const char* title = m_nPage == 0 ? "添加到好友" : m_nPage == 1 ? "添加到黑名单" : m_nPage == 2 ? "标记该玩家" : "";
    std::shared_ptr<ZRRelation*> alive = m_pAlive;
    GetSocialHost().AskText(title, [alive](const std::string& text) {
        if (*alive != nullptr) (*alive)->OnAddMemberInput(text);
    });
}

// A name without known player info is only queried here, and no add request goes out. The page is
// read when the text arrives, so a page change while the dialog is open changes the type used.
void ZRRelation::OnAddMemberInput(const std::string& text) {
    if (GetSocialHost().HasPlayerSimpleInfo(text))
        AddRelationShip(text, m_nPage);
    else
        SendQueryPlayerSimpleInfo(text);
}

void ZRRelation::DelRelationShip() {
    if (m_strSelectedName.empty()) return;
    std::shared_ptr<ZRRelation*> alive = m_pAlive;
    GetItemHost().ShowDialogBox("是否确认删除" + m_strSelectedName + "?", 11, [alive] {
        if (*alive != nullptr) (*alive)->DeleteSelected();
    });
}

void ZRRelation::DeleteSelected() {
    const std::string gbk = Utf8ToGbk(m_strSelectedName);
    // Looked up again because a new list may have arrived while the dialog was open; if the name
    // is gone, nothing is sent.
    if (const RelationEntry* e = FindByName(gbk)) Send(1602168, e->m_strName, kMarked, 0);
}

void ZRRelation::FlagRelationShip(const std::string& name, int32_t colour) {
    std::string gbk = Utf8ToGbk(name);
    if (gbk.empty()) gbk = m_strSelectedName;  // the right-clicked row's stored name
    // A colour below 0 or from kColourCount up is sent as 6; 3 stays 3.
    const uint8_t mark = colour >= 0 && colour < kColourCount ? static_cast<uint8_t>(colour) : 6;
    Send(1602169, gbk, kMarked, mark);
    // The request has not changed the local list, so this still tells a newly listed player from a
    // known one; recolouring a known one adds no chat line.
    if (FindByName(gbk) == nullptr)
        GetItemHost().AddChatMessage(fmt::format("你已经将{}放入目录名单", name), kRelationBlack, kRelationWhite);
}

void ZRRelation::UnFlagRelationShip(const std::string& name) {
    const std::string gbk = Utf8ToGbk(name);
    const RelationEntry* e = FindByName(gbk);
    if (e == nullptr) return;
    // A kMarked entry exists for its mark alone, so it is deleted outright.
    if (e->m_nType == kMarked) {
        Send(1602168, gbk, kMarked, 0);
        GetItemHost().AddChatMessage(fmt::format("你已经将{}移除目录名单", name), kRelationBlack, kRelationWhite);
    } else {
        // A friend or blacklisted player keeps the entry; only the mark goes.
        Send(1602169, gbk, kMarked, 0);
    }
}

void ZRRelation::ShowFlag(int32_t index) {
    const RelationEntry* e = Entry(index);
    if (e == nullptr) return;
    // Set before the window is shown, so that the name and colour are in place when it opens.
    ZRFlag::SetFlag(GbkToUtf8(e->m_strName), e->m_byColor);
    GetSocialHost().ShowFlagWindow();
}

void ZRRelation::SetShowColor(fairygui::GObject* row, int32_t index) {
    if (row == nullptr || Entry(index) == nullptr) return;
    auto* component = dynamic_cast<fairygui::GComponent*>(row);
    auto* graph = component != nullptr ? dynamic_cast<fairygui::GGraph*>(component->getChild("Color")) : nullptr;
    if (graph == nullptr) return;
    RelationEntry& e = m_entries[static_cast<size_t>(index)];
    // Corrects the stored entry too, so later reads of this entry also see 0.
    if (e.m_byColor >= kColourCount) e.m_byColor = 0;
    if (e.m_byColor != 0 && e.m_nType == kMarked) {
        graph->setVisible(true);
        SetGraphColor(graph, e.m_byColor);
    } else {
        // Hidden explicitly, so a row that showed another entry's mark loses it. Friends and
        // blacklisted players get no mark here, even with a colour set.
        graph->setVisible(false);
    }
}

void ZRRelation::SetGraphColor(fairygui::GGraph* graph, int32_t colour) {
    // Colour 0 has no mark to draw and is refused; colour 3 would use palette entry 251.
    if (graph == nullptr || colour < 1 || colour >= kColourCount) return;
    const cocos2d::Color4B c = ZRColor::PaletteToColor4B(kRelationPaletteOf[colour]);
    graph->setColor(cocos2d::Color3B(c.r, c.g, c.b));
}

// Going through c_str cuts the text at its first NUL.
void ZRRelation::ChatByName(const std::string& text) { GetSocialHost().SetChatInput(std::string(text.c_str())); }

void ZRRelation::CreateClickEvent(fairygui::GObject* object, const std::string& name) {
    if (object == nullptr) return;
    // One listener per row object however often a script binds it.
    SetSlotListener(object, fairygui::UIEventType::Click, this, [this, name](fairygui::EventContext*) { OnRowClick(name); });
}

void ZRRelation::CreateClickEventRight(fairygui::GObject* object, int32_t index) {
    if (object == nullptr) return;
    // The index is captured, not the name, so a click is resolved against the list of that moment;
    // after a new list it may mean another entry or none.
    SetSlotListener(object, fairygui::UIEventType::RightClick, this,
                    [this, index](fairygui::EventContext*) { OnRowRightClick(index); });
}

void ZRRelation::OnRowClick(const std::string& name) {
    GetSocialHost().SetChatInput("/" + name + " ");
    // Remembered for DelRelationShip, which asks about this name.
    m_strSelectedName = name;
}

void ZRRelation::OnRowRightClick(int32_t index) {
    const RelationEntry* e = Entry(index);
    if (e == nullptr) return;
    GetItemHost().ShowBlockWindow("玩家标记", 1, ColourName(e->m_byColor));
    m_strSelectedName = e->m_strName;
}

bool ZRRelation::IsPlayExist(const std::string& name) const { return GetSocialHost().HasPlayerSimpleInfo(name); }

// Returns false even when it sends the query, since the answer can only arrive later; a caller has
// to ask again.
bool ZRRelation::IsPlayerExist(const std::string& name, bool ask) const {
    if (IsPlayExist(name)) return true;
    if (ask) SendQueryPlayerSimpleInfo(name);
    return false;
}

void ZRRelation::SendQueryPlayerSimpleInfo(const std::string& name) const {
    CMSG_CLIENT_QUERYPLAYERSIMPLEINFO body;
    body.m_strName = Utf8ToGbk(name);
    body.m_nValue = 0;
    SendGameMessage(1602176, nullptr, &body);
}

uint8_t ZRRelation::GetNameColor(const std::string& name) const {
    if (name.empty()) return 0;
    const std::string gbk = Utf8ToGbk(name);
    for (const RelationEntry& e : m_entries) {
        // Hidden entries are passed over, so a later entry with the same name can still supply the
        // colour. The first one that is not hidden decides.
        if (e.m_nType == kHidden || e.m_strName != gbk) continue;
        return e.m_byColor < kColourCount ? e.m_byColor : 0;
    }
    return 0;
}

bool ZRRelation::IsInList(const std::string& gbkName, int32_t type) const {
    for (const RelationEntry& e : m_entries)
        if (e.m_nType == type && e.m_strName == gbkName) return true;
    return false;
}

// The pointers lead into m_entries, so they must not be kept past the next list from the server.
std::vector<const RelationEntry*> ZRRelation::GetFriendEntries() const {
    std::vector<const RelationEntry*> out;
    for (const RelationEntry& e : m_entries)
        if (e.m_nType == kFriend) out.push_back(&e);
    return out;
}

void ZRRelation::OnRelationshipList(std::vector<RelationEntry> entries) {
    // The new list replaces the old one without merging, which ends the life of all entry pointers
    // handed out before.
    m_entries = std::move(entries);
    PublishList();
}

void ZRRelation::PublishList() const {
    nlohmann::json list;  // stays null when the list is empty
    for (size_t i = 0; i < m_entries.size(); ++i)
        list.push_back(RelationUtf8(fmt::format("{}\n{}\n{}", i, m_entries[i].m_nType, m_entries[i].m_strName)));
    // Stored before the three updates below, so windows that refresh on them find the new list.
    if (ValueSystem* values = ValueSystem::GetInstance()) values->SetString("LUA-好友列表", JsonDumpText(list), 0);
    ItemHost& host = GetItemHost();
    host.TriggerUpdateCxx("好友/好友列表");
    host.TriggerUpdateCxx("好友/标记列表");
    host.TriggerUpdateCxx("好友/黑名单列表");
}

namespace {
// Not owned: only the pointer is stored, so whoever installs a host must keep it alive until
// another or nullptr is set.
SocialHost* g_socialHost = nullptr;
}  // namespace

void SetSocialHost(SocialHost* host) { g_socialHost = host; }

SocialHost* InstalledSocialHost() { return g_socialHost; }

// Returns a reference even when no host is installed, so callers here need no null check;
// InstalledSocialHost gives the raw pointer, which may be null.
SocialHost& GetSocialHost() { return ZRHostOrAbsent<SocialHostAbsent>(g_socialHost, "ZRRelation", "SocialHost"); }
