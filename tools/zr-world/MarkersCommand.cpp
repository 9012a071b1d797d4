// zr-world markers ROOT MAP: the markers of one map as the client merges them
// from ROOT's "Config/Marker.xml" and "Config/MarkerOther.xml" (plain or
// enciphered), one line each in id order.
#include "MarkersCommand.h"

#include <filesystem>
#include <iostream>

#include "engine/CCFileUtils.h"
#include "world/ZRMapMarkers.h"

int RunMarkersCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 3 || args[0] != "markers") {
        err << "usage: zr-world markers ROOT MAP\n";
        return 2;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(args[1], ec)) {
        err << "not a resource root: " << args[1] << "\n";
        return 1;
    }
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    const std::vector<std::string> saved = files->getOriginalSearchPaths();
    files->setSearchPaths({std::filesystem::absolute(args[1], ec).string() + "/"});
    files->purgeCachedEntries();
    ZRMapMarkers markers;
    markers.Load();
    files->setSearchPaths(saved);
    files->purgeCachedEntries();
    const auto* map = markers.Find(args[2]);
    if (!map || map->empty()) {
        err << "no markers for map " << args[2] << "\n";
        return 1;
    }
    for (const auto& [id, m] : *map)
        out << id << " " << m.name << " (" << m.x << "," << m.y << ") colour " << static_cast<int>(m.color)
            << " show_type " << m.showType << "\n";
    return 0;
}
