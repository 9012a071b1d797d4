// The demo scripts' side of the server's script messages: the bag module that
// prints the custom messages it receives and the RPC handler "DemoHello".
#pragma once

#include <string>

namespace demoroot {

// The module the demo's custom script messages name; an object of the main
// screen belongs to it.
extern const char* const kDemoBagModule;
// The manager's additions: RpcHandlers.DemoHello prints what it receives.
std::string scriptMsgsManagerScript();
// The module file of the bag module (prints every custom call), "" for others.
std::string scriptMsgsModuleScript(const std::string& module);

}  // namespace demoroot
