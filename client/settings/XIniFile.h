#pragma once
// INI documents that keep every line (sections, key=value pairs, comments, blank
// lines) in order, so they print back in the layout they were read in. Section
// and key names compare without regard to the case of A-Z.
#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class xini_file_t;
class xini_section_t;
class xini_keyvalue_t;

// Index order of names: bytes with A-Z mapped to a-z, compared as signed 8-bit
// values, the end of a name counting as 0.
struct xini_name_less {
    bool operator()(const std::string& a, const std::string& b) const;
};
bool xini_name_equal(const std::string& a, const std::string& b);

// Trimming sets: " \t\n\r\f\v", and the same with "[]" for section names.
std::string xini_trim(const std::string& text);
std::string xini_bracket_trim(const std::string& text);

class xini_node_t {
public:
    enum : int32_t {
        kDocument = 0,
        kNilLine = 256,
        kComment = 512,
        kSection = 768,
        kKeyValue = 1024,
    };

    xini_node_t(int32_t type, xini_file_t* owner) : m_type(type), m_owner(owner) {}
    virtual ~xini_node_t() = default;
    xini_node_t(const xini_node_t&) = delete;
    xini_node_t& operator=(const xini_node_t&) = delete;

    virtual void print(std::ostream& out) const;
    virtual bool is_modified() const;
    virtual void set_modified(bool modified);
    virtual bool rename_child(xini_node_t* child, const std::string& newName);

    int32_t type() const { return m_type; }
    xini_file_t* owner() const { return m_owner; }

protected:
    int32_t m_type;
    xini_file_t* m_owner;
};

class xini_nilline_t : public xini_node_t {
public:
    explicit xini_nilline_t(xini_file_t* owner) : xini_node_t(kNilLine, owner) {}
    void print(std::ostream& out) const override;
};

class xini_comment_t : public xini_node_t {
public:
    xini_comment_t(xini_file_t* owner, std::string text) : xini_node_t(kComment, owner), text(std::move(text)) {}
    void print(std::ostream& out) const override;

    std::string text;  // the whole trimmed line, with its leading ';' or '#'
};

class xini_keyvalue_t : public xini_node_t {
public:
    xini_keyvalue_t(xini_file_t* owner, std::string key, std::string value, bool created)
        : xini_node_t(kKeyValue, owner), key(std::move(key)), value(std::move(value)), created(created) {}
    void print(std::ostream& out) const override;

    std::string key;
    std::string value;
    bool created;  // made by xini_section_t::get_key rather than read from text
};

class xini_section_t : public xini_node_t {
public:
    // A section read from a header line lists itself first (standing for the header).
    xini_section_t(xini_file_t* owner, std::string name, bool listsItself);
    ~xini_section_t() override;

    void print(std::ostream& out) const override;
    bool rename_child(xini_node_t* child, const std::string& newName) override;

    const std::string& name() const { return m_name; }
    const std::vector<xini_node_t*>& nodes() const { return m_nodes; }
    size_t key_count() const { return m_keys.size(); }

    bool has_key(const std::string& name) const;               // trims the name
    xini_keyvalue_t* find_key(const std::string& name) const;   // name as given
    // Get-or-create; nothing for a name that is not a valid key. Does not mark.
    xini_keyvalue_t* get_key(const std::string& name);

private:
    friend class xini_file_t;
    bool ends_with_blank() const;
    void append(xini_node_t* node) { m_nodes.push_back(node); }
    // Adds a key read from text; false (caller deletes it) when the name is taken.
    bool add_key(xini_keyvalue_t* kv);
    // Moves the comment block standing before the next header out of this section.
    std::vector<xini_node_t*> detach_trailing_comments();

    std::string m_name;
    std::vector<xini_node_t*> m_nodes;
    std::map<std::string, xini_keyvalue_t*, xini_name_less> m_keys;

};

class xini_file_t : public xini_node_t {
public:
    xini_file_t();
    ~xini_file_t() override;

    void print(std::ostream& out) const override;
    bool is_modified() const override { return m_modified; }
    void set_modified(bool modified) override { m_modified = modified; }
    bool rename_child(xini_node_t* child, const std::string& newName) override;

    xini_file_t& load_stream(std::istream& in);
    // Get-or-create by bracket-trimmed name. Does not mark.
    xini_section_t* get_section(const std::string& name);
    xini_section_t* find_section(const std::string& name) const;
    // Writes the document back when modified, then empties it. False only when a
    // modified document cannot be written; the document is then left as it is.
    bool release();

    const std::vector<xini_section_t*>& sections() const { return m_sections; }
    void set_path(const std::string& path) { m_path = path; }
    const std::string& path() const { return m_path; }
    void set_prefix(const std::string& prefix) { m_prefix = prefix; }
    const std::string& prefix() const { return m_prefix; }

private:
    xini_section_t* add_section(xini_section_t* section, xini_section_t* current);
    void clear();

    bool m_modified = false;
    std::string m_path;
    std::string m_prefix;
    std::vector<xini_section_t*> m_sections;
    std::map<std::string, xini_section_t*, xini_name_less> m_index;
};

// One trimmed line to a node: blank, comment, section header or key=value;
// nothing for a line that is none of these.
std::unique_ptr<xini_node_t> xini_make_node(const std::string& trimmedLine, xini_file_t* owner);
