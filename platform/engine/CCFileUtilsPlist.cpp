// Property lists (XML) for FileUtils: value maps and vectors read from and
// written to files. Sprite sheets, animations and particle files use them, and
// scripts may hand over any bytes, so sizes and nesting are bounded and a bad
// document gives an empty result, never a crash.
#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"

namespace cocos2d {
namespace {

// Exactly 67108864 bytes still passes, since both checks refuse only larger sizes. The type
// matches getFileSize, whose -1 for a missing file must compare as small.
constexpr int64_t kPlistMaxBytes = 64 * 1024 * 1024;
// Reader and writer recurse once per nested container, so this bounds their stack use. Both share
// it, so nesting the writer accepts is also accepted on reading.
constexpr int kPlistMaxDepth = 64;

bool PlistNameIs(const tinyxml2::XMLElement* e, const char* name) { return std::strcmp(e->Name(), name) == 0; }

// GetText gives null for an element without text, such as an empty string element, and a
// std::string must not be built from null.
std::string PlistText(const tinyxml2::XMLElement* e) {
    const char* t = e->GetText();
    return t != nullptr ? std::string(t) : std::string();
}

// Leading digits are enough: "12abc" gives 12, and text without a leading number gives 0.
// "2147483648" is one past INT32_MAX, so it comes back as the real 2147483648.0 instead of a
// wrapped int.
Value PlistInteger(const std::string& text) {
    const char* s = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so a stale ERANGE from an earlier call
    // would turn a good integer into a real.
    errno = 0;
    const long long v = std::strtoll(s, &end, 10);
    if (end == s) return Value(0);
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return Value(std::strtod(s, nullptr));
    return Value(static_cast<int>(v));
}

// Reads one value element into out; false when nested too deep (the whole
// document is then refused).
bool PlistReadValue(const tinyxml2::XMLElement* e, int depth, Value& out);

// Walks the children as key and value pairs. Entries read before a failure stay in out, so callers
// must drop it on false. A repeated key keeps its last non-null value.
bool PlistReadDict(const tinyxml2::XMLElement* dict, int depth, ValueMap& out) {
    if (depth > kPlistMaxDepth) return false;
    const tinyxml2::XMLElement* child = dict->FirstChildElement();
    while (child != nullptr) {
        if (!PlistNameIs(child, "key")) {  // a value without a key is skipped
            child = child->NextSiblingElement();
            continue;
        }
        std::string key = PlistText(child);
        const tinyxml2::XMLElement* valueElement = child->NextSiblingElement();
        if (valueElement == nullptr) break;
        if (PlistNameIs(valueElement, "key")) {  // key without a value
            // The second key is looked at again as a key of its own: key a, key b, integer 1 gives
            // only b = 1.
            child = valueElement;
            continue;
        }
        Value v;
        // depth is passed unchanged because PlistReadValue adds one only when it enters a dict or
        // array; scalars cost no depth.
        if (!PlistReadValue(valueElement, depth, v)) return false;
        if (!v.isNull()) out[std::move(key)] = std::move(v);
        child = valueElement->NextSiblingElement();
    }
    return true;
}

bool PlistReadArray(const tinyxml2::XMLElement* array, int depth, ValueVector& out) {
    if (depth > kPlistMaxDepth) return false;
    for (const tinyxml2::XMLElement* child = array->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        Value v;
        if (!PlistReadValue(child, depth, v)) return false;
        // Unknown elements leave v null and are dropped, so later items move up an index.
        if (!v.isNull()) out.push_back(std::move(v));
    }
    return true;
}

// Containers are built in a local and moved into out only once complete, so a refusal deep inside
// leaves out as it was. An unknown element also leaves out untouched and still returns true, which
// callers notice by the value staying null.
bool PlistReadValue(const tinyxml2::XMLElement* e, int depth, Value& out) {
    if (PlistNameIs(e, "dict")) {
        ValueMap m;
        if (!PlistReadDict(e, depth + 1, m)) return false;
        out = Value(std::move(m));
    } else if (PlistNameIs(e, "array")) {
        ValueVector v;
        if (!PlistReadArray(e, depth + 1, v)) return false;
        out = Value(std::move(v));
    } else if (PlistNameIs(e, "string") || PlistNameIs(e, "date") || PlistNameIs(e, "data")) {
        out = Value(PlistText(e));
    } else if (PlistNameIs(e, "integer")) {
        out = PlistInteger(PlistText(e));
    } else if (PlistNameIs(e, "real")) {
        out = Value(std::strtod(PlistText(e).c_str(), nullptr));
    } else if (PlistNameIs(e, "true")) {
        out = Value(true);
    } else if (PlistNameIs(e, "false")) {
        out = Value(false);
    }  // other elements: no value
    return true;
}

// The root container element of a parsed document: the first element under
// <plist>, or the document's own first element when it is a dict or array.
const tinyxml2::XMLElement* PlistRoot(const tinyxml2::XMLDocument& doc, const char* want) {
    const tinyxml2::XMLElement* top = doc.RootElement();
    if (top == nullptr) return nullptr;
    // An empty plist element has no first child, so root may be null here and is tested before its
    // name.
    const tinyxml2::XMLElement* root = PlistNameIs(top, "plist") ? top->FirstChildElement() : top;
    return root != nullptr && PlistNameIs(root, want) ? root : nullptr;
}

// Parses bytes into the root container of the asked kind ("dict" or "array").
bool PlistParse(const char* bytes, size_t size, const char* want, const std::string& what, Value& out) {
    if (bytes == nullptr || size == 0) return false;
    // Needed here as well as in PlistReadFile, because getValueMapFromData hands over bytes that
    // had no size check.
    if (size > static_cast<size_t>(kPlistMaxBytes)) {
        log("plist: %s is too large (%zu bytes)", what.c_str(), size);
        return false;
    }
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(bytes, size) != tinyxml2::XML_SUCCESS) {
        log("plist: cannot read %s: %s", what.c_str(), doc.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* root = PlistRoot(doc, want);
    if (root == nullptr) {
        log("plist: %s holds no <%s>", what.c_str(), want);
        return false;
    }
    // Starting at 0 makes the root container depth 1, so 64 nested containers including the root
    // pass and the 65th is refused.
    if (!PlistReadValue(root, 0, out)) {
        log("plist: %s is nested deeper than %d", what.c_str(), kPlistMaxDepth);
        out = Value();
        return false;
    }
    return true;
}

bool PlistWriteValue(tinyxml2::XMLPrinter& p, const Value& v, int depth);

// On false the printer is left with open elements, so its text is unusable and the caller must
// discard it.
bool PlistWriteMap(tinyxml2::XMLPrinter& p, const ValueMap& m, int depth) {
    if (depth > kPlistMaxDepth) return false;
    // Sorting pointers avoids copying the values; they stay valid because the map is not changed
    // meanwhile. The fixed order makes equal maps give the same text.
    std::vector<const ValueMap::value_type*> entries;
    entries.reserve(m.size());
    for (const auto& kv : m) entries.push_back(&kv);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    p.OpenElement("dict");
    for (const auto* kv : entries) {
        if (kv->second.isNull()) continue;
        p.OpenElement("key");
        p.PushText(kv->first.c_str());
        p.CloseElement();
        if (!PlistWriteValue(p, kv->second, depth)) return false;
    }
    p.CloseElement();
    return true;
}

bool PlistWriteVector(tinyxml2::XMLPrinter& p, const ValueVector& vec, int depth) {
    if (depth > kPlistMaxDepth) return false;
    p.OpenElement("array");
    for (const Value& v : vec) {
        // Skipped items leave no gap: 1, none, 3 reads back as the two items 1 and 3.
        if (v.isNull()) continue;
        if (!PlistWriteValue(p, v, depth)) return false;
    }
    p.CloseElement();
    return true;
}

void PlistWriteLeaf(tinyxml2::XMLPrinter& p, const char* name, const std::string& text) {
    p.OpenElement(name);
    p.PushText(text.c_str());
    p.CloseElement();
}

// Scalars are written at the current depth, while containers go one deeper, mirroring
// PlistReadValue. The kind is not fully kept: bytes and unsigned values share the integer element
// and come back through PlistInteger as int or real.
bool PlistWriteValue(tinyxml2::XMLPrinter& p, const Value& v, int depth) {
    switch (v.getType()) {
        case Value::Type::NONE:
            return true;
        case Value::Type::BYTE:
        case Value::Type::INTEGER:
        case Value::Type::UNSIGNED:
            PlistWriteLeaf(p, "integer", v.asString());
            return true;
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE:
            PlistWriteLeaf(p, "real", v.asString());
            return true;
        case Value::Type::BOOLEAN:
            p.OpenElement(v.asBool() ? "true" : "false");
            p.CloseElement();
            return true;
        case Value::Type::STRING:
            PlistWriteLeaf(p, "string", v.asString());
            return true;
        case Value::Type::VECTOR:
            return PlistWriteVector(p, v.asValueVector(), depth + 1);
        case Value::Type::MAP:
            return PlistWriteMap(p, v.asValueMap(), depth + 1);
        // A plist key is text, so int keys are written in decimal and the map reads back with
        // string keys. Sorting is then by bytes, putting "10" before "9".
        case Value::Type::INT_KEY_MAP: {
            ValueMap m;
            for (const auto& kv : v.asIntKeyMap()) m.emplace(std::to_string(kv.first), kv.second);
            return PlistWriteMap(p, m, depth + 1);
        }
    }
    return true;
}

// Builds the whole document in memory first, so a nesting failure returns before the target file
// is touched.
bool PlistWriteDocument(const FileUtils& files, const Value& root, const std::string& fullPath) {
    tinyxml2::XMLPrinter p;
    p.PushHeader(false, true);
    p.PushUnknown(
        "DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    p.OpenElement("plist");
    p.PushAttribute("version", "1.0");
    if (!PlistWriteValue(p, root, 0)) {
        log("plist: not written, nested deeper than %d: %s", kPlistMaxDepth, fullPath.c_str());
        return false;
    }
    p.CloseElement();
    // CStrSize counts the terminating zero, which must not end up in the file.
    return files.writeStringToFile(std::string(p.CStr(), static_cast<size_t>(p.CStrSize() - 1)), fullPath);
}

// The name is resolved once, and the size check, the read and the log lines then use that full
// path. A name that is not found returns false without a plist log line.
bool PlistReadFile(const FileUtils& files, const std::string& filename, const char* want, Value& out) {
    const std::string full = files.fullPathForFilename(filename);
    if (full.empty()) return false;
    // Checked before reading so that an oversized file is never loaded into memory.
    const int64_t size = files.getFileSize(full);
    if (size > kPlistMaxBytes) {
        log("plist: %s is too large (%lld bytes)", full.c_str(), static_cast<long long>(size));
        return false;
    }
    const Data data = files.getDataFromFile(full);
    if (data.isNull()) return false;
    return PlistParse(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()), want, full,
                      out);
}

}  // namespace

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    Value root;
    if (!PlistReadFile(*this, filename, "dict", root)) return ValueMap();
    // PlistRoot has already matched the root against "dict", so the value holds a map here. It
    // belongs to the local root, so it can be moved out.
    return std::move(root.asValueMap());
}

ValueMap FileUtils::getValueMapFromData(const char* filedata, int filesize) const {
    Value root;
    // The sign must be tested before the cast, since -1 as size_t would become a huge length.
    if (filedata == nullptr || filesize <= 0) return ValueMap();
    if (!PlistParse(filedata, static_cast<size_t>(filesize), "dict", "data", root)) return ValueMap();
    return std::move(root.asValueMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
    Value root;
    if (!PlistReadFile(*this, filename, "array", root)) return ValueVector();
    return std::move(root.asValueVector());
}

bool FileUtils::writeToFile(const ValueMap& dict, const std::string& fullPath) const {
    // Goes through the virtual call, so an override of writeValueMapToFile serves both names.
    return writeValueMapToFile(dict, fullPath);
}

// An empty map still writes a valid document with an empty dict, replacing the target. Reading it
// back looks the same as a missing file.
bool FileUtils::writeValueMapToFile(const ValueMap& dict, const std::string& fullPath) const {
    return PlistWriteDocument(*this, Value(dict), fullPath);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vecData, const std::string& fullPath) const {
    return PlistWriteDocument(*this, Value(vecData), fullPath);
}

}  // namespace cocos2d
