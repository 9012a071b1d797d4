// bindgen: turns the binding tables (bindings/tables/<module>/) into the
// wrapper sources, one unit per class, plus the module registrations, one
// header declaring every wrapper, and a manifest. See
// bindings/tables/README.md for the table format.
//
//   bindgen OUT_DIR MODULE_DIR...
//
// Modules are read in the order given: first every module list (a class row's
// base must come earlier), then the tables, which may name any listed class. Output is a function of the tables alone (no time, no paths
// of the build machine), and files whose bytes do not change are not touched.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Failure {
    std::string text;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& message) {
    throw Failure{file + ":" + std::to_string(line) + ": " + message};
}

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// A comment starts at '#' outside the call part of a form line.
std::string StripComment(const std::string& s) {
    const size_t bar = s.find('|');
    const size_t hash = s.find('#');
    if (hash == std::string::npos) return s;
    if (bar != std::string::npos && hash > bar) return s;
    return s.substr(0, hash);
}

bool IsIdentifier(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return !std::isdigit(static_cast<unsigned char>(s[0]));
}

// ---------------------------------------------------------------- words

struct ValueWord {
    const char* word;
    const char* cppType;
    const char* reader;  // LuaArgTo... (argument)
    const char* pusher;  // Push...ToLua (result), null when not a result
};

const ValueWord kValueWords[] = {
    {"integer", "int32_t", "LuaArgToInt32", nullptr},
    {"number-integer", "int32_t", "LuaArgToInt32Number", nullptr},
    {"unsigned", "uint32_t", "LuaArgToUint32", nullptr},
    {"uint16", "uint16_t", "LuaArgToUint16", nullptr},
    {"byte", "uint16_t", "LuaArgToUshort", nullptr},
    {"ssize", "int32_t", "LuaArgToSsize", nullptr},
    {"int64", "int64_t", "LuaArgToLongLong", nullptr},
    {"number", "double", "LuaArgToNumber", nullptr},
    {"boolean", "bool", "LuaArgToBoolean", nullptr},
    {"string", "std::string", "LuaArgToStdString", nullptr},
    {"cstring", "std::string", "LuaArgToStdString", nullptr},
    {"pointer", "intptr_t", "LuaArgToPointerValue", nullptr},
    {"Vec2", "cocos2d::Vec2", "LuaArgToVec2", "PushVec2ToLua"},
    {"Vec3", "cocos2d::Vec3", "LuaArgToVec3", "PushVec3ToLua"},
    {"Vec4", "cocos2d::Vec4", "LuaArgToVec4", nullptr},
    {"Quaternion", "cocos2d::Quaternion", "LuaArgToQuaternion", "PushQuaternionToLua"},
    {"Size", "cocos2d::Size", "LuaArgToSize", "PushSizeToLua"},
    {"Rect", "cocos2d::Rect", "LuaArgToRect", "PushRectToLua"},
    {"Color3B", "cocos2d::Color3B", "LuaArgToColor3B", "PushColor3BToLua"},
    {"Color4B", "cocos2d::Color4B", "LuaArgToColor4B", "PushColor4BToLua"},
    {"Color4F", "cocos2d::Color4F", "LuaArgToColor4F", "PushColor4FToLua"},
    {"BlendFunc", "cocos2d::BlendFunc", "LuaArgToBlendFunc", "PushBlendFuncToLua"},
    {"Mat4", "cocos2d::Mat4", "LuaArgToMat4", "PushMat4ToLua"},
    {"AffineTransform", "cocos2d::AffineTransform", "LuaArgToAffineTransform", "PushAffineTransformToLua"},
    {"Value", "cocos2d::Value", "LuaArgToValue", "PushValueToLua"},
    {"ValueMap", "cocos2d::ValueMap", "LuaArgToValueMap", "PushValueMapToLua"},
    {"ValueVector", "cocos2d::ValueVector", "LuaArgToValueVector", "PushValueVectorToLua"},
    {"ValueMapIntKey", "cocos2d::ValueMapIntKey", "LuaArgToValueMapIntKey", "PushValueMapIntKeyToLua"},
    {"string array", "std::vector<std::string>", "LuaArgToStringVector", "PushStringVectorToLua"},
    {"int array", "std::vector<int>", "LuaArgToIntVector", "PushIntVectorToLua"},
    {"FontDefinition", "cocos2d::FontDefinition", "LuaArgToFontDefinition", "PushFontDefinitionToLua"},
    {"TTFConfig", "cocos2d::TTFConfig", "LuaArgToTTFConfig", "PushTTFConfigToLua"},
};

const ValueWord* FindValueWord(const std::string& w) {
    for (const auto& v : kValueWords)
        if (w == v.word) return &v;
    return nullptr;
}

// ---------------------------------------------------------------- model

struct Arg {
    std::string word;  // value word, "object", "array", "unread", "unconvertible", "function"
    std::string type;  // object / array element type
    bool hasDefault = false;
    std::string def;
    bool omitted = false;  // a defaulted argument this form of an overload does not read
};

struct Form {
    std::vector<Arg> args;
    std::string result;      // word, "object", "array", "self", "none", "number", ... ; "new" for constructors
    std::string resultType;  // object / array type
    std::string call;        // "", fn, field, expr, empty, const, invalid
    std::string callText;
    int line = 0;
    int count = -1;  // the Lua argument count when some arguments are omitted
    int ArgCount() const { return count >= 0 ? count : static_cast<int>(args.size()); }
};

struct Method {
    std::string kind;  // member, static, new
    std::string luaName;
    std::string engine;  // name in texts and default call
    int expect = -1;
    bool replaced = false, ends = false;
    std::string same;  // registers an existing wrapper
    std::vector<Form> forms;
    int line = 0;
    bool guarded = false;  // receiver failures go to the class's guard (neutral result)
    std::string neutral;   // the guarded result when the guard refuses ("" = the result's zero)
    bool noself = false;   // a member that reads no receiver (static data behind a member)
    bool nullInvalid = false;  // "new null-invalid": a null made object is the invalid-arguments error
    int lastListMin = -1;  // overloads with defaults: smallest count of the last list
};

struct ClassTable {
    std::string file;
    std::string type, native, kind = "ref", instance, afterNew, guard;
    std::string cast, runtimeName;  // opt-in: a class of a library above the bindings
    std::vector<std::string> includes;
    std::vector<Method> methods;
};

struct Module;

struct ClassRow {
    std::string type, base, shortName;
    bool plain = false;
    int line = 0;
    Module* module = nullptr;
    ClassTable* table = nullptr;
};

struct Module {
    std::string dir, name;
    std::string file;
    std::string luaModule = "-";
    std::string wrapperPrefix, function, nativePrefix;
    std::vector<ClassRow> rows;
    std::vector<std::string> supertypes, opaques, records;
    std::map<std::string, std::string> supertypeNative;
    std::map<std::string, ClassTable> tables;  // by short name
};

// What the generator knows about a Lua type.
struct TypeInfo {
    enum Kind { Ref, Plain, NilOnly } kind = NilOnly;
    std::string native;
    std::vector<std::string> includes;
};

std::map<std::string, TypeInfo> g_types;        // every type seen so far
std::map<std::string, const ClassRow*> g_rows;  // first row of each type

// ---------------------------------------------------------------- parsing

std::vector<std::string> ReadLines(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw Failure{p.generic_string() + ":0: cannot read"};
    std::vector<std::string> lines;
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
    return lines;
}

std::string Attr(const std::string& w, const char* key) {
    const std::string k = std::string(key) + "=";
    return w.compare(0, k.size(), k) == 0 ? w.substr(k.size()) : std::string();
}

void ParseModule(Module& m, const fs::path& dir, const std::string& shownDir) {
    m.dir = shownDir;
    m.name = dir.filename().string();
    m.file = shownDir + "/module.lst";
    const auto lines = ReadLines(dir / "module.lst");
    std::set<std::string> seenTypes, seenShort;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int ln = static_cast<int>(i + 1);
        const auto w = Words(StripComment(lines[i]));
        if (w.empty()) continue;
        if (w[0] == "module" && w.size() == 2) {
            m.luaModule = w[1];
        } else if (w[0] == "wrapper" && w.size() == 2) {
            m.wrapperPrefix = w[1];
        } else if (w[0] == "function" && w.size() == 2) {
            if (!IsIdentifier(w[1])) Fail(m.file, ln, "bad function name '" + w[1] + "'");
            m.function = w[1];
        } else if (w[0] == "native-prefix" && w.size() == 2) {
            m.nativePrefix = w[1];
        } else if (w[0] == "supertype" && (w.size() == 2 || w.size() == 3)) {
            if (g_types.count(w[1]) || seenTypes.count(w[1])) Fail(m.file, ln, "duplicate name '" + w[1] + "'");
            m.supertypes.push_back(w[1]);
            seenTypes.insert(w[1]);
            if (w.size() == 3) {
                const std::string native = Attr(w[2], "native");
                if (native.empty()) Fail(m.file, ln, "unknown word '" + w[2] + "'");
                m.supertypeNative[w[1]] = native;
            }
        } else if (w[0] == "opaque" && w.size() == 2) {
            if (g_types.count(w[1]) || seenTypes.count(w[1])) Fail(m.file, ln, "duplicate name '" + w[1] + "'");
            m.opaques.push_back(w[1]);
            seenTypes.insert(w[1]);
        } else if (w[0] == "record" && w.size() == 2) {
            if (g_types.count(w[1]) || seenTypes.count(w[1])) Fail(m.file, ln, "duplicate name '" + w[1] + "'");
            m.records.push_back(w[1]);
            seenTypes.insert(w[1]);
        } else if (w[0] == "class" && w.size() >= 3) {
            ClassRow r;
            r.type = w[1];
            r.base = w[2] == "-" ? "" : w[2];
            r.line = ln;
            const size_t dot = r.type.rfind('.');
            r.shortName = dot == std::string::npos ? r.type : r.type.substr(dot + 1);
            for (size_t k = 3; k < w.size(); ++k) {
                if (w[k] == "plain")
                    r.plain = true;
                else if (!Attr(w[k], "short").empty())
                    r.shortName = Attr(w[k], "short");
                else
                    Fail(m.file, ln, "unknown word '" + w[k] + "'");
            }
            if (!IsIdentifier(r.shortName)) Fail(m.file, ln, "bad short name '" + r.shortName + "'");
            if (seenTypes.count(r.type)) Fail(m.file, ln, "duplicate name '" + r.type + "'");
            if (seenShort.count(r.shortName)) Fail(m.file, ln, "duplicate name '" + r.shortName + "'");
            if (!r.base.empty() && !seenTypes.count(r.base) && !g_types.count(r.base))
                Fail(m.file, ln, "base '" + r.base + "' is not registered earlier");
            seenTypes.insert(r.type);
            seenShort.insert(r.shortName);
            m.rows.push_back(r);
        } else {
            Fail(m.file, ln, "unknown word '" + w[0] + "'");
        }
    }
    if (m.wrapperPrefix.empty()) Fail(m.file, 1, "missing 'wrapper'");
    if (m.function.empty()) Fail(m.file, 1, "missing 'function'");
}

// "cc.Node, integer = 2, array of cc.Node"
std::vector<Arg> ParseArgs(const std::string& text, const std::string& file, int ln) {
    std::vector<Arg> args;
    if (Trim(text).empty()) return args;
    std::string item;
    std::vector<std::string> items;
    std::istringstream in(text);
    while (std::getline(in, item, ',')) items.push_back(Trim(item));
    bool defaults = false;
    for (const auto& raw : items) {
        Arg a;
        std::string word = raw;
        const size_t eq = raw.find('=');
        if (eq != std::string::npos) {
            word = Trim(raw.substr(0, eq));
            a.hasDefault = true;
            a.def = Trim(raw.substr(eq + 1));
            if (a.def.empty()) Fail(file, ln, "empty default");
            defaults = true;
        } else if (defaults) {
            Fail(file, ln, "an argument without default follows a default");
        }
        const auto ws = Words(word);
        std::string joined;
        for (const auto& x : ws) joined += (joined.empty() ? "" : " ") + x;
        if (joined.empty()) Fail(file, ln, "empty argument word");
        if (FindValueWord(joined)) {
            a.word = joined;
        } else if (joined == "unread" || joined == "unconvertible" || joined == "function" || joined == "callback") {
            a.word = joined;
        } else if (ws.size() == 3 && ws[0] == "array" && ws[1] == "of") {
            a.word = "array";
            a.type = ws[2];
        } else if (ws.size() == 1 && g_types.count(joined)) {
            a.word = "object";
            a.type = joined;
        } else {
            Fail(file, ln, "unknown word '" + joined + "'");
        }
        if (a.word == "array" && !g_types.count(a.type)) Fail(file, ln, "unknown word '" + a.type + "'");
        // "unread = nil": an optional trailing callback, counted, never read;
        // "unconvertible = nil": an optional argument that is always refused.
        if (a.hasDefault && (a.word == "array" || ((a.word == "unread" || a.word == "unconvertible") && a.def != "nil") ||
                             a.word == "function" || a.word == "callback"))
            Fail(file, ln, "no default for '" + joined + "'");
        args.push_back(a);
    }
    return args;
}

void ParseResult(Form& f, const std::string& text, const std::string& file, int ln) {
    const auto ws = Words(text);
    std::string joined;
    for (const auto& x : ws) joined += (joined.empty() ? "" : " ") + x;
    static const std::set<std::string> kPlainResults = {"self", "boolean", "number", "integer", "unsigned",
                                                        "string", "none", "pushed"};
    if (kPlainResults.count(joined)) {
        f.result = joined;
    } else if (const ValueWord* v = FindValueWord(joined); v && v->pusher) {
        f.result = joined;
    } else if (ws.size() == 3 && ws[0] == "array" && ws[1] == "of" && g_types.count(ws[2])) {
        f.result = "array";
        f.resultType = ws[2];
    } else if (ws.size() == 1 && g_types.count(joined)) {
        f.result = "object";
        f.resultType = joined;
    } else {
        Fail(file, ln, "unknown word '" + joined + "'");
    }
}

void ParseCall(Form& f, const std::string& text, const std::string& file, int ln) {
    const std::string t = Trim(text);
    const size_t sp = t.find(' ');
    const std::string head = sp == std::string::npos ? t : t.substr(0, sp);
    const std::string rest = sp == std::string::npos ? std::string() : Trim(t.substr(sp + 1));
    if (head == "fn" || head == "field") {
        if (!IsIdentifier(rest)) Fail(file, ln, "bad name '" + rest + "'");
    } else if (head == "expr" || head == "const") {
        if (rest.empty()) Fail(file, ln, "empty " + head);
    } else if (head == "empty" || head == "invalid") {
        if (!rest.empty()) Fail(file, ln, "unknown word '" + rest + "'");
    } else {
        Fail(file, ln, "unknown word '" + head + "'");
    }
    f.call = head;
    f.callText = rest;
}

// What a word accepts, for the indistinguishability check: words that take
// the same Lua values cannot tell two forms apart.
std::string AcceptClass(const Arg& a) {
    static const std::set<std::string> kNumbers = {"integer", "unsigned", "uint16", "byte", "ssize", "int64", "number", "pointer"};
    static const std::set<std::string> kTables = {"Vec2", "Vec3", "Vec4", "Quaternion", "Size", "Rect", "Color3B", "Color4B",
                                                  "Color4F", "BlendFunc", "AffineTransform", "ValueMap", "ValueVector",
                                                  "ValueMapIntKey", "string array", "int array", "FontDefinition", "TTFConfig"};
    if (kNumbers.count(a.word)) return "number";
    if (kTables.count(a.word)) return "table";
    if (a.word == "cstring") return "string";
    if (a.word == "object" || a.word == "array") return a.word + " " + a.type;
    return a.word;
}

// The identity of a form for the indistinguishability check.
std::string FormKey(const Form& f) {
    std::string key = std::to_string(f.ArgCount());
    for (const auto& a : f.args)
        if (!a.omitted) key += "|" + AcceptClass(a);
    return key;
}

void ParseTable(Module& m, const fs::path& p, const std::string& shown) {
    ClassTable t;
    t.file = shown;
    const auto lines = ReadLines(p);
    bool inMethods = false;
    std::set<std::string> names;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int ln = static_cast<int>(i + 1);
        const std::string line = Trim(StripComment(lines[i]));
        if (line.empty()) continue;
        const auto w = Words(line);
        const std::string& verb = w[0];
        if (!inMethods && verb == "class" && w.size() == 2) {
            t.type = w[1];
        } else if (!inMethods && verb == "native" && w.size() == 2) {
            t.native = w[1];
        } else if (!inMethods && verb == "kind" && w.size() == 2) {
            if (w[1] != "ref" && w[1] != "owned" && w[1] != "plain") Fail(shown, ln, "unknown word '" + w[1] + "'");
            t.kind = w[1];
        } else if (!inMethods && verb == "include" && w.size() == 2) {
            t.includes.push_back(w[1]);
        } else if (!inMethods && verb == "after-new" && w.size() == 2 && IsIdentifier(w[1])) {
            t.afterNew = w[1];
        } else if (!inMethods && verb == "guard" && w.size() == 2) {
            t.guard = w[1];
        } else if (!inMethods && verb == "cast" && w.size() == 2 && IsIdentifier(w[1])) {
            t.cast = w[1];
        } else if (!inMethods && verb == "runtime-name" && w.size() >= 2) {
            t.runtimeName = Trim(line.substr(12));
        } else if (!inMethods && verb == "instance" && w.size() >= 2) {
            t.instance = Trim(line.substr(8));
        } else if (verb == "member" || verb == "static" || verb == "new") {
            inMethods = true;
            Method md;
            md.kind = verb;
            md.line = ln;
            size_t k = 1;
            if (verb == "new") {
                md.luaName = "new";
            } else {
                if (w.size() < 2 || !IsIdentifier(w[1])) Fail(shown, ln, "missing method name");
                md.luaName = w[1];
                k = 2;
            }
            for (; k < w.size(); ++k) {
                if (w[k] == "replaced")
                    md.replaced = true;
                else if (w[k] == "ends")
                    md.ends = true;
                else if (w[k] == "guarded" && verb == "member")
                    md.guarded = true;
                else if (!Attr(w[k], "guarded").empty() && verb == "member") {
                    md.guarded = true;
                    md.neutral = Attr(w[k], "guarded");
                } else if (w[k] == "noself" && verb == "member")
                    md.noself = true;
                else if (w[k] == "null-invalid" && verb == "new")
                    md.nullInvalid = true;
                else if (!Attr(w[k], "engine").empty() && verb != "new")
                    md.engine = Attr(w[k], "engine");
                else if (!Attr(w[k], "same").empty())
                    md.same = Attr(w[k], "same");
                else if (!Attr(w[k], "expect").empty()) {
                    const std::string e = Attr(w[k], "expect");
                    if (e.find_first_not_of("0123456789") != std::string::npos) Fail(shown, ln, "bad count '" + e + "'");
                    md.expect = std::stoi(e);
                } else
                    Fail(shown, ln, "unknown word '" + w[k] + "'");
            }
            if (names.count(md.luaName)) Fail(shown, ln, "duplicate name '" + md.luaName + "'");
            names.insert(md.luaName);
            t.methods.push_back(md);
        } else if (verb == "form" && inMethods) {
            Method& md = t.methods.back();
            if (!md.same.empty()) Fail(shown, ln, "a 'same' method has no forms");
            Form f;
            f.line = ln;
            std::string body = Trim(line.substr(4));
            std::string callPart;
            const size_t bar = body.find('|');
            if (bar != std::string::npos) {
                callPart = body.substr(bar + 1);
                body = Trim(body.substr(0, bar));
            }
            const size_t arrow = body.find("->");
            if (md.kind == "new") {
                if (arrow != std::string::npos) Fail(shown, ln, "a constructor form has no result");
                f.args = ParseArgs(body, shown, ln);
                f.result = "new";
            } else {
                if (arrow == std::string::npos) Fail(shown, ln, "missing '-> result'");
                f.args = ParseArgs(body.substr(0, arrow), shown, ln);
                ParseResult(f, body.substr(arrow + 2), shown, ln);
            }
            if (!callPart.empty()) ParseCall(f, callPart, shown, ln);
            if (f.call == "const" && (f.result == "self" || f.result == "new"))
                Fail(shown, ln, "'const' needs a result");
            if (f.call == "field" && f.args.size() > 1) Fail(shown, ln, "a field takes at most one argument");
            md.forms.push_back(f);
        } else {
            Fail(shown, ln, "unknown word '" + verb + "'");
        }
    }
    if (t.type.empty()) Fail(shown, 1, "missing 'class'");
    const ClassRow* row = nullptr;
    for (auto& r : m.rows)
        if (r.type == t.type) row = &r;
    if (row == nullptr) Fail(shown, 1, "class '" + t.type + "' is not in " + m.file);
    if (p.stem().string() != row->shortName) Fail(shown, 1, "file name must be " + row->shortName + ".tbl");
    if (t.native.empty()) t.native = m.nativePrefix + row->shortName;
    if ((t.kind != "ref") != row->plain && !(t.kind == "owned" && row->plain))
        Fail(shown, 1, "kind '" + t.kind + "' disagrees with the module list");
    for (auto& md : t.methods) {
        if (md.same.empty() && md.forms.empty()) Fail(shown, md.line, "method '" + md.luaName + "' has no form");
        if (md.guarded && t.guard.empty()) Fail(shown, md.line, "'guarded' needs a 'guard' line");
        if (md.guarded && md.noself) Fail(shown, md.line, "'guarded' and 'noself' exclude each other");
        // An overload list with defaults is tried once per count it accepts,
        // from its smallest; the count error then names the smallest count of
        // the last list.
        bool anyDefault = false;
        for (const auto& f : md.forms)
            for (const auto& a : f.args) anyDefault |= a.hasDefault;
        if (md.forms.size() > 1 && anyDefault) {
            std::vector<Form> expanded;
            for (const auto& f : md.forms) {
                size_t req = f.args.size();
                while (req > 0 && f.args[req - 1].hasDefault) --req;
                for (size_t n = req; n <= f.args.size(); ++n) {
                    Form e = f;
                    e.count = static_cast<int>(n);
                    for (size_t k = n; k < e.args.size(); ++k) {
                        if (!FindValueWord(e.args[k].word)) Fail(shown, f.line, "an overload default needs a value word");
                        e.args[k].omitted = true;
                    }
                    expanded.push_back(e);
                }
                md.lastListMin = static_cast<int>(req);
            }
            md.forms = expanded;
        }
        std::set<std::string> keys;
        for (const auto& f : md.forms)
            if (!keys.insert(FormKey(f)).second) Fail(shown, f.line, "indistinguishable forms of one count");
    }
    if (!t.instance.empty() && t.kind != "ref") Fail(shown, 1, "'instance' needs kind ref");
    m.tables[row->shortName] = t;
}

// ---------------------------------------------------------------- emission

struct Out {
    std::string text;
    Out& operator<<(const std::string& s) {
        text += s;
        return *this;
    }
};

std::string Quote(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

// How arguments and results of a Lua type are handled.
enum class ArgKind { Ref, Plain, NilOnly };
// Record: a plain record scripts cannot read; the call is made and nil pushed,
// so no pointer into the service's storage reaches a script.
enum class ResultKind { Ref, Plain, Opaque, Record };

struct TypeUse {
    ArgKind arg = ArgKind::NilOnly;
    ResultKind result = ResultKind::Opaque;
    std::string native;
    std::string cast;  // converts a cocos2d::Ref* to the native class ("" = dynamic_cast)
    std::vector<std::string> includes;
};
std::map<std::string, TypeUse> g_use;

// "dynamic_cast<N*>(x)", or the table's cast function for a class the
// bindings may not name by its run-time type.
std::string CastText(const std::string& native, const std::string& cast, const std::string& x) {
    return cast.empty() ? "dynamic_cast<" + native + "*>(" + x + ")" : cast + "(" + x + ")";
}
std::set<std::string> g_wrappers;  // every generated wrapper name

struct Gen {
    const Module& m;
    const ClassRow& row;
    const ClassTable& t;
    std::set<std::string> includes;

    std::string WrapperName(const Method& md) const {
        if (md.kind == "new") return m.wrapperPrefix + row.shortName + "_constructor";
        return m.wrapperPrefix + row.shortName + "_" + (md.engine.empty() ? md.luaName : md.engine);
    }
    std::string FullName(const Method& md) const {
        if (md.kind == "new") return t.type + ":" + row.shortName;
        return t.type + ":" + (md.engine.empty() ? md.luaName : md.engine);
    }

    struct ArgCode {
        std::string decl, conv, post, postFail, pass;
    };

    ArgCode Code(const Arg& a, int i, const std::string& info, int line) {
        ArgCode c;
        const std::string n = std::to_string(i);
        const std::string lo = std::to_string(i + 1);
        if (const ValueWord* v = FindValueWord(a.word)) {
            std::string init = a.hasDefault ? " = " + a.def : "{}";
            c.decl = std::string(v->cppType) + " a" + n + init + ";";
            if (!a.omitted) c.conv = std::string(v->reader) + "(L, " + lo + ", &a" + n + ")";
            c.pass = a.word == "cstring" ? "a" + n + ".c_str()" : a.word == "pointer" ? "reinterpret_cast<void*>(a" + n + ")" : "a" + n;
            return c;
        }
        if (a.word == "unread") {
            c.pass = "nullptr";
            return c;
        }
        if (a.word == "callback") {
            // A Lua function is required but never read: the call gets no callback.
            c.conv = "lua_isfunction(L, " + lo + ")";
            c.pass = "nullptr";
            return c;
        }
        if (a.word == "unconvertible") {
            c.conv = "false";
            c.pass = "nullptr";
            return c;
        }
        if (a.word == "function") {
            c.decl = "int a" + n + " = 0;";
            c.conv = "(a" + n + " = toluafix_ref_lua_function(L, " + lo + ")) != 0";
            c.pass = "a" + n;
            return c;
        }
        const TypeUse& u = g_use[a.type];
        if (a.word == "array") {
            if (u.arg != ArgKind::Ref) Fail(t.file, line, "array of " + a.type + " needs a reference-counted class with a table");
            for (const auto& inc : u.includes) includes.insert(inc);
            c.decl = "BindRefList l" + n + ";";
            c.conv = "BindArgRefArray(L, " + lo + ", " + Quote(a.type) + ", &l" + n + ")";
            c.post = "std::vector<" + u.native + "*> a" + n + "; for (cocos2d::Ref* e : l" + n + ".items) if (auto* x = dynamic_cast<" + u.native + "*>(e)) a" + n + ".push_back(x);";
            c.pass = "a" + n;
            return c;
        }
        // object
        if (u.arg == ArgKind::Ref) {
            for (const auto& inc : u.includes) includes.insert(inc);
            c.decl = "cocos2d::Ref* r" + n + " = nullptr;";
            c.conv = "BindArgRef(L, " + lo + ", " + Quote(a.type) + ", &" + info + ", &r" + n + ")";
            c.post = u.native + "* a" + n + " = " + CastText(u.native, u.cast, "r" + n) + ";";
            c.postFail = "r" + n + " && !a" + n;
        } else if (u.arg == ArgKind::Plain) {
            for (const auto& inc : u.includes) includes.insert(inc);
            c.decl = "void* p" + n + " = nullptr;";
            c.conv = "BindArgPlain(L, " + lo + ", " + Quote(a.type) + ", &" + info + ", &p" + n + ")";
            c.post = u.native + "* a" + n + " = static_cast<" + u.native + "*>(p" + n + ");";
        } else {
            c.conv = "BindArgNilOnly(L, " + lo + ", &" + info + ")";
            c.pass = "nullptr";
            return c;
        }
        c.pass = "a" + n;
        return c;
    }

    std::string Substitute(const std::string& text, const std::vector<ArgCode>& codes, int line) const {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '$' && text.compare(i, 5, "$self") == 0) {
                out += "cobj";
                i += 4;
            } else if (text[i] == '$' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
                // $1 ... $9, and $10 ... $19 for the long forms.
                size_t k = static_cast<size_t>(text[i + 1] - '1');
                size_t used = 1;
                if (text[i + 1] == '1' && i + 2 < text.size() && text[i + 2] >= '0' && text[i + 2] <= '9') {
                    k = static_cast<size_t>(10 + (text[i + 2] - '0') - 1);
                    used = 2;
                }
                if (k >= codes.size()) Fail(t.file, line, "no argument $" + std::to_string(k + 1));
                out += codes[k].pass;
                i += used;
            } else {
                out += text[i];
            }
        }
        return out;
    }

    // The statements that call and push; they end in "return".
    std::string Invoke(const Method& md, const Form& f, const std::vector<ArgCode>& codes, const std::string& indent) {
        std::string args;
        for (size_t i = 0; i < codes.size(); ++i) args += (i ? ", " : "") + codes[i].pass;
        const std::string name = f.call == "fn" ? f.callText : (md.engine.empty() ? md.luaName : md.engine);
        std::string call;
        const bool member = md.kind == "member" && !md.noself;
        if (f.call.empty() || f.call == "fn") {
            if (md.kind == "new")
                call = "new " + t.native + "(" + args + ")";
            else
                call = (member ? "cobj->" : t.native + "::") + name + "(" + args + ")";
        } else if (f.call == "field") {
            const std::string field = (member ? "cobj->" : t.native + "::") + f.callText;
            if (codes.empty())
                call = field;
            else {
                if (f.result != "self") Fail(t.file, f.line, "a field write returns self");
                call = field + " = " + codes[0].pass;
            }
        } else if (f.call == "expr") {
            call = Substitute(f.callText, codes, f.line);
        } else if (f.call == "const") {
            call = f.callText;
        } else if (f.call == "empty") {
            if (f.result != "self") Fail(t.file, f.line, "'empty' returns self");
        }
        const std::string& r = f.result;
        std::string s;
        if (md.guarded) s += indent + "if (!" + t.guard + "(cobj)) {\n" + Neutral(md, f, indent + "    ") + indent + "}\n";
        if (r == "self") {
            if (!call.empty()) s += indent + call + ";\n";
            return s + indent + "return BindReturnSelf(L);\n";
        }
        const std::string guardText = s;
        s.clear();
        if (r == "none") return guardText + indent + call + ";\n" + indent + "lua_pushnil(L);\n" + indent + "return 1;\n";
        if (r == "pushed") return guardText + indent + call + ";\n" + indent + "return 1;\n";
        if (r == "boolean") s = "BindPushBoolean(L, " + call + ");";
        else if (r == "number" || r == "integer" || r == "unsigned") s = "BindPushNumber(L, static_cast<double>(" + call + "));";
        else if (r == "string") s = "BindPushString(L, " + call + ");";
        else if (const ValueWord* v = FindValueWord(r)) s = std::string(v->pusher) + "(L, " + call + ");";
        else if (r == "array") {
            const TypeUse& u = g_use[f.resultType];
            for (const auto& inc : u.includes) includes.insert(inc);
            s = "const auto& r = " + call + "; std::vector<cocos2d::Ref*> v(r.begin(), r.end()); PushRefVectorToLua(L, v);";
        } else if (r == "object") {
            const TypeUse& u = g_use[f.resultType];
            for (const auto& inc : u.includes) includes.insert(inc);
            if (u.result == ResultKind::Ref) s = "BindPushRef(L, " + call + ", " + Quote(f.resultType) + ");";
            else if (u.result == ResultKind::Plain)
                s = "auto* r = " + call + "; BindPushPlain(L, r, r ? typeid(*r).name() : nullptr, " + Quote(f.resultType) + ");";
            else if (u.result == ResultKind::Record)
                s = "(void)(" + call + "); lua_pushnil(L);";
            else s = "BindPushOpaque(L, " + call + ", " + Quote(f.resultType) + ");";
        } else if (r == "new") {
            const std::string after = t.afterNew.empty() ? std::string() : " " + t.afterNew + "(o);";
            const std::string refuse = md.nullInvalid ? " if (o == nullptr) return kBindErrInvalid;" : "";
            if (t.kind == "ref") s = t.native + "* o = " + call + ";" + refuse + after + " BindPushMadeRef(L, o, " + Quote(t.type) + ");";
            else if (t.kind == "owned") s = "BindPushOwned(L, " + call + ", " + Quote(t.type) + ");";
            else s = "BindPushOpaque(L, " + call + ", " + Quote(t.type) + ");";
        }
        return guardText + indent + "{ " + s + " }\n" + indent + "return 1;\n";
    }

    // What a guarded row gives when its guard refuses the receiver: the
    // row's neutral text, else the zero of its result.
    std::string Neutral(const Method& md, const Form& f, const std::string& indent) const {
        const std::string& r = f.result;
        const std::string& v = md.neutral;
        std::string s;
        if (r == "self") return indent + "return BindReturnSelf(L);\n";
        if (r == "none" || r == "object" || r == "pushed") s = "lua_pushnil(L);";
        else if (r == "boolean") s = "BindPushBoolean(L, " + (v.empty() ? std::string("false") : v) + ");";
        else if (r == "number" || r == "integer" || r == "unsigned") s = "BindPushNumber(L, " + (v.empty() ? std::string("0") : v) + ");";
        else if (r == "string") s = "BindPushString(L, std::string(" + v + "));";
        else if (r == "array") s = "lua_newtable(L);";
        else if (const ValueWord* w = FindValueWord(r)) s = std::string(w->pusher) + "(L, " + w->cppType + "{" + v + "});";
        return indent + s + "\n" + indent + "return 1;\n";
    }

    bool AlwaysInvalid(const Form& f) const {
        if (f.call == "invalid") return true;
        for (const auto& a : f.args)
            if (a.word == "unconvertible" && !a.hasDefault) return true;
        return false;
    }

    void Wrapper(Out& o, const Method& md) {
        const std::string w = WrapperName(md);
        const std::string info = "bi_" + w;
        const bool overloaded = md.forms.size() > 1;
        size_t required = md.forms[0].args.size();
        if (!overloaded)
            while (required > 0 && md.forms[0].args[required - 1].hasDefault) --required;
        int expected = static_cast<int>(overloaded ? md.forms.back().args.size() : required);
        if (overloaded && md.lastListMin >= 0) expected = md.lastListMin;
        if (md.expect >= 0) expected = md.expect;
        const char* countText = md.kind == "static" ? (overloaded ? "kBindCountOverloadedStatic" : "kBindCountStatic")
                                                     : "kBindCountMember";
        o << "BindInfo " << info << " = {" << Quote(FullName(md)) << ", " << Quote(w) << ", " << countText << ", "
          << std::to_string(expected) << ", 0};\n";
        o << "static int b_" << w << "(lua_State* L) {\n";
        if (md.kind == "member" && !md.noself) {
            if (t.kind == "ref")
                o << "    " << t.native << "* cobj = "
                  << CastText(t.native, t.cast,
                              "BindRefSelf(L, " + Quote(t.type) +
                                  (t.instance.empty() ? "" : ", inst_" + m.name + "_" + row.shortName) + ")")
                  << ";\n";
            else
                o << "    " << t.native << "* cobj = static_cast<" << t.native << "*>(BindPlainSelf(L, " << Quote(t.type)
                  << "));\n";
            if (!md.guarded) o << "    if (!cobj) return kBindErrInvalid;\n";
        }
        o << "    const int argc = lua_gettop(L) - 1;\n";
        if (!overloaded) {
            const Form& f = md.forms[0];
            std::vector<ArgCode> codes;
            for (size_t i = 0; i < f.args.size(); ++i) codes.push_back(Code(f.args[i], static_cast<int>(i + 1), info, f.line));
            if (required == f.args.size())
                o << "    if (argc != " << std::to_string(required) << ") return kBindErrCount;\n";
            else
                o << "    if (argc < " << std::to_string(required) << " || argc > " << std::to_string(f.args.size())
                  << ") return kBindErrCount;\n";
            bool anyConv = false;
            for (const auto& c : codes) {
                if (!c.decl.empty()) o << "    " << c.decl << "\n";
                anyConv |= !c.conv.empty();
            }
            if (anyConv || AlwaysInvalid(f)) {
                o << "    bool ok = true;\n";
                for (size_t i = 0; i < codes.size(); ++i) {
                    if (codes[i].conv.empty()) continue;
                    if (i >= required)
                        o << "    if (argc >= " << std::to_string(i + 1) << ") ok &= " << codes[i].conv << ";\n";
                    else
                        o << "    ok &= " << codes[i].conv << ";\n";
                }
                if (AlwaysInvalid(f)) {
                    o << "    (void)ok;\n    return kBindErrInvalid;\n}\n";
                } else {
                    for (const auto& c : codes) {
                        if (!c.post.empty()) o << "    " << c.post << "\n";
                        if (!c.postFail.empty()) o << "    if (" << c.postFail << ") ok = false;\n";
                    }
                    o << "    if (!ok) return kBindErrInvalid;\n";
                    o << Invoke(md, f, codes, "    ") << "}\n";
                }
            } else {
                if (AlwaysInvalid(f)) o << "    return kBindErrInvalid;\n}\n";
                else o << Invoke(md, f, codes, "    ") << "}\n";
            }
        } else {
            for (const auto& f : md.forms) {
                std::vector<ArgCode> codes;
                for (size_t i = 0; i < f.args.size(); ++i) codes.push_back(Code(f.args[i], static_cast<int>(i + 1), info, f.line));
                o << "    if (argc == " << std::to_string(f.ArgCount()) << ") do {\n";
                if (AlwaysInvalid(f)) {
                    o << "    } while (false);\n";
                    continue;
                }
                for (const auto& c : codes) {
                    if (!c.decl.empty()) o << "        " << c.decl << "\n";
                    if (!c.conv.empty()) o << "        if (!(" << c.conv << ")) break;\n";
                    if (!c.post.empty()) o << "        " << c.post << "\n";
                    if (!c.postFail.empty()) o << "        if (" << c.postFail << ") break;\n";
                }
                o << Invoke(md, f, codes, "        ") << "    } while (false);\n";
            }
            o << "    return kBindErrCount;\n}\n";
        }
        o << "int " << w << "(lua_State* L) { return BindRun(L, &" << info << ", b_" << w << "); }\n\n";
    }
};

struct ManifestRow {
    std::string module, type, kind, luaName, wrapper, forms;
    bool replaced = false, ends = false;
};

std::string FormsText(const Method& md) {
    std::string s;
    for (size_t i = 0; i < md.forms.size(); ++i) {
        if (i) s += "|";
        s += "(";
        for (size_t k = 0; k < md.forms[i].args.size(); ++k) {
            const Arg& a = md.forms[i].args[k];
            if (a.omitted) continue;
            if (k) s += ",";
            s += a.word == "object" ? a.type : a.word == "array" ? "array of " + a.type : a.word;
            if (a.hasDefault) s += "=";
        }
        s += ")";
    }
    return s;
}

bool WriteIfChanged(const fs::path& p, const std::string& text) {
    {
        std::ifstream in(p, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == text) return true;
        }
    }
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

int Run(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bindgen OUT_DIR MODULE_DIR...\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::vector<Module> modules(static_cast<size_t>(argc - 2));
    // The module lists first, in order: a table may then name a class of a
    // later module (used through its default native class until its own
    // table is read; the units are written after every table).
    for (int i = 2; i < argc; ++i) {
        Module& m = modules[static_cast<size_t>(i - 2)];
        const fs::path dir = argv[i];
        ParseModule(m, dir, dir.generic_string());
        for (const auto& s : m.supertypes) {
            TypeUse u;
            if (m.supertypeNative.count(s)) {
                u.arg = ArgKind::Ref;
                u.result = ResultKind::Ref;
                u.native = m.supertypeNative[s];
            }
            g_use[s] = u;
            g_types[s] = {};
        }
        for (const auto& s : m.opaques) {
            g_use[s] = TypeUse{};
            g_types[s] = {};
        }
        for (const auto& s : m.records) {
            TypeUse u;
            u.result = ResultKind::Record;
            g_use[s] = u;
            g_types[s] = {};
        }
        for (auto& r : m.rows) {
            if (!g_types.count(r.type)) {
                // Until its table comes, a class is used through its default
                // native class; a table that passes it includes its header.
                TypeUse u;
                u.arg = r.plain ? ArgKind::Plain : ArgKind::Ref;
                u.result = r.plain ? ResultKind::Plain : ResultKind::Ref;
                u.native = m.nativePrefix + r.shortName;
                g_use[r.type] = u;
                g_types[r.type] = {};
            }
        }
    }
    // Then the tables, module by module.
    for (int i = 2; i < argc; ++i) {
        Module& m = modules[static_cast<size_t>(i - 2)];
        const fs::path dir = argv[i];
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".tbl") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files) ParseTable(m, f, (dir / f.filename()).generic_string());
        for (auto& r : m.rows) {
            r.module = &m;
            auto it = m.tables.find(r.shortName);
            if (it == m.tables.end()) continue;
            r.table = &it->second;
            TypeUse& u = g_use[r.type];
            if (g_rows.count(r.type) == 0) {
                g_rows[r.type] = &r;
                u.arg = r.table->kind == "ref" ? ArgKind::Ref : ArgKind::Plain;
                u.result = r.table->kind == "ref" ? ResultKind::Ref : ResultKind::Plain;
                u.native = r.table->native;
                u.cast = r.table->cast;
                u.includes = r.table->includes;
            }
        }
    }
    // Generated units.
    Out header, manifestText, manifestUnit;
    header << "// Generated by bindgen; do not edit.\n#pragma once\n#include <cstddef>\n\nstruct lua_State;\nstruct BindInfo;\n\n";
    std::vector<ManifestRow> manifest;
    std::vector<std::string> manifestInfos;
    std::map<std::string, std::string> infoOfWrapper;
    for (const Module& m : modules) {
        header << "// module " << m.name << "\nint " << m.function << "(lua_State* L);\n";
        Out unit;
        unit << "// Generated by bindgen from " << m.name << "/module.lst; do not edit.\n";
        unit << "#include \"bindings_generated.h\"\n#include \"bindings/runtime/LuaBindingRuntime.h\"\n\n";
        Out rows;
        for (const ClassRow& r : m.rows) {
            const std::string reg = r.table ? "register_" + m.name + "_" + r.shortName : std::string();
            rows << "    {" << Quote(r.shortName) << ", " << Quote(r.type) << ", " << Quote(r.base) << ", "
                 << (reg.empty() ? "nullptr" : reg) << "},\n";
            if (!r.table) continue;
            const ClassTable& t = *r.table;
            Gen g{m, r, t, {}};
            Out body;
            for (const Method& md : t.methods) {
                ManifestRow mr{m.name, t.type, md.kind, md.luaName, md.same.empty() ? g.WrapperName(md) : md.same, FormsText(md),
                               md.replaced, md.ends};
                if (md.same.empty()) {
                    const std::string w = g.WrapperName(md);
                    if (!g_wrappers.insert(w).second) Fail(t.file, md.line, "duplicate name '" + w + "'");
                    g.Wrapper(body, md);
                    header << "int " << w << "(lua_State* L);\n";
                    infoOfWrapper[w] = "bi_" + w;
                } else if (!g_wrappers.count(md.same)) {
                    Fail(t.file, md.line, "unknown wrapper '" + md.same + "'");
                }
                manifest.push_back(mr);
            }
            header << "int " << reg << "(lua_State* L);\n";
            Out cls;
            cls << "// Generated by bindgen from " << m.name << "/" << r.shortName << ".tbl; do not edit.\n";
            cls << "#include <string>\n#include <typeinfo>\n#include <vector>\n\n";
            cls << "#include \"bindings/runtime/LuaBasicConversions.h\"\n#include \"bindings/runtime/LuaBindingRuntime.h\"\n";
            cls << "#include \"bindings/runtime/tolua_fix.h\"\n#include \"bindings_generated.h\"\n#include \"engine/CCRef.h\"\n";
            std::set<std::string> incs(g.includes);
            for (const auto& inc : t.includes) incs.insert(inc);
            incs.erase("engine/CCRef.h");
            for (const auto& inc : incs) cls << "#include \"" << inc << "\"\n";
            cls << "\n";
            if (!t.instance.empty())
                cls << "static cocos2d::Ref* inst_" << m.name << "_" << r.shortName << "() { return " << t.instance << "; }\n\n";
            if (t.kind == "owned")
                cls << "static int gc_" << m.name << "_" << r.shortName << "(lua_State* L) {\n    delete static_cast<" << t.native
                    << "*>(tolua_tousertype(L, 1, nullptr));\n    return 0;\n}\n\n";
            cls << body.text;
            cls << "int " << reg << "(lua_State* L) {\n";
            cls << "    BindBeginClass(L, " << Quote(r.shortName) << ", " << Quote(t.type) << ", " << Quote(r.base) << ", "
                << (t.kind == "owned" ? "gc_" + m.name + "_" + r.shortName : std::string("nullptr")) << ");\n";
            for (const Method& md : t.methods)
                cls << "    tolua_function(L, " << Quote(md.luaName) << ", " << (md.same.empty() ? g.WrapperName(md) : md.same)
                    << ");\n";
            cls << "    BindEndClass(L, " << Quote(r.shortName) << ", " << Quote(t.type) << ", "
                << (t.runtimeName.empty() ? "typeid(" + t.native + ").name()" : t.runtimeName) << ");\n    return 1;\n}\n";
            if (!WriteIfChanged(out / m.name / (r.shortName + ".cpp"), cls.text))
                throw Failure{"cannot write " + (out / m.name / (r.shortName + ".cpp")).generic_string()};
        }
        unit << "static const BindClassRow kRows_" << m.name << "[] = {\n" << rows.text << "};\n\n";
        unit << "int " << m.function << "(lua_State* L) {\n    tolua_open(L);\n";
        for (const auto& s : m.supertypes) unit << "    tolua_usertype(L, " << Quote(s) << ");\n";
        for (const auto& s : m.opaques) unit << "    tolua_usertype(L, " << Quote(s) << ");\n";
        // The globals first: a named module is a table inside them.
        unit << "    tolua_module(L, nullptr, 0);\n    tolua_beginmodule(L, nullptr);\n";
        if (m.luaModule != "-")
            unit << "    tolua_module(L, " << Quote(m.luaModule) << ", 0);\n    tolua_beginmodule(L, " << Quote(m.luaModule)
                 << ");\n";
        unit << "    BindRegisterRows(L, kRows_" << m.name << ", sizeof(kRows_" << m.name << ") / sizeof(kRows_" << m.name
             << "[0]));\n";
        if (m.luaModule != "-") unit << "    tolua_endmodule(L);\n";
        unit << "    tolua_endmodule(L);\n    return 1;\n}\n";
        if (!WriteIfChanged(out / (m.name + "_module.cpp"), unit.text))
            throw Failure{"cannot write " + (out / (m.name + "_module.cpp")).generic_string()};
    }
    header << "\n// One row per Lua name of every generated class.\nstruct BindingManifestRow {\n"
              "    const char* module;\n    const char* type;\n    const char* kind;\n    const char* luaName;\n    const char* wrapper;\n"
              "    int (*function)(lua_State*);\n    BindInfo* info;\n    bool replaced;\n    bool ends;\n"
              "    const char* forms;\n};\nconst BindingManifestRow* BindingManifestRows(size_t* count);\n";
    manifestUnit << "// Generated by bindgen; do not edit.\n#include \"bindings_generated.h\"\n#include \"bindings/runtime/LuaBindingRuntime.h\"\n\n";
    for (const auto& [w, info] : infoOfWrapper) manifestUnit << "extern BindInfo " << info << ";\n";
    manifestUnit << "\nstatic const BindingManifestRow kManifestRows[] = {\n";
    for (const auto& r : manifest) {
        manifestText << r.module << "\t" << r.type << "\t" << r.kind << "\t" << r.luaName << "\t" << r.wrapper << "\t" << r.forms
                     << (r.replaced ? "\treplaced" : "") << (r.ends ? "\tends" : "") << "\n";
        manifestUnit << "    {" << Quote(r.module) << ", " << Quote(r.type) << ", " << Quote(r.kind) << ", " << Quote(r.luaName) << ", " << Quote(r.wrapper)
                     << ", " << r.wrapper << ", &" << infoOfWrapper[r.wrapper] << ", " << (r.replaced ? "true" : "false")
                     << ", " << (r.ends ? "true" : "false") << ", " << Quote(r.forms) << "},\n";
    }
    if (manifest.empty()) manifestUnit << "    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, nullptr},\n";
    manifestUnit << "};\n\nconst BindingManifestRow* BindingManifestRows(size_t* count) {\n    *count = "
                 << std::to_string(manifest.size()) << ";\n    return kManifestRows;\n}\n";
    bool ok = WriteIfChanged(out / "bindings_generated.h", header.text);
    ok &= WriteIfChanged(out / "bindings_manifest.txt", manifestText.text);
    ok &= WriteIfChanged(out / "bindings_manifest.cpp", manifestUnit.text);
    if (!ok) throw Failure{"cannot write into " + out.generic_string()};
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const Failure& f) {
        std::fprintf(stderr, "%s\n", f.text.c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bindgen: %s\n", e.what());
        return 1;
    }
}
