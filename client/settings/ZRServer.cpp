/*
 * Builds the address of the server list, reads the JSON reply into members and answers lookups on
 * it. ServerListUrl joins the picked server entry with the launch parameters; ParseServerList
 * takes the reply and fills the CDN list, the account URLs and the edition with its war zones and
 * games, then selects the remembered server. The JsonGet helpers leave their output alone when a
 * member is missing or of the wrong type, so earlier or default values remain. The Find methods
 * return pointers into the stored lists, which the next parse invalidates for zones and games.
 */
#include "settings/ZRServer.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/UIMessageBoxWnd.h"
#include "core/ZRDirection.h"
#include "core/ZRJson.h"
#include "engine/CCDirector.h"
#include "settings/ServerPick.h"
#include "settings/ZRSettings.h"

namespace {
// The id comes from a configuration file: anything but the unreserved URL
// characters is percent-encoded so it cannot add query keys or a fragment.
std::string EncodeQueryValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    // Read as unsigned so that bytes from 0x80 up format as two hex digits: "a&b" becomes "a%26b"
    // and the byte 0xE9 becomes "%E9".
    for (const unsigned char c : value) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            // Room for '%', two digits and the terminator.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}
}  // namespace

std::string ServerListUrlFor(const ServerEntry& entry, int64_t port, const std::string& appId) {
    std::string url = entry.host;
    // The entry's port_v only switches the port on; the number comes from the port argument. Host
    // and dir are joined unencoded, and the slash is added even when dir is empty.
    if (entry.port_v > 0 && port > 0) url += ":" + std::to_string(port);
    url += "/" + entry.dir;
    url += "?edition_access_id=" + EncodeQueryValue(appId);
    return url;
}

const std::string& ZRServer::ServerListUrl() {
    int64_t port = 0;
    const ServerEntry* entry = m_settings.PickServer(&port);
    // With no server to pick, the URL built by an earlier call is returned, which is empty if
    // there was none. The reference is to a member that later calls overwrite.
    if (entry == nullptr) return m_strServerListUrl;
    m_strServerListUrl = ServerListUrlFor(*entry, port, m_settings.GetLaunchParameters().appId);
    return m_strServerListUrl;
}

// ---------------------------------------------------------------------------
// server list

namespace {
// Account-service members of "rest_api_url", by index; index 9 has none.
constexpr const char* kAccountMembers[9] = {"reg",
                                            "send_phone_code",
                                            "check_identity",
                                            "reset_password",
                                            "bind_identity_card",
                                            "fast_get_account",
                                            "fast_register",
                                            "bind_phone_no_code",
                                            "player_paying_game_add"};

void SetError(std::string* error, const char* text) {
    if (error != nullptr) *error = text;
}

// The result points into the given object and is valid only while that object lives unchanged.
// Anything that is not an object counts as having no members.
const nlohmann::json* Member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
}  // namespace

bool JsonGetString(const nlohmann::json& object, const char* key, std::string& out) {
    const nlohmann::json* m = Member(object, key);
    if (m == nullptr || !m->is_string()) return false;
    out = m->get<std::string>();
    return true;
}

// Any JSON number (fractions cut toward zero) or boolean, kept to its low 32 bits.
bool JsonGetInt(const nlohmann::json& object, const char* key, int32_t& out) {
    const nlohmann::json* m = Member(object, key);
    if (m == nullptr) return false;
    int64_t v = 0;
    if (m->is_boolean()) {
        v = m->get<bool>() ? 1 : 0;
    } else if (m->is_number_unsigned()) {
        v = static_cast<int64_t>(m->get<uint64_t>());
    } else if (m->is_number_integer()) {
        v = m->get<int64_t>();
    } else if (m->is_number_float()) {
        const double d = m->get<double>();
        // The cast to int64_t is undefined outside its range. As a double the upper limit is
        // rounded to 2^63, which no longer fits, hence >=; -2^63 itself fits and is let through.
        if (!std::isfinite(d) || d >= 9223372036854775807.0 || d < -9223372036854775807.0) return false;
        v = static_cast<int64_t>(d);
    } else {
        return false;
    }
    // Values beyond 32 bits wrap instead of failing: 4294967297 gives 1 and 3000000000 gives
    // -1294967296.
    out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
    return true;
}

bool JsonGetBool(const nlohmann::json& object, const char* key, bool& out) {
    const nlohmann::json* m = Member(object, key);
    if (m == nullptr || !m->is_boolean()) return false;
    out = m->get<bool>();
    return true;
}

// On success out points into the object, without a copy, so the object must outlive its use.
bool JsonGetList(const nlohmann::json& object, const char* key, const nlohmann::json*& out) {
    const nlohmann::json* m = Member(object, key);
    if (m == nullptr || !m->is_array()) return false;
    out = m;
    return true;
}

bool JsonGetStringList(const nlohmann::json& object, const char* key, std::vector<std::string>& out) {
    const nlohmann::json* m = Member(object, key);
    if (m == nullptr || !m->is_array()) return false;
    // Collected in a local list first, so one entry that is not a string leaves the caller's list
    // unchanged.
    std::vector<std::string> list;
    for (const auto& v : *m) {
        if (!v.is_string()) return false;
        list.push_back(v.get<std::string>());
    }
    out = std::move(list);
    return true;
}

std::string TrimString(const std::string& text, const std::string& characters) {
    const size_t first = text.find_first_not_of(characters);
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

bool CaseInsensitiveLess(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // tolower is undefined for negative values, so bytes go in as unsigned char. Its result
        // follows the C locale.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    // When one text is the start of the other the shorter comes first: "abc" sorts before "ABCD".
    return a.size() < b.size();
}

bool ZRServer::ParseServerList(const std::string& reply, std::string* error) {
    // The zones are emptied before anything is checked, so after a failed parse no zone or game
    // can be found. Other members may already hold values from the new reply.
    m_edition.warZones.clear();
    nlohmann::json data;
    if (!ParseRestReply(reply.c_str(), data, error)) return false;
    // A missing or malformed list keeps the one from an earlier reply, whereas an empty array
    // replaces it and ends the parse with an error.
    JsonGetStringList(data, "cdn_list", m_cdnList);
    if (m_cdnList.empty()) {
        SetError(error, "数据错误，请重试");
        return false;
    }
    const nlohmann::json* editions = nullptr;
    if (!JsonGetList(data, "editions", editions)) {
        SetError(error, "解析接口Edition版本数据失败");
        return false;
    }
    if (editions->size() != 1) {
        SetError(error, "版本列表异常，数量不为1");
        return false;
    }
    const nlohmann::json* rest = Member(data, "rest_api_url");
    if (rest == nullptr || !rest->is_object()) {
        SetError(error, "获取rest_api_url失败");
        return false;
    }
    // The position in kAccountMembers is the index RestUrl takes, so the order of the names
    // matters. A URL missing from the reply is no error here; it shows up when RestUrl is asked
    // for it.
    for (int i = 0; i < 9; ++i) JsonGetString(*rest, kAccountMembers[i], m_accountUrls[static_cast<size_t>(i)]);

    // Index 0 exists because the size was checked above.
    const nlohmann::json& edition = (*editions)[0];
    JsonGetInt(edition, "id", m_edition.id);
    JsonGetString(edition, "access_id", m_edition.accessId);
    JsonGetString(edition, "url_exe_new", m_edition.urlExeNew);
    JsonGetString(edition, "url_apk_new", m_edition.urlApkNew);
    JsonGetString(edition, "url_ipa_new", m_edition.urlIpaNew);
    const nlohmann::json* zones = nullptr;
    if (JsonGetList(edition, "war_zones", zones)) {
        // Zones and games with missing fields are still added; those fields keep the values of a
        // new object.
        for (const auto& z : *zones) {
            WarZone zone;
            JsonGetInt(z, "id", zone.id);
            JsonGetString(z, "war_zone_name", zone.name);
            const nlohmann::json* games = nullptr;
            if (JsonGetList(z, "games", games)) {
                for (const auto& g : *games) {
                    GameServer game;
                    JsonGetInt(g, "id", game.id);
                    JsonGetString(g, "name", game.name);
                    JsonGetString(g, "run_server_ip", game.address);
                    JsonGetInt(g, "run_server_port", game.port);
                    JsonGetInt(g, "status", game.status);
                    JsonGetInt(g, "stage", game.stage);
                    JsonGetBool(g, "recommended", game.recommended);
                    JsonGetInt(g, "edition_id", game.editionId);
                    zone.games.push_back(std::move(game));
                }
            }
            m_edition.warZones.push_back(std::move(zone));
        }
    }
    // Runs last because it searches the zones just filled in.
    SelectRememberedServer();
    return true;
}

std::string ZRServer::RestUrl(int32_t index) {
    if (index >= 0 && index < kAccountUrlCount && !m_accountUrls[static_cast<size_t>(index)].empty())
        return m_accountUrls[static_cast<size_t>(index)];
    // Reached for an index out of range or a URL that is empty. An open message box is closed
    // first, and the new one is shown only while a scene is running.
    UIMessageBoxWnd::CloseCurrent();
    if (cocos2d::Director::hasInstance() && cocos2d::Director::getInstance()->getRunningScene() != nullptr)
        UIMessageBoxWnd::createByType("url地址未空：" + std::to_string(index), UIMessageBoxWnd::kTypeOk);
    return std::string();
}

WarZone* ZRServer::FindWarZone(int32_t id) {
    for (WarZone& zone : m_edition.warZones)
        if (zone.id == id) return &zone;
    return nullptr;
}

// Searches the zones in order and takes the first game with this id. zoneId is written only on a
// hit, so the caller sets its own default.
GameServer* ZRServer::FindGameById(int32_t id, int32_t* zoneId) {
    for (WarZone& zone : m_edition.warZones)
        for (GameServer& game : zone.games)
            if (game.id == id) {
                if (zoneId != nullptr) *zoneId = zone.id;
                return &game;
            }
    return nullptr;
}

GameServer* ZRServer::FindGame(int32_t id, const std::string& name) {
    for (WarZone& zone : m_edition.warZones)
        for (GameServer& game : zone.games)
            if (game.id == id && game.name == name) return &game;
    return nullptr;
}

void ZRServer::SelectRememberedServer() {
    const LaunchParameters& lp = m_settings.GetLaunchParameters();
    // A game is recognised by address and port together, and the first match wins. Without a match
    // the earlier selection stays. The game is copied, so the selection outlives the zones.
    for (const WarZone& zone : m_edition.warZones)
        for (const GameServer& game : zone.games)
            if (game.address == lp.gatewayHost && game.port == lp.gatewayPort) {
                m_selectedServer = game;
                return;
            }
}

ApiServerRecord* ZRServer::FindUsableApiServer() {
    for (ApiServerRecord& record : m_apiServers) {
        // CheckUrl works on a copy, so the stored record stays as it is.
        std::string url = record[0];
        if (m_settings.CheckUrl(url)) return &record;
    }
    return nullptr;
}

std::string ZRServer::PickUsableUrl(std::string& cachedUrl, UrlAlternatives& lists) {
    // A cached URL is returned without being checked again; the caller has to empty it to force a
    // new choice.
    if (!cachedUrl.empty()) return cachedUrl;
    for (const std::vector<std::string>& list : lists) {
        if (list.empty()) continue;
        // Only the first URL of each list is tried, and the lists are taken in order.
        std::string url = list[0];
        if (m_settings.CheckUrl(url)) {
            cachedUrl = list[0];
            return cachedUrl;
        }
    }
    // Nothing is cached on failure, so the next call checks the lists again.
    return std::string();
}
