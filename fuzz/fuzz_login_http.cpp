// Account web-service results with arbitrary bodies for each service tag,
// handed to a login scene without UI; the log form of the body and the login
// request's extra document built from arbitrary launcher and platform texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scene/ZRScene_Login.h"

// Bodies far past the default 4 KiB: the log's cut at 16 KiB and the nesting
// bound of documents need long inputs. Put first, so a -max_len given on the
// command line still wins.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static char maxLen[] = "-max_len=262144";
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + (args.empty() ? 0 : 1), maxLen);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const char* const kTags[] = {"api_register",          "API_CHANGE_PWD",       "api_send_vcode",
                                        "api_get_fast_account",  "api_fast_register",    "api_fast_phone_enroll",
                                        "api_fast_authentication", "api_other"};
    const char* tag = kTags[data[0] % 8];
    const bool ok = (data[0] & 0x08) == 0;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    auto* scene = new ZRScene_Login();
    scene->m_nSendType = (data[0] >> 4) & 3;
    scene->onHttpResult(tag, ok, body.c_str(), nullptr);
    scene->release();

    (void)MaskSecretsForLog(body);
    std::string compact, pretty;
    BuildLoginExtraDocument(body, (data[0] & 0x40) ? "7" : "", "ZR", body, compact, pretty);
    // What goes to the gateway is always one compact JSON document.
    const nlohmann::json back = nlohmann::json::parse(compact, nullptr, false);
    if (back.is_discarded() || !back.is_object() || !back.contains("Box") || !back.contains("Third")) std::abort();
    return 0;
}
