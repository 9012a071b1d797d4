// Opening a web address in the user's browser.
#pragma once

#include <functional>
#include <string>

// Opens `url` with `xdg-open` (posix_spawnp, no shell, not waited for).
// Only "http://" and "https://" addresses (scheme in any letter case, with
// something after the "//") are accepted; control characters, spaces and
// DEL are refused. Returns true when the opener was started.
bool OpenUrl(const std::string& url);

// True when `url` passes the checks OpenUrl applies.
bool IsOpenableUrl(const std::string& url);

// Test hook: when set, an accepted URL is handed to the hook instead of being
// opened, and OpenUrl returns the hook's result. nullptr restores spawning.
void SetOpenUrlHook(std::function<bool(const std::string&)> hook);
