// Effect definitions the server's scripts make at run time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

struct DrawInfo;
struct EffectConfig;

// The one-stage definition (stage kind 7, stage 0) of a one-off actor effect
// from the values e1..e9 and the image package named by e9.
std::unique_ptr<EffectConfig> ScriptOneOffEffect(const std::array<int32_t, 9>& e, const std::string& package);

// A window effect's record from w1..w9, the option text "o1|o2", the image
// package (GBK, cut to 259 bytes) and the frame time.
DrawInfo ScriptWindowEffect(const std::array<int32_t, 9>& w, const std::string& options, const std::string& package,
                            uint32_t now);

// The server box's button press: custom button 5000 with one empty text
// (1602173); nothing without a game connection.
void SendScriptServerButton();
