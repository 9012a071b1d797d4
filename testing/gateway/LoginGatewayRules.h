// The login gateway's side of a login, as rules for a ScriptedGateway: 401001
// is answered with 201005 (or 201006 with an error code for a refused
// account), 401007 with 201008 naming the game gateway, 401002 with 201001.
// Texts go out in GB18030 as the gateway sends them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "testing/gateway/ScriptedGateway.h"

namespace zrtest {

struct LoginGatewayOptions {
    std::string serverTitle = "一区 测试服";  // UTF-8
    int32_t ticket = 1;
    std::string gameHost = "127.0.0.1";
    uint16_t gamePort = 0;  // 0: the gateway's own port
    // account -> password the gateway accepts; empty: every login is accepted.
    std::map<std::string, std::string> accounts;
    int32_t refusedCode = -11;  // 201006's code for a refused login
};

// 401001 taken apart (texts as sent, GB18030).
struct LoginRequestFields {
    int32_t kind = 0;
    std::string account, password, machineId, reserved, verifyContext, verifyCode, extra;
    int32_t reserved2 = 0;
    std::string version;
};
// False when the body ends before the last field.
bool ParseLoginRequest(const GatewayBytes& message, LoginRequestFields& out);

// Installs the three rules (replacing earlier ones for those ids).
void AddLoginGatewayRules(ScriptedGateway& gateway, const LoginGatewayOptions& options);

}  // namespace zrtest
