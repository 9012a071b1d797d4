// The scenarios zr-demo-peer plays as the map server (format: DemoScenario.h
// of tools/demo-peer), written by `zr-demo-root --scenarios FILE`.
#pragma once

#include <string>
#include <vector>

#include "DemoScenario.h"

namespace demoroot {

// Every scenario of the demo, "demo" first. A demo of a later feature adds its
// scenario here.
std::vector<demopeer::Scenario> demoScenarios();

// Writes them as one scenario file. False with `error` set when it cannot.
bool writeDemoScenarios(const std::string& path, std::string* error);

}  // namespace demoroot
