#pragma once
// The player's and the hero's derived abilities as the server last sent them
// (kept by the character service).
#include "logic/ZRPlayer.h"
