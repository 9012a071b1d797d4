// The look files come from the resource root, and the server pushes a new
// "EquipOther.xml": any bytes are read or refused without a crash, a leak or
// a double release. The input is split at its first NUL into Equip.xml and
// EquipOther.xml, written into a folder of the fuzzer's own that serves as the
// resource root, and the whole table is loaded twice (the second time in
// override mode, as a server push does). Every record read must be
// consistent: keyed by its own id, never negative, each cell reachable
// through the lookups of its sex.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/CCFileUtils.h"
#include "engine/CCMessageBox.h"
#include "logic/ZREquip.h"
#include "res/AnimationConfig.h"

namespace {

struct Root {
    std::filesystem::path dir;
    Root() {
        // A new folder of this process's own, its name always of one length (the
        // paths the code under test reads then differ in no size between runs).
        std::string name = (std::filesystem::temp_directory_path() / "zr-fuzz-equip-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) std::abort();
        dir = name;
        std::filesystem::create_directories(dir / "Config");
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(dir.string() + "/");
        // Boxes are counted, never shown.
        cocos2d::setMessageBoxRecorder([](const std::string&, const std::string&) {});
    }
    ~Root() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Write(const char* name, const uint8_t* data, size_t size) const {
        std::ofstream(dir / "Config" / name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
};

void Check(const ZREquip& equip) {
    for (int32_t id = -2; id < 40; ++id) {
        const EquipConfig* r = equip.GetEquipConfig(id);
        if (id < 0 && r != nullptr) std::abort();
        if (r == nullptr) continue;
        if (r->id != id) std::abort();
        for (int32_t kind = 0; kind < kEquipLookKinds; ++kind) {
            if (equip.GetEquipLook(id, 1, kind) != r->looks[1][kind]) std::abort();
            if (equip.GetEquipLook(id, 0, kind) != r->looks[0][kind]) std::abort();
            if (equip.GetEquipLook(id, 2, kind) != r->looks[0][kind]) std::abort();
            for (const AnimationConfig* e : {r->looks[0][kind], r->looks[1][kind]})
                if (e != nullptr && e->pkg.size() > AnimationConfig::kPkgMax) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Root root;
    const void* nul = std::memchr(data, 0, size);
    const size_t first = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
    root.Write("Equip.xml", data, first);
    if (first < size)
        root.Write("EquipOther.xml", data + first + 1, size - first - 1);
    else
        root.Write("EquipOther.xml", data, 0);
    ZREquip equip;
    const bool loaded = equip.LoadEquipConfig();
    if (!loaded && equip.GetEquipConfigCount() != 0) std::abort();
    Check(equip);
    // The server's push: everything again, now merging duplicate ids.
    if (equip.LoadEquipConfig() != loaded) std::abort();
    Check(equip);
    int32_t x = 0, y = 0, blend = 0;
    ZRImage* image = nullptr;
    // No image packages here: lookups find elements but never an image.
    for (int32_t id : {0, 1, 5, -1})
        if (equip.GetOutsideImage(id, 0, 3, x, y, image) && image != nullptr) std::abort();
    equip.GetOutsideEffectImage(1, 1, 0, blend, x, y, image);
    equip.ClearEquipConfig();
    return 0;
}
