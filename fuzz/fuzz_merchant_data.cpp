// The scripts' merchant data is read back from a file in the writable folder,
// where anything may have been left: any bytes must give entries that are each
// valid JSON, and the file written from them must read back to the same entries.
// Input: the file's bytes.
// Seeds: `fuzz-seeds DIR` writes DIR/fuzz_merchant_data (files of our own writer).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "logic/ZRPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ZRPlayer* player = new ZRPlayer();  // one service for the whole run
    const int32_t count = player->ReadMerchantBackendData("fuzz_merchant.json", reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> entries = player->m_vecMerchantEntries;
    if (count != static_cast<int32_t>(entries.size())) std::abort();
    for (const std::string& entry : entries)
        if (!nlohmann::json::accept(entry)) std::abort();
    if (entries.empty()) return 0;
    const std::string text = ZRPlayer::BuildMerchantFileText(entries);
    if (player->ReadMerchantBackendData("fuzz_merchant.json", text.data(), text.size()) != count) std::abort();
    if (player->m_vecMerchantEntries != entries) std::abort();
    return 0;
}
