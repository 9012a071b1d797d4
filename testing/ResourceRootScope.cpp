/*
 * Swaps the shared FileUtils root for a scope: the constructor saves root and search paths before
 * changing the root, the destructor restores both, so nested scopes must end in reverse order.
 */
#include "testing/ResourceRootScope.h"

#include "engine/CCFileUtils.h"

namespace zrtest {

ResourceRootScope::ResourceRootScope(const std::string& root) {
    auto* fu = cocos2d::FileUtils::getInstance();
    m_previousRoot = fu->getDefaultResourceRootPath();
    m_previousSearchPaths = fu->getOriginalSearchPaths();
    fu->setDefaultResourceRootPath(root);
}

ResourceRootScope::~ResourceRootScope() {
    auto* fu = cocos2d::FileUtils::getInstance();
    fu->setDefaultResourceRootPath(m_previousRoot);
    fu->setSearchPaths(m_previousSearchPaths);
}

}  // namespace zrtest
