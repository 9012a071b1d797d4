#pragma once
// The one shape of a diagnostic line: "<source path>(<line>): ZR>><TAG>> <text>".
// TAG and FMT must be string literals; the engine log adds the sink (log file + stderr).
#include "engine/CCLog.h"

#define ZRLOG(TAG, FMT, ...) \
    ::cocos2d::log("%s(%d): ZR>>" TAG ">> " FMT, __FILE__, __LINE__ __VA_OPT__(,) __VA_ARGS__)

// A few texts are logged bare, without the prefix.
#define ZRLOG_BARE(TEXT) ::cocos2d::log("%s", (TEXT))
