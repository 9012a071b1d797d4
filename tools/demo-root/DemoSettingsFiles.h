// The demo root's settings and start-up files as an install ships them: the
// whole "Config/Setup.json", the default hot keys, the files index, the
// default option files and item filter, the added look, title and equipment
// tables (empty), the per-role F12 key file and the sounds the client plays
// from the root.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demoroot {

struct Options;

// "Config/Setup.json": every group and key the client reads, with the
// client's own defaults, the demo's login group (options.multiOpen and
// options.extraLogin) and its item tooltip rows over them.
std::string demoSetupJson(const Options& options);

// One binding of "Config/DefaultHotkeys.json": its table, the action name,
// the key (a name of the virtual-key table) with its modifiers, and the text
// the key windows show for it.
struct DemoHotkey {
    const char* table;  // "ChatBoardHotKeys", "ClientHotKeysKeyDown" or "ClientHotKeysKeyUp"
    const char* action;
    const char* key;
    bool ctrl = false, alt = false, shift = false;
    const char* dec = "";
};
const std::vector<DemoHotkey>& demoHotkeys();
// The file's text: the three tables (an empty one is written as {}).
std::string demoDefaultHotkeysJson();

// The per-role F12 key file "<role id>.config1" of the writable folder: no F12
// key and no skill key set, as the client writes it for a new role.
std::string demoCustomKeysJson();
std::string demoCustomKeysFileName();

// "Config/FilterItemList.txt", the item filter a role without one of its own
// starts from (GB18030): gold and every demo item, picked up and named on the
// ground, none marked rare.
std::string demoItemFilterList();

// "Config/VsPlayer.json", the options a role without an option file of its
// own starts from: the hang-up settings' record ("CXX-挂机") as the client
// writes it for a new role, nothing else.
std::string demoPlayerOptionFile();

// "files.zrc": the index of the packed files the root ships (none: every file
// of the demo is plain), in the packed form an install's index has.
std::string demoFilesIndex();

// The sounds the client plays from the root (path below it) and the length of
// each tone in milliseconds. The mixer takes a file by its content, so each is
// a 16-bit PCM WAV tone under the name the client asks for.
struct DemoSound {
    const char* path;
    int milliseconds;
    int hertz;
};
const std::vector<DemoSound>& demoSounds();
// A mono 16-bit PCM WAV of a tone (22050 samples a second), faded in and out.
std::vector<uint8_t> demoToneWav(int milliseconds, int hertz);

// Writes all of the above below dir (the F12 key file into options.writableDir,
// when one is given and the role has no such file yet). False with `error` when a file cannot be written.
bool writeDemoSettingsFiles(const std::string& dir, const Options& options, std::string* error);

}  // namespace demoroot
