#pragma once
// What the role selection needs of the logic hub, which sits above the scenes:
// the game-table loader with its shared state, abort flag and error text, the
// per-player start and random role names. The hub implements it and installs
// itself while it lives.
#include <atomic>
#include <cstdint>
#include <string>

class ZRGameEntryHost {
public:
    static constexpr int32_t kLoaderRunning = 1;
    static constexpr int32_t kLoaderDone = 2;

    virtual ~ZRGameEntryHost() = default;

    // 1 while the loader thread runs, 2 after it; published with release order,
    // so the error text written before 2 is seen by an acquire read of 2.
    virtual std::atomic<int32_t>& LoaderState() = 0;
    // Asks the loader to stop between tables.
    virtual std::atomic<bool>& LoaderAbort() = 0;
    // Written by the loader thread before the state becomes 2; read only while
    // the state is not 1.
    virtual std::string& LoaderError() = 0;
    // Reads the game tables into objects of the hub's own, aside from the ones
    // in use (loader thread); empty text on success.
    virtual std::string LoadGameTables() = 0;
    // Main thread, before a load of the game tables begins (the loader thread
    // starts, a reload runs): copies what the load reads of records the main
    // thread writes meanwhile (scripts write the Setup.json record), so the
    // loader reads only its own copies.
    virtual void PrepareGameTableLoad() = 0;
    // Main thread, once the state is 2: puts every table the last load built
    // in place, in one step. False when no finished load waited.
    virtual bool InstallLoadedTables() = 0;
    // Reloads the per-player and per-server options and files (main thread).
    virtual void LoadConfigEnterGame() = 0;
    virtual std::string RandomRoleName(int32_t sex) = 0;
    // The server's speed settings (values A, B and mode M, and whether they are
    // valid), kept by the hub for the actor timing and echoed in the time sync.
    struct ServerSpeed {
        bool valid = false;
        int32_t a = 0;
        int32_t b = 0;
        int32_t mode = 0;
    };
    virtual ServerSpeed GetServerSpeed() = 0;
    virtual void SetServerSpeed(const ServerSpeed& speed) = 0;
    // Both amulet checks of the hub (the server configuration's switch).
    virtual void SetAmuletChecks(bool on) = 0;
    // The resource server's pushed reload, once its connection went idle: the
    // pending flag is cleared and the tables ("*") or the one named file are
    // loaded again; the result text is kept by the hub.
    virtual void ReloadPendingTables() = 0;
    // The file the next reload waits for ("*": the whole set).
    virtual void SetPendingFile(const std::string& name) = 0;

    static ZRGameEntryHost* Installed();
    // The engine asks the second resource connection for the whole
    // configuration set, and the reload that follows its downloads reads
    // every game table ("*").
    static void DownloadWholeConfigSet();
    // Installs a host (null: none) and returns the one installed before.
    static ZRGameEntryHost* Install(ZRGameEntryHost* host);
    // Sets the abort flag and waits until the loader state has left 1, so a
    // loader thread never outlives what it reads.
    static void AbortAndWait(ZRGameEntryHost& host, int pollMs);
    // Whether the host's last load, once ended, left tables out (it failed or
    // was stopped): the whole set is due again. Only while the state is not 1.
    static bool LoadLeftTablesOut(ZRGameEntryHost& host);
    // The role selection's entry: a load that left tables out is redone. The
    // gateway link's finished mark, set when that loader started, is taken
    // back, so the next frame that finds the link idle starts the loader again
    // (with no resource server nothing else moves the link).
    static void RedoIncompleteLoad();
    // Whether the installed host's loader thread runs. Its acquire read of the
    // state hands over what the loader built once it says 2.
    static bool LoaderRunning();
    // Main thread, once in every frame of the scenes the loader runs under: the
    // frame's one read of the loader state. When the loader has ended, its
    // tables are installed and a failure's error text is kept to be shown
    // (TakeUnshownLoaderError). True while the loader still runs: the frame's
    // later steps go by this value, never by a second read, or a loader ending
    // between them would let a step run before its tables are in place.
    static bool SettleLoader();
    // True once for a loader error no start has shown (a start shows the error
    // itself and calls LoaderErrorShown): the frame that installs a loader's
    // tables never shows an error a start showed before it.
    static bool TakeUnshownLoaderError();
    static void LoaderErrorShown();
    // A new loader starts: the last one's error is forgotten.
    static void ForgetLoaderError();
    // Main thread, no loader running: a reload read the whole set on the main
    // thread. It counts as the last load: its error (empty when every table
    // was read) replaces the loader's and, when not empty, waits to be shown.
    static void WholeSetRead(ZRGameEntryHost& host, const std::string& error);
};
