/*
 * Passes the arguments to UpdaterMain, which ends the process itself.
 */
#include "updater/Updater.h"

int main(int argc, char** argv) {
    return zrl::UpdaterMain(argc, argv);
}
