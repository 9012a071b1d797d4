// zr-items: the item tables of a resource root, read through the client's code.
//   zr-items templates ROOT       the item templates of ROOT/Config/Item.xlsx, one line each
//   zr-items attr TEXT...         the attribute code each text gives in an attribute column
//   zr-items replay ROOT FILE [NAME]
//                                 the item messages of a demo-peer scenario (FILE as
//                                 zr-demo-root --scenarios writes it, scenario NAME, "demo"
//                                 by default) applied to the item service in order; the bag,
//                                 storage, hero bag and ground items after each
//   zr-items look ROOT ID         the look record ID of ROOT/Config/Equip.xml (and
//                                 EquipOther.xml): one line per look element
//   zr-items tip ROOT ID          the tooltip of template ID for a stand-in level-1
//                                 warrior: the seven texts of the tip record after the
//                                 divider and margin pass, one "field: text" line each
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DemoScenario.h"
#include "engine/CCFileUtils.h"
#include "logic/ItemHost.h"
#include "logic/ZRBag.h"
#include "logic/ZREquip.h"
#include "res/AnimationConfig.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRItemTipBuild.h"
#include "logic/ZRTipTextPasses.h"
#include "messages/CBaseMessage.h"
#include "messages/ItemNameTables.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgItem.h"
#include "logic/ItemHostFake.h"

namespace {

// Hands back 2 so that main can return it directly. Look and Tip return the same 2 for a malformed
// id, while a failed load, lookup or replay gives 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: zr-items templates ROOT\n       zr-items attr TEXT...\n"
                 "       zr-items replay ROOT FILE [NAME]\n       zr-items look ROOT ID\n"
                 "       zr-items tip ROOT ID\n");
    return 2;
}

// The root's item templates into the process-wide table; false after the error line.
bool LoadRoot(const std::string& root, ZRItem& item) {
    // With an error_code, a missing or unreadable path comes back as false here instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        std::fprintf(stderr, "not a resource root: %s\n", root.c_str());
        return false;
    }
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    // Has to come before LoadItemTemplates, which takes no path and so depends on the search path
    // to find this root's workbook.
    files->setSearchPaths({std::filesystem::absolute(root, ec).string() + "/"});
    if (!item.LoadItemTemplates()) {
        std::fprintf(stderr, "物品表加载失败！\n");
        return false;
    }
    return true;
}

// The ZRItem does the loading; the lines then come from the process-wide store, in the order of
// its records.
int Templates(const std::string& root) {
    ZRItem item;
    if (!LoadRoot(root, item)) return 1;
    const ItemTemplateStore& table = ItemTemplates();
    std::printf("读取[%d]个道具信息\n", static_cast<int>(table.Records().size()));
    for (const tagItemTemplate& t : table.Records()) {
        std::printf("%d %s %s(%d) icon %d weight %d attrs %d\n", t.m_nId, t.m_strName.c_str(), GetEitName(t.m_wType),
                    static_cast<int>(t.m_wType), t.m_nIcon, static_cast<int>(t.m_byWeight),
                    static_cast<int>(t.m_vecAttrs.size()));
    }
    return 0;
}

// The layers above the item service as a replay sees them: a player standing
// at the scenario's entry cell with the bag open, time moving by the steps' delays.
struct ReplayHost : ItemHostFake {
    uint32_t GetFrameTime() override { return now; }
    bool HasLocalPlayer() override { return true; }
    bool HasMainModule() override { return true; }
    // Gives 0,0 until Replay meets a step 1703010 and copies that step's x and y into the two
    // members.
    bool GetPlayerCell(int32_t& x, int32_t& y) override {
        x = cellX;
        y = cellY;
        return true;
    }
    bool HasBagView() override { return true; }
    bool IsBagShow() override { return true; }
    // Replay adds each step's delayMs before it builds the step, so delays of 0, 100 and 50 give
    // frame times of 1, 101 and 151.
    uint32_t now = 1;
    int32_t cellX = 0;
    int32_t cellY = 0;
};

// The number after the container is the index in its array, while slot= is the position stored in
// the item itself. They come from separate places, so the output shows whether they agree.
void PrintCell(const char* container, int32_t cell, const CGameItem& item) {
    std::printf("%s %d: %s x%d id=%llu slot=%d\n", container, cell, item.GetName().c_str(), item.m_data.m_nCount,
                static_cast<unsigned long long>(item.m_data.m_nGuid), static_cast<int>(item.m_bySlot));
}

// Cells are printed in index order and invalid ones are skipped, so an empty container gives no
// line. Storage and hero bag are global arrays; bag cells and ground items come from the two
// arguments.
void PrintContainers(const ZRBag& bag, const ZRItem& items) {
    for (int32_t i = 0; i < bag.GetIndexMaxAll(); ++i)
        if (bag.m_items[static_cast<size_t>(i)].IsValid()) PrintCell("bag", i, bag.m_items[static_cast<size_t>(i)]);
    for (int32_t i = 0; i < kStorageCellCount; ++i)
        if (g_ItemList[i].IsValid()) PrintCell("storage", i, g_ItemList[i]);
    for (int32_t i = 0; i < kHeroBagCellCount; ++i)
        if (g_HeroItems[i].IsValid()) PrintCell("hero", i, g_HeroItems[i]);
    for (const GroundItem* g : items.GetGroundItems())
        std::printf("ground: %s x%d at %d,%d id=%llu\n", g->m_strName.c_str(), g->m_nCount, g->m_nX, g->m_nY,
                    static_cast<unsigned long long>(g->m_nId));
}

// A body read the way the dispatcher reads it: a stream error drops the message.
template <class Body>
bool ReadBody(const CBaseMessage& built, int32_t id, Body& body) {
    // The body is copied without its header into a fresh message under the same id, and reading
    // starts just behind the header. The length is the total minus the header, so a message with
    // no body copies zero bytes and Read decides whether that is too short.
    CBaseMessage message(id);
    message.WriteBytes(built.GetData() + CBaseMessage::kHeaderLength,
                       static_cast<int32_t>(built.GetLength()) - CBaseMessage::kHeaderLength);
    message.SetReadPos(CBaseMessage::kHeaderLength);
    try {
        // Any exception counts as a failed read. The body may then be half filled, so callers must
        // not use it after false.
        body.Read(message);
    } catch (...) {
        return false;
    }
    return true;
}

// Applies one item message; false when the step is not an item message.
bool ApplyItemMessage(ZRItem& items, const CBaseMessage& built, int32_t id, uint32_t now, std::string& error) {
    // Stays false until a body has been read whole. A true return from this function therefore has
    // two meanings: applied, or recognised but unreadable, and the second is told apart by the
    // text in error.
    bool read = false;
    switch (id) {
        case 1703018: {
            CMSG_MS_ADDITEM m;
            // The assignment inside the condition does two jobs: the handler runs only on a
            // complete body, and the result is kept for the check after the switch.
            if ((read = ReadBody(built, id, m))) items.OnBagItemArrived(m);
            break;
        }
        // These three ids share one body layout, so the id alone picks the container: 1703020 goes
        // to the bag, 1703021 to storage and 1703198 to the hero bag.
        case 1703020:
        case 1703021:
        case 1703198: {
            CMSG_MS_ITEMS m;
            if ((read = ReadBody(built, id, m))) {
                if (id == 1703020) items.OnBagItemsMessage(m);
                else if (id == 1703021) items.OnStorageItemsMessage(m);
                else items.OnHeroBagItemsMessage(m);
            }
            break;
        }
        case 1703236: {
            CMSG_MS_COUNTERITEMCHANGE m;
            if ((read = ReadBody(built, id, m))) items.OnBagCountChanged(m);
            break;
        }
        case 1703056: {
            CMSG_MS_ITEMSHOW m;
            if ((read = ReadBody(built, id, m))) items.OnItemShow(m, now);
            break;
        }
        // Both ids carry the same delete list. The flag passed on is false for 1703134 and true
        // for 1703213.
        case 1703134:
        case 1703213: {
            CMSG_MS_DELITEMLIST m;
            if ((read = ReadBody(built, id, m))) items.OnItemsDeleted(m, id == 1703213);
            break;
        }
        // Leaves error untouched, so the caller can skip the step without reporting anything.
        default:
            return false;
    }
    if (!read) error = "message " + std::to_string(id) + " could not be read";
    return true;
}

// Returns 0 when every step was built and every item message read, otherwise 1. The scenario is
// looked up before the host is installed, so the early returns above that point have nothing to
// undo.
int Replay(const std::string& root, const std::string& file, const std::string& name) {
    std::vector<demopeer::Scenario> scenarios;
    std::string error;
    if (!demopeer::LoadScenarioFile(file, scenarios, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The loop has no break, so when two scenarios share a name the last one in the file is used.
    const demopeer::Scenario* scenario = nullptr;
    for (const demopeer::Scenario& s : scenarios)
        if (s.name == name) scenario = &s;
    if (scenario == nullptr) {
        std::fprintf(stderr, "%s: no scenario named '%s'\n", file.c_str(), name.c_str());
        return 1;
    }
    // The host is a local that the item code reaches through a global pointer. It is registered
    // before the service and the bag are created, and each return below must unregister it first,
    // or the pointer would outlive the object.
    ReplayHost host;
    SetItemHost(&host);
    int code = 0;
    {
        ZRItem items;
        if (!LoadRoot(root, items)) {
            SetItemHost(nullptr);
            return 1;
        }
        ZRBag bag;
        bag.SetNum(6, 40, 20);
        // Enter steps run before MapChange steps, on the same service, bag and clock, so the
        // second phase starts from what the first left behind.
        for (demopeer::ScenarioPhase phase : {demopeer::ScenarioPhase::Enter, demopeer::ScenarioPhase::MapChange}) {
            for (const demopeer::ScenarioStep& step : scenario->steps(phase)) {
                // Counted for every step, including those that are not item messages, so that
                // skipped steps still move the time seen by later ones.
                host.now += step.delayMs;
                CBaseMessage built(step.id);
                std::string line;
                // A step that cannot be built ends the replay: the break leaves this phase and the
                // check after the inner loop leaves the other. An unreadable body further down is
                // milder, as the rest of its phase still runs.
                if (!demopeer::BuildStep(step, built, line, error)) {
                    std::fprintf(stderr, "%s\n", error.c_str());
                    code = 1;
                    break;
                }
                // The player's cell follows the map server's log-on.
                if (step.id == 1703010)
                    for (const auto& [field, value] : step.fields) {
                        // Field values are text, and atoi turns text without a leading number into
                        // 0. The step itself is not an item message, so ApplyItemMessage returns
                        // false for it and nothing is printed.
                        if (field == "x") host.cellX = std::atoi(value.c_str());
                        if (field == "y") host.cellY = std::atoi(value.c_str());
                    }
                // ApplyItemMessage writes error only on failure, so without this an older message
                // would make a good step look unreadable.
                error.clear();
                if (!ApplyItemMessage(items, built, step.id, host.now, error)) continue;
                // Printed before the error check, so an unreadable message still shows its line,
                // but no containers after it.
                std::printf("after %s\n", line.c_str());
                if (!error.empty()) {
                    std::fprintf(stderr, "%s\n", error.c_str());
                    code = 1;
                    continue;
                }
                PrintContainers(bag, items);
            }
            if (code != 0) break;
        }
    }
    // These arrays are global and outlive the block above, so they are emptied by hand while the
    // host is still registered.
    for (CGameItem& c : g_ItemList) c.Clear();
    for (CGameItem& c : g_HeroItems) c.Clear();
    SetItemHost(nullptr);
    return code;
}

int Look(const std::string& root, const std::string& idText) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        std::fprintf(stderr, "not a resource root: %s\n", root.c_str());
        return 1;
    }
    char* end = nullptr;
    // Once strtol returns, end must be at the terminator, so "12x" is refused. Empty text needs
    // its own test because end is at the terminator there too. The upper limit keeps the later
    // cast to int32_t exact: 3000000000 is refused.
    const long id = std::strtol(idText.c_str(), &end, 10);
    if (idText.empty() || *end != '\0' || id < 0 || id > INT32_MAX) {
        std::fprintf(stderr, "not a look id: %s\n", idText.c_str());
        return 2;
    }
    // Set here and not through LoadRoot, which would also demand a loadable item workbook that
    // looks do not need.
    cocos2d::FileUtils::getInstance()->setSearchPaths({std::filesystem::absolute(root, ec).string() + "/"});
    ZREquip equip;
    if (!equip.LoadEquipConfig()) {
        std::fprintf(stderr, "Config/Equip.xml 加载失败！\n");
        return 1;
    }
    const EquipConfig* record = equip.GetEquipConfig(static_cast<int32_t>(id));
    if (record == nullptr) {
        std::fprintf(stderr, "no look %ld\n", id);
        return 1;
    }
    // Indexed by look kind, so the order here must match the second index of looks; a reordering
    // mislabels the lines without any error.
    static const char* const kinds[kEquipLookKinds] = {"icon_effect", "inside", "outside", "inside_effect",
                                                       "outside_effect"};
    int lines = 0;
    for (int kind = 0; kind < kEquipLookKinds; ++kind) {
        for (int column = 0; column < 2; ++column) {
            const AnimationConfig* e = record->looks[column][kind];
            // Column 1 may point to the same element as column 0, and then only the col0 line
            // appears. The comparison is by pointer, so two separate elements with equal contents
            // give two lines.
            if (e == nullptr || (column == 1 && e == record->looks[0][kind])) continue;
            std::printf("%ld %s col%d pkg=%s start=%d frame=%d; hide_hair=%d\n", id, kinds[kind],
                        column, e->pkg.c_str(), e->start, e->frame,
                        record->hide_hair ? 1 : 0);
            ++lines;
        }
    }
    // Keeps the record visible, with its hide_hair flag, when it has no look elements.
    if (lines == 0) std::printf("%ld none; hide_hair=%d\n", id, record->hide_hair ? 1 : 0);
    // Comes last because record and the elements printed above are pointers obtained from this
    // configuration.
    equip.ClearEquipConfig();
    return 0;
}

// The builder needs a main screen and a player: both stand in here.
struct TipToolHost : ItemHostFake {
    bool HasLocalPlayer() override { return true; }
    bool HasMainModule() override { return true; }
};

// The id is checked before the host is installed, so a malformed one returns 2 with nothing to
// undo. Later failures set code and fall through to the single place that unregisters the host.
int Tip(const std::string& root, const std::string& idText) {
    char* end = nullptr;
    const long id = std::strtol(idText.c_str(), &end, 10);
    if (idText.empty() || *end != '\0' || id < 0 || id > INT32_MAX) {
        std::fprintf(stderr, "not a template id: %s\n", idText.c_str());
        return 2;
    }
    TipToolHost host;
    SetItemHost(&host);
    int code = 0;
    {
        // The block ends the life of the service, the item and the tip before the host is
        // unregistered.
        ZRItem items;
        if (!LoadRoot(root, items)) {
            code = 1;
        } else if (!items.LoadItemHoverTips()) {
            std::fprintf(stderr, "Config/ItemHoverTips.xml 加载失败！\n");
            code = 1;
        } else {
            // Optional tables: a root without them builds without groups or suits.
            items.LoadAttribGroup();
            items.LoadSuits();
            const tagItemTemplate* tpl = ItemTemplates().Find(static_cast<int32_t>(id));
            if (tpl == nullptr) {
                std::fprintf(stderr, "no item %ld\n", id);
                code = 1;
            } else {
                // The item gets a template and nothing else, so the tip shows the template's data
                // and not that of an owned item.
                CGameItem item;
                item.SetTemplate(tpl);
                ItemTipContext ctx;
                items.FillTipContext(ctx);
                // Done after FillTipContext so that the fixed character replaces whatever player
                // that call put in the context.
                ctx.player = TipCharacter{};
                ctx.player.level = 1;
                ctx.player.job = 0;
                ItemTipData tip;
                BuildItemTips(&item, tip, false, false, ctx);
                // The pairs hold pointers, so the pass below edits the texts inside tip and the
                // line printed is the edited one.
                const std::pair<const char*, std::string*> fields[] = {
                    {"name", &tip.m_strName},          {"type", &tip.m_strType},
                    {"extra", &tip.m_strExtra},        {"left", &tip.m_strLeft},
                    {"right", &tip.m_strRight},        {"top", &tip.m_strTop},
                    {"description", &tip.m_strDescription}};
                for (const auto& [label, text] : fields) {
                    // The type text is left out of the pass and printed as built. The test
                    // compares addresses, so another field with the same text is still processed.
                    if (text != &tip.m_strType) TipDividerAndMarginPass(*text);
                    std::printf("%s: %s\n", label, text->c_str());
                }
            }
        }
    }
    SetItemHost(nullptr);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // The program name is dropped, so args[0] is the mode. Each test checks the size first, which
    // also keeps args[0] from being read when there are no arguments.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "templates") return Templates(args[1]);
    if (args.size() == 3 && args[0] == "look") return Look(args[1], args[2]);
    if (args.size() == 3 && args[0] == "tip") return Tip(args[1], args[2]);
    if ((args.size() == 3 || args.size() == 4) && args[0] == "replay")
        return Replay(args[1], args[2], args.size() == 4 ? args[3] : "demo");
    if (args.size() >= 2 && args[0] == "attr") {
        // The codes share one line in argument order, with a space before each but the first.
        for (size_t i = 1; i < args.size(); ++i)
            std::printf("%s%d", i > 1 ? " " : "", static_cast<int>(AttrCodeFromText(args[i])));
        std::printf("\n");
        return 0;
    }
    return Usage();
}
