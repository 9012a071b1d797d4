// Pack set-up and the lookups that go to local files.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/ZRCompress.h"
#include "core/ZRLog.h"
#include "core/ZRMessageBox.h"
#include "core/ZRStringHelper.h"
#include "core/ZRText.h"
#include "engine/CCFileUtils.h"
#include "net/ZRCloudTcp.h"
#include "os/OpenFileLimit.h"
#include "res/ZRRes.h"
#include "res/archive/RDDecodeImage.h"
#include "res/archive/RDManager.h"
#include "settings/ZRSettings.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kRequiredPatch = "newopui.pak";
// The patch is opened under this fixed key wherever it lies on disk. SetupPaks stores the same key
// in m_libraries, so ReadLocalImage finds the opened package through it.
constexpr const char16_t* kRequiredPatchKey = u"data/newopui.pak";

// Both a missing key and a wrong type are logged, and out keeps its old value in either case.
bool JsonGetStringLogged(const nlohmann::json& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end()) {
        cocos2d::log("json取值失败：%s", key);
        return false;
    }
    if (!it->is_string()) {
        cocos2d::log("json取值失败（类型不匹配）: %s", (std::string("type must be string, but is ") + it->type_name()).c_str());
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// A missing key fails silently, because the array is optional. One element that is not a string
// rejects the whole array, and out is only cleared once the check has passed.
bool JsonGetStringArray(const nlohmann::json& object, const char* key, std::vector<std::string>& out) {
    auto it = object.find(key);
    if (it == object.end()) return false;
    if (!it->is_array() || !std::all_of(it->begin(), it->end(), [](const nlohmann::json& v) { return v.is_string(); })) {
        cocos2d::log("json_get_ex: %s", (std::string("not an array of strings: ") + it->type_name()).c_str());
        return false;
    }
    out.clear();
    for (const auto& v : *it) out.push_back(v.get<std::string>());
    return true;
}

bool FileExistsPlain(const std::string& path) {
    std::error_code ec;
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception.
    return fs::is_regular_file(fs::path(path), ec);
}

// A missing file and an empty one both give an empty string. Binary mode keeps "\r\n" as it is on
// every platform, so callers that split lines must deal with the carriage return.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// A map name the server chose: a bare file name only.
bool IsBareName(const std::string& name) {
    // Any ".." is refused, even inside a name such as "a..b". The loop below then refuses
    // separators, drive colons and embedded zero bytes, which could end the path early in a C
    // call.
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
    return true;
}

// The file names of a folder, sorted (the listing order of the file utilities).
std::vector<fs::path> ListFolder(const std::string& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    // With the error_code forms a missing folder ends the loop at once and yields an empty list.
    for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) out.push_back(it->path());
    }
    // Directory iteration has no defined order, so sorting is what makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Joins rel to base, which must end in '/' because the last step is plain concatenation. Leading
// "./" and "../" are consumed one at a time: "/a/b/c/" with "./../../x" drops c/, then b/, and
// gives "/a/x". A null rel returns base unchanged.
std::string ResolveRelativePath(const std::string& base, const char* rel) {
    std::string relative = rel != nullptr ? rel : "";
    // An absolute path, or one with a colon among its first 12 characters such as "C:/x", ignores
    // the base.
    if (StartsWith(relative, "/") || relative.substr(0, 12).find(':') != std::string::npos) return relative;
    std::string folder = base;
    for (;;) {
        if (StartsWith(relative, "./")) {
            relative.erase(0, 2);
        } else if (StartsWith(relative, "../")) {
            relative.erase(0, 3);
            // Drop the last folder of the base (the base ends in '/').
            if (!folder.empty() && folder.back() == '/') folder.pop_back();
            const size_t slash = folder.find_last_of('/');
            folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
        } else {
            break;
        }
    }
    return folder + relative;
}

// Replaces the defaults the caller passed in, but only if the launch JSON is an object holding a
// string "__pak_path". Without that key the password file and sub folder entries are not looked
// at, and all four arguments stay as they were.
void ZRRes::ApplyPakOverrides(std::string& pakFolder, std::string& passwordFile, std::vector<std::string>& subs,
                              std::vector<std::u16string>& subsWide) {
    ZRSettings* settings = GetSettings();
    const std::string text = settings != nullptr ? settings->GetLaunchParameters().launchJson : std::string();
    if (text.empty()) return;
    // Exceptions are switched off here, so malformed text comes back as a discarded value and is
    // caught by the next check.
    const nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
    if (object.is_discarded() || !object.is_object()) return;
    std::string path;
    if (!JsonGetStringLogged(object, "__pak_path", path)) return;
    pakFolder = path;
    // The default password file belongs to the default folder, so it is dropped and stays empty
    // unless "__pak_pwd" names another.
    passwordFile.clear();
    if (auto it = object.find("__pak_pwd"); it != object.end() && it->is_string()) passwordFile = it->get<std::string>();
    std::vector<std::string> listed;
    if (JsonGetStringArray(object, "__pak_sub", listed)) {
        for (std::string& sub : listed) {
            sub = ToLowerCopy(sub);
            // subs and subsWide must stay in step, and the wide copy has to be made before sub is
            // moved from. Lower case matters because SetupPaks compares these names byte for byte
            // with the start of each key.
            subsWide.push_back(Utf8ToWide(sub));
            subs.push_back(std::move(sub));
        }
    }
    // SetupPaks appends "Map/" and "wav/" directly, so a trailing backslash has to become the '/'
    // it relies on.
    std::replace(pakFolder.begin(), pakFolder.end(), '\\', '/');
}

// Builds m_libraries, the table from short library name to pack key that ReadLocalImage uses,
// along with the map and sound folder lists. With a resource server configured, the local packs
// and folders are skipped and only the required patch is tried.
void ZRRes::SetupPaks() {
    ZRSettings* settings = GetSettings();
    const bool remote = settings != nullptr && !settings->GetLaunchParameters().__cd_ip.empty();
    if (!remote) {
        const std::string root = settings != nullptr ? settings->GetLaunchParameters().resourceRoot : std::string();
        std::string pakFolder = root + "Pak/";
        std::string passwordFile = pakFolder + "pak.txt";
        std::vector<std::string> subs;
        std::vector<std::u16string> subsWide;
        ApplyPakOverrides(pakFolder, passwordFile, subs, subsWide);

        m_mapDirs.clear();
        m_soundDirs.clear();
        // The main folder goes first and the sub folders follow in their listed order. LoadMapFile
        // and RegisterSoundFiles walk these lists from the back, so a later sub folder overrides
        // an earlier one. Each sub must bring its own '/': "b/" gives "b/Map/".
        m_mapDirs.push_back(pakFolder + "Map/");
        for (const auto& sub : subs) m_mapDirs.push_back(fmt::format("{}{}Map/", pakFolder, sub));
        m_soundDirs.push_back(pakFolder + "wav/");
        for (const auto& sub : subs) m_soundDirs.push_back(fmt::format("{}{}wav/", pakFolder, sub));

        // Raised before RDInit so that the higher limit is in force by the time packs are opened.
        RaiseOpenFileLimit(static_cast<uint64_t>(kOpenFileLimit));

        std::vector<std::u16string> keys;
        std::u16string error;
        const bool opened = RDInit(Utf8ToWide(pakFolder), subsWide, keys, Utf8ToWide(passwordFile), error);
        if (!opened) {
            ZRMessageBox(fmt::format("本地Pak初始化失败：{}", WideToUtf8(error)), "错误");
        } else {
            // RDInit can succeed and still report text in error. The user is told, but the keys it
            // did return are registered all the same.
            if (!error.empty()) ZRMessageBox(fmt::format("pak文件不存在：{}", WideToUtf8(error)), "错误");
            std::vector<std::string> prefixes{"data/"};
            for (const auto& sub : subs) {
                prefixes.push_back(sub + "data/");
                prefixes.push_back(sub + "graphics/");
            }
            std::unordered_map<std::string, int> priorities;
            for (const std::u16string& key : keys) {
                std::string name = WideToUtf8(key);
                // The main folder ranks -1 and a sub folder ranks by its position, so every listed
                // sub folder beats the main one.
                int priority = -1;
                for (size_t i = 0; i < subs.size(); ++i) {
                    if (StartsWith(name, subs[i])) {
                        priority = static_cast<int>(i);
                        break;
                    }
                }
                // The key loses its extension and then its folder prefix: "b/data/items.wzl"
                // becomes "b/data/items" and then "items". Deeper folders stay, so
                // "data/mon/m1.wzl" becomes "mon/m1".
                const size_t dot = name.find_last_of('.');
                if (dot != std::string::npos) name.erase(dot);
                for (const auto& prefix : prefixes)
                    if (StartsWith(name, prefix)) name.erase(0, prefix.size());
                auto found = priorities.find(name);
                if (found == priorities.end()) {
                    m_libraries[name] = key;
                    priorities[name] = priority;
                } else if (priority > found->second) {
                    m_libraries[name] = key;
                    found->second = priority;
                }
            }
        }
    }
    // Done last so that the patch replaces any "newopui" found among the packs, and done outside
    // the branch so that it also runs with a resource server or after a failed RDInit.
    if (OpenRequiredPatch()) m_libraries["newopui"] = kRequiredPatchKey;
}

// Looks for the patch in the parent of the resource root, then in Setup/. The first folder that
// has the file is final: if the package there cannot be opened, the other folder is not tried. The
// password comes from the pak.txt beside the package.
bool ZRRes::OpenRequiredPatch() {
    ZRSettings* settings = GetSettings();
    const std::string root = settings != nullptr ? settings->GetLaunchParameters().resourceRoot : std::string();
    std::string folder = ResolveRelativePath(root, "../");
    if (!FileExistsPlain(folder + kRequiredPatch)) {
        folder = root + "Setup/";
        if (!FileExistsPlain(folder + kRequiredPatch)) return false;
    }
    const std::string path = folder + kRequiredPatch;
    std::string password;
    const std::string text = ReadText(folder + "pak.txt");
    if (!text.empty()) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line, '\n');) {
            // Conversion has to come before the split, because the second byte of a GBK character
            // can be 0x7C, the same as '|'. Splitting the raw text at '\n' is fine, as no GBK
            // trail byte has that value.
            const std::string converted = GbkToUtf8(line);
            // A substring match in lower case, so "x\NewOpUI.PAK|s3cret" counts. The first
            // matching line decides, even if it holds no password.
            if (ToLowerCopy(converted).find(kRequiredPatch) == std::string::npos) continue;
            std::vector<std::string> fields;
            size_t from = 0;
            for (size_t bar; (bar = converted.find('|', from)) != std::string::npos; from = bar + 1)
                fields.push_back(converted.substr(from, bar - from));
            fields.push_back(converted.substr(from));
            // The password is the second field. A line without a bar has one field only and leaves
            // the password empty.
            if (fields.size() >= 2) {
                password = fields[1];
                // A line ending in "\r\n" leaves the carriage return behind.
                if (!password.empty() && password.back() == '\r') password.pop_back();
            }
            break;
        }
    }
    RDFile* file = RDOpenFile(Utf8ToWide(path), true, Utf8ToWide(password), kRequiredPatchKey);
    if (file != nullptr && file->IsOpen()) return true;
    // A rejected password gets one more try with an empty one. Other failures, such as a damaged
    // file, would not change with the password and go straight to the log.
    if (file == nullptr || file->m_nState == RD_STATE_BAD_PASSWORD) {
        file = RDOpenFile(Utf8ToWide(path), true, std::u16string(), kRequiredPatchKey);
        if (file == nullptr) return false;
        if (file->IsOpen()) return true;
    }
    // file cannot be null here, since a null first result leads to the retry and a null retry has
    // already returned. After a retry, the logged state is that of the second attempt.
    cocos2d::log("%s(%d): ZR>>RES>> 本地Pak必备补丁读取失败，错误码：%d", "Classes/ZR/Res/ZRRes", __LINE__,
                 static_cast<int>(file->m_nState));
    return false;
}

// Every failure returns a default ZRImageData, so callers can tell a miss by its empty data.
ZRImageData ZRRes::ReadLocalImage(const std::string& name, int32_t index) {
    ZRCloudTcp* cloud = GetCloud();
    // Once the connection has a host, libraries come from the server; only the required patch is
    // still read from disk.
    if (cloud != nullptr && !cloud->GetHost().empty() && name != "newopui") return ZRImageData();
    auto it = m_libraries.find(name);
    if (it == m_libraries.end()) return ZRImageData();
    std::vector<uint8_t> raw;
    if (!RDReadImage(it->second, index, raw)) {
        cocos2d::log("%s(%d): ZR>>RES>> 本地Pak获取内存块失败（可能是pak.txt配置错误）：%s|%d", "Classes/ZR/Res/ZRRes", __LINE__,
                     name.c_str(), index);
        return ZRImageData();
    }
    ZRImageData out;
    if (!RDDecodeImage(raw, out.data, out.width, out.height, out.x, out.y, std::u16string())) {
        ZRLOG("RES", "本地Pak解码失败：%s|%d", name.c_str(), index);
        return ZRImageData();
    }
    out.name = name;
    out.index = index;
    // The checksum covers the bytes as read from the pack, not the decoded pixels.
    out.crc = Crc32OrZero(raw.data(), raw.size());
    return out;
}

cocos2d::Data ZRRes::LoadMapFile(const std::string& name) {
    // The name comes from the server: it never leaves the map folders.
    if (!IsBareName(name)) return cocos2d::Data();
    // Counts down from the last folder so that sub folders win over the main one; testing before
    // the decrement keeps the unsigned index from wrapping. A missing, unreadable or empty file
    // falls through to the next folder.
    for (size_t i = m_mapDirs.size(); i-- > 0;) {
        const std::string path = fmt::format("{}{}.map", m_mapDirs[i], name);
        if (!FileExistsPlain(path)) continue;
        cocos2d::Data data = cocos2d::FileUtils::getInstance()->getDataFromFile(path);
        if (!data.isNull() && data.getSize() > 0) return data;
    }
    return cocos2d::Data();
}

// Fills the sound registry in order of precedence: downloaded files first, then the pack folders
// from last to first. Pack files only take keys that are still free, so the order of the two loops
// decides which file plays.
void ZRRes::RegisterSoundFiles() {
    ZRCloudTcp* cloud = GetCloud();
    if (cloud != nullptr) {
        for (const fs::path& file : ListFolder(cloud->m_strResRootUtf8 + "Sounds/")) {
            const std::string ext = ToLowerCopy(file.extension().string());
            if (ext != ".ogg" && ext != ".mp3") continue;
            m_sound.SetSoundFile(ZRSound::MakeSoundKey(file.filename().string()), file.string());
        }
    }
    for (size_t i = m_soundDirs.size(); i-- > 0;) {
        for (const fs::path& file : ListFolder(m_soundDirs[i])) {
            const std::string key = ZRSound::MakeSoundKey(file.filename().string());
            // Checked before the extension, so a .wav whose sound is already registered is not
            // queued for conversion. Within a folder the sorted order puts "hit.ogg" before
            // "hit.wav", so the ready file is used.
            if (m_sound.HasSoundFile(key)) continue;
            const std::string ext = ToLowerCopy(file.extension().string());
            if (ext == ".wav") {
                if (cloud != nullptr) cloud->QueueSoundConversion(file.stem().string(), file.string());
                // The marker holds the key until the converted file's path is set over it, and
                // keeps files in earlier folders from claiming it meanwhile.
                m_sound.SetSoundFileIfAbsent(key, ":decode");
            } else if (ext == ".ogg" || ext == ".mp3") {
                m_sound.SetSoundFileIfAbsent(key, file.string());
            }
        }
    }
}
