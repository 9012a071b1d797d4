/*
 * Turns the protection settings XML into lists of item families and answers name lookups on such
 * lists. ReadProtectSettingsXml parses the whole buffer first, then walks the root's sections,
 * handing potion and scroll elements to ReadProtectElement and hot-key items to ReadProtectNames,
 * which append to vectors the caller owns. A null output pointer switches its section off. Apart
 * from that, g_lists keeps the pointers that SetProtectItemLists installs for the searches;
 * reading a file does not touch it.
 */
#include "logic/ZRProtectItem.h"

#include <tinyxml2.h>

const char* const kProtectLogoutEntry = "小退";
const char* const kProtectNoneEntry = "未选择";
const char* const kProtectAutoEntry = "自动";

namespace {
// Holds four pointers, not copies of the vectors, so whoever installs them must keep the vectors
// alive while searches may still run.
ProtectItemLists g_lists;

std::string ProtectAttrText(const tinyxml2::XMLElement* element, const char* name) {
    // Attribute gives null for an absent attribute, and a std::string must not be built from null.
    // Absent and empty therefore look the same to callers.
    const char* value = element->Attribute(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool ProtectAttrTrue(const tinyxml2::XMLElement* element, const char* name) {
    // A missing or unreadable attribute leaves this at false, so both count as not set.
    bool value = false;
    return element->QueryBoolAttribute(name, &value) == tinyxml2::XML_SUCCESS && value;
}

// One HP/MP/Special/Reel element; skipped without a non-empty item name.
void ReadProtectElement(const tinyxml2::XMLElement* element, std::vector<ZRProtectItem>& list) {
    ZRProtectItem entry;
    entry.m_sItem = ProtectAttrText(element, "item");
    if (entry.m_sItem.empty()) return;
    if (ProtectAttrTrue(element, "returnCity")) entry.m_nFlags |= ZRProtectItem::kReturnCity;
    if (ProtectAttrTrue(element, "randomFly")) entry.m_nFlags |= ZRProtectItem::kRandomFly;
    const std::string to = ProtectAttrText(element, "returnTo");
    // The match is exact and picks at most one of bits 1..3; other text leaves them clear. For
    // example, returnCity true with returnTo "MZ" gives 1 | 4 = 5, and randomFly adds 256 for 261.
    if (to == "BQ")
        entry.m_nFlags |= ZRProtectItem::kReturnToBQ;
    else if (to == "MZ")
        entry.m_nFlags |= ZRProtectItem::kReturnToMZ;
    else if (to == "SBQ")
        entry.m_nFlags |= ZRProtectItem::kReturnToSBQ;
    entry.m_sBundle = ProtectAttrText(element, "bundle");
    entry.m_sDozen = ProtectAttrText(element, "dozen");
    entry.m_sItemBind = ProtectAttrText(element, "itemBind");
    entry.m_sBundleBind = ProtectAttrText(element, "bundleBind");
    entry.m_sDozenBind = ProtectAttrText(element, "dozenBind");
    list.push_back(std::move(entry));
}

// Fills only the single item name, so the flags stay 0. Unlike ReadProtectElement, an Item without
// a name is still appended, with empty text.
void ReadProtectNames(const tinyxml2::XMLElement* parent, std::vector<ZRProtectItem>* list) {
    if (parent == nullptr || list == nullptr) return;
    for (const tinyxml2::XMLElement* item = parent->FirstChildElement("Item"); item != nullptr;
         item = item->NextSiblingElement("Item")) {
        ZRProtectItem entry;
        entry.m_sItem = ProtectAttrText(item, "name");
        list->push_back(std::move(entry));
    }
}
}  // namespace

const std::string& ZRProtectItem::Name(int32_t n) const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::string kEmpty;
    switch (n) {
        case 1: return m_sItem;
        case 2: return m_sBundle;
        case 3: return m_sItemBind;
        case 4: return m_sBundleBind;
        case 5: return m_sDozen;
        case 6: return m_sDozenBind;
        default: return kEmpty;
    }
}

bool ZRProtectItem::MatchesItem(const std::string& name) const { return name == m_sItem || name == m_sItemBind; }

bool ZRProtectItem::MatchesAnyName(const std::string& name) const {
    for (int32_t n = 1; n <= 6; ++n) {
        if (Name(n) == name) return true;
    }
    return false;
}

// The result points into the caller's vector and dangles once that vector reallocates or is
// destroyed. With duplicates the earlier entry wins, so list order matters.
const ZRProtectItem* FindProtectItemByName(const std::vector<ZRProtectItem>& list, const std::string& name) {
    for (const ZRProtectItem& entry : list) {
        if (entry.MatchesItem(name)) return &entry;
    }
    return nullptr;
}

void SetProtectItemLists(const ProtectItemLists& lists) { g_lists = lists; }

const ProtectItemLists& GetProtectItemLists() { return g_lists; }

bool ReadProtectSettingsXml(const char* bytes, size_t size, bool closeBook, bool closeLogout,
                            const ProtectSettingsLists& out) {
    if (bytes == nullptr || size == 0) return false;
    // tinyxml2 resolves no DTD or external entity: the file may come from the server.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(bytes, size) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = doc.RootElement();
    // Input holding only a comment or declaration parses well but has no root.
    if (root == nullptr) return false;

    if (const tinyxml2::XMLElement* names = root->FirstChildElement("ItemAttributeTypeName");
        names != nullptr && out.attributeNames != nullptr) {
        // A repeated type overwrites the earlier name; keys already in the map and not in the file
        // stay.
        for (const tinyxml2::XMLElement* a = names->FirstChildElement("Attribute"); a != nullptr;
             a = a->NextSiblingElement("Attribute"))
            (*out.attributeNames)[ProtectAttrText(a, "type")] = ProtectAttrText(a, "name");
    }
    if (const tinyxml2::XMLElement* protection = root->FirstChildElement("Protection"); protection != nullptr) {
        for (const tinyxml2::XMLElement* e = protection->FirstChildElement(); e != nullptr;
             e = e->NextSiblingElement()) {
            const std::string tag = e->Name();
            // Stays null for an unknown tag, for Reel under closeBook and for a list the caller
            // left out; each case skips the element.
            std::vector<ZRProtectItem>* list = nullptr;
            if (tag == "HP")
                list = out.hp;
            else if (tag == "MP")
                list = out.mp;
            else if (tag == "Special")
                list = out.special;
            else if (tag == "Reel" && !closeBook)
                list = out.reel;
            if (list != nullptr) ReadProtectElement(e, *list);
        }
        // Runs after the loop so that this entry follows the file's own Reel entries. closeBook
        // does not affect it, but without a Protection section it is not added.
        if (!closeLogout && out.reel != nullptr) {
            ZRProtectItem logout;
            logout.m_sItem = kProtectLogoutEntry;
            out.reel->push_back(std::move(logout));
        }
    }
    ReadProtectNames(root->FirstChildElement("PushHotKeys"), out.pushHotKeys);
    ReadProtectNames(root->FirstChildElement("NotPushHotKeys"), out.notPushHotKeys);
    if (const tinyxml2::XMLElement* cmds = root->FirstChildElement("QuickCmds");
        cmds != nullptr && out.quickCmds != nullptr) {
        // Cleared even when the section has no Cmd, so an empty QuickCmds empties the list and
        // still sets the flag.
        out.quickCmds->clear();
        if (out.quickCmdsRead != nullptr) *out.quickCmdsRead = true;
        // Each command becomes one string split by a newline: name "a" and cmd "b" give "a\nb".
        // The newline stays when either is missing.
        for (const tinyxml2::XMLElement* c = cmds->FirstChildElement("Cmd"); c != nullptr;
             c = c->NextSiblingElement("Cmd"))
            out.quickCmds->push_back(ProtectAttrText(c, "name") + "\n" + ProtectAttrText(c, "cmd"));
    }
    return true;
}
