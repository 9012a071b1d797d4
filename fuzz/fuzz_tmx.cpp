// Reads arbitrary bytes as TMX map text and as a TGA colour map: whatever is
// accepted stays inside the reader's bounds, every layer holds exactly its
// width × height tile ids, and nothing is read outside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/CCLog.h"
#include "engine/CCTMXTiledMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        cocos2d::setLogHook([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    auto* info = new cocos2d::TMXMapInfo();
    if (info->initWithXML(bytes, "/nonexistent-fuzz-root/")) {
        const cocos2d::Size map = info->getMapSize();
        if (map.width * map.height > static_cast<float>(cocos2d::TMXMapInfo::kMaxTiles)) std::abort();
        if (info->getLayers().size() > cocos2d::TMXMapInfo::kMaxLayers) std::abort();
        for (const cocos2d::TMXLayerInfo* layer : info->getLayers()) {
            const auto cells = static_cast<size_t>(layer->_layerSize.width) * static_cast<size_t>(layer->_layerSize.height);
            if (layer->_tiles.size() != cells) std::abort();
        }
        for (const cocos2d::TMXTilesetInfo* ts : info->getTilesets()) {
            // Every image name stayed under the map's folder.
            if (!ts->_sourceImage.empty() && ts->_sourceImage.rfind("/nonexistent-fuzz-root/", 0) != 0) std::abort();
            (void)ts->getRectForGID(0xFFFFFFFFu);
        }
    }
    info->release();

    int w = 0, h = 0;
    std::vector<cocos2d::Color3B> cells;
    if (cocos2d::ReadTgaColourMap(bytes, &w, &h, &cells)) {
        if (w <= 0 || h <= 0 || w > cocos2d::TileMapAtlas::kMaxMapSide || h > cocos2d::TileMapAtlas::kMaxMapSide) std::abort();
        if (cells.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) std::abort();
    }
    return 0;
}
