/*
 * Passes the joined command line to InstallerMain and returns its result.
 */
#include "installer/Installer.h"

int main(int argc, char** argv) {
    return zrl::InstallerMain(zrl::JoinCommandLine(argc, argv), zrl::DefaultInstallerEnv());
}
