#pragma once
// The standard libraries as scripts get them. Scripts come from the resource
// server and the resource folders, so they keep the language and the game's
// API and lose the operating system:
// - base, string, table, math, bit and coroutine stay; load and loadstring
//   compile text only (a crafted binary chunk reaches any memory);
// - io.open, io.lines, io.input, io.output, dofile, loadfile, os.remove and
//   os.rename follow the script file rule of FileUtils (reads under the
//   resource roots and the writable folder, writes under the writable folder,
//   links resolved before the check, no ".."); a relative name reads through
//   the resource search and then the writable folder, and writes into the
//   writable folder. A refused call answers as a missing file does: nil and
//   "<name>: No such file or directory";
// - os keeps time, clock, date and difftime; debug keeps traceback;
// - gone: io.popen, io.tmpfile, os.execute, os.exit, os.getenv, os.tmpname,
//   os.setlocale, package.loadlib, package.searchpath, package's own file
//   and C module searchers (require reads files through the client's module
//   loader, which follows the same rule), ffi, the jit control table and the
//   rest of debug.
// The binding library's own table, tolua, keeps type and the client's cast
// (SealBindingLibrary), all the scripts use: taking or giving up the ownership
// of an object would let the collector free what the engine still holds.
#include "lua.hpp"

namespace cocos2d {

// Opens the libraries above into a new state.
void OpenSafeLibs(lua_State* L);
// Replaces the global tolua by a table of its safe functions, once every
// module is registered (the cast is the client's own by then).
void SealBindingLibrary(lua_State* L);

}  // namespace cocos2d
