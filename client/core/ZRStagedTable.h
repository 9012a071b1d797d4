#pragma once
// A game table read on the game-table loader's thread into objects of its own.
// The thread only builds it; `install` puts it in place on the main thread, so
// nothing the main thread reads is written off it. `ok` says whether the table
// loaded (the loader's error text is made from it on the thread).
#include <functional>
#include <utility>

struct StagedTable {
    bool ok = false;
    std::function<void()> install;

    StagedTable() = default;
    StagedTable(bool loaded, std::function<void()> put) : ok(loaded), install(std::move(put)) {}

    // Puts the table in place at once (main thread) and says whether it loaded.
    bool Install() {
        if (install) install();
        install = nullptr;
        return ok;
    }
};
