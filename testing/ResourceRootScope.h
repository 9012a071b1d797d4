// Makes a folder the engine's resource root for the life of the object and
// gives back the earlier root and search paths afterwards.
#pragma once

#include <string>
#include <vector>

namespace zrtest {

class ResourceRootScope {
public:
    explicit ResourceRootScope(const std::string& root);
    ~ResourceRootScope();
    ResourceRootScope(const ResourceRootScope&) = delete;
    ResourceRootScope& operator=(const ResourceRootScope&) = delete;

private:
    std::string m_previousRoot;
    std::vector<std::string> m_previousSearchPaths;
};

}  // namespace zrtest
