// zr-items: the item tables of a resource root, read through the client's code.
//   zr-items templates ROOT       the item templates of ROOT/Config/Item.xlsx, one line each
//   zr-items attr TEXT...         the attribute code each text gives in an attribute column
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/CCFileUtils.h"
#include "logic/ZRItem.h"
#include "messages/ItemNameTables.h"
#include "messages/ItemTemplate.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: zr-items templates ROOT\n       zr-items attr TEXT...\n");
    return 2;
}

int Templates(const std::string& root) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        std::fprintf(stderr, "not a resource root: %s\n", root.c_str());
        return 1;
    }
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    files->setSearchPaths({std::filesystem::absolute(root, ec).string() + "/"});
    ZRItem item;
    if (!item.LoadItemTemplates()) {
        std::fprintf(stderr, "物品表加载失败！\n");
        return 1;
    }
    const ItemTemplateStore& table = ItemTemplates();
    std::printf("读取[%d]个道具信息\n", static_cast<int>(table.Records().size()));
    for (const tagItemTemplate& t : table.Records()) {
        std::printf("%d %s %s(%d) icon %d weight %d attrs %d\n", t.m_nId, t.m_strName.c_str(), GetEitName(t.m_wType),
                    static_cast<int>(t.m_wType), t.m_nIcon, static_cast<int>(t.m_byWeight),
                    static_cast<int>(t.m_vecAttrs.size()));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "templates") return Templates(args[1]);
    if (args.size() >= 2 && args[0] == "attr") {
        for (size_t i = 1; i < args.size(); ++i)
            std::printf("%s%d", i > 1 ? " " : "", static_cast<int>(AttrCodeFromText(args[i])));
        std::printf("\n");
        return 0;
    }
    return Usage();
}
