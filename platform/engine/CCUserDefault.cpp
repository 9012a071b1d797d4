/*
 * Keeps key/value settings in one JSON object in memory and saves it as a file. The first
 * getInstance call loads the file; setters change only the memory and mark it dirty, and flush
 * writes the whole object back. Getters convert between stored types where they can and otherwise
 * answer the caller's default. Bytes that JSON text cannot hold are stored as tagged base64
 * objects. Keys registered as kept from scripts are refused while a script call runs, and a file
 * that could not be read is set aside before a new one replaces it.
 */
#include "engine/CCUserDefault.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCStringUtils.h"

using nlohmann::json;

namespace cocos2d {
namespace {

UserDefault* s_userDefault = nullptr;
// Empty means the default file in the writable folder.
std::string s_explicitPath;
// Belongs to the process, not the instance: destroyInstance leaves the list as it is.
std::vector<std::string> s_keysKeptFromScripts;

// Our own file: anything larger is not ours.
constexpr int64_t kMaxFileSize = 64 * 1024 * 1024;

// A character's index is its 6-bit value: the encoder indexes the table and the decoder searches
// it.
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters, and a shorter tail is padded with '='. With size 0 the
// pointer is never read, so it may be null.
std::string base64Encode(const unsigned char* bytes, size_t size) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < size; i += 3) {
        const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
    // One byte left gives two characters and "==", two bytes give three and "=". The single byte
    // 0x4D makes v 0x4D0000, whose top 6-bit groups are 19 and 16: "TQ==".
    if (i < size) {
        uint32_t v = uint32_t{bytes[i]} << 16;
        if (i + 1 < size) v |= uint32_t{bytes[i + 1]} << 8;
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += i + 1 < size ? kBase64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Strict: the length must be a multiple of 4, and white space or any other character outside the
// alphabet fails. Empty text succeeds with empty output. After a failure the output may hold the
// part decoded so far, so callers must check the result first.
bool base64Decode(const std::string& text, std::string& out) {
    if (text.size() % 4 != 0) return false;
    out.clear();
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t v = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            int d;
            if (c == '=') {
                // Padding only at the very end, at most two.
                if (i + 4 != text.size() || k < 2) return false;
                ++pad;
                d = 0;
            } else {
                // A character after padding within the same group, as in "TQ=A", is refused.
                if (pad != 0) return false;
                // strchr also matches the terminating zero of the table, so a zero byte in the
                // text has to be ruled out first.
                const char* p = c != '\0' ? std::strchr(kBase64, c) : nullptr;
                if (p == nullptr) return false;
                d = static_cast<int>(p - kBase64);
            }
            v = (v << 6) | static_cast<uint32_t>(d);
        }
        out += static_cast<char>((v >> 16) & 0xFF);
        // Each '=' drops one byte from the group: "TQ==" has pad 2 and yields only 0x4D.
        if (pad < 2) out += static_cast<char>((v >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(v & 0xFF);
    }
    return true;
}

// Only the converter's verdict is used; the converted text is thrown away.
bool isValidUtf8(const std::string& s) {
    std::u16string ignored;
    return StringUtils::UTF8ToUTF16(s, ignored);
}

// Reads a tagged {"type": ..., "base64": ...} object.
bool taggedBytes(const json& v, const char* type, std::string& out) {
    if (!v.is_object()) return false;
    auto t = v.find("type");
    auto b = v.find("base64");
    if (t == v.end() || b == v.end() || !t->is_string() || !b->is_string()) return false;
    // The tag keeps the two kinds apart: bytes stored by setDataForKey are not read as a string,
    // nor the other way round.
    if (t->get_ref<const std::string&>() != type) return false;
    return base64Decode(b->get_ref<const std::string&>(), out);
}

// Gives plain strings and strings stored as tagged base64. For everything else ok is false, which
// tells the getters to try the value as a number or a boolean.
std::string textOf(const json& v, bool& ok) {
    ok = true;
    if (v.is_string()) return v.get<std::string>();
    std::string bytes;
    if (taggedBytes(v, "string", bytes)) return bytes;
    ok = false;
    return std::string();
}

double numberOf(const json& v, bool& ok) {
    ok = true;
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_number_integer()) return static_cast<double>(v.get<int64_t>());
    if (v.is_number_unsigned()) return static_cast<double>(v.get<uint64_t>());
    if (v.is_number_float()) return v.get<double>();
    bool isText = false;
    const std::string text = textOf(v, isText);
    // atof also reads the "nan" and "inf" texts that setDoubleForKey stores. Text that is no
    // number gives 0 with ok still true, so the caller's default is not used.
    if (isText) return std::atof(text.c_str());
    ok = false;
    return 0.0;
}

// Converting an out-of-range double to int is undefined, so the limits are handled before the
// cast. NaN gives 0, and fractions are cut towards zero: 2.9 gives 2, -2.9 gives -2.
int toInt(double d) {
    if (std::isnan(d)) return 0;
    if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(d);
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    if (s_userDefault == nullptr) {
        s_userDefault = new UserDefault();
        // The pointer is already set here because load lists the store's files, which looks at the
        // instance's own path.
        s_userDefault->load();
    }
    return s_userDefault;
}

// Null until getInstance has made the store; this call does not create or load it.
UserDefault* UserDefault::peekInstance() { return s_userDefault; }

// The destructor only frees the values, so pending changes have to be flushed first. A later
// getInstance reads the file again.
void UserDefault::destroyInstance() {
    if (s_userDefault == nullptr) return;
    s_userDefault->flush();
    delete s_userDefault;
    s_userDefault = nullptr;
}

// The order matters: the old files are registered before the path changes, flush still writes to
// the old _path, and only load moves the instance to the new one. Without an instance the new path
// takes effect at the first getInstance. An empty path brings back the default.
void UserDefault::setFilePath(const std::string& path) {
    keepStoreFiles();
    s_explicitPath = path;
    if (s_userDefault != nullptr) {
        s_userDefault->flush();
        s_userDefault->load();
    }
}

// Worked out at each call, so it can differ from _path, the file the instance was loaded from,
// until the next load.
std::string UserDefault::getFilePath() {
    if (!s_explicitPath.empty()) return s_explicitPath;
    return FileUtils::getInstance()->getWritablePath() + "UserDefault.json";
}

// Run before a path change and again on load, so both the file left behind and the new one are
// registered.
void UserDefault::keepStoreFiles() {
    // Before any writable folder is known the default is a bare name, no file yet.
    for (const std::string& file : getStoreFiles())
        if (file.front() == '/') FileUtils::keepScriptPrivateFile(file);
}

// Lists the file a load would use now, the instance's own file if that differs, and the ".bad"
// name of each, under which an unreadable store is set aside.
std::vector<std::string> UserDefault::getStoreFiles() {
    std::vector<std::string> files{getFilePath()};
    if (s_userDefault != nullptr && s_userDefault->_path != files[0]) files.push_back(s_userDefault->_path);
    // The count is taken before the loop because the loop appends to the same vector: two stores
    // end as four names.
    const size_t stores = files.size();
    for (size_t i = 0; i < stores; ++i) files.push_back(files[i] + ".bad");
    return files;
}

// Despite the name, this looks for the JSON store at the current path.
bool UserDefault::isXMLFileExist() {
    FileUtils::PrivateFileAccess own;
    return FileUtils::getInstance()->isFileExist(getFilePath());
}

// Keys already listed are skipped, so repeated registration is harmless.
void UserDefault::keepKeysFromScripts(const std::vector<std::string>& keys) {
    for (const std::string& key : keys)
        if (std::find(s_keysKeptFromScripts.begin(), s_keysKeptFromScripts.end(), key) == s_keysKeptFromScripts.end())
            s_keysKeptFromScripts.push_back(key);
}

// Refuses only when the key is listed, a script call is running and no private access is active.
// The null test comes first because a null pointer must not be compared with a std::string. On
// refusal getters answer their default, as for a missing key, and setters change nothing.
bool UserDefault::refusedToScript(const char* key, const char* use) const {
    if (key == nullptr ||
        std::find(s_keysKeptFromScripts.begin(), s_keysKeptFromScripts.end(), key) == s_keysKeptFromScripts.end() ||
        FileUtils::PrivateFileAccess::active() || !FileUtils::getInstance()->scriptCallRunning())
        return false;
    log("UserDefault: a script may not %s %s (kept by the client)", use, key);
    return true;
}

// The value must stay a JSON object, since erase throws on other types. load keeps this rule by
// rejecting files whose top level is not an object.
UserDefault::UserDefault() : _values(new json(json::object())) {}

UserDefault::~UserDefault() { delete _values; }

// Replaces everything in memory, unsaved changes included, which is why setFilePath flushes before
// calling it.
void UserDefault::load() {
    _path = getFilePath();
    keepStoreFiles();
    *_values = json::object();
    _dirty = false;
    _unreadable = false;
    FileUtils* fu = FileUtils::getInstance();
    // The store's own file, read even when a script's call made the store.
    FileUtils::PrivateFileAccess own;
    const int64_t size = fu->getFileSize(_path);
    // An empty store that is not marked unreadable: the first flush writes without setting a file
    // aside.
    if (size <= 0) return;
    if (size > kMaxFileSize) {
        log("UserDefault: %s is too large (%lld bytes); starting empty", _path.c_str(), static_cast<long long>(size));
        // Makes the next flush move this file aside instead of writing over it.
        _unreadable = true;
        return;
    }
    const std::string text = fu->getStringFromFile(_path);
    // With exceptions turned off, a syntax error gives a discarded value. The object test also
    // turns away valid JSON of another shape, such as [1].
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        log("UserDefault: %s is not a valid store; starting empty", _path.c_str());
        _unreadable = true;
        return;
    }
    *_values = std::move(parsed);
}

// The pointer leads into the stored object, so it must not be kept across a change or a load. A
// null key counts as missing.
const json* UserDefault::find(const char* key) const {
    if (key == nullptr) return nullptr;
    auto it = _values->find(key);
    return it == _values->end() ? nullptr : &*it;
}

bool UserDefault::getBoolForKey(const char* key) { return getBoolForKey(key, false); }
int UserDefault::getIntegerForKey(const char* key) { return getIntegerForKey(key, 0); }
float UserDefault::getFloatForKey(const char* key) { return getFloatForKey(key, 0.f); }
double UserDefault::getDoubleForKey(const char* key) { return getDoubleForKey(key, 0.0); }
std::string UserDefault::getStringForKey(const char* key) { return getStringForKey(key, std::string()); }
Data UserDefault::getDataForKey(const char* key) { return getDataForKey(key, Data::Null); }

// Text is tested before numbers because numberOf would read "true" as 0. Empty text, "0" and
// "false" are false and other text is true, so "0.0" is true. A number is true unless it is zero;
// null, arrays and stored data give the default.
bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    if (refusedToScript(key, "read")) return defaultValue;
    const json* v = find(key);
    if (v == nullptr) return defaultValue;
    if (v->is_boolean()) return v->get<bool>();
    bool ok = false;
    const std::string text = textOf(*v, ok);
    if (ok) return !(text.empty() || text == "0" || text == "false");
    const double d = numberOf(*v, ok);
    return ok ? d != 0.0 : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    if (refusedToScript(key, "read")) return defaultValue;
    const json* v = find(key);
    if (v == nullptr) return defaultValue;
    if (v->is_number_integer()) {
        const int64_t i = v->get<int64_t>();
        // An integer outside the int range falls through to toInt, which clamps it: 3000000000
        // gives 2147483647.
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) return static_cast<int>(i);
    }
    bool ok = false;
    const std::string text = textOf(*v, ok);
    // Only the leading digits count: "12abc" gives 12, and "abc" gives 0 rather than the default.
    if (ok) return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
    const double d = numberOf(*v, ok);
    return ok ? toInt(d) : defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    if (refusedToScript(key, "read")) return defaultValue;
    const json* v = find(key);
    if (v == nullptr) return defaultValue;
    bool ok = false;
    const double d = numberOf(*v, ok);
    return ok ? d : defaultValue;
}

// Numbers come back as their JSON text and booleans as "true" or "false". Bytes stored by
// setDataForKey are not text, so they give the default.
std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    if (refusedToScript(key, "read")) return defaultValue;
    const json* v = find(key);
    if (v == nullptr) return defaultValue;
    bool ok = false;
    std::string text = textOf(*v, ok);
    if (ok) return text;
    if (v->is_boolean()) return v->get<bool>() ? "true" : "false";
    if (v->is_number()) return v->dump();
    return defaultValue;
}

Data UserDefault::getDataForKey(const char* key, const Data& defaultValue) {
    if (refusedToScript(key, "read")) return defaultValue;
    const json* v = find(key);
    if (v == nullptr) return defaultValue;
    std::string bytes;
    // Plain strings, other types and broken base64 all give the default.
    if (!taggedBytes(*v, "data", bytes)) return defaultValue;
    Data data;
    data.copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<ssize_t>(bytes.size()));
    return data;
}

// Like the other setters, it replaces an existing value whatever its type, and marks the store
// dirty even when the value is the same. Nothing reaches the disk before flush.
void UserDefault::setBoolForKey(const char* key, bool value) {
    if (key == nullptr || refusedToScript(key, "change")) return;
    (*_values)[key] = value;
    _dirty = true;
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    if (key == nullptr || refusedToScript(key, "change")) return;
    (*_values)[key] = value;
    _dirty = true;
}

// Widening to double is exact, so getFloatForKey narrows back to the same float.
void UserDefault::setFloatForKey(const char* key, float value) { setDoubleForKey(key, static_cast<double>(value)); }

void UserDefault::setDoubleForKey(const char* key, double value) {
    if (key == nullptr || refusedToScript(key, "change")) return;
    // JSON has no NaN or infinity; keep them as text so they read back.
    if (std::isfinite(value))
        (*_values)[key] = value;
    else
        (*_values)[key] = std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    _dirty = true;
}

// JSON text must be UTF-8, and the dump in flush replaces bad bytes, so other strings are stored
// as base64. The single byte 0xFF is kept as "/w==", which textOf decodes on reading.
void UserDefault::setStringForKey(const char* key, const std::string& value) {
    if (key == nullptr || refusedToScript(key, "change")) return;
    if (isValidUtf8(value))
        (*_values)[key] = value;
    else
        (*_values)[key] = json{{"type", "string"},
                              {"base64", base64Encode(reinterpret_cast<const unsigned char*>(value.data()), value.size())}};
    _dirty = true;
}

void UserDefault::setDataForKey(const char* key, const Data& value) {
    if (key == nullptr || refusedToScript(key, "change")) return;
    // Null data is stored as empty base64. The key then exists, so getDataForKey does not fall
    // back to its default.
    const size_t size = value.isNull() ? 0 : static_cast<size_t>(value.getSize());
    (*_values)[key] = json{{"type", "data"}, {"base64", base64Encode(value.getBytes(), size)}};
    _dirty = true;
}

void UserDefault::deleteValueForKey(const char* key) {
    if (key == nullptr || refusedToScript(key, "change")) return;
    // Deleting a missing key leaves the store clean, so it causes no write.
    if (_values->erase(key) > 0) _dirty = true;
}

// True means nothing is left to save. After a failure the store stays dirty, so a later flush
// tries again.
bool UserDefault::flush() {
    if (!_dirty) return true;
    if (_unreadable && !keepUnreadableFile()) return false;
    // Keys are not checked for UTF-8 when set: replace bad bytes rather than fail.
    const std::string text = _values->dump(1, '\t', false, json::error_handler_t::replace);
    // Written owner-only: it holds the remembered login. A script's flush
    // writes the store's own file, which scripts may not name themselves.
    FileUtils::PrivateFileAccess own;
    if (!FileUtils::getInstance()->writeBytesToFile(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                                    _path, 0600)) {
        log("UserDefault: cannot write %s", _path.c_str());
        return false;
    }
    _dirty = false;
    return true;
}

// Returns true when flush may write to _path.
bool UserDefault::keepUnreadableFile() {
    // The old file may hold values another version could still read: it is set
    // aside, private like the store, before the new store replaces it. When it
    // cannot be set aside nothing is written, so it is never lost.
    const std::string kept = _path + ".bad";
    std::error_code ec;
    if (!std::filesystem::exists(_path, ec)) {
        _unreadable = false;  // gone meanwhile: nothing to keep
        return true;
    }
    std::filesystem::rename(_path, kept, ec);
    if (ec) {
        log("UserDefault: cannot keep the unreadable store %s as %s (%s); not overwritten", _path.c_str(),
            kept.c_str(), ec.message().c_str());
        return false;
    }
    // A failure here is only logged: the old file is already out of the way, so the new store can
    // still be written.
    std::filesystem::permissions(kept, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
    if (ec) log("UserDefault: cannot make %s private (%s)", kept.c_str(), ec.message().c_str());
    log("UserDefault: unreadable store kept as %s; a new store is written", kept.c_str());
    // Cleared so that later flushes do not move the new, readable store aside.
    _unreadable = false;
    return true;
}

}  // namespace cocos2d

// ---- shared with the tile-map reader (layer data is base64 text) ----
#include "engine/CCTMXXMLParser.h"

namespace cocos2d {
// Gives other source files access to the decoder, which is local to this one. It is just as
// strict, so line breaks and spaces around the text must be removed before the call.
bool DecodeBase64Text(const std::string& text, std::string& out) { return base64Decode(text, out); }
// The size is passed along, so zero bytes inside the string are encoded too.
std::string EncodeBase64Text(const std::string& bytes) {
    return base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}
}  // namespace cocos2d
