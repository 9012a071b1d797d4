/*
 * Turns properties text into a tree of namespaces and answers typed lookups on it. Text passes
 * through comment stripping, a single parsing pass and then an inheritance pass, which needs the
 * finished tree because it searches by id from the root. Parents own their children through
 * unique_ptr, while the links upwards are raw pointers used for variable lookup. Values stay
 * strings: the typed getters go through value(), which follows a "$" reference, and convert at the
 * time of the call. Loading from a file may cut one namespace out of the tree, and the rest is
 * then freed.
 */
#include "engine/CCProperties.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"

namespace cocos2d {
namespace {

constexpr size_t kPropertiesMaxBytes = 4 * 1024 * 1024;
// Also bounds the recursion of the helpers that descend the tree, such as clone, collect, findId
// and setFolder, and of the destructor.
constexpr int kPropertiesMaxDepth = 32;
// Inheritance copies whole subtrees, so a short text can grow quickly; the limit is applied both
// while parsing and before each copy.
constexpr size_t kPropertiesMaxNamespaces = 65536;

bool PropertiesBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string PropertiesTrim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && PropertiesBlank(s[b])) ++b;
    while (e > b && PropertiesBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Comments become blanks (newlines kept, so lines stay lines).
std::string PropertiesStripComments(const char* text, size_t size) {
    std::string out(text, size);
    size_t i = 0;
    while (i < out.size()) {
        if (out[i] == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            while (i < out.size() && out[i] != '\n') out[i++] = ' ';
        } else if (out[i] == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            out[i] = out[i + 1] = ' ';
            i += 2;
            while (i < out.size() && !(out[i] == '*' && i + 1 < out.size() && out[i + 1] == '/')) {
                if (out[i] != '\n') out[i] = ' ';
                ++i;
            }
            if (i < out.size()) out[i] = out[i + 1] = ' ';
            i += 2;
        } else {
            ++i;
        }
    }
    return out;
}

// Comma- or blank-separated numbers; the count read, -1 when something else
// is there or there are more than max.
int PropertiesFloats(const char* s, float* out, int max) {
    if (s == nullptr) return -1;
    int n = 0;
    const char* p = s;
    for (;;) {
        while (PropertiesBlank(*p) || *p == ',') ++p;
        if (*p == '\0') break;
        char* end = nullptr;
        const float v = std::strtof(p, &end);
        // strtof also accepts "inf" and "nan" and returns infinity on overflow, hence the finite
        // check. The n >= max test comes before the write, so out receives at most max values.
        if (end == p || !std::isfinite(v) || n >= max) return -1;
        if (out != nullptr) out[n] = v;
        ++n;
        p = end;
        // A number has to end at a separator or at the end of the string: "2.5px" is refused
        // instead of being read as 2.5.
        if (*p != '\0' && !PropertiesBlank(*p) && *p != ',') return -1;
    }
    return n;
}

// Parses into a local array first, so out is untouched unless the count matches. count can be at
// most 16, the size of tmp; more numbers than that give -1 and so a mismatch.
bool PropertiesExactly(const char* s, float* out, int count) {
    float tmp[16];
    if (PropertiesFloats(s, tmp, 16) != count) return false;
    if (out != nullptr) std::copy(tmp, tmp + count, out);
    return true;
}

int PropertiesHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" (alpha 1) or "#rrggbbaa" into 0..1 channels.
bool PropertiesColor(const char* s, float* rgba) {
    if (s == nullptr || s[0] != '#') return false;
    const size_t n = std::strlen(s + 1);
    if (n != 6 && n != 8) return false;
    float c[4] = {0, 0, 0, 1};
    // Takes one channel per pair of digits: for "#ff8000", k = 1 reads s[3] and s[4], "80", giving
    // 128 / 255 = 0.502. With six digits the loop stops after three channels and alpha keeps its
    // 1.
    for (size_t k = 0; k < n / 2; ++k) {
        const int hi = PropertiesHex(s[1 + 2 * k]), lo = PropertiesHex(s[2 + 2 * k]);
        if (hi < 0 || lo < 0) return false;
        c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    std::copy(c, c + 4, rgba);
    return true;
}

}  // namespace

// Builds the tree from the text; refuses what is too large, too deep or not
// balanced.
class PropertiesReader {
public:
    // The caller owns the result. On failure the unique_ptr frees the partly built tree and the
    // reason is logged, except for a null text, which returns null silently.
    static Properties* read(const char* text, size_t size) {
        if (text == nullptr) return nullptr;
        if (size > kPropertiesMaxBytes) {
            log("Properties: text of %zu bytes is too large", size);
            return nullptr;
        }
        // The constructor is private and open to this friend, so std::make_unique could not be
        // used here.
        std::unique_ptr<Properties> root(new Properties());
        PropertiesReader reader(PropertiesStripComments(text, size));
        // Inheritance runs after the whole text is parsed, so a namespace may name a parent that
        // stands later in the text.
        if (!reader.parse(root.get()) || !reader.inherit(root.get())) {
            log("Properties: %s (line %d)", reader._error.c_str(), reader.line());
            return nullptr;
        }
        return root.release();
    }

    // Deep copy whose upward links point into the new tree. The parent id and the walk position
    // are not copied, so the copy starts with a fresh walk.
    static std::unique_ptr<Properties> clone(const Properties& src, Properties* parent) {
        std::unique_ptr<Properties> p(new Properties());
        p->_namespace = src._namespace;
        p->_id = src._id;
        p->_folder = src._folder;
        p->_parent = parent;
        p->_properties = src._properties;
        p->_variables = src._variables;
        for (const auto& child : src._namespaces) p->_namespaces.push_back(clone(*child, p.get()));
        return p;
    }

    // Counts p itself as well, so a leaf gives 1.
    static size_t count(const Properties& p) {
        size_t n = 1;
        for (const auto& c : p._namespaces) n += count(*c);
        return n;
    }

    // Levels in the subtree including p: a leaf is 1, a namespace with leaf children is 2.
    static int height(const Properties& p) {
        int h = 0;
        for (const auto& c : p._namespaces) h = std::max(h, height(*c));
        return h + 1;
    }

    // The root is at depth 0 and its top-level namespaces at depth 1, matching the depth counter
    // in parse().
    static int depthOf(const Properties* p) {
        int d = 0;
        for (; p->_parent != nullptr; p = p->_parent) ++d;
        return d;
    }

    static void setFolder(Properties* p, const std::string& folder) {
        p->_folder = folder;
        for (auto& c : p->_namespaces) setFolder(c.get(), folder);
    }

    // Takes the namespace out of its tree; the variables of the enclosing
    // namespaces it would have seen are copied in.
    static Properties* detach(Properties* p) {
        // Goes from the nearest enclosing namespace outwards and skips names already present, so
        // inner variables keep hiding outer ones just as in getVariable().
        for (Properties* up = p->_parent; up != nullptr; up = up->_parent)
            for (const auto& v : up->_variables)
                if (std::none_of(p->_variables.begin(), p->_variables.end(),
                                 [&](const auto& own) { return own.first == v.first; }))
                    p->_variables.push_back(v);
        Properties* parent = p->_parent;
        for (auto& c : parent->_namespaces) {
            if (c.get() != p) continue;
            Properties* out = c.release();
            out->_parent = nullptr;
            return out;
        }
        return nullptr;
    }

private:
    explicit PropertiesReader(std::string text) : _text(std::move(text)) {}

    int line() const { return 1 + static_cast<int>(std::count(_text.begin(), _text.begin() + _pos, '\n')); }

    void skipBlanks() {
        while (_pos < _text.size() && PropertiesBlank(_text[_pos])) ++_pos;
    }

    // Keeps a cursor to the open namespace instead of recursing. A statement ends at a newline or
    // a brace, so "pass first { blend = true }" gives a header, a property and a close from one
    // line.
    bool parse(Properties* root) {
        Properties* current = root;
        int depth = 0;
        for (;;) {
            skipBlanks();
            if (_pos >= _text.size()) break;
            if (_text[_pos] == '}') {
                if (depth == 0) return fail("'}' without '{'");
                ++_pos;
                --depth;
                current = current->_parent;
                continue;
            }
            const size_t start = _pos;
            while (_pos < _text.size() && _text[_pos] != '\n' && _text[_pos] != '{' && _text[_pos] != '}') ++_pos;
            const std::string statement = PropertiesTrim(_text.substr(start, _pos - start));
            bool opens = _pos < _text.size() && _text[_pos] == '{';
            // A statement containing "=" is taken as a property without looking further. Without
            // one, "technique" followed by a line starting with "{" is a header, while "depth 2.5"
            // followed by another statement is a property.
            if (!opens && statement.find('=') == std::string::npos) {
                // "name id" with its brace on a later line.
                const size_t save = _pos;
                skipBlanks();
                opens = _pos < _text.size() && _text[_pos] == '{';
                if (!opens) _pos = save;
            }
            if (opens) {
                if (statement.empty()) return fail("'{' without a namespace name");
                // Tested before the increment: 32 open levels are accepted and the 33rd is
                // refused.
                if (depth >= kPropertiesMaxDepth) return fail("namespaces nested too deep");
                if (++_namespaces > kPropertiesMaxNamespaces) return fail("too many namespaces");
                ++_pos;
                ++depth;
                std::unique_ptr<Properties> ns(new Properties());
                header(statement, ns.get());
                ns->_parent = current;
                current->_namespaces.push_back(std::move(ns));
                // Children are separate heap objects, so this pointer stays valid when the vector
                // holding them grows.
                current = current->_namespaces.back().get();
                continue;
            }
            if (statement.empty()) continue;
            // Applies to "$name = value" as well, so the root of a parsed text holds no variables
            // of its own.
            if (current == root) return fail("a property outside every namespace");
            property(statement, current);
        }
        if (depth != 0) return fail("'{' without '}'");
        return true;
    }

    // For "material red : base" the parent id is "base", the name "material" and the id "red". The
    // id is everything after the first blank run, so it may itself contain blanks.
    static void header(const std::string& statement, Properties* ns) {
        std::string names = statement;
        const size_t colon = statement.find(':');
        if (colon != std::string::npos) {
            ns->_parentId = PropertiesTrim(statement.substr(colon + 1));
            names = statement.substr(0, colon);
        }
        names = PropertiesTrim(names);
        size_t cut = 0;
        while (cut < names.size() && !PropertiesBlank(names[cut])) ++cut;
        ns->_namespace = names.substr(0, cut);
        ns->_id = PropertiesTrim(names.substr(cut));
    }

    // Splits at the first "=", so "a = b=c" has the value "b=c"; without one it splits at the
    // first blank, and a lone word gets an empty value.
    static void property(const std::string& statement, Properties* ns) {
        std::string name, value;
        const size_t eq = statement.find('=');
        if (eq != std::string::npos) {
            name = PropertiesTrim(statement.substr(0, eq));
            value = PropertiesTrim(statement.substr(eq + 1));
        } else {
            size_t cut = 0;
            while (cut < statement.size() && !PropertiesBlank(statement[cut])) ++cut;
            name = statement.substr(0, cut);
            value = PropertiesTrim(statement.substr(cut));
        }
        if (name.empty()) return;
        if (name[0] == '$') {
            ns->setVariable(name.c_str() + 1, value.c_str());
            return;
        }
        // A repeated name replaces the earlier value but keeps its place in the walk order.
        for (auto& p : ns->_properties)
            if (p.first == name) {
                p.second = value;
                return;
            }
        ns->_properties.emplace_back(std::move(name), std::move(value));
    }

    // Depth-first with the parent before its children, so among duplicate ids the first in the
    // text wins. An empty id would match the unnamed root, which is why inherit() skips empty
    // parent ids.
    static Properties* findId(Properties* p, const std::string& id) {
        if (p->_id == id) return p;
        for (auto& c : p->_namespaces)
            if (Properties* f = findId(c.get(), id)) return f;
        return nullptr;
    }

    static void collect(Properties* p, std::vector<Properties*>& out) {
        out.push_back(p);
        for (auto& c : p->_namespaces) collect(c.get(), out);
    }

    // Each namespace naming a parent id takes what it lacks from that one.
    bool inherit(Properties* root) {
        std::vector<Properties*> all;
        // The list is taken before copies are added, so the loop below handles the parsed
        // namespaces and does not visit the copies. It follows text order: with base, then "mid :
        // base", then "leaf : mid", mid is already complete when leaf takes from it.
        collect(root, all);
        size_t total = all.size();
        for (Properties* p : all) {
            if (p->_parentId.empty()) continue;
            Properties* from = findId(root, p->_parentId);
            // An unknown parent id, or one that leads back to the namespace itself, is ignored
            // without an error.
            if (from == nullptr || from == p) continue;
            for (const auto& prop : from->_properties)
                if (!p->find(prop.first.c_str())) p->_properties.push_back(prop);
            // getVariable() also looks in the enclosing namespaces, so a variable set there wins
            // over the inherited one and is not copied.
            for (const auto& v : from->_variables)
                if (p->getVariable(v.first.c_str()) == nullptr) p->_variables.push_back(v);
            // Comparing against the children present before copying lets two id-less "pass"
            // children of the parent both be taken over. If p already has an id-less "pass" of its
            // own, neither is.
            const size_t own = p->_namespaces.size();
            for (const auto& child : from->_namespaces) {
                // The parent may be the namespace enclosing p; p is then not copied into itself.
                if (child.get() == p) continue;
                bool has = false;
                for (size_t k = 0; k < own; ++k)
                    if (p->_namespaces[k]->_namespace == child->_namespace && p->_namespaces[k]->_id == child->_id)
                        has = true;
                if (has) continue;
                // Both limits are checked before the copy is made. A namespace at depth 31 may
                // take a child of height 1 (32 in total) but not one of height 2.
                total += count(*child);
                if (total > kPropertiesMaxNamespaces) return fail("too many namespaces after inheriting");
                if (depthOf(p) + height(*child) > kPropertiesMaxDepth) return fail("inheritance nests too deep");
                // The copy is finished before it is appended, so a child that contains p is copied
                // as it stood and the recursion ends.
                p->_namespaces.push_back(clone(*child, p));
            }
        }
        return true;
    }

    bool fail(const char* why) {
        _error = why;
        return false;
    }

    std::string _text;
    size_t _pos = 0;
    // Namespaces opened by parse(), without the root; inherit() keeps its own total for the
    // copies.
    size_t _namespaces = 0;
    std::string _error;
};

Properties::~Properties() = default;

Properties* Properties::createFromText(const char* text, size_t size) { return PropertiesReader::read(text, size); }

Properties* Properties::createNonRefCounted(const std::string& url) {
    const size_t hash = url.find('#');
    // Without "#", hash is npos and substr returns the whole url.
    const std::string file = url.substr(0, hash);
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(file);
    if (full.empty()) return nullptr;
    // The size is checked before reading, so an oversized file is not loaded into memory.
    if (files->getFileSize(full) > static_cast<int64_t>(kPropertiesMaxBytes)) {
        log("Properties: %s is too large", full.c_str());
        return nullptr;
    }
    const Data data = files->getDataFromFile(full);
    if (data.isNull()) return nullptr;
    std::unique_ptr<Properties> root(
        createFromText(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize())));
    if (!root) return nullptr;
    // Done on the whole tree before a namespace is cut out, so getPath() still works on the
    // detached part. If the path has no "/", npos + 1 wraps to 0 and the folder is empty.
    PropertiesReader::setFolder(root.get(), full.substr(0, full.rfind('/') + 1));
    Properties* target = root.get();
    if (hash != std::string::npos) {
        size_t start = hash + 1;
        // Empty parts are skipped, so "file#" selects the root and "a//b" equals "a/b". The last
        // part sets start past url.size(), which ends the loop.
        while (start <= url.size()) {
            size_t end = url.find('/', start);
            if (end == std::string::npos) end = url.size();
            const std::string part = url.substr(start, end - start);
            start = end + 1;
            if (part.empty()) continue;
            // Each step looks at direct children, first by id and then by name, so an id wins over
            // an equal name.
            Properties* next = target->getNamespace(part.c_str(), false, false);
            if (next == nullptr) next = target->getNamespace(part.c_str(), true, false);
            if (next == nullptr) {
                log("Properties: %s has no namespace %s", full.c_str(), part.c_str());
                return nullptr;
            }
            target = next;
        }
    } else if (root->_namespaces.size() == 1) {
        target = root->_namespaces.front().get();
    }
    if (target == root.get()) return root.release();
    // detach() runs before root is destroyed, so the result survives while the rest of the tree is
    // freed.
    return PropertiesReader::detach(target);
}

// The property returned becomes the current one for getters given a null name. After the last one
// there is no current property, and further calls keep returning null until rewind().
const char* Properties::getNextProperty() {
    if (_nextProperty >= _properties.size()) {
        _walking = false;
        return nullptr;
    }
    _walking = true;
    return _properties[_nextProperty++].first.c_str();
}

// The child stays owned by this namespace. Its own walk is restarted, so a nested loop over it
// begins at its first property.
Properties* Properties::getNextNamespace() {
    if (_nextNamespace >= _namespaces.size()) return nullptr;
    Properties* ns = _namespaces[_nextNamespace++].get();
    ns->rewind();
    return ns;
}

void Properties::rewind() {
    _nextProperty = 0;
    _nextNamespace = 0;
    _walking = false;
}

// Checks the direct children before descending, so a direct match wins over a deeper one that
// comes earlier in the text.
Properties* Properties::getNamespace(const char* id, bool searchNames, bool recurse) const {
    if (id == nullptr) return nullptr;
    for (const auto& c : _namespaces) {
        if ((searchNames ? c->_namespace : c->_id) == id) return c.get();
    }
    if (recurse)
        for (const auto& c : _namespaces)
            if (Properties* found = c->getNamespace(id, searchNames, true)) return found;
    return nullptr;
}

const std::pair<std::string, std::string>* Properties::find(const char* name) const {
    if (name == nullptr) {
        // _nextProperty is already one past the current property, hence the index minus one below.
        if (!_walking || _nextProperty == 0 || _nextProperty > _properties.size()) return nullptr;
        return &_properties[_nextProperty - 1];
    }
    for (const auto& p : _properties)
        if (p.first == name) return &p;
    return nullptr;
}

// Follows a single "$" reference; a variable whose value itself starts with "$" is returned as it
// is. The pointer leads into the tree's own storage, so it must not be kept across setString() or
// setVariable().
const std::string* Properties::value(const char* name) const {
    const auto* p = find(name);
    if (p == nullptr) return nullptr;
    if (!p->second.empty() && p->second[0] == '$') {
        const char* v = getVariable(p->second.c_str() + 1);
        if (v == nullptr) return nullptr;
        for (const Properties* ns = this; ns != nullptr; ns = ns->_parent)
            for (const auto& var : ns->_variables)
                if (var.second.c_str() == v) return &var.second;
        return nullptr;
    }
    return &p->second;
}

// Looks at the property alone: one that names an unset variable exists, though getString() returns
// its default.
bool Properties::exists(const char* name) const { return find(name) != nullptr; }

Properties::Type Properties::getType(const char* name) const {
    const std::string* v = value(name);
    if (v == nullptr) return Type::NONE;
    // Counts that match no type, such as 0 for an empty value or 5, and the -1 for other text,
    // become STRING.
    switch (PropertiesFloats(v->c_str(), nullptr, 16)) {
        case 1: return Type::NUMBER;
        case 2: return Type::VECTOR2;
        case 3: return Type::VECTOR3;
        case 4: return Type::VECTOR4;
        case 16: return Type::MATRIX;
        default: return Type::STRING;
    }
}

const char* Properties::getString(const char* name, const char* defaultValue) const {
    const std::string* v = value(name);
    return v != nullptr ? v->c_str() : defaultValue;
}

// Replaces the stored text without adding properties. If the old value was "$tint", the reference
// is replaced and the variable keeps its value.
bool Properties::setString(const char* name, const char* value) {
    if (value == nullptr) return false;
    for (auto& p : _properties) {
        if ((name == nullptr && find(nullptr) == &p) || (name != nullptr && p.first == name)) {
            p.second = value;
            return true;
        }
    }
    return false;
}

// The comparison is exact: "True" and "1" give false, not defaultValue.
bool Properties::getBool(const char* name, bool defaultValue) const {
    const std::string* v = value(name);
    return v != nullptr ? *v == "true" : defaultValue;
}

// Goes through getLong(), so "2.5" gives 0, as does a value outside the 32-bit range.
int Properties::getInt(const char* name) const {
    const long v = getLong(name);
    return v < INT32_MIN || v > INT32_MAX ? 0 : static_cast<int>(v);
}

float Properties::getFloat(const char* name) const {
    float f = 0;
    const std::string* v = value(name);
    // Needs exactly one number; "1, 2" gives 0.
    return v != nullptr && PropertiesExactly(v->c_str(), &f, 1) ? f : 0.0f;
}

long Properties::getLong(const char* name) const {
    const std::string* v = value(name);
    if (v == nullptr) return 0;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so a stale ERANGE would turn a valid
    // number into 0.
    errno = 0;
    const long n = std::strtol(v->c_str(), &end, 10);
    if (end == v->c_str() || errno == ERANGE) return 0;
    while (*end != '\0' && PropertiesBlank(*end)) ++end;
    return *end == '\0' ? n : 0;
}

// The 16 numbers go into m in the order of the text, without transposing.
bool Properties::getMat4(const char* name, Mat4* out) const {
    const std::string* v = value(name);
    return v != nullptr && PropertiesExactly(v->c_str(), out != nullptr ? out->m : nullptr, 16);
}

bool Properties::getVec2(const char* name, Vec2* out) const {
    const std::string* v = value(name);
    return v != nullptr && parseVec2(v->c_str(), out);
}

bool Properties::getVec3(const char* name, Vec3* out) const {
    const std::string* v = value(name);
    return v != nullptr && parseVec3(v->c_str(), out);
}

bool Properties::getVec4(const char* name, Vec4* out) const {
    const std::string* v = value(name);
    return v != nullptr && parseVec4(v->c_str(), out);
}

bool Properties::getQuaternionFromAxisAngle(const char* name, Quaternion* out) const {
    const std::string* v = value(name);
    return v != nullptr && parseAxisAngle(v->c_str(), out);
}

bool Properties::getColor(const char* name, Vec3* out) const {
    const std::string* v = value(name);
    return v != nullptr && parseColor(v->c_str(), out);
}

bool Properties::getColor(const char* name, Vec4* out) const {
    const std::string* v = value(name);
    return v != nullptr && parseColor(v->c_str(), out);
}

bool Properties::getPath(const char* name, std::string* path) const {
    const std::string* v = value(name);
    if (v == nullptr || v->empty()) return false;
    FileUtils* files = FileUtils::getInstance();
    std::string found;
    // A relative name is tried next to the properties file first, so a file there wins over one
    // with the same name on the search paths. Trees made by createFromText() have no folder and
    // skip this step.
    if (!files->isAbsolutePath(*v) && !_folder.empty() && files->isFileExist(_folder + *v))
        found = files->fullPathForFilename(_folder + *v);
    else if (files->isFileExist(*v))
        found = files->fullPathForFilename(*v);
    if (found.empty()) return false;
    if (path != nullptr) *path = found;
    return true;
}

// The nearest namespace wins. The returned pointer lasts until variables of the namespace that
// holds it are changed.
const char* Properties::getVariable(const char* name, const char* defaultValue) const {
    if (name == nullptr) return defaultValue;
    for (const Properties* ns = this; ns != nullptr; ns = ns->_parent)
        for (const auto& v : ns->_variables)
            if (v.first == name) return v.second.c_str();
    return defaultValue;
}

// Works on this namespace alone: a variable of the same name in an enclosing one is hidden from
// here, not changed. A null value stores an empty string.
void Properties::setVariable(const char* name, const char* value) {
    if (name == nullptr) return;
    const std::string text = value != nullptr ? value : "";
    for (auto& v : _variables)
        if (v.first == name) {
            v.second = text;
            return;
        }
    _variables.emplace_back(name, text);
}

bool Properties::parseVec2(const char* str, Vec2* out) {
    float f[2];
    if (!PropertiesExactly(str, f, 2)) return false;
    if (out != nullptr) *out = Vec2(f[0], f[1]);
    return true;
}

bool Properties::parseVec3(const char* str, Vec3* out) {
    float f[3];
    if (!PropertiesExactly(str, f, 3)) return false;
    if (out != nullptr) *out = Vec3(f[0], f[1], f[2]);
    return true;
}

bool Properties::parseVec4(const char* str, Vec4* out) {
    float f[4];
    if (!PropertiesExactly(str, f, 4)) return false;
    if (out != nullptr) *out = Vec4(f[0], f[1], f[2], f[3]);
    return true;
}

bool Properties::parseAxisAngle(const char* str, Quaternion* out) {
    float f[4];
    if (!PropertiesExactly(str, f, 4)) return false;
    const float len = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    if (out != nullptr) {
        // An axis of zero length, or one whose squares overflow, cannot be normalized; the call
        // still succeeds and gives a default-constructed Quaternion.
        if (len <= 0.0f || !std::isfinite(len)) {
            *out = Quaternion();
        } else {
            // Degrees to radians and halved in one step. For "0, 0, 2, 90", half is 0.785, s is
            // 0.7071 / 2, and z and w both come out as 0.7071, so the axis need not have unit
            // length.
            const float half = f[3] * 3.14159265358979f / 360.0f;
            const float s = std::sin(half) / len;
            *out = Quaternion(f[0] * s, f[1] * s, f[2] * s, std::cos(half));
        }
    }
    return true;
}

// Alpha digits are accepted and must be valid hex, but the value is dropped.
bool Properties::parseColor(const char* str, Vec3* out) {
    float c[4];
    if (!PropertiesColor(str, c)) return false;
    if (out != nullptr) *out = Vec3(c[0], c[1], c[2]);
    return true;
}

bool Properties::parseColor(const char* str, Vec4* out) {
    float c[4];
    if (!PropertiesColor(str, c)) return false;
    if (out != nullptr) *out = Vec4(c[0], c[1], c[2], c[3]);
    return true;
}

}  // namespace cocos2d
