// zrhttp: runs the client's own HTTP code from the command line.
//
//   zrhttp [--ca FILE] verify URL        checks URL's /verification.txt:
//                                        "verified" or "not verified (status N)"
//   zrhttp [--ca FILE] server-list URL   fetches a server list through the HTTP
//                                        service and prints each zone and game,
//                                        or the error text
//
// --ca trusts the certificates of FILE (PEM) instead of the system store.
// Exit status: 0 success, 1 a failed check or request, 2 wrong use.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "engine/HttpClient.h"
#include "net/ZRHttp.h"
#include "settings/ApiUrl.h"
#include "settings/ZRSettings.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: zrhttp [--ca FILE] verify URL\n       zrhttp [--ca FILE] server-list URL\n");
    return 2;
}

int Verify(const std::string& url)
{
    int32_t status = -1;
    if (ApiUrl(url).CheckVerification(&status)) {
        std::printf("verified\n");
        return 0;
    }
    std::printf("not verified (status %d)\n", status);
    return 1;
}

int ServerList(const std::string& url)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    bool done = false;
    bool succeed = false;
    long code = -1;
    std::string body;
    {
        ZRHttp http;
        http.SendRequest("http_get_server_list", url, ZRHttp::kTypeGet, "",
                         [&](cocos2d::network::HttpClient*, cocos2d::network::HttpResponse* r) {
                             done = true;
                             succeed = r->isSucceed();
                             code = r->getResponseCode();
                             body.assign(r->getResponseData()->begin(), r->getResponseData()->end());
                         });
        // The answer arrives on this (the main) thread; the request is bounded by
        // the client's time-outs.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(250);
        while (!done && std::chrono::steady_clock::now() < end) {
            director->getScheduler()->update(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    cocos2d::network::HttpClient::destroyInstance();
    if (!succeed) {
        std::printf("request failed (status %ld)\n", code);
        return 1;
    }
    ZRSettings settings;
    std::string error;
    if (!settings.m_server.ParseServerList(body, &error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    const EditionRecord& edition = settings.m_server.m_edition;
    std::printf("edition %d %s\n", edition.id, edition.accessId.c_str());
    for (const WarZone& zone : edition.warZones) {
        std::printf("zone %d %s\n", zone.id, zone.name.c_str());
        for (const GameServer& g : zone.games)
            std::printf("  game %d %s %s:%d status=%d stage=%d recommended=%d\n", g.id, g.name.c_str(),
                        g.address.c_str(), g.port, g.status, g.stage, g.recommended ? 1 : 0);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "--ca") {
        cocos2d::network::HttpClient::setSslCaFile(args[1]);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 2)
        return Usage();
    int rc = 2;
    if (args[0] == "verify")
        rc = Verify(args[1]);
    else if (args[0] == "server-list")
        rc = ServerList(args[1]);
    else
        return Usage();
    if (cocos2d::Director::hasInstance())
        cocos2d::Director::destroyInstance();
    return rc;
}
