// The seeds of the script-dialog markup and the merchant data: the demo
// server's dialog page and the merchant file as the client writes it.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DemoPeerScript.h"
#include "FuzzSeeds.h"
#include "logic/ZRPlayer.h"

namespace fs = std::filesystem;

namespace {

// Writes the bytes unchanged, NULs included, since the stream is binary and the length comes from
// the string. An open that fails leaves the stream in a failed state, so it gives false just as a
// failed write does.
bool WriteSeedFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

// The third seed gives its length explicitly: built from a plain C string, a leading NUL would end
// the text at once and the switches byte would be lost.
std::vector<std::string> DialogMarkupSeedTexts() {
    // Byte 0 bit 0: the dialog's content (1) or another label (0).
    return {
        std::string("\x01") + demopeer::kDemoDialogPage,
        std::string("\x01") + "\\<关闭/@x><ItemBox:2:5:47:10:0:36:36>",
        std::string("\x00", 1) + "ab<countdown:90><countdown:1:2:251:3:4:1>",
        std::string("\x01") + "<itemshow:100:0:0:0:0:0:1:64><inputtext:2:0:0><inputnum:1:0:0>",
    };
}

std::vector<std::string> MerchantDataSeedTexts() {
    // The lists hold three, one and no entries, and the test expects the client's reader to return
    // exactly the counts 3, 1 and 0.
    return {
        ZRPlayer::BuildMerchantFileText({R"({"id":1,"name":"演示商人","goods":[3,5]})", R"([1,2.5,"x"])", "true"}),
        ZRPlayer::BuildMerchantFileText({R"({"price":{"gold":100}})"}),
        ZRPlayer::BuildMerchantFileText({}),
    };
}

// Stops at the first failure and leaves the files already written in place. The error code is
// tested, not the return value, because create_directories also returns false for a folder that
// already exists.
bool DialogSeeds(const fs::path& root) {
    std::error_code ec;
    int n = 0;
    fs::create_directories(root / "fuzz_dialog_markup", ec);
    if (ec) return false;
    for (const std::string& seed : DialogMarkupSeedTexts())
        if (!WriteSeedFile(root / "fuzz_dialog_markup" / ("markup-" + std::to_string(n++)), seed)) return false;
    fs::create_directories(root / "fuzz_merchant_data", ec);
    if (ec) return false;
    // Restarts the numbering, so the merchant files also begin at 0.
    n = 0;
    for (const std::string& seed : MerchantDataSeedTexts())
        if (!WriteSeedFile(root / "fuzz_merchant_data" / ("merchant-" + std::to_string(n++) + ".json"), seed))
            return false;
    return true;
}
