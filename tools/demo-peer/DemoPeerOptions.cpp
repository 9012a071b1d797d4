/*
 * Turns the peer's command-line arguments into a CommandLine and holds the matching help text.
 * ParseCommandLine walks the arguments once: flags are set at once, other options take the next
 * argument as their value, and numbers go through ParseNumber with the limits of one table. The
 * first problem ends the walk with a message in `error`.
 */
#include "DemoPeerOptions.h"

#include <cerrno>
#include <algorithm>
#include <climits>
#include <iterator>
#include <cstdlib>

namespace demopeer {

namespace {

// Accepts plain decimal digits only, so a sign or a space that strtol would let pass is refused;
// leading zeros are fine, "0080" being 80. Both limits are included, and `out` is left alone on
// failure.
bool ParseNumber(const std::string& text, long min, long max, long& out) {
    if (text.empty() || text.size() > 10) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    // strtol reports an overflow through errno but never clears it. Ten digits such as 9999999999
    // do not fit where long has 32 bits.
    errno = 0;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (errno != 0 || v < min || v > max) return false;
    out = v;
    return true;
}

}  // namespace

// Options and defaults are written out by hand here, so a change in the parser has to be repeated
// in this text.
const char* Usage() {
    return "usage: zr-demo-peer [--http-port N] [--login-port N] [--game-port N] (0 = a free port)\n"
           "                    [--ready-file PATH] [--account NAME] [--deadline-s N] [--max-connections N]\n"
           "                    [--scenario-file PATH] [--scenario NAME] [--map-change-s N] [--drop-after-s N]\n"
           "                    [--kick-after-s N] [--no-notice] [--minor] [--push-config-s N]\n"
           "After a role entered the game the peer plays the map server from the scenario NAME (default \"demo\")\n"
           "of the scenario file (written by zr-demo-root --scenarios; default: the built-in \"demo\"), plays its\n"
           "map change N seconds later (default 20, 0 = never) and drops the game link once N seconds after\n"
           "entering (default 0 = never); --kick-after-s N kicks the player (601018) N seconds after entering.\n"
           "--no-notice leaves out the login notice, --minor sends the minors' play-time limit (3540 s of 60 min)\n"
           "and --push-config-s N pushes Setup/Client/ClientSetup.ini N seconds after entering.\n"
           "Listens on 127.0.0.1 only. The demo password comes from ZR_DEMO_PASSWORD or the built-in default.\n";
}

// The program name must not be in `args`, or it would be refused as an unknown option. Values are
// stored as they are met: a repeated option keeps its last value, and after a failure `out` may
// hold the earlier ones. Help does not end the walk, so a later mistake still fails.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "-h" || name == "--help") {
            out.help = true;
            continue;
        }
        if (name == "--no-notice" || name == "--minor") {
            (name == "--minor" ? out.options.minor : out.options.noNotice) = true;
            continue;
        }
        struct Numeric {
            const char* name;
            long min, max;
        };
        static const Numeric kNumeric[] = {{"--http-port", 0, 65535},   {"--login-port", 0, 65535},
                                           {"--game-port", 0, 65535},   {"--deadline-s", 1, 86400},
                                           {"--max-connections", 1, 256}, {"--map-change-s", 0, 86400},
                                           {"--drop-after-s", 0, 86400}, {"--kick-after-s", 0, 86400},
                                           {"--push-config-s", 0, 86400}};
        // Checked before the value, so that a misspelt option at the end is called unknown and not
        // short of a value.
        const bool known = name == "--ready-file" || name == "--account" || name == "--scenario-file" ||
                           name == "--scenario" ||
                           std::any_of(std::begin(kNumeric), std::end(kNumeric),
                                       [&](const Numeric& n) { return name == n.name; });
        if (!known) {
            error = "unknown option: " + name;
            return false;
        }
        if (i + 1 >= args.size()) {
            error = "missing value for " + name;
            return false;
        }
        // Moves past the value, which is taken as it stands even if it begins with "--".
        const std::string& value = args[++i];
        if (name == "--ready-file") {
            if (value.empty()) {
                error = "empty value for --ready-file";
                return false;
            }
            out.readyFile = value;
            continue;
        }
        if (name == "--scenario-file") {
            if (value.empty()) {
                error = "empty value for --scenario-file";
                return false;
            }
            out.options.scenarioFile = value;
            continue;
        }
        if (name == "--scenario") {
            // The limit counts bytes, so a name in UTF-8 may hold fewer characters.
            if (value.empty() || value.size() > 64) {
                error = "--scenario needs a name of 1 to 64 bytes";
                return false;
            }
            out.options.scenarioName = value;
            continue;
        }
        if (name == "--account") {
            if (value.empty() || value.size() > 16) {
                error = "--account needs 1 to 16 bytes";
                return false;
            }
            out.options.account = value;
            continue;
        }
        for (const Numeric& n : kNumeric) {
            if (name != n.name) continue;
            long v = 0;
            if (!ParseNumber(value, n.min, n.max, v)) {
                error = "bad value for " + name + ": " + value + " (" + std::to_string(n.min) + " to " +
                        std::to_string(n.max) + ")";
                return false;
            }
            // Seconds become milliseconds here; the largest, 86400, gives 86400000 and fits an
            // int. The last branch takes every name not listed before it, so a new entry in
            // kNumeric needs its own branch or it would set maxConnections.
            if (name == "--http-port") out.options.httpPort = static_cast<uint16_t>(v);
            else if (name == "--login-port") out.options.loginPort = static_cast<uint16_t>(v);
            else if (name == "--game-port") out.options.gamePort = static_cast<uint16_t>(v);
            else if (name == "--deadline-s") out.options.deadlineS = static_cast<int>(v);
            else if (name == "--map-change-s") out.options.mapChangeMs = static_cast<int>(v) * 1000;
            else if (name == "--drop-after-s") out.options.dropAfterMs = static_cast<int>(v) * 1000;
            else if (name == "--kick-after-s") out.options.kickAfterMs = static_cast<int>(v) * 1000;
            else if (name == "--push-config-s") out.options.pushConfigMs = static_cast<int>(v) * 1000;
            else out.options.maxConnections = static_cast<int>(v);
        }
    }
    return true;
}

}  // namespace demopeer
