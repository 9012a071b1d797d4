/*
 * Reads INI text into a tree of line nodes, edits it in memory and writes it back. load_stream
 * turns each trimmed line into a node through xini_make_node and files it under the current
 * section; add_section decides whether a header opens a new section or continues an earlier one.
 * Sections own their nodes and the document owns its sections, while the name maps hold borrowed
 * pointers and must change together with the names. The document's modified flag tells release()
 * whether to write before it empties everything.
 */
#include "settings/XIniFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "os/ProcessInfo.h"

namespace {

const char* const kBlanks = " \t\n\r\f\v";
const char* const kBracketBlanks = "[] \t\n\r\f\v";

std::string TrimSet(const std::string& text, const char* set) {
    size_t first = text.find_first_not_of(set);
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(set);
    return text.substr(first, last - first + 1);
}

// The signed result makes bytes from 0x80 up negative, so they sort before ASCII: 0xE9 becomes
// -23. The case shift is done on the unsigned value and touches A-Z alone.
signed char Fold(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') u = static_cast<unsigned char>(u + 32);
    return static_cast<signed char>(u);
}

// The key rules of a key=value line, applied to an already trimmed key.
bool IsValidKey(const std::string& key) {
    if (key.empty()) return false;
    if (key.find_first_of(";#=\r\n") != std::string::npos) return false;
    // Printed as a line, such a key would read back as a section header. "[q]" is refused, while
    // "[q" passes because it has no closing bracket.
    if (key[0] == '[' && key.find(']') != std::string::npos) return false;
    return true;
}

xini_section_t* ParseSection(const std::string& line, xini_file_t* owner) {
    if (line.size() < 2 || line[0] != '[') return nullptr;
    // The first ']' ends the name and the rest of the line is dropped: "[S]trailing text" gives
    // "S".
    size_t close = line.find(']', 1);
    if (close == std::string::npos) return nullptr;
    return new xini_section_t(owner, TrimSet(line.substr(1, close - 1), kBlanks), true);
}

xini_keyvalue_t* ParseKeyValue(const std::string& line, xini_file_t* owner) {
    // The first '=' splits the line, so "key==v" has the value "=v". A ';' or '#' after it stays
    // part of the value.
    size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) return nullptr;
    std::string key = TrimSet(line.substr(0, eq), kBlanks);
    if (!IsValidKey(key)) return nullptr;
    return new xini_keyvalue_t(owner, std::move(key), TrimSet(line.substr(eq + 1), kBlanks), false);
}

}  // namespace

bool xini_name_less::operator()(const std::string& a, const std::string& b) const {
    size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The shorter name is padded with 0, which puts "ab" before "abc" but after "ab\xE9",
        // since 0 is greater than -23.
        signed char ca = i < a.size() ? Fold(a[i]) : 0;
        signed char cb = i < b.size() ? Fold(b[i]) : 0;
        if (ca != cb) return ca < cb;
    }
    return false;
}

bool xini_name_equal(const std::string& a, const std::string& b) {
    return !xini_name_less()(a, b) && !xini_name_less()(b, a);
}

std::string xini_trim(const std::string& text) { return TrimSet(text, kBlanks); }
std::string xini_bracket_trim(const std::string& text) { return TrimSet(text, kBracketBlanks); }

std::unique_ptr<xini_node_t> xini_make_node(const std::string& line, xini_file_t* owner) {
    if (line.empty()) return std::make_unique<xini_nilline_t>(owner);
    if (line[0] == ';' || line[0] == '#') return std::make_unique<xini_comment_t>(owner, line);
    if (line[0] == '[') {
        // A '[' line without ']' falls through to the key rules: "[a=1" becomes the key "[a", and
        // "[Setup" yields no node.
        if (xini_section_t* s = ParseSection(line, owner)) return std::unique_ptr<xini_node_t>(s);
    }
    return std::unique_ptr<xini_node_t>(ParseKeyValue(line, owner));
}

// ---- xini_node_t ----

void xini_node_t::print(std::ostream&) const {}

bool xini_node_t::is_modified() const { return m_owner != nullptr && m_owner->is_modified(); }

void xini_node_t::set_modified(bool modified) {
    if (m_owner != nullptr) m_owner->set_modified(modified);
}

bool xini_node_t::rename_child(xini_node_t*, const std::string&) { return false; }

void xini_nilline_t::print(std::ostream& out) const { out << '\n'; }

void xini_comment_t::print(std::ostream& out) const { out << text << '\n'; }

void xini_keyvalue_t::print(std::ostream& out) const { out << key << '=' << value << '\n'; }

// ---- xini_section_t ----

xini_section_t::xini_section_t(xini_file_t* owner, std::string name, bool listsItself)
    : xini_node_t(kSection, owner), m_name(std::move(name)) {
    // The section's own pointer marks where the header prints among its lines, so comments can
    // stand in front of it.
    if (listsItself) m_nodes.push_back(this);
}

xini_section_t::~xini_section_t() {
    for (xini_node_t* n : m_nodes) {
        // The list may hold the section itself, and deleting that entry would run this destructor
        // again.
        if (n != this) delete n;
    }
}

void xini_section_t::print(std::ostream& out) const {
    for (const xini_node_t* n : m_nodes) {
        if (n == this) {
            if (!m_name.empty()) out << '[' << m_name << "]\n";
        } else {
            n->print(out);
        }
    }
}

bool xini_section_t::ends_with_blank() const { return !m_nodes.empty() && m_nodes.back()->type() == kNilLine; }

bool xini_section_t::has_key(const std::string& name) const { return m_keys.count(xini_trim(name)) != 0; }

xini_keyvalue_t* xini_section_t::find_key(const std::string& name) const {
    auto it = m_keys.find(name);
    return it == m_keys.end() ? nullptr : it->second;
}

xini_keyvalue_t* xini_section_t::get_key(const std::string& name) {
    // The lookup comes before the validity check, and neither a hit nor a new key sets the
    // modified flag. A caller that fills in the value has to mark the document itself.
    std::string key = xini_trim(name);
    auto it = m_keys.find(key);
    if (it != m_keys.end()) return it->second;
    // Checked on the name itself: a name holding '=' would otherwise turn into a
    // shorter key that may already exist.
    if (!IsValidKey(key)) return nullptr;
    auto* kv = new xini_keyvalue_t(m_owner, key, std::string(), true);
    m_nodes.push_back(kv);
    // The map keeps its own copy of the name. Later changes to kv->key must go through
    // rename_child, or the index and the printed line disagree.
    m_keys.emplace(kv->key, kv);
    return kv;
}

bool xini_section_t::add_key(xini_keyvalue_t* kv) {
    if (m_keys.count(kv->key) != 0) return false;
    m_nodes.push_back(kv);
    m_keys.emplace(kv->key, kv);
    return true;
}

// Walks back from the end to find the comments that belong to the next header. With k=1, blank, ";
// about B" the comment moves and the blank above it stays; with k=1, "; about B" the walk reaches
// the key and nothing moves. One blank at the very end moves along with the comments above it.
std::vector<xini_node_t*> xini_section_t::detach_trailing_comments() {
    size_t n = m_nodes.size();
    size_t moved = 0;
    for (size_t step = 1; step <= n; ++step) {
        const xini_node_t* node = m_nodes[n - step];
        if (node->type() == kNilLine) {
            if (step != 1) break;
            ++moved;
        } else if (node->type() == kComment) {
            ++moved;
        } else {
            moved = 0;  // a key or a header: the block stays where it is
            break;
        }
    }
    // The pointers are copied out before the list shrinks. resize() frees no nodes, so the caller
    // now owns the block and must append it somewhere.
    std::vector<xini_node_t*> block(m_nodes.end() - static_cast<std::ptrdiff_t>(moved), m_nodes.end());
    m_nodes.resize(n - moved);
    return block;
}

bool xini_section_t::rename_child(xini_node_t* child, const std::string& newName) {
    if (child == nullptr || child->type() != kKeyValue) return false;
    auto* kv = static_cast<xini_keyvalue_t*>(child);
    // The child must be the very node indexed here; a key of another section is refused even if
    // its name matches.
    auto own = m_keys.find(kv->key);
    if (own == m_keys.end() || own->second != kv) return false;
    if (xini_name_equal(kv->key, newName)) return true;
    if (m_keys.count(newName) != 0) return false;
    // The old entry goes first, because a map key cannot be changed in place. newName is stored as
    // given, without trimming or the key rules, so the caller passes a valid key.
    m_keys.erase(own);
    kv->key = newName;
    m_keys.emplace(newName, kv);
    set_modified(true);
    return true;
}

// ---- xini_file_t ----

xini_file_t::xini_file_t() : xini_node_t(kDocument, nullptr) {}

xini_file_t::~xini_file_t() {
    // Destroying a modified document that has a path writes it out. When release() fails the nodes
    // are still there, and clear() frees them.
    release();
    clear();
}

void xini_file_t::clear() {
    for (xini_section_t* s : m_sections) delete s;
    m_sections.clear();
    m_index.clear();
}

xini_section_t* xini_file_t::find_section(const std::string& name) const {
    auto it = m_index.find(xini_bracket_trim(name));
    return it == m_index.end() ? nullptr : it->second;
}

xini_section_t* xini_file_t::get_section(const std::string& name) {
    std::string trimmed = xini_bracket_trim(name);
    auto it = m_index.find(trimmed);
    if (it != m_index.end()) return it->second;
    // Running the name through the header parser gives it the same form a loaded header would
    // have: "S]x" is parsed as "[S]x]" and becomes "S".
    std::unique_ptr<xini_section_t> made(ParseSection("[" + trimmed + "]", this));
    if (!made) return nullptr;
    // A name holding ']' is cut at it; that shorter name may already be indexed.
    auto again = m_index.find(made->name());
    if (again != m_index.end()) return again->second;
    xini_section_t* s = made.release();
    m_sections.push_back(s);
    m_index.emplace(s->name(), s);
    return s;
}

// Returns the section that takes the following lines. If that is not the one passed in, the name
// was already known and the caller still owns, and must delete, the passed one.
xini_section_t* xini_file_t::add_section(xini_section_t* section, xini_section_t* current) {
    auto it = m_index.find(section->name());
    if (it != m_index.end()) {
        xini_section_t* earlier = it->second;
        // A header repeated inside its own section changes nothing, so no separator is added.
        if (earlier == current) return earlier;
        // The comment block carried over from the current section is framed by blanks at the end
        // of the earlier one, without doubling a blank already there.
        if (!earlier->ends_with_blank()) earlier->append(new xini_nilline_t(this));
        for (xini_node_t* n : current->detach_trailing_comments()) earlier->append(n);
        if (!earlier->ends_with_blank()) earlier->append(new xini_nilline_t(this));
        return earlier;
    }
    m_sections.push_back(section);
    m_index.emplace(section->name(), section);
    std::vector<xini_node_t*> block = current->detach_trailing_comments();
    // Placed before the section's own entry, so the comments print above the header.
    section->m_nodes.insert(section->m_nodes.begin(), block.begin(), block.end());
    return section;
}

xini_file_t& xini_file_t::load_stream(std::istream& in) {
    xini_section_t* current = nullptr;
    if (!m_sections.empty()) {
        current = m_sections.back();
        if (!current->ends_with_blank()) current->append(new xini_nilline_t(this));
    } else {
        // Keys and comments that precede the first header need a home; this unnamed section does
        // not list itself and prints no header.
        current = new xini_section_t(this, std::string(), false);
        m_sections.push_back(current);
        m_index.emplace(current->name(), current);
    }
    std::string line;
    while (in && !in.eof()) {
        std::getline(in, line);
        std::string trimmed = xini_trim(line);
        // After a final line feed getline returns one more empty line at the end of the stream,
        // which is not a blank line of the document. Text without a final line feed is still read.
        if (in.eof() && trimmed.empty()) break;
        std::unique_ptr<xini_node_t> node = xini_make_node(trimmed, this);
        // Lines that fit no kind are dropped here and will be missing when the document is
        // printed.
        if (!node) continue;
        switch (node->type()) {
            case kSection: {
                auto* s = static_cast<xini_section_t*>(node.get());
                // The node keeps ownership until the section is adopted; a merged header is freed
                // at the end of the pass.
                xini_section_t* result = add_section(s, current);
                if (result == s) {
                    node.release();
                    set_modified(true);
                }
                current = result;
                break;
            }
            case kNilLine:
            case kComment:
                current->append(node.release());
                set_modified(true);
                break;
            case kKeyValue:
                // The first of two equal keys wins. On false the node still owns the later one and
                // frees it.
                if (current->add_key(static_cast<xini_keyvalue_t*>(node.get()))) {
                    node.release();
                    set_modified(true);
                }
                break;
            default:
                break;
        }
    }
    return *this;
}

bool xini_file_t::rename_child(xini_node_t* child, const std::string& newName) {
    if (child == nullptr || child->type() != kSection) return false;
    auto* s = static_cast<xini_section_t*>(child);
    auto own = m_index.find(s->m_name);
    if (own == m_index.end() || own->second != s) return false;
    if (xini_name_equal(s->m_name, newName)) return true;
    // The name is compared as given, while find_section trims brackets and blanks from what it
    // looks up, so newName should come without them at its ends.
    if (m_index.count(newName) != 0) return false;
    m_index.erase(own);
    s->m_name = newName;
    m_index.emplace(newName, s);
    set_modified(true);
    return true;
}

void xini_file_t::print(std::ostream& out) const {
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const xini_section_t* s = m_sections[i];
        if (s->nodes().empty()) continue;
        s->print(out);
        // Sections are set apart by one blank line in the output only; the node list is not
        // changed, and nothing is added after the last section.
        if (!s->ends_with_blank() && i + 1 != m_sections.size()) out << '\n';
    }
}

bool xini_file_t::release() {
    if (m_modified) {
        // Written beside the target and renamed over it, so a failed write never
        // leaves a truncated file behind.
        if (m_path.empty()) return false;
        // The process id keeps two processes that save the same document from sharing one
        // temporary file.
        std::string temp = m_path + ".tmp" + std::to_string(CurrentProcessId());
        {
            std::ofstream file(temp, std::ios::out | std::ios::trunc);
            if (!file) return false;
            if (!m_prefix.empty()) file << m_prefix;
            print(file);
            // Flushing brings out errors of buffered writes, such as a full disk, while the target
            // is still untouched.
            file.flush();
            if (!file) {
                file.close();
                std::remove(temp.c_str());
                return false;
            }
        }
        if (std::rename(temp.c_str(), m_path.c_str()) != 0) {
            std::remove(temp.c_str());
            return false;
        }
        // Cleared only after the rename, so a failed save can be tried again.
        m_modified = false;
    }
    // The path goes too: a document filled again after this needs set_path before it can be
    // written. Section and key pointers handed out earlier are dead from here on.
    m_path.clear();
    m_prefix.clear();
    clear();
    return true;
}
