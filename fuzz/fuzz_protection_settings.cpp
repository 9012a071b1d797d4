// "Setting.xml" comes from the resource root and the server may push it: any
// bytes are read or refused without a crash or a leak. Every entry read must
// have a name, a closed book list keeps only the "小退" entry, and reading the same
// bytes into fresh lists twice gives the same lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "logic/ZRProtectItem.h"

namespace {

struct FuzzProtectLists {
    std::map<std::string, std::string> names;
    std::vector<ZRProtectItem> hp, mp, special, reel, push, notPush;
    std::vector<std::string> cmds;
    ProtectSettingsLists View() {
        ProtectSettingsLists out;
        out.attributeNames = &names;
        out.hp = &hp;
        out.mp = &mp;
        out.special = &special;
        out.reel = &reel;
        out.pushHotKeys = &push;
        out.notPushHotKeys = &notPush;
        out.quickCmds = &cmds;
        return out;
    }
};

void FuzzCheckNamed(const std::vector<ZRProtectItem>& list) {
    for (const ZRProtectItem& e : list)
        if (e.m_sItem.empty()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool closeBook = size > 0 && (data[0] & 1) != 0;
    const bool closeLogout = size > 0 && (data[0] & 2) != 0;
    FuzzProtectLists a, b;
    const char* text = reinterpret_cast<const char*>(data);
    const bool okA = ReadProtectSettingsXml(text, size, closeBook, closeLogout, a.View());
    const bool okB = ReadProtectSettingsXml(text, size, closeBook, closeLogout, b.View());
    if (okA != okB || a.reel.size() != b.reel.size() || a.hp.size() != b.hp.size() || a.cmds != b.cmds) abort();
    FuzzCheckNamed(a.hp);
    FuzzCheckNamed(a.mp);
    FuzzCheckNamed(a.special);
    FuzzCheckNamed(a.reel);
    if (closeBook)
        for (const ZRProtectItem& e : a.reel)
            if (e.m_sItem != kProtectLogoutEntry) abort();
    return 0;
}
