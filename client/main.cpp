// Qel2: the game client. The launcher starts it with its command line
// (gateway host, port, resolution index, options, resource root [, JSON]).
#include "app/ZREntry.h"
#include "core/ZRText.h"
#include "os/CommandLine.h"

int main(int argc, char** argv) {
    return ZRProgramEntry(Utf8ToWide(JoinCommandLine(argc, argv)));
}
