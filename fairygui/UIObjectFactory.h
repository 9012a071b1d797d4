// Makes UI objects by kind, with per-item and loader replacements set by the client.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "fairygui/PackageItem.h"

namespace fairygui {

class GObject;

enum class UIObjectKind : int32_t {
    IMAGE = 0,
    MOVIECLIP = 1,
    RESERVED = 2,
    GRAPH = 3,
    LOADER = 4,
    GROUP = 5,
    TEXT = 6,
    RICHTEXT = 7,
    INPUTTEXT = 8,
    COMPONENT = 9,
    LIST = 10,
    LABEL = 11,
    BUTTON = 12,
    COMBOBOX = 13,
    PROGRESSBAR = 14,
    SLIDER = 15,
    SCROLLBAR = 16,
    TREE = 17,
    LOADER3D = 18,
};

class UIObjectFactory {
public:
    using Creator = std::function<GObject*()>;

    // Autoreleased, or null for the reserved kind, kinds without a class yet and unknown kinds.
    static GObject* newObject(UIObjectKind kind);
    static GObject* newObject(int32_t kind) { return newObject(static_cast<UIObjectKind>(kind)); }
    // The object for an item (its extension first); the package item is set, nothing built.
    static GObject* newObject(PackageItem* item);
    static void setPackageItemExtension(const std::string& url, const ItemExtensionCreator& creator);
    static void setLoaderExtension(const Creator& creator);
    // Gives a component item the creator registered under its id URL, else its name URL, else none.
    static void resolvePackageItemExtension(PackageItem* item);
    // Forgets extensions (tests).
    static void clearExtensions();
};

}  // namespace fairygui
