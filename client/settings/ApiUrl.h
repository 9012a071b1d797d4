#pragma once
// An API address cut into its parts, and the two direct checks made on it:
// the server verification file and the HTTP name lookup. Both block the
// calling thread (a few seconds at most per request).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct ApiUrl {
    std::string url;     // the whole text as given
    std::string scheme;  // "https://", "http://" or empty
    std::string host;
    std::string port;    // text after the first ':' of the host part, or empty
    std::string path;    // from the first '/' after the scheme, or empty

    ApiUrl() = default;
    explicit ApiUrl(const std::string& text) { Parse(text); }
    void Parse(const std::string& text);
    // Port number: the port text, else the scheme's default (443 / 80).
    int PortNumber() const;

    // GET <scheme><host>[:port]/verification.txt: true for status 200 and a body
    // exactly equal to the verification token. status (when given) gets the
    // HTTP status, -1 when none was read.
    bool CheckVerification(int32_t* status = nullptr) const;
    // Asks the name-lookup service for the host's addresses; true when it gave
    // some (stored in table[host]).
    bool ResolveByHttpDns(std::map<std::string, std::vector<std::string>>& table) const;
};

// The operator's deployment values used by the direct checks and the signed
// queries. They are settings with these defaults and are never logged.
struct HttpServiceSecrets {
    // A GUID in upper-case hexadecimal, 36 characters; the mall's orders put "#" before it.
    std::string signingSalt = "6F1C2A9E-3B7D-4E58-9A0C-D2E4F6A8B1C3";
    std::string verificationToken = "zr-api-verified-ok1";               // 19 characters
    std::vector<std::string> lookupAddresses = {"dns1.zr-lookup.invalid", "dns2.zr-lookup.invalid",
                                                "dns3.zr-lookup.invalid", "dns4.zr-lookup.invalid"};
    std::string lookupAccount = "100001";
    std::string lookupSigningKey = "0123456789abcdef0123456789abcdef";  // 32 hexadecimal digits
};
HttpServiceSecrets GetHttpServiceSecrets();
void SetHttpServiceSecrets(const HttpServiceSecrets& secrets);
// Takes the values present in the launch configuration ("httpSignSalt",
// "httpVerifyToken", "httpDnsHosts" (list), "httpDnsAccount", "httpDnsKey");
// members that are missing or of another type keep their values.
void ReadHttpServiceSecrets(const nlohmann::json& config);

// A blocking GET: 3000 ms to connect, 10000 ms in all, a fresh connection,
// redirects followed, peer and host checks on, a small body cap. status gets
// -1 first, then the HTTP code when one was read. Returns the body (empty on
// failure).
std::string DirectHttpGet(const char* url, int32_t* status);
