#pragma once
// Small helpers shared by the automatic-hunting sources: option reads that
// give the registered default's neutral value without a store, the list
// splitting of the name options and cell distances.
#include <cstdint>
#include <string>
#include <vector>

class ZRActorObject;

bool HuntOptionOn(const std::string& name);
int32_t HuntOptionInt(const std::string& name, int32_t fallback);
std::string HuntOptionText(const std::string& name);
// Split at every "\n" and ",", empty pieces dropped.
std::vector<std::string> SplitHuntList(const std::string& text);
bool HuntListHas(const std::vector<std::string>& list, const std::string& name);
int64_t HuntDist2(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int32_t HuntChebyshev(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The log and console lines of a script global that is not a function.
// The local player has learned the skill (the skill service's table).
bool HuntPlayerHasSkill(int32_t skillId);
// The skill service's test whether automatic play may cast the skill at the
// target now (learned, the MP for it, the skill's own conditions).
bool HuntCanAutoCast(int32_t skillId, const ZRActorObject* target);
// The guild name of a human actor; empty for others.
const std::string& HuntGuildName(const ZRActorObject* actor);
