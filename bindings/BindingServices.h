#pragma once
// Services that scripts make with "new" (ZRScript, ZRLogic, ZRGuild).
class ZRService;

// A service made by a script is handed to the autorelease pool, but its
// constructor may have linked it into a parent's child list or adopted
// services (which then name it as parent). While it is so linked it is kept
// alive (retained once), so no service ever holds a pointer to a destroyed
// one; an unlinked one lives as long as the engine or a script keeps it.
void KeepScriptMadeService(ZRService* service);
