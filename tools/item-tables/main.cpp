// zr-item-tables: writes the item workbooks of a resource root.
//   zr-item-tables --demo ROOT          ROOT/Config/Item.xlsx with the demo's templates
//   zr-item-tables --items DESC ROOT    ROOT/Config/Item.xlsx from a description file
//                                       (one item a line, see ItemTables.h)
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "ItemTables.h"

int main(int argc, char** argv) {
    std::string error;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--demo" && argc == 3) {
        if (!itemtables::WriteDemoTables(argv[2], &error)) {
            std::cerr << "zr-item-tables: " << error << "\n";
            return 1;
        }
        return 0;
    }
    if (mode == "--items" && argc == 4) {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::cerr << "zr-item-tables: cannot read " << argv[2] << "\n";
            return 1;
        }
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        std::vector<itemtables::ItemDesc> items;
        if (!itemtables::ParseItemDescription(text, items, &error) ||
            !itemtables::WriteItemTable(std::string(argv[3]) + "/Config/Item.xlsx", items, &error)) {
            std::cerr << "zr-item-tables: " << error << "\n";
            return 1;
        }
        return 0;
    }
    std::cerr << "usage: zr-item-tables --demo ROOT\n       zr-item-tables --items DESC ROOT\n";
    return 2;
}
