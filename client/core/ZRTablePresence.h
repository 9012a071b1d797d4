#pragma once
// Game tables whose readers are not written yet count as loaded when their file
// (plain or packed) yields bytes. Every such check says so in one log line, so a
// step that reports success is never taken for a table that was parsed.
#include <string>

// True when the file yields bytes; logs "<file>: found|missing; presence only,
// the table is not parsed".
bool CheckTablePresenceOnly(const std::string& file);
