// The game gateway's answers for a ScriptedGateway: the role list, role
// creation, deletion and restore, the consignment cancel, the start of a role
// and the session reply, kept for one account in a shared state; and, on the
// same port, the resource server's login, list and file replies, so a resource
// connection pointed there logs in and goes idle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testing/gateway/ScriptedGateway.h"

class CMSG_CLIENT_US_FILE_DATA;

namespace zrtest {

struct GameGatewayRole {
    std::string name;  // UTF-8; sent as GB18030
    int32_t job = 0;
    uint16_t level = 1;
    int32_t sex = 0;
    uint8_t frozen = 0;
    uint8_t isDefault = 0;
    uint64_t id = 0;
};

// What the rules answer from; change it under `mutex` while the gateway runs.
struct GameGatewayState {
    std::mutex mutex;
    std::vector<GameGatewayRole> roles;
    std::vector<GameGatewayRole> deleted;
    uint8_t allowedJobs[3] = {1, 1, 1};  // warrior, mage, Taoist
    int32_t session = 1;
    uint64_t serverTime = 1000;
    uint64_t nextId = 1001;
    int32_t maxRoles = 2;
    // Called on the connection's thread with each file request before it is
    // answered (the answer waits until it returns): a test holds the downloads
    // of one connection this way. Set before the gateway starts.
    std::function<void(int connection, const CMSG_CLIENT_US_FILE_DATA& request)> beforeFileReply;
};

// Installs the rules (501001 to 501011 and 2101001 to 2101003) on the gateway.
void InstallGameGatewayRules(ScriptedGateway& gateway, std::shared_ptr<GameGatewayState> state);

// Reply bodies, also for tests that answer by hand.
GatewayBytes GameRoleListBody(const std::vector<GameGatewayRole>& roles);
GatewayBytes DeletedRoleListBody(const std::vector<GameGatewayRole>& roles);

}  // namespace zrtest
