// Process-wide package state that exists before any package is loaded: the
// URL scheme, the branch in use and the package variables.
#pragma once

#include <map>
#include <string>

namespace fairygui {

class UIPackage {
public:
    static const std::string URL_PREFIX;  // "ui://"

    static const std::string& getBranch() { return _branch; }
    static void setBranch(const std::string& value) { _branch = value; }
    // Empty when the variable is not set.
    static const std::string& getVar(const std::string& key);
    static void setVar(const std::string& key, const std::string& value) { _vars[key] = value; }

private:
    static std::string _branch;
    static std::map<std::string, std::string> _vars;
};

}  // namespace fairygui
