#pragma once
// The server and edition list object of the settings service: the request
// address of the server-list REST interface, the one edition of this build with
// its war zones and game servers, the account-service addresses and the
// content-server list read from the answer, and the chosen game server.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/ZRObject.h"

class ZRSettings;

struct GameServer {
    int32_t id = -1;
    std::string name;
    std::string address;  // "run_server_ip", dotted IPv4 text
    int32_t port = 0;
    int32_t status = 0;
    int32_t stage = 0;
    bool recommended = false;
    int32_t editionId = -1;
};

struct WarZone {
    int32_t id = 0;
    std::string name;
    std::vector<GameServer> games;
};

struct EditionRecord {
    int32_t id = 0;
    std::string accessId;
    std::string urlExeNew;
    std::string urlApkNew;
    std::string urlIpaNew;
    std::vector<WarZone> warZones;
};

// Alternatives of one API address: each inner list is tried by its first URL.
using UrlAlternatives = std::vector<std::vector<std::string>>;
// An API server entry; text 0 is its URL.
using ApiServerRecord = std::array<std::string, 9>;

class ZRServer : public ZRObject {
public:
    static constexpr int kAccountUrlCount = 10;

    // The settings service that owns this object (it picks the API server).
    explicit ZRServer(ZRSettings& settings) : m_settings(settings) {}

    // The server-list request address: the picked entry's host, ":" and a port
    // (port_v plus a random 0 .. port_r - 1, or port_v itself when port_r is 0 or
    // less) when port_v is above 0, "/" and dir, then "?edition_access_id=" and the
    // launch configuration's appId. When no entry is usable the address built
    // before is returned unchanged (empty before the first one).
    const std::string& ServerListUrl();

    // Reads a server-list reply. The zone list is emptied first; false with one
    // of the error texts (written only when `error` is given) on a bad reply.
    bool ParseServerList(const std::string& reply, std::string* error);
    // The account-service address of that index; when empty, a type-10 box
    // "url地址未空：<index>" replaces the current box (while a scene runs).
    std::string RestUrl(int32_t index);
    WarZone* FindWarZone(int32_t id);
    GameServer* FindGameById(int32_t id, int32_t* zoneId);
    GameServer* FindGame(int32_t id, const std::string& name);
    // Copies the first server at the settings' gateway host and port into the
    // selected server; without a match it stays as it was.
    void SelectRememberedServer();
    // The first API server entry whose URL passes the settings' URL check (blocks).
    ApiServerRecord* FindUsableApiServer();
    // The cached URL, else the first entry of the first non-empty list whose
    // first URL passes the check (then also cached), else empty (blocks).
    std::string PickUsableUrl(std::string& cachedUrl, UrlAlternatives& lists);
    // The web service's base address: the first of the three address groups,
    // picked and cached by PickUsableUrl (empty while the group has none).
    std::string GetWebBaseUrl() { return PickUsableUrl(m_urlListTexts[0], m_urlLists[0]); }

    // Members, in declaration order.
    std::string m_strServerListUrl;
    EditionRecord m_edition;
    std::vector<std::string> m_cdnList;
    std::array<std::string, kAccountUrlCount> m_accountUrls;
    GameServer m_selectedServer;
    UrlAlternatives m_urlLists[3];
    std::string m_urlListTexts[3];
    std::vector<ApiServerRecord> m_apiServers;

private:
    ZRSettings& m_settings;
};

// JSON member readers: false (target unchanged) when the member is missing or
// of another type.
bool JsonGetString(const nlohmann::json& object, const char* key, std::string& out);
bool JsonGetInt(const nlohmann::json& object, const char* key, int32_t& out);
bool JsonGetBool(const nlohmann::json& object, const char* key, bool& out);
bool JsonGetList(const nlohmann::json& object, const char* key, const nlohmann::json*& out);
bool JsonGetStringList(const nlohmann::json& object, const char* key, std::vector<std::string>& out);

// The text without the given characters at both ends.
std::string TrimString(const std::string& text, const std::string& characters);
// ASCII letters compared without case.
bool CaseInsensitiveLess(const std::string& a, const std::string& b);
