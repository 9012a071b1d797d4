// FileUtils: resolution folders, the file-name lookup dictionary, the
// asynchronous forms (on the task pool's IO worker) and the confinement of
// script file operations.
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <utility>

#include "engine/CCAsyncTaskPool.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCScriptSupport.h"
#include "engine/CCUserDefault.h"

namespace fs = std::filesystem;

namespace cocos2d {
namespace {

// Takes a copy and turns every backslash into '/', so the checks that follow need to know one
// separator: "a\..\b" becomes "a/../b" and its ".." is then seen.
std::string ScriptFilesSlashed(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// A ".." component could climb out of any root after the check.
bool ScriptFilesHasDotDot(const std::string& path) {
    // Walks the components between slashes and compares whole components. In "a/../b" the second
    // one spans 2 to 4 and equals "..", so the answer is true; "a..b" and "..." pass. Backslashes
    // are not separators here, so the path has to be slashed first.
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end - start == 2 && path.compare(start, 2, "..") == 0) return true;
        // For a path ending in '/', start lands on size(), an empty last component is looked at,
        // and the next step goes past the end and stops the loop.
        start = end + 1;
    }
    return false;
}

// Links of the existing part resolved; "" when that fails.
std::string ScriptFilesCanonical(const std::string& path) {
    std::error_code ec;
    // weakly_canonical resolves links in the leading part that exists and keeps the rest as text,
    // so a file that is yet to be created can still be judged by the folder it would land in.
    const fs::path p = fs::weakly_canonical(fs::path(path), ec);
    if (ec) return "";
    // Trailing slashes go so that "/a/b/" and "/a/b" compare equal as strings; a lone "/" is kept.
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// Runs op on the IO worker and hands its result to the callback (main thread).
// An operation a script call queued stays under the scripts' rule there.
template <typename Result>
void ScriptFilesRunAsync(const FileUtils* files, std::function<Result()> op, std::function<void(Result)> callback) {
    // Shared by the two closures: the worker fills it in, the completion closure moves it out
    // afterwards.
    auto result = std::make_shared<Result>();
    AsyncTaskPool::TaskCallBack done;
    // With a null callback done stays empty, yet op is still queued and runs; its result is
    // dropped.
    if (callback) done = [result, callback = std::move(callback)](void*) { callback(std::move(*result)); };
    // Asked on the calling thread, because the confinement counter is thread_local and the worker
    // would read its own.
    const bool confined = files->scriptCallRunning();
    AsyncTaskPool::getInstance()->enqueue(AsyncTaskPool::TaskType::TASK_IO, std::move(done), nullptr,
                                          [result, op = std::move(op), confined]() {
                                              // Raises the worker's counter for the length of op,
                                              // or does nothing when the task was not queued by a
                                              // script call.
                                              FileUtils::ScriptConfinement scope(confined);
                                              *result = op();
                                          });
}

// Depth counters rather than flags, so guards can nest, and one per thread, so a guard on the IO
// worker says nothing about the main thread.
thread_local int t_scriptConfinement = 0;
thread_local int t_privateFileAccess = 0;
thread_local int t_engineFileRead = 0;

}  // namespace

// --- resolution folders and the lookup dictionary ----------------------------------

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder) {
    // Held for the whole rebuild, so code taking the same lock sees neither a half-built list nor
    // old cache entries beside the new order.
    std::lock_guard<std::mutex> lock(_mutex);
    _searchResolutionsOrder.clear();
    bool plain = false;
    for (std::string order : searchResolutionsOrder) {
        order = ScriptFilesSlashed(order);
        // A folder gets its closing slash so it can be put straight in front of a name: "hd"
        // becomes "hd/". The empty string stays empty and stands for the search path itself.
        if (!order.empty() && order.back() != '/') order += '/';
        if (order.empty()) plain = true;
        // Compared after the slash is added, so "hd" and "hd/" count as one folder; the first
        // place given wins.
        if (std::find(_searchResolutionsOrder.begin(), _searchResolutionsOrder.end(), order) ==
            _searchResolutionsOrder.end())
            _searchResolutionsOrder.push_back(order);
    }
    // Without the empty entry, files lying directly in a search path would no longer be tried.
    // {"x/", "hd"} ends up as {"x/", "hd/", ""}.
    if (!plain) _searchResolutionsOrder.push_back("");
    // Both caches hold answers worked out with the previous order.
    _fullPathCache.clear();
    _fullDirPathCache.clear();
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front) {
    std::vector<std::string> orders;
    {
        // Copies the list and lets go of the lock before calling setSearchResolutionsOrder, which
        // takes the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(_mutex);
        orders = _searchResolutionsOrder;
    }
    // Adding a folder that is already listed moves it to the front when front is true. Otherwise
    // its earlier place stands, since the first duplicate is kept. The back insertion needs a
    // non-empty list for end() - 1; setSearchResolutionsOrder leaves at least "" in it.
    if (front)
        orders.insert(orders.begin(), order);
    else
        orders.insert(orders.end() - 1, order);  // before the plain search path
    setSearchResolutionsOrder(orders);
}

const std::vector<std::string>& FileUtils::getSearchResolutionsOrder() const { return _searchResolutionsOrder; }

void FileUtils::setFilenameLookupDictionary(const ValueMap& filenameLookupDict) {
    // Filtered before the lock is taken: scriptLookupInside asks scriptReadRoots, which locks
    // _mutex itself. Outside a script call the dictionary is taken over unfiltered.
    ValueMap dict = scriptCallRunning() ? scriptLookupInside(filenameLookupDict) : filenameLookupDict;
    std::lock_guard<std::mutex> lock(_mutex);
    _filenameLookupDict = std::move(dict);
    // A cached path may have been reached through a rename that no longer holds.
    _fullPathCache.clear();
    _fullDirPathCache.clear();
}

void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename) {
    const std::string full = fullPathForFilename(filename);
    // This and the later early returns leave the present dictionary in force.
    if (full.empty()) return;
    const ValueMap dict = getValueMapFromFile(full);
    if (dict.empty()) return;
    const auto meta = dict.find("metadata");
    // A file with no metadata or no version entry counts as version 0 and is refused below like
    // any version other than 1.
    const int version = meta != dict.end() && meta->second.asValueMap().count("version") != 0
                            ? meta->second.asValueMap().at("version").asInt()
                            : 0;
    if (version != 1) {
        log("loadFilenameLookupDictionaryFromFile: %s has version %d, not 1", full.c_str(), version);
        return;
    }
    const auto names = dict.find("filenames");
    // A version 1 file without "filenames" clears the dictionary instead of keeping the old one.
    setFilenameLookupDictionary(names != dict.end() ? names->second.asValueMap() : ValueMap());
}

std::string FileUtils::getNewFilename(const std::string& filename) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return renamedLocked(filename);
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile) const {
    if (isAbsolutePath(filename)) return filename;
    const size_t slash = relativeFile.rfind('/');
    // Keeps the folder part of relativeFile including its slash and appends the renamed name:
    // "c.png" beside "/d/e/f.plist" gives "/d/e/c.png", beside "f.plist" just "c.png". Nothing is
    // looked up on disk.
    return (slash == std::string::npos ? std::string() : relativeFile.substr(0, slash + 1)) + getNewFilename(filename);
}

std::string FileUtils::getSuitableFOpen(const std::string& filenameUtf8) const { return filenameUtf8; }

// --- asynchronous forms ------------------------------------------------------------

void FileUtils::isFileExist(const std::string& filename, std::function<void(bool)> callback) const {
    // The pattern of the asynchronous forms: the arguments are captured by value because the call
    // returns before the worker runs, and the call without a callback picks the synchronous
    // overload. The instance is captured as a plain pointer, so it has to outlive the queued task.
    ScriptFilesRunAsync<bool>(this, [this, filename] { return isFileExist(filename); }, std::move(callback));
}

void FileUtils::isDirectoryExist(const std::string& dirPath, std::function<void(bool)> callback) const {
    ScriptFilesRunAsync<bool>(this, [this, dirPath] { return isDirectoryExist(dirPath); }, std::move(callback));
}

void FileUtils::getFileSize(const std::string& filepath, std::function<void(int64_t)> callback) const {
    ScriptFilesRunAsync<int64_t>(this, [this, filepath] { return getFileSize(filepath); }, std::move(callback));
}

void FileUtils::getStringFromFile(const std::string& filename, std::function<void(std::string)> callback) const {
    ScriptFilesRunAsync<std::string>(this, [this, filename] { return getStringFromFile(filename); }, std::move(callback));
}

void FileUtils::createDirectory(const std::string& dirPath, std::function<void(bool)> callback) const {
    ScriptFilesRunAsync<bool>(this, [this, dirPath] { return createDirectory(dirPath); }, std::move(callback));
}

void FileUtils::removeDirectory(const std::string& dirPath, std::function<void(bool)> callback) const {
    ScriptFilesRunAsync<bool>(this, [this, dirPath] { return removeDirectory(dirPath); }, std::move(callback));
}

void FileUtils::removeFile(const std::string& filepath, std::function<void(bool)> callback) const {
    ScriptFilesRunAsync<bool>(this, [this, filepath] { return removeFile(filepath); }, std::move(callback));
}

void FileUtils::renameFile(const std::string& dirPath, const std::string& oldname, const std::string& name,
                           std::function<void(bool)> callback) const {
    ScriptFilesRunAsync<bool>(this, [this, dirPath, oldname, name] { return renameFile(dirPath, oldname, name); },
                              std::move(callback));
}

void FileUtils::renameFile(const std::string& oldfullpath, const std::string& newfullpath,
                           std::function<void(bool)> callback) const {
    ScriptFilesRunAsync<bool>(this, [this, oldfullpath, newfullpath] { return renameFile(oldfullpath, newfullpath); },
                              std::move(callback));
}

void FileUtils::writeStringToFile(std::string dataStr, const std::string& fullPath,
                                  std::function<void(bool)> callback) const {
    // The text is moved into the closure, so the worker has its own data and the caller may drop
    // or change its string at once.
    ScriptFilesRunAsync<bool>(this, [this, data = std::move(dataStr), fullPath] { return writeStringToFile(data, fullPath); },
                              std::move(callback));
}

void FileUtils::writeValueMapToFile(ValueMap dict, const std::string& fullPath,
                                    std::function<void(bool)> callback) const {
    ScriptFilesRunAsync<bool>(this, [this, dict = std::move(dict), fullPath] { return writeValueMapToFile(dict, fullPath); },
                              std::move(callback));
}

void FileUtils::writeValueVectorToFile(ValueVector vecData, const std::string& fullPath,
                                       std::function<void(bool)> callback) const {
    ScriptFilesRunAsync<bool>(this, 
        [this, vec = std::move(vecData), fullPath] { return writeValueVectorToFile(vec, fullPath); },
        std::move(callback));
}

void FileUtils::listFilesAsync(const std::string& dirPath,
                               std::function<void(std::vector<std::string>)> callback) const {
    ScriptFilesRunAsync<std::vector<std::string>>(this, [this, dirPath] { return listFiles(dirPath); },
                                                  std::move(callback));
}

void FileUtils::listFilesRecursivelyAsync(const std::string& dirPath,
                                          std::function<void(std::vector<std::string>)> callback) const {
    ScriptFilesRunAsync<std::vector<std::string>>(this, 
        [this, dirPath] {
            // listFilesRecursively appends to a vector it is given, so the closure starts from an
            // empty one and returns it as the result.
            std::vector<std::string> files;
            listFilesRecursively(dirPath, &files);
            return files;
        },
        std::move(callback));
}

// --- confinement of script file operations ------------------------------------------

std::vector<std::string> FileUtils::scriptReadRoots() const {
    // The folders a script may read from, copied out so that callers can resolve links on disk
    // without holding the lock.
    std::vector<std::string> roots{getWritablePath()};
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_defaultResRootPath.empty()) roots.push_back(_defaultResRootPath);
    roots.insert(roots.end(), _searchPathArray.begin(), _searchPathArray.end());
    return roots;
}

bool FileUtils::scriptPathInside(const std::string& path, const std::vector<std::string>& roots,
                                 bool allowRootItself) const {
    const std::string canonical = ScriptFilesCanonical(path);
    // A path that cannot be resolved is treated as outside.
    if (canonical.empty()) return false;
    for (const std::string& root : roots) {
        const std::string r = ScriptFilesCanonical(root);
        if (r.empty()) continue;
        // The root itself counts as inside when the caller wants it to: reads may name the folder,
        // changes may not.
        if (canonical == r) {
            if (allowRootItself) return true;
            continue;
        }
        // The character after the prefix has to be a slash, otherwise "/data/res2/a" would pass
        // for a file in "/data/res". The root "/" already ends in its slash and needs its own
        // case.
        if (canonical.size() > r.size() && canonical.compare(0, r.size(), r) == 0 &&
            (r == "/" || canonical[r.size()] == '/'))
            return true;
    }
    return false;
}

namespace {
// A link whose target does not exist is no name inside a folder: writing
// through it creates the file wherever it points.
bool ScriptFilesDanglingLink(const std::string& path) {
    std::error_code ec;
    const fs::path p(path);
    // is_symlink looks at the link itself while exists follows it. weakly_canonical takes such a
    // link for a name that is not there yet, so scriptPathInside alone would judge it by the place
    // of the link and not of its target.
    return fs::is_symlink(p, ec) && !fs::exists(p, ec);
}
}  // namespace

namespace {
// One list for the whole process with its own mutex, apart from any FileUtils instance, so the
// entries outlast destroyInstance. Files are added and not taken out again.
struct KeptPrivateFiles {
    std::mutex mutex;
    std::vector<std::string> files;
};

KeptPrivateFiles& keptPrivateFiles() {
    // Never destroyed: the log keeps its files from static destructors too.
    static KeptPrivateFiles* kept = new KeptPrivateFiles;
    return *kept;
}
}  // namespace

void FileUtils::keepScriptPrivateFile(const std::string& fullPath) {
    if (fullPath.empty()) return;
    KeptPrivateFiles& kept = keptPrivateFiles();
    std::lock_guard<std::mutex> lock(kept.mutex);
    // Duplicates are found by exact text; different spellings of one file are matched later, when
    // scriptPrivateFile resolves both sides.
    if (std::find(kept.files.begin(), kept.files.end(), fullPath) == kept.files.end()) kept.files.push_back(fullPath);
}

std::vector<std::string> FileUtils::scriptPrivateFiles() const {
    // Joins three sources: the UserDefault store files, the log files and those registered by
    // keepScriptPrivateFile.
    std::vector<std::string> files = UserDefault::getStoreFiles();
    const std::vector<std::string> logs = getLogFiles();
    files.insert(files.end(), logs.begin(), logs.end());
    KeptPrivateFiles& kept = keptPrivateFiles();
    // Locked after the first two lists are gathered, so neither of those calls runs with this
    // mutex held.
    std::lock_guard<std::mutex> lock(kept.mutex);
    for (const std::string& file : kept.files)
        if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    return files;
}

// While one of these objects lives, scriptPrivateFile answers false on this thread, so the
// client's own code can reach its private files even inside a script call.
FileUtils::PrivateFileAccess::PrivateFileAccess() { ++t_privateFileAccess; }

FileUtils::PrivateFileAccess::~PrivateFileAccess() { --t_privateFileAccess; }

bool FileUtils::PrivateFileAccess::active() { return t_privateFileAccess > 0; }

bool FileUtils::scriptPrivateFile(const std::string& path) const {
    if (t_privateFileAccess > 0) return false;
    // Both sides are resolved before comparing, so a link to a private file or a "./" in its path
    // is recognised as that file.
    const std::string canonical = ScriptFilesCanonical(path);
    if (canonical.empty()) return false;
    for (const std::string& file : scriptPrivateFiles())
        if (ScriptFilesCanonical(file) == canonical) return true;
    return false;
}

bool FileUtils::scriptMayWrite(const std::string& fullPath) const {
    const std::string path = ScriptFilesSlashed(fullPath);
    // The tests on the text come first and short-circuit, so the disk is looked at for an absolute
    // path without NUL or ".." and for no other. The writable folder itself is refused, since it
    // must not be removed or renamed as a whole.
    const bool ok = !path.empty() && path.find('\0') == std::string::npos && !ScriptFilesHasDotDot(path) &&
                    isAbsolutePath(path) && !ScriptFilesDanglingLink(path) &&
                    scriptPathInside(path, {getWritablePath()}, false);
    if (!ok) {
        log("FileUtils: a script may not change %s (outside the writable folder)", path.c_str());
        return false;
    }
    // Renamed, removed or replaced, the client's private file would be
    // readable under another name or lost.
    if (scriptPrivateFile(path)) {
        log("FileUtils: a script may not change %s (kept by the client)", path.c_str());
        return false;
    }
    return true;
}

bool FileUtils::scriptCallRunning() const {
    // True under a ScriptConfinement guard on this thread or while the script engine reports a
    // call; the guard is what carries the rule over to the IO worker.
    return t_scriptConfinement > 0 || ScriptEngineManager::getInstance()->isCalledFromScript();
}

// The flag is stored so that constructor and destructor stay balanced; with false the object has
// no effect, which lets ScriptFilesRunAsync create one unconditionally.
FileUtils::ScriptConfinement::ScriptConfinement(bool active) : _active(active) {
    if (_active) ++t_scriptConfinement;
}

FileUtils::ScriptConfinement::~ScriptConfinement() {
    if (_active) --t_scriptConfinement;
}

void FileUtils::allowEngineFile(const std::string& fullPath) {
    const std::string canonical = ScriptFilesCanonical(fullPath);
    // A path that cannot be resolved is not added at all.
    if (canonical.empty()) return;
    // The name as given too: a script call's lookup of it is judged on the
    // text before anything is looked at (scriptMayProbe).
    const std::string given = ScriptFilesSlashed(fullPath);
    std::lock_guard<std::mutex> lock(_mutex);
    // scriptMayOpen looks for the resolved form, scriptMayProbe for the given one. Being listed is
    // not enough for a script call: both also require an EngineFileRead on the thread.
    for (const std::string& path : {canonical, given})
        if (std::find(_engineFiles.begin(), _engineFiles.end(), path) == _engineFiles.end())
            _engineFiles.push_back(path);
}

FileUtils::EngineFileRead::EngineFileRead() { ++t_engineFileRead; }

FileUtils::EngineFileRead::~EngineFileRead() { --t_engineFileRead; }

bool FileUtils::pathClimbs(const std::string& path) { return ScriptFilesHasDotDot(ScriptFilesSlashed(path)); }

void FileUtils::scriptRefusedRead(const std::string& name) const {
    log("FileUtils: a script may not read %s (outside the resource folders)", ScriptFilesSlashed(name).c_str());
}

bool FileUtils::scriptMayOpen(const std::string& fullPath, const std::string& name) const {
    // Takes the path a lookup arrived at and the name that was asked for. The name is tested for
    // ".." even when the resolved path lies inside, and a root folder itself may be opened.
    bool ok = !ScriptFilesHasDotDot(name) && scriptPathInside(fullPath, scriptReadRoots(), true);
    // The second chance for files registered by allowEngineFile, open just while an EngineFileRead
    // lives on this thread.
    if (!ok && !ScriptFilesHasDotDot(name) && t_engineFileRead > 0) {
        const std::string canonical = ScriptFilesCanonical(fullPath);
        std::lock_guard<std::mutex> lock(_mutex);
        ok = !canonical.empty() && std::find(_engineFiles.begin(), _engineFiles.end(), canonical) != _engineFiles.end();
    }
    if (!ok) {
        scriptRefusedRead(name);
        return false;
    }
    // Comes after both ways in, so a private file stays closed even when it lies in a read root or
    // is on the engine list.
    if (scriptPrivateFile(fullPath)) {
        log("FileUtils: a script may not read %s (kept by the client)", ScriptFilesSlashed(name).c_str());
        return false;
    }
    return true;
}

bool FileUtils::scriptMayProbe(const std::string& name, std::string* walkBase) const {
    // Stays empty for a refused name, a relative name and an engine file; otherwise it receives
    // the root the name lies under.
    walkBase->clear();
    const std::string n = ScriptFilesSlashed(name);
    // A relative name without ".." is accepted at once, as it is looked up below the search paths.
    bool ok = !n.empty() && !ScriptFilesHasDotDot(n);
    if (ok && isAbsolutePath(n)) {
        // The roots are the client's own folders: resolving their links looks
        // at nothing a script chose.
        ok = false;
        for (const std::string& root : scriptReadRoots()) {
            // Each root is tried as written and with its links resolved, because the name is
            // compared as text and may use either form.
            for (std::string r : {ScriptFilesSlashed(root), ScriptFilesCanonical(root)}) {
                if (r.empty()) continue;
                if (r.back() != '/') r += '/';
                // The root folder itself is inside (a lookup of it as a folder).
                if ((n.size() >= r.size() && n.compare(0, r.size(), r) == 0) || n + "/" == r) {
                    ok = true;
                    // The longest match wins: with roots "/w/" and "/w/res/", the name
                    // "/w/res/a.txt" gives "/w/res/".
                    if (r.size() > walkBase->size()) *walkBase = r;
                }
            }
        }
        if (!ok && t_engineFileRead > 0) {
            std::lock_guard<std::mutex> lock(_mutex);
            ok = std::find(_engineFiles.begin(), _engineFiles.end(), n) != _engineFiles.end();
        }
    }
    if (!ok) scriptRefusedRead(name);
    return ok;
}

bool FileUtils::scriptMayChange(const std::string& fullPath) const {
    // Outside a script call the write rules do not apply.
    return !scriptCallRunning() || scriptMayWrite(fullPath);
}

ValueMap FileUtils::scriptLookupInside(const ValueMap& dict) const {
    const std::vector<std::string> roots = scriptReadRoots();
    // A key is a name a reader asks for, and readers build further names from
    // it (a package's files from its own name): a plain relative name only.
    auto plainKey = [this](const std::string& key) {
        const std::string k = ScriptFilesSlashed(key);
        return !k.empty() && k.find('\0') == std::string::npos && !ScriptFilesHasDotDot(k) && !isAbsolutePath(k);
    };
    // A relative value resolves through the search paths, which are roots.
    auto insideValue = [&](const std::string& name) {
        // An absolute value has to lie below a root; the root folder itself is refused as a
        // target.
        return name.find('\0') == std::string::npos && !ScriptFilesHasDotDot(name) &&
               (!isAbsolutePath(name) || scriptPathInside(name, roots, false));
    };
    ValueMap kept;
    for (const auto& [key, value] : dict) {
        // An entry whose value is no string renames nothing, so its key alone decides whether it
        // is kept.
        const bool renames = value.getType() == Value::Type::STRING;
        const std::string name = renames ? ScriptFilesSlashed(value.asString()) : std::string();
        if (plainKey(key) && (!renames || insideValue(name))) {
            kept.emplace(key, value);
            continue;
        }
        // Only the entry that leads out goes: the others rename as asked.
        log("FileUtils: a script may not rename %s to %s (outside the resource folders)",
            ScriptFilesSlashed(key).c_str(), name.c_str());
    }
    return kept;
}

bool FileUtils::scriptMayUseRoot(const std::string& path, bool asWritable) const {
    std::string p = ScriptFilesSlashed(path);
    bool ok = !p.empty() && p.find('\0') == std::string::npos && !ScriptFilesHasDotDot(p);
    // A relative search path is completed with the default root before it is judged, while a
    // relative writable folder is refused.
    if (ok && !isAbsolutePath(p)) {
        if (asWritable) {
            ok = false;
        } else {
            std::lock_guard<std::mutex> lock(_mutex);
            p = _defaultResRootPath + p;
        }
    }
    // A new writable folder is measured against the current one, so a script can narrow it step by
    // step but not widen it again. Search paths may lie in any folder that is already readable.
    if (ok) ok = asWritable ? scriptPathInside(p, {getWritablePath()}, true) : scriptPathInside(p, scriptReadRoots(), true);
    if (!ok) log("FileUtils: a script may not widen the file roots with %s", path.c_str());
    return ok;
}

bool FileUtils::scriptMayUseRoots(const std::vector<std::string>& paths) const {
    // Stops at the first refused path, so just that one is logged; an empty list is accepted.
    return std::all_of(paths.begin(), paths.end(), [this](const std::string& p) { return scriptMayUseRoot(p, false); });
}

bool FileUtils::scriptMayUseOrder(const std::string& order) const {
    const std::string o = ScriptFilesSlashed(order);
    // The empty order passes, as it means the search path itself; a folder name has to be relative
    // because it is joined to a search path.
    const bool ok = o.find('\0') == std::string::npos && !ScriptFilesHasDotDot(o) && !isAbsolutePath(o);
    if (!ok) log("FileUtils: a script may not use the resolution folder %s", o.c_str());
    return ok;
}

bool FileUtils::scriptMayUseOrders(const std::vector<std::string>& orders) const {
    return std::all_of(orders.begin(), orders.end(), [this](const std::string& o) { return scriptMayUseOrder(o); });
}

}  // namespace cocos2d
