/*
 * Scans the resource folders, picks a reader for each library file and keeps the readers in one
 * table that image reads look up by key. RDInit empties the table, sets the root, loads the
 * passwords and only then opens files, because keys are cut from the root and a package needs its
 * password at opening. Pointers returned by RDOpenFile and RDFindFile stay valid until that entry
 * is replaced or RDCloseAll runs.
 */
#include "res/archive/RDManager.h"

#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "core/ZRText.h"
#include "res/archive/RDHelpers.h"
#include "res/archive/RDPak.h"
#include "res/archive/RDWil.h"
#include "res/archive/RDWzl.h"

namespace {

// Both maps use the same lowered key relative to the root, so a package's password is found by its
// archive key. RDInit stores root with a trailing '/', so cutting it off a path leaves no leading
// slash.
struct ManagerState {
    std::u16string root;
    std::unordered_map<std::u16string, std::unique_ptr<RDFile>> archives;
    std::unordered_map<std::u16string, std::string> passwords;
    std::string defaultPassword = "tulpawesk";
};

ManagerState& State() {
    static ManagerState state;
    return state;
}

void NormalizeKey(std::u16string& key) {
    RDNormalizePath(key, false);
    RDToLower(key);
}

}  // namespace

// Only later opens use the new value; a package that already failed stays failed until it is
// opened again.
void RDSetDefaultPassword(const std::string& password) { State().defaultPassword = password; }
const std::string& RDGetDefaultPassword() { return State().defaultPassword; }

void RDCloseAll() {
    ManagerState& s = State();
    s.root.clear();
    s.archives.clear();
}

bool RDInit(const std::u16string& root, const std::vector<std::u16string>& extraFolders,
            std::vector<std::u16string>& outKeys, const std::u16string& passwordFile, std::u16string& outError) {
    outError.clear();
    // Closing comes before the root check, so a call with a bad root also leaves the table empty.
    RDCloseAll();
    if (!RDPathExists(root)) {
        outError = RDFormatWide1(u"无法访问资源包目录：{}", root);
        return false;
    }
    ManagerState& s = State();
    s.root = root;
    RDNormalizePath(s.root, true);
    // The result is ignored: without a password file the scan goes on, and only the message stays
    // in outError.
    RDLoadPasswordFile(passwordFile, outError);

    std::vector<std::u16string> folders{s.root + u"data/"};
    for (const auto& extra : extraFolders) folders.push_back(s.root + extra);
    for (const auto& folder : folders) {
        std::vector<std::u16string> files;
        std::vector<std::u16string> extensions{u"wil", u"wzl", u"pak"};
        try {
            // When this throws, the files found so far are dropped with the local list. A missing
            // folder does not throw and just adds nothing.
            RDListFiles(folder, files, extensions);
        } catch (const std::exception&) {
            // An unlistable folder adds nothing; say which one.
            outError = RDFormatWide1(u"无法访问资源包目录：{}", folder);
            continue;
        }
        for (auto& file : files) {
            RDNormalizePath(file, false);
            RDOpenFile(file, false, std::u16string(), std::u16string());
        }
    }
    outKeys.clear();
    for (const auto& [key, reader] : s.archives) outKeys.push_back(key);
    // Success may still come with a message in outError, such as a password file that could not be
    // read.
    if (!s.archives.empty()) return true;
    if (outError.empty()) outError = u"似乎没有加载到任何资源包文件";
    return false;
}

RDFile* RDOpenFile(const std::u16string& path, bool replace, const std::u16string& password,
                   const std::u16string& keyArg) {
    ManagerState& s = State();
    std::u16string key;
    if (!keyArg.empty()) {
        key = keyArg;
    } else {
        // Only paths under the root have a relative key.
        if (s.root.empty() || path.size() < s.root.size() || path.compare(0, s.root.size(), s.root) != 0)
            return nullptr;
        // The prefix test above respects case and lowering comes after it: with root "/res/",
        // "/res/data/A.wil" gives "data/A.wil" and then "data/a.wil".
        key = path.substr(s.root.size());
    }
    RDToLower(key);
    if (key.empty()) return nullptr;

    auto found = s.archives.find(key);
    if (found != s.archives.end()) {
        if (!replace) return nullptr;
        // The old reader is deleted before the new file is probed, so if no probe accepts that
        // file the key ends up unregistered.
        s.archives.erase(found);
    }
    // The extension comes from the key and not from the path, so the extension of an explicit key
    // is what the probes see.
    const std::u16string extension = RDGetExtension(key);
    std::unique_ptr<RDFile> reader;
    uint8_t kind = 0;
    if (RDProbeWzl(extension, path)) {
        reader = std::make_unique<RDWzl>();
        reader->Open(path, std::string());
    } else if (RDProbeWil(extension, path)) {
        reader = std::make_unique<RDWil>();
        reader->Open(path, std::string());
    } else if (RDProbePak(extension, path, kind)) {
        std::string pass;
        // The caller's password comes first, then the password-file entry for this key, then the
        // default.
        if (!password.empty()) {
            pass = WideToGbk(password);
        } else if (auto it = s.passwords.find(key); it != s.passwords.end()) {
            pass = it->second;
        } else {
            pass = s.defaultPassword;
        }
        reader = std::make_unique<RDPak>(kind);
        reader->Open(path, pass);
    } else {
        return nullptr;
    }
    reader->m_strKey = key;
    // The pointer is taken before the move empties reader. A reader whose Open failed is
    // registered as well, and its m_nState tells why.
    RDFile* raw = reader.get();
    s.archives[key] = std::move(reader);
    return raw;
}

bool RDLoadPasswordFile(const std::u16string& path, std::u16string& outError) {
    std::string text;
    if (path.empty() || !RDReadFileToString(RDNativePath(path), text)) {
        outError = RDFormatWide1(u"无法加载密码文件：{}", path);
        return false;
    }
    ManagerState& s = State();
    std::u16string root = s.root;
    RDToLower(root);
    std::vector<std::string> lines, pieces;
    RDSplitLines(text, lines);
    for (const auto& line : lines) {
        if (RDSplit(line, "|", pieces) < 2) continue;
        // The file is GBK text; its paths become UTF-16 before any test.
        const std::u16string named = GbkToWide(pieces[0]);
        // Separators are normalised before the existence test: a backslash is no
        // separator on this platform.
        std::u16string archive = named;
        RDNormalizePath(archive, false);
        if (archive.empty() || !RDPathExists(archive)) {
            outError = RDFormatWide1(u"密码文件中资源包《{}》无法访问", named.empty() ? Utf8ToWide(pieces[0]) : named);
            continue;
        }
        // Lowering waits until after the existence test, which needs the real spelling on a
        // case-sensitive file system.
        RDToLower(archive);
        if (root.empty() || archive.size() < root.size() || archive.compare(0, root.size(), root) != 0) continue;
        std::u16string key = archive.substr(root.size());
        if (key.empty()) continue;
        // The password keeps the raw bytes of the file, while one passed to RDOpenFile is
        // converted to GBK. A repeated key takes the later line.
        s.passwords[key] = pieces[1];
    }
    return true;
}

RDFile* RDFindFile(const std::u16string& keyArg) {
    std::u16string key = keyArg;
    NormalizeKey(key);
    auto& archives = State().archives;
    auto it = archives.find(key);
    return it == archives.end() ? nullptr : it->second.get();
}

bool RDReadImage(const std::u16string& key, int32_t index, std::vector<uint8_t>& out) {
    // The cast makes one test cover both ends: -1 becomes 4294967295 and is refused as too large.
    if (static_cast<uint32_t>(index) > RD_MAX_IMAGE_INDEX) return false;
    RDFile* reader = RDFindFile(key);
    return reader && reader->ReadEntry(index, out);
}
