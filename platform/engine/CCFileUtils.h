#pragma once
// File access for the engine and the game: resource lookup through ordered
// search paths, whole-file reads, atomic writes and folder operations.
//
// Resource names may use '\\' and any letter case (they come from data files
// written on a case-insensitive system). fullPathForFilename normalises '\\'
// to '/', then for each search path in order tries the exact name and, when
// that fails, a case-insensitive match of every path component (ASCII letters
// folded) against cached directory listings. When a folder holds several
// names that match case-insensitively, the exact one wins, else the smallest
// in byte order. A cached listing is reused while the folder's modification
// time is unchanged (and older than a second when it was read); found names are
// cached until purgeCachedEntries() or a write, removal or rename through FileUtils.
//
// All members are thread-safe (loader threads read files).
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/CCData.h"
#include "engine/CCValue.h"

namespace cocos2d {

class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    virtual ~FileUtils();

    // --- search paths -------------------------------------------------------
    // Relative search paths are taken under the default resource root; every
    // path ends with '/'. The default resource root is searched after the
    // explicit search paths unless it is one of them.
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    // The resolved search paths in lookup order (default resource root included).
    virtual const std::vector<std::string>& getSearchPaths() const;
    virtual const std::vector<std::string>& getOriginalSearchPaths() const;
    // front = true puts the path before all earlier ones.
    virtual void addSearchPath(const std::string& path, bool front = false);
    virtual void setDefaultResourceRootPath(const std::string& path);
    virtual const std::string& getDefaultResourceRootPath() const;

    // Every search path is tried with each resolution folder in order
    // ("" = the search path itself; it is tried last when not listed).
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    virtual void addSearchResolutionsOrder(const std::string& order, bool front = false);
    virtual const std::vector<std::string>& getSearchResolutionsOrder() const;

    // Names found in the dictionary are replaced by their text value before
    // any lookup. The file form reads a plist whose "metadata" holds
    // "version" 1 and whose "filenames" map is the dictionary.
    virtual void setFilenameLookupDictionary(const ValueMap& filenameLookupDict);
    virtual void loadFilenameLookupDictionaryFromFile(const std::string& filename);
    virtual std::string getNewFilename(const std::string& filename) const;
    // filename when absolute, else the folder of relativeFile followed by it.
    virtual std::string fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile) const;
    // The name as fopen wants it here: unchanged.
    virtual std::string getSuitableFOpen(const std::string& filenameUtf8) const;

    // --- lookup --------------------------------------------------------------
    // Full path of an existing regular file, "" when not found. Absolute names
    // are returned (case-corrected) when they exist.
    virtual std::string fullPathForFilename(const std::string& filename) const;
    virtual void purgeCachedEntries();
    virtual bool isAbsolutePath(const std::string& path) const;
    // Relative names are looked up through the search paths.
    virtual bool isFileExist(const std::string& filename) const;
    virtual bool isDirectoryExist(const std::string& dirPath) const;
    // -1 when the file is missing.
    virtual int64_t getFileSize(const std::string& filepath) const;
    // ".png" for "a/b/C.PNG"; "" without an extension.
    virtual std::string getFileExtension(const std::string& filePath) const;

    // --- reading -------------------------------------------------------------
    // Null Data when the file is missing, unreadable or empty.
    virtual Data getDataFromFile(const std::string& filename) const;
    // "" when the file is missing or unreadable.
    virtual std::string getStringFromFile(const std::string& filename) const;

    // --- writing (full paths) -------------------------------------------------
    // Atomic: the bytes go to a temporary file in the same folder that is then
    // renamed over the target; on any failure the temporary file is removed,
    // an existing target keeps its old content and false is returned.
    virtual bool writeStringToFile(const std::string& dataStr, const std::string& fullPath) const;
    virtual bool writeDataToFile(const Data& data, const std::string& fullPath) const;
    // Same, with the file mode of the result (e.g. 0600 for private files).
    bool writeBytesToFile(const unsigned char* bytes, size_t size, const std::string& fullPath,
                          unsigned int mode) const;

    // --- property lists (XML plist: dict, array, key, string, integer, real,
    // true, false; date and data read as strings) --------------------------
    // The root <dict> (or <array>) of the file or bytes; empty when missing,
    // too large (64 MiB), nested deeper than 64 containers or not a plist of
    // that kind (one log line). Integers outside 32 bits read as reals.
    virtual ValueMap getValueMapFromFile(const std::string& filename) const;
    virtual ValueMap getValueMapFromData(const char* filedata, int filesize) const;
    virtual ValueVector getValueVectorFromFile(const std::string& filename) const;
    // Writes the value as a plist (map keys in byte order, values of kind none
    // left out) through writeStringToFile; false when nested deeper than 64
    // containers or when the write fails. A string's text ends at its first
    // zero byte (XML holds none).
    virtual bool writeToFile(const ValueMap& dict, const std::string& fullPath) const;
    virtual bool writeValueMapToFile(const ValueMap& dict, const std::string& fullPath) const;
    virtual bool writeValueVectorToFile(const ValueVector& vecData, const std::string& fullPath) const;

    // True when the folder exists or was made (missing parents included).
    virtual bool createDirectory(const std::string& dirPath) const;
    virtual bool removeFile(const std::string& filepath) const;
    // Removes the folder and everything in it.
    virtual bool removeDirectory(const std::string& dirPath) const;
    // Renames dirPath/oldname to dirPath/name (replacing an existing file).
    virtual bool renameFile(const std::string& dirPath, const std::string& oldname, const std::string& name) const;
    virtual bool renameFile(const std::string& oldfullpath, const std::string& newfullpath) const;

    // Full paths of the entries of a folder (folders end with '/'), sorted.
    virtual std::vector<std::string> listFiles(const std::string& dirPath) const;
    // Appends the full paths of every entry below the folder (folders end with '/').
    virtual void listFilesRecursively(const std::string& dirPath, std::vector<std::string>* files) const;

    // --- asynchronous forms -----------------------------------------------------
    // The operation runs on the AsyncTaskPool's IO worker; the callback, when
    // set, gets the result on the main thread. destroyInstance waits for a
    // running operation.
    void isFileExist(const std::string& filename, std::function<void(bool)> callback) const;
    void isDirectoryExist(const std::string& dirPath, std::function<void(bool)> callback) const;
    void getFileSize(const std::string& filepath, std::function<void(int64_t)> callback) const;
    void getStringFromFile(const std::string& filename, std::function<void(std::string)> callback) const;
    void createDirectory(const std::string& dirPath, std::function<void(bool)> callback) const;
    void removeDirectory(const std::string& dirPath, std::function<void(bool)> callback) const;
    void removeFile(const std::string& filepath, std::function<void(bool)> callback) const;
    void renameFile(const std::string& dirPath, const std::string& oldname, const std::string& name,
                    std::function<void(bool)> callback) const;
    void renameFile(const std::string& oldfullpath, const std::string& newfullpath,
                    std::function<void(bool)> callback) const;
    void writeStringToFile(std::string dataStr, const std::string& fullPath, std::function<void(bool)> callback) const;
    void writeValueMapToFile(ValueMap dict, const std::string& fullPath, std::function<void(bool)> callback) const;
    void writeValueVectorToFile(ValueVector vecData, const std::string& fullPath,
                                std::function<void(bool)> callback) const;
    void listFilesAsync(const std::string& dirPath, std::function<void(std::vector<std::string>)> callback) const;
    void listFilesRecursivelyAsync(const std::string& dirPath,
                                   std::function<void(std::vector<std::string>)> callback) const;

    // --- what scripts may touch ----------------------------------------------------
    // Scripts may come from the resource server, so while a script call runs
    // (scriptCallRunning) the engine holds every file it opens to one rule,
    // checked in resolve on the full path a name resolves to, after the lookup
    // dictionary, the search paths, the case-insensitive fallback and the links:
    // reads only under the default resource root, the search paths and the
    // writable folder (and, for the font loader, the engine's own fixed
    // files, allowEngineFile), never the client's private files
    // (scriptPrivateFiles);
    // writes, removals, renames and new folders only inside the writable folder.
    // A name holding NUL or a ".." component, a relative path to write, and a
    // path whose links lead out are refused with one log line; a refused read
    // answers as a missing file. Checked against the roots as they are at the
    // call, which scripts cannot widen (scriptMayUseRoot), and a lookup
    // dictionary set during a script call keeps only plain relative keys that
    // lead to names inside them (scriptLookupInside).
    //
    // True on the script engine's thread while script code runs there, and in
    // an operation a script call started elsewhere (ScriptConfinement).
    bool scriptCallRunning() const;
    // Holds the rule on this thread for its lifetime (when `active`): an
    // operation a script call queued for a worker.
    class ScriptConfinement {
    public:
        explicit ScriptConfinement(bool active);
        ~ScriptConfinement();
        ScriptConfinement(const ScriptConfinement&) = delete;
        ScriptConfinement& operator=(const ScriptConfinement&) = delete;

    private:
        bool _active;
    };
    // A name handed to an object for a later load (at a layout, a draw, a
    // list item made on a later frame, a click): the object notes at the
    // hand-over whether a script call was running, and the later load runs
    // under the rule when one was, as if inside that call.
    class ScriptOrigin {
    public:
        // The name is handed over now.
        void note() { _fromScript = FileUtils::getInstance()->scriptCallRunning(); }
        bool fromScript() const { return _fromScript; }
        // Held around the later load.
        ScriptConfinement confine() const { return ScriptConfinement(_fromScript); }

    private:
        bool _fromScript = false;
    };
    // A file the engine picked itself (the system font, the client's font):
    // during a script call it is opened wherever it lies, but only by the
    // font loader (under EngineFileRead), never read as bytes by a script.
    void allowEngineFile(const std::string& fullPath);
    // Held by the font loader around its lookup and read of a font file.
    class EngineFileRead {
    public:
        EngineFileRead();
        ~EngineFileRead();
        EngineFileRead(const EngineFileRead&) = delete;
        EngineFileRead& operator=(const EngineFileRead&) = delete;
    };
    // Files inside the folders that scripts may neither read nor change: the
    // client's private files (the settings store, which holds the remembered
    // login, UserDefault::getStoreFiles, and the log, which names the account
    // a login answers, getLogFiles), and every file either used or defaulted
    // to earlier in this process (keepScriptPrivateFile). One list; the code
    // that owns such a file reads and writes it under PrivateFileAccess.
    std::vector<std::string> scriptPrivateFiles() const;
    // Keeps a file among the scripts' private files for the rest of the
    // process: a file its owner moved away from (another log file, a store in
    // a writable folder left behind) still holds what the owner kept there.
    static void keepScriptPrivateFile(const std::string& fullPath);
    // Lifts the private part of the rule on this thread for its lifetime
    // (the rest of the rule still holds): the owner's own access to its
    // private files, and to the store's keys kept from scripts
    // (UserDefault::keepKeysFromScripts), made during a script call.
    class PrivateFileAccess {
    public:
        PrivateFileAccess();
        ~PrivateFileAccess();
        static bool active();
        PrivateFileAccess(const PrivateFileAccess&) = delete;
        PrivateFileAccess& operator=(const PrivateFileAccess&) = delete;
    };
    // A full path a script may change.
    bool scriptMayWrite(const std::string& fullPath) const;
    // A folder a script wants as writable path (inside the writable folder) or
    // as root or search path (under the readable roots).
    bool scriptMayUseRoot(const std::string& path, bool asWritable) const;
    bool scriptMayUseRoots(const std::vector<std::string>& paths) const;
    // A resolution folder: relative, without "..".
    bool scriptMayUseOrder(const std::string& order) const;
    bool scriptMayUseOrders(const std::vector<std::string>& orders) const;

    // --- writable folder ------------------------------------------------------
    // Always ends with '/'. Defaults to the working folder. Setting it also
    // makes "<writable path>Qel2.log" the default log file.
    virtual std::string getWritablePath() const;
    virtual void setWritablePath(const std::string& writablePath);

    // Whether a failed lookup is logged ("fullPathForFilename: No file found at ...").
    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify() const;

protected:
    FileUtils();

private:
    struct DirEntry {
        std::string name;
        bool isDir = false;
        bool isFile = false;
    };
    struct Listing {
        int64_t mtimeNs = 0;
        uint64_t inode = 0;
        bool stable = false;  // listed well after the folder's last change
        std::unordered_map<std::string, std::vector<DirEntry>> byLowerName;  // sorted by name
    };

    std::string renamedLocked(const std::string& filename) const;
    std::string resolve(const std::string& filename, bool wantDirectory) const;
    void rebuildSearchPathsLocked();
    // With walkBase (a script call), nothing outside the script folders is
    // looked at: an absolute name's case-insensitive walk starts at the root
    // holding it (*walkBase; none when empty), and resolution folders that
    // climb out are skipped.
    std::string findLocked(const std::string& normalized, bool wantDirectory, const std::string* walkBase) const;
    std::string caseInsensitiveWalkLocked(const std::string& base, const std::string& relative,
                                          bool wantDirectory) const;
    const Listing* listingLocked(const std::string& dir) const;
    void forgetCachedPaths() const;
    bool writeAtomic(const unsigned char* bytes, size_t size, const std::string& fullPath, int mode) const;

    bool scriptPathInside(const std::string& path, const std::vector<std::string>& roots, bool allowRootItself) const;
    // One of scriptPrivateFiles, unless PrivateFileAccess holds on this thread.
    bool scriptPrivateFile(const std::string& path) const;
    std::vector<std::string> scriptReadRoots() const;
    // The rule on a resolved path to read (see above); logs `name` when refused.
    bool scriptMayOpen(const std::string& fullPath, const std::string& name) const;
    // The rule on a name before anything is looked up for it: a relative name
    // without "..", or an absolute one inside a root (as configured or with
    // its links resolved) or naming an engine file, tested on the text alone.
    // *walkBase gets the root an absolute name lies in ("" for an engine file
    // or a relative name). Logs as scriptMayOpen when refused.
    // Engine files count only under EngineFileRead.
    bool scriptMayProbe(const std::string& name, std::string* walkBase) const;
    void scriptRefusedRead(const std::string& name) const;
    // Holds a ".." component.
    static bool pathClimbs(const std::string& path);
    // During a script call, the rule on a path to change; true otherwise.
    bool scriptMayChange(const std::string& fullPath) const;
    // The entries of a script's dictionary whose key is a plain relative name
    // and whose text value names a file inside the readable roots; each other
    // entry is dropped with a log line.
    ValueMap scriptLookupInside(const ValueMap& dict) const;

    mutable std::mutex _mutex;
    std::vector<std::string> _searchResolutionsOrder{""};
    ValueMap _filenameLookupDict;
    std::vector<std::string> _originalSearchPaths;
    std::vector<std::string> _searchPathArray;
    std::string _defaultResRootPath;
    std::string _writablePath;
    std::vector<std::string> _engineFiles;  // full paths as given and canonical (allowEngineFile)
    bool _popupNotify = true;
    mutable std::unordered_map<std::string, std::string> _fullPathCache;     // name -> full path (files)
    mutable std::unordered_map<std::string, std::string> _fullDirPathCache;  // name -> full path (folders)
    mutable std::unordered_map<std::string, Listing> _listingCache;          // folder (ends with '/') -> listing
};

}  // namespace cocos2d
