/*
 * Turns the names used by the engine and its scripts into real paths, and reads, writes and lists
 * files. Readers go through resolve(), which renames by the lookup dictionary, applies the rules
 * for scripts and searches the folders, ignoring case where the exact name fails. Writers take the
 * path as given, without a search, after asking scriptMayChange. Methods ending in Locked need
 * _mutex held by the caller. Operations that change the disk drop the cached paths afterwards,
 * while folder listings are checked against the folder's modification time.
 */
#include "engine/CCFileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/CCAsyncTaskPool.h"
#include "engine/CCLog.h"
#include "engine/CCQuietLookups.h"
#include "engine/CCUserDefault.h"

namespace fs = std::filesystem;

namespace cocos2d {
namespace {

FileUtils* s_sharedFileUtils = nullptr;
// Guards the pointer to the instance; the state inside the instance has a mutex of its own.
std::mutex s_instanceMutex;

std::string normalizeSeparators(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Changes the letters A to Z and leaves other bytes alone, so UTF-8 names stay intact and the
// result does not depend on the locale.
std::string asciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Follows links, so a link counts as what it points to. Something that is neither a folder nor a
// regular file, such as a socket, gives false either way.
bool statIs(const std::string& path, bool wantDirectory) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    return wantDirectory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

// A plain search: g++ 12 (-O3) takes string::find's memchr bound here for an
// unbounded size and warns falsely (-Wstringop-overread).
bool hasNul(const std::string& s) { return std::find(s.begin(), s.end(), '\0') != s.end(); }

// Uses the wall clock because the result is compared with modification times of files.
int64_t nowRealtimeNs() {
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// A folder changed within this window may change again without its
// modification time moving (coarse file-system clocks): do not trust a
// listing taken that soon.
constexpr int64_t kListingSettleNs = 1'000'000'000;

// A write may take fewer bytes than asked, so the loop goes on with the rest. With size 0 the
// pointer is not touched, so it may be null.
bool writeAll(int fd, const unsigned char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            // Interrupted by a signal before anything was written: the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    if (s_sharedFileUtils == nullptr) s_sharedFileUtils = new FileUtils();
    return s_sharedFileUtils;
}

void FileUtils::destroyInstance() {
    // An asynchronous operation may still hold the instance.
    AsyncTaskPool::getInstance()->stopTasks(AsyncTaskPool::TaskType::TASK_IO);
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

FileUtils::FileUtils() = default;
FileUtils::~FileUtils() = default;

// --- search paths ---------------------------------------------------------------

void FileUtils::rebuildSearchPathsLocked() {
    _searchPathArray.clear();
    bool rootListed = false;
    for (const std::string& original : _originalSearchPaths) {
        std::string path = normalizeSeparators(original);
        // With the root /game/ the path res becomes /game/res/.
        if (!isAbsolutePath(path)) path = _defaultResRootPath + path;
        path = withTrailingSlash(path);
        if (path.empty()) continue;
        // A root that the caller listed keeps its place in the order; otherwise it is added last,
        // as the fallback.
        if (path == _defaultResRootPath) rootListed = true;
        _searchPathArray.push_back(path);
    }
    if (!rootListed && !_defaultResRootPath.empty()) _searchPathArray.push_back(_defaultResRootPath);
    // Cached answers depend on the folders and their order. The listings do not, so they stay.
    _fullPathCache.clear();
    _fullDirPathCache.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
    std::lock_guard<std::mutex> lock(_mutex);
    _originalSearchPaths = searchPaths;
    rebuildSearchPathsLocked();
}

const std::vector<std::string>& FileUtils::getSearchPaths() const { return _searchPathArray; }

const std::vector<std::string>& FileUtils::getOriginalSearchPaths() const { return _originalSearchPaths; }

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (front)
        _originalSearchPaths.insert(_originalSearchPaths.begin(), path);
    else
        _originalSearchPaths.push_back(path);
    rebuildSearchPathsLocked();
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    // The slash at the end is needed because names are appended directly and because the root is
    // compared as text with the finished search paths.
    _defaultResRootPath = withTrailingSlash(normalizeSeparators(path));
    rebuildSearchPathsLocked();
}

const std::string& FileUtils::getDefaultResourceRootPath() const { return _defaultResRootPath; }

// --- lookup ---------------------------------------------------------------------

const FileUtils::Listing* FileUtils::listingLocked(const std::string& dir) const {
    struct stat st;
    // A folder that is gone also loses its listing, so a new one of the same name is read afresh.
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        _listingCache.erase(dir);
        return nullptr;
    }
    const int64_t mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    auto it = _listingCache.find(dir);
    // A listing is used again only if it was old enough when taken and the folder has the same
    // time and inode. The inode catches another folder moved into this place.
    if (it != _listingCache.end() && it->second.stable && it->second.mtimeNs == mtimeNs &&
        it->second.inode == static_cast<uint64_t>(st.st_ino))
        return &it->second;

    Listing listing;
    listing.mtimeNs = mtimeNs;
    listing.inode = static_cast<uint64_t>(st.st_ino);
    // A folder changed 0.4 seconds ago gets an unstable listing, used for this call and read again
    // on the next. One changed 3 seconds ago can be reused. A time in the future gives a negative
    // age and counts as unstable.
    listing.stable = nowRealtimeNs() - mtimeNs > kListingSettleNs;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) {
        _listingCache.erase(dir);
        return nullptr;
    }
    while (struct dirent* e = ::readdir(d)) {
        const char* name = e->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        DirEntry entry;
        entry.name = name;
        if (e->d_type == DT_DIR) {
            entry.isDir = true;
        } else if (e->d_type == DT_REG) {
            entry.isFile = true;
        } else {
            // Links and file systems without types: ask for the target.
            struct stat est;
            // If the target cannot be reached, as with a dangling link, both flags stay false and
            // the walk will not choose the entry. The folder name must end in a slash here.
            if (::stat((dir + entry.name).c_str(), &est) == 0) {
                entry.isDir = S_ISDIR(est.st_mode);
                entry.isFile = S_ISREG(est.st_mode);
            }
        }
        listing.byLowerName[asciiLower(entry.name)].push_back(std::move(entry));
    }
    ::closedir(d);
    // Names that differ only in case are sorted, so the choice among them does not depend on the
    // order in which the file system returns them.
    for (auto& [lower, entries] : listing.byLowerName)
        std::sort(entries.begin(), entries.end(),
                  [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    auto& slot = _listingCache[dir];
    slot = std::move(listing);
    // Points into the cache, so it is good only while the lock is held and this folder is not
    // listed anew.
    return &slot;
}

// Follows the relative path folder by folder, matching names without regard to case, and returns
// the spelling found on disk. The base must end in a slash. The answer is empty when a step has no
// match of the right kind.
std::string FileUtils::caseInsensitiveWalkLocked(const std::string& base, const std::string& relative,
                                                 bool wantDirectory) const {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        std::string part = relative.substr(start, end - start);
        // Empty parts and single dots are dropped, so a//./b gives a and b.
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = end + 1;
    }
    if (parts.empty()) return "";

    std::string current = base;
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        // Every part but the last must be a folder; the last one must be what the caller wants.
        const bool needDir = !last || wantDirectory;
        if (parts[i] == "..") {
            current += "../";
            // A path that ends by going up can only name a folder.
            if (last) return statIs(current, true) && wantDirectory ? current : "";
            continue;
        }
        const Listing* listing = listingLocked(current);
        if (listing == nullptr) return "";
        auto it = listing->byLowerName.find(asciiLower(parts[i]));
        if (it == listing->byLowerName.end()) return "";
        const DirEntry* chosen = nullptr;
        for (const DirEntry& e : it->second) {
            // An entry of the wrong kind is passed over, so a file named Img does not hide a
            // folder named img.
            if (needDir ? !e.isDir : !e.isFile) continue;
            // The exact spelling wins; without it the first entry in sorted order is taken.
            if (e.name == parts[i]) {
                chosen = &e;
                break;
            }
            if (chosen == nullptr) chosen = &e;
        }
        if (chosen == nullptr) return "";
        current += chosen->name;
        // The last part gets no slash here; findLocked adds it for a folder.
        if (!last) current += '/';
    }
    return current;
}

// Looks in the cache, then for the exact path, then without regard to case. The walkBase is null
// for calls outside a script; inside one it is the folder below which an absolute name may be
// walked.
std::string FileUtils::findLocked(const std::string& normalized, bool wantDirectory, const std::string* walkBase) const {
    if (normalized.empty()) return "";
    auto& cache = wantDirectory ? _fullDirPathCache : _fullPathCache;
    auto hit = cache.find(normalized);
    if (hit != cache.end()) {
        // A cached answer is checked on disk each time. If the file has gone, the entry is dropped
        // and the search starts over, which may find the name in another folder.
        if (statIs(hit->second, wantDirectory)) return hit->second;
        cache.erase(hit);
    }

    std::string found;
    if (isAbsolutePath(normalized)) {
        if (statIs(normalized, wantDirectory))
            found = normalized;
        else if (walkBase == nullptr)
            found = caseInsensitiveWalkLocked("/", normalized.substr(1), wantDirectory);
        else if (!walkBase->empty() && walkBase->size() <= normalized.size())
            found = caseInsensitiveWalkLocked(*walkBase, normalized.substr(walkBase->size()), wantDirectory);
    } else {
        // Each search folder is tried with each resolution folder, both exactly and without regard
        // to case, before the next one. A match that differs in case in an earlier folder
        // therefore beats an exact one in a later folder.
        for (const std::string& searchPath : _searchPathArray) {
            for (const std::string& order : _searchResolutionsOrder) {
                // A folder of the client's own that climbs out is not looked
                // in for a script.
                if (walkBase != nullptr && pathClimbs(order)) continue;
                std::string candidate = searchPath + order + normalized;
                if (statIs(candidate, wantDirectory)) {
                    found = std::move(candidate);
                    break;
                }
                // The resolution folder is passed as part of the relative path, so its spelling
                // may differ in case too.
                found = caseInsensitiveWalkLocked(searchPath, order + normalized, wantDirectory);
                if (!found.empty()) break;
            }
            if (!found.empty()) break;
        }
    }
    // Misses are not cached, so a file that appears later is found without clearing anything.
    if (!found.empty()) {
        if (wantDirectory) found = withTrailingSlash(found);
        cache[normalized] = found;
    }
    return found;
}

std::string FileUtils::renamedLocked(const std::string& filename) const {
    // Only a relative name is renamed. A full path is what a resolution
    // answers; renaming it again would make a reader open another file than
    // the one its caller found and checked.
    if (isAbsolutePath(filename)) return filename;
    const auto renamed = _filenameLookupDict.find(filename);
    // The name is looked up as written, before backslashes are turned, and renamed once, not in a
    // chain. An entry that is not a string is ignored.
    if (renamed == _filenameLookupDict.end() || renamed->second.getType() != Value::Type::STRING) return filename;
    return renamed->second.asString();
}

std::string FileUtils::resolve(const std::string& filename, bool wantDirectory) const {
    // A NUL would silently cut the name short.
    if (hasNul(filename)) return "";
    // Every reader resolves here, so the scripts' rule is checked here, on the
    // path found after every renaming: the name a script passed may lead
    // anywhere (the lookup dictionary, a name taken from inside a file).
    // Before that, a name that would be looked for outside the folders is
    // refused without looking (no stat, no folder listing), so the answer and
    // the log line are the same whether or not such a file exists.
    const bool confined = scriptCallRunning();
    std::string name;
    {
        // The lock covers the renaming and later the search, but not the script checks between and
        // after them: the mutex is not recursive, and a check that called a locking method here
        // would block for good.
        std::lock_guard<std::mutex> lock(_mutex);
        name = normalizeSeparators(renamedLocked(filename));
    }
    // The dictionary may have brought in a new name, so the test is repeated on the result.
    if (hasNul(name)) return "";
    std::string walkBase;
    if (confined && !scriptMayProbe(name, &walkBase)) return "";
    std::string found;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        found = findLocked(name, wantDirectory, confined ? &walkBase : nullptr);
    }
    if (!confined || found.empty()) return found;
    // This also judges answers from the cache, which calls outside a script fill as well.
    return scriptMayOpen(found, name) ? found : std::string();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    std::string full = resolve(filename, false);
    // The line is logged only if notices are on and the current thread holds no QuietLookups. An
    // empty name returns earlier, without a line.
    if (full.empty() && isPopupNotify() && !QuietLookups::active())
        log("fullPathForFilename: No file found at %s. Possible missing file.", filename.c_str());
    return full;
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(_mutex);
    _fullPathCache.clear();
    _fullDirPathCache.clear();
    _listingCache.clear();
}

// Keeps the folder listings, unlike purgeCachedEntries, because listingLocked checks those itself
// before using them.
void FileUtils::forgetCachedPaths() const {
    std::lock_guard<std::mutex> lock(_mutex);
    _fullPathCache.clear();
    _fullDirPathCache.clear();
}

bool FileUtils::isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

bool FileUtils::isFileExist(const std::string& filename) const { return !resolve(filename, false).empty(); }

bool FileUtils::isDirectoryExist(const std::string& dirPath) const { return !resolve(dirPath, true).empty(); }

// The result is -1 when the file is not found or cannot be examined, so an empty file, with size
// 0, can be told apart.
int64_t FileUtils::getFileSize(const std::string& filepath) const {
    const std::string full = resolve(filepath, false);
    if (full.empty()) return -1;
    struct stat st;
    if (::stat(full.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

std::string FileUtils::getFileExtension(const std::string& filePath) const {
    const std::string path = normalizeSeparators(filePath);
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot in a folder name does not count: a.b/pic has no extension, while a.b/Pic.PNG gives
    // .png, with the dot and in lower case.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return asciiLower(path.substr(dot));
}

// --- reading --------------------------------------------------------------------

Data FileUtils::getDataFromFile(const std::string& filename) const {
    Data data;
    const std::string full = fullPathForFilename(filename);
    if (full.empty()) return data;
    const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return data;
    struct stat st;
    // Asks the open descriptor, not the path, so the check applies to the very file that will be
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return data;
    }
    // The size is a hint only: the file may change while it is read.
    size_t capacity = static_cast<size_t>(st.st_size) + 1;
    // The capacity is one byte more than the reported size. A file of 100 bytes gets 101, so the
    // read that finds the end still has room and the buffer need not grow.
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    size_t used = 0;
    bool ok = buffer != nullptr;
    while (ok) {
        if (used == capacity) {
            const size_t grown = capacity * 2;
            // A failed realloc leaves the old block allocated, so buffer keeps its value until the
            // free below.
            auto* bigger = static_cast<unsigned char*>(std::realloc(buffer, grown));
            if (bigger == nullptr) {
                ok = false;
                break;
            }
            buffer = bigger;
            capacity = grown;
        }
        const ssize_t n = ::read(fd, buffer + used, capacity - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    // An empty file and a failed read both give empty data; the caller cannot tell them apart.
    if (!ok || used == 0) {
        std::free(buffer);
        return data;
    }
    // The data takes over the malloc block without copying, so it is not freed here.
    data.fastSet(buffer, static_cast<ssize_t>(used));
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    const Data data = getDataFromFile(filename);
    if (data.isNull()) return std::string();
    // The length is passed along, so zero bytes inside the file are kept.
    return std::string(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

// --- writing --------------------------------------------------------------------

bool FileUtils::writeAtomic(const unsigned char* bytes, size_t size, const std::string& fullPath, int mode) const {
    // The new content goes to a temporary file in the same folder, which is then renamed over the
    // target. Other readers see either the old file or the complete new one, and a failure before
    // the rename leaves the old one as it was.
    const std::string path = normalizeSeparators(fullPath);
    if (path.empty() || path.back() == '/' || hasNul(path) || !scriptMayChange(path)) return false;
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);

    // Without an explicit mode a replaced file keeps its permissions.
    if (mode < 0) {
        struct stat st;
        // For a file that does not exist yet the mode stays -1, and the new file gets the usual
        // 0666 less the umask.
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = static_cast<int>(st.st_mode & 07777);
    }

    static std::atomic<unsigned> s_counter{0};
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The process id and a counter keep writers in other processes and threads apart: save.dat
        // may be written first as .save.dat.tmp.1234.0.
        tmp = dir + "." + base + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(s_counter++);
        // O_EXCL refuses a name already in use, and the loop then tries the next number. When a
        // final mode is known the file starts as 0600, so nobody else can open it before fchmod
        // sets that mode.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode >= 0 ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        log("FileUtils: cannot create a file in %s: %s", dir.empty() ? "." : dir.c_str(), std::strerror(errno));
        return false;
    }
    int err = 0;
    // The order matters: content and permissions must reach the disk before the rename, or a crash
    // could leave the final name on an incomplete file.
    if (!writeAll(fd, bytes, size) || (mode >= 0 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) ||
        ::fsync(fd) != 0)
        err = errno;
    // The descriptor is closed whatever happened before, and the first error is the one kept for
    // the log.
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        log("FileUtils: cannot write %s: %s", path.c_str(), std::strerror(err));
        return false;
    }
    // Make the rename itself durable.
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so a folder that cannot be opened does not turn the
    // result into a failure.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    forgetCachedPaths();
    return true;
}

bool FileUtils::writeBytesToFile(const unsigned char* bytes, size_t size, const std::string& fullPath,
                                 unsigned int mode) const {
    // The mask keeps the value from being negative, so a mode given here is applied exactly, even
    // over an existing file.
    return writeAtomic(bytes, size, fullPath, static_cast<int>(mode & 07777));
}

bool FileUtils::writeStringToFile(const std::string& dataStr, const std::string& fullPath) const {
    return writeAtomic(reinterpret_cast<const unsigned char*>(dataStr.data()), dataStr.size(), fullPath, -1);
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) const {
    // Null data writes an empty file.
    return writeAtomic(data.getBytes(), data.isNull() ? 0 : static_cast<size_t>(data.getSize()), fullPath, -1);
}

bool FileUtils::createDirectory(const std::string& dirPath) const {
    const std::string path = normalizeSeparators(dirPath);
    if (path.empty() || hasNul(path) || !scriptMayChange(path)) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    forgetCachedPaths();
    // The answer comes from the state on disk, so a folder that already existed counts as success.
    return statIs(path, true);
}

bool FileUtils::removeFile(const std::string& filepath) const {
    const std::string path = normalizeSeparators(filepath);
    struct stat st;
    // lstat looks at the link itself, so a link to a folder is not taken for a folder and the link
    // alone is removed.
    if (path.empty() || hasNul(path) || !scriptMayChange(path) || ::lstat(path.c_str(), &st) != 0 ||
        S_ISDIR(st.st_mode))
        return false;
    const bool ok = ::unlink(path.c_str()) == 0;
    forgetCachedPaths();
    return ok;
}

bool FileUtils::removeDirectory(const std::string& dirPath) const {
    const std::string path = normalizeSeparators(dirPath);
    struct stat st;
    if (path.empty() || hasNul(path) || !scriptMayChange(path) || ::lstat(path.c_str(), &st) != 0 ||
        !S_ISDIR(st.st_mode))
        return false;
    std::error_code ec;
    // Removes the folder with its contents. Links inside it are removed, not followed.
    fs::remove_all(path, ec);
    // Paths are forgotten after a failure too, since part of the tree may already be gone.
    forgetCachedPaths();
    return !ec;
}

bool FileUtils::renameFile(const std::string& dirPath, const std::string& oldname, const std::string& name) const {
    const std::string dir = withTrailingSlash(normalizeSeparators(dirPath));
    return renameFile(dir + oldname, dir + name);
}

bool FileUtils::renameFile(const std::string& oldfullpath, const std::string& newfullpath) const {
    const std::string from = normalizeSeparators(oldfullpath);
    const std::string to = normalizeSeparators(newfullpath);
    if (from.empty() || to.empty() || hasNul(from) || hasNul(to) || !scriptMayChange(from) || !scriptMayChange(to))
        return false;
    // An existing file at the new path is replaced.
    const bool ok = ::rename(from.c_str(), to.c_str()) == 0;
    if (!ok) log("FileUtils: cannot rename %s to %s: %s", from.c_str(), to.c_str(), std::strerror(errno));
    forgetCachedPaths();
    return ok;
}

std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) const {
    std::vector<std::string> files;
    const std::string dir = resolve(dirPath, true);
    if (dir.empty()) return files;
    std::error_code ec;
    // An error ends the loop, and what was read until then is still returned.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // The resolved folder ends in a slash, so names can be appended directly.
        std::string path = dir + it->path().filename().string();
        std::error_code typeEc;
        if (it->is_directory(typeEc)) path += '/';
        files.push_back(std::move(path));
    }
    std::sort(files.begin(), files.end());
    return files;
}

void FileUtils::listFilesRecursively(const std::string& dirPath, std::vector<std::string>* files) const {
    if (files == nullptr) return;
    const std::string dir = resolve(dirPath, true);
    if (dir.empty()) return;
    std::vector<std::string> found;
    std::error_code ec;
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string path = it->path().string();
        std::error_code typeEc;
        // Linked folders are listed but not entered (no loops).
        if (it->is_directory(typeEc)) path += '/';
        found.push_back(std::move(path));
    }
    // The new paths are sorted among themselves and appended; what the caller already had in the
    // list stays in front, untouched.
    std::sort(found.begin(), found.end());
    files->insert(files->end(), found.begin(), found.end());
}

// --- writable folder ------------------------------------------------------------

std::string FileUtils::getWritablePath() const {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_writablePath.empty()) return _writablePath;
    }
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    // Without a folder set, the current directory is used, or ./ if that cannot be determined.
    return ec ? std::string("./") : withTrailingSlash(cwd.string());
}

void FileUtils::setWritablePath(const std::string& writablePath) {
    const std::string path = withTrailingSlash(normalizeSeparators(writablePath));
    // The store in the folder left behind (read, or the default a later load
    // would have read) stays private after the move.
    UserDefault::keepStoreFiles();
    {
        // The lock is held for the assignment alone, not during the calls before and after it.
        std::lock_guard<std::mutex> lock(_mutex);
        _writablePath = path;
    }
    // A script moving the folder does not move the log: lines written where a
    // later session no longer lists them private would be readable then.
    if (!scriptCallRunning()) setDefaultLogDirectory(path);
}

void FileUtils::setPopupNotify(bool notify) {
    std::lock_guard<std::mutex> lock(_mutex);
    _popupNotify = notify;
}

bool FileUtils::isPopupNotify() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _popupNotify;
}

namespace {
// A count and not a flag, so guards may be nested: lookups stay quiet until the outermost guard is
// gone. Being per thread, it does not silence other threads.
thread_local int t_quietLookups = 0;
}  // namespace

QuietLookups::QuietLookups() { ++t_quietLookups; }

QuietLookups::~QuietLookups() { --t_quietLookups; }

bool QuietLookups::active() { return t_quietLookups > 0; }

}  // namespace cocos2d
