#include "fairygui/UIPackage.h"

namespace fairygui {

const std::string UIPackage::URL_PREFIX = "ui://";
std::string UIPackage::_branch;
std::map<std::string, std::string> UIPackage::_vars;

const std::string& UIPackage::getVar(const std::string& key) {
    static const std::string empty;
    auto it = _vars.find(key);
    return it != _vars.end() ? it->second : empty;
}

}  // namespace fairygui
