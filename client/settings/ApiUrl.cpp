/*
 * Cuts an API address into parts and makes blocking requests to check the server behind it or to
 * look up its host's addresses. Parse fills the parts that the other ApiUrl methods read.
 * CheckVerification and ResolveByHttpDns both send through DirectHttpGet and take their token,
 * account and key from one mutex-guarded record. That record is handed out and replaced as a whole
 * copy, so no lock is held during a request.
 */
#include "settings/ApiUrl.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "core/ZRCompress.h"
#include "core/ZRDirection.h"
#include "engine/HttpClient.h"

namespace {
std::mutex g_secretsMutex;
HttpServiceSecrets g_secrets;

// A verification file or a lookup answer is a few hundred bytes at most.
constexpr size_t kDirectBodyCap = 64u * 1024u;

// The "ips"/"service_ip" array of a lookup answer, or nothing.
std::vector<std::string> AddressList(const std::string& body, const char* member) {
    // An empty result stands for every bad answer: parse is called with exceptions off, so broken
    // JSON gives a discarded value, which is not an object. Entries that are not strings or are
    // empty are skipped.
    std::vector<std::string> out;
    const nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (!doc.is_object()) return out;
    const auto it = doc.find(member);
    if (it == doc.end() || !it->is_array()) return out;
    for (const auto& v : *it)
        if (v.is_string() && !v.get_ref<const std::string&>().empty()) out.push_back(v.get<std::string>());
    return out;
}

// count must be at least 1, which is why callers test for an empty list first; four entries give
// the range 0 to 3.
int32_t RandomIndex(size_t count) { return RandomInt(0, static_cast<int32_t>(count) - 1); }
}  // namespace

HttpServiceSecrets GetHttpServiceSecrets() {
    std::lock_guard<std::mutex> lock(g_secretsMutex);
    return g_secrets;
}

void SetHttpServiceSecrets(const HttpServiceSecrets& secrets) {
    std::lock_guard<std::mutex> lock(g_secretsMutex);
    g_secrets = secrets;
}

void ReadHttpServiceSecrets(const nlohmann::json& config) {
    if (!config.is_object()) return;
    // Starts from the current values, so a key that is missing, empty or of another type leaves
    // its field as it was.
    HttpServiceSecrets secrets = GetHttpServiceSecrets();
    auto text = [&config](const char* key, std::string& out) {
        const auto it = config.find(key);
        if (it != config.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
            out = it->get<std::string>();
    };
    text("httpSignSalt", secrets.signingSalt);
    text("httpVerifyToken", secrets.verificationToken);
    text("httpDnsAccount", secrets.lookupAccount);
    text("httpDnsKey", secrets.lookupSigningKey);
    const auto hosts = config.find("httpDnsHosts");
    if (hosts != config.end() && hosts->is_array()) {
        std::vector<std::string> list;
        for (const auto& h : *hosts)
            if (h.is_string() && !h.get_ref<const std::string&>().empty()) list.push_back(h.get<std::string>());
        // A list without one usable entry does not replace the present hosts.
        if (!list.empty()) secrets.lookupAddresses = std::move(list);
    }
    SetHttpServiceSecrets(secrets);
}

void ApiUrl::Parse(const std::string& text) {
    url = text;
    std::string rest = text;
    scheme.clear();
    host.clear();
    port.clear();
    path.clear();
    if (rest.find("https://") != std::string::npos)
        scheme = "https://";
    else if (rest.find("http://") != std::string::npos)
        scheme = "http://";
    rest.erase(0, scheme.size());
    const size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        path = rest.substr(slash);
        rest.erase(slash);
    }
    const size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        port = rest.substr(colon + 1);
        rest.erase(colon);
    }
    host = rest;
}

int ApiUrl::PortNumber() const {
    if (!port.empty()) {
        int value = 0;
        for (const char c : port) {
            // Testing value before the next digit keeps it from overflowing on long digit strings.
            // Text with a non-digit gives 0, as does a number above 65535.
            if (c < '0' || c > '9' || value > 65535) return 0;
            value = value * 10 + (c - '0');
        }
        return value <= 65535 ? value : 0;
    }
    return scheme == "https://" ? 443 : 80;
}

std::string DirectHttpGet(const char* url, int32_t* status) {
    if (status != nullptr) *status = -1;
    if (url == nullptr) return std::string();
    try {
        cocos2d::network::HttpTransferOptions options;
        options.connectTimeoutMs = 3000;
        options.totalTimeoutMs = 10000;
        options.maxBodyBytes = kDirectBodyCap;
        options.freshConnection = true;
        options.followRedirects = true;
        const cocos2d::network::HttpTransferResult r =
            cocos2d::network::PerformTransfer(url, "GET", {}, {}, options);
        // Any HTTP code counts as read, so a 404 is reported along with its body; callers must
        // test the status themselves.
        if (r.ok && r.status > 0 && status != nullptr) *status = static_cast<int32_t>(r.status);
        return r.body;
    } catch (...) {
        return std::string();
    }
}

bool ApiUrl::CheckVerification(int32_t* statusOut) const {
    if (statusOut != nullptr) *statusOut = -1;
    if (url.empty() || host.empty()) return false;
    const std::string target = scheme + host + (port.empty() ? "" : ":" + port) + "/verification.txt";
    int32_t status = -1;
    const std::string body = DirectHttpGet(target.c_str(), &status);
    if (statusOut != nullptr) *statusOut = status;
    return status == 200 && body == GetHttpServiceSecrets().verificationToken;
}

bool ApiUrl::ResolveByHttpDns(std::map<std::string, std::vector<std::string>>& table) const {
    if (url.empty() || host.empty()) return false;
    // One copy serves both requests, so account and key stay the same even if the settings are
    // replaced in between.
    const HttpServiceSecrets secrets = GetHttpServiceSecrets();
    if (secrets.lookupAddresses.empty()) return false;
    const std::string& service = secrets.lookupAddresses[RandomIndex(secrets.lookupAddresses.size())];
    int32_t status = -1;
    const std::string first =
        DirectHttpGet(("https://" + service + "/" + secrets.lookupAccount + "/ss").c_str(), &status);
    if (status != 200 || first.empty()) return false;
    const std::vector<std::string> serviceIps = AddressList(first, "service_ip");
    if (serviceIps.empty()) return false;
    const std::string& address = serviceIps[RandomIndex(serviceIps.size())];
    const std::string t = std::to_string(GetSystemTicks(false) + 80000);
    // The signature is the MD5 of host, key and t joined by '-'. The same t must go into the
    // query, as the service needs it to recompute the hash.
    const std::string s = Md5HexString(host + "-" + secrets.lookupSigningKey + "-" + t, false);
    const std::string second = DirectHttpGet(
        ("https://" + address + "/" + secrets.lookupAccount + "/sign_d?host=" + host + "&t=" + t + "&s=" + s).c_str(),
        &status);
    if (status != 200 || second.empty()) return false;
    std::vector<std::string> ips = AddressList(second, "ips");
    if (ips.empty()) return false;
    // The table is written only after both answers passed, so a failed lookup leaves earlier
    // entries alone.
    table[host] = std::move(ips);
    return true;
}
