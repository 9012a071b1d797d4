/*
 * Passes application, scene and configuration events down a tree of services: each node calls the
 * same method on its children, so a call on the root travels to the leaves. Links are raw pointers
 * made by the constructor or adopt, and only keepWhileLinked takes a reference, which
 * appWillTerminate later hands to the autorelease pool. The configuration walks also ask
 * ZRServiceWalkAllowed before each child. The functions at the end build and test file paths
 * through the engine's file utilities.
 */
#include "core/ZRService.h"

#include "core/ZRCoreHost.h"
#include "core/ZREngine.h"
#include "engine/CCFileUtils.h"

// The parent lists this service while the derived part is still unbuilt, so it must not walk its
// children until the constructor has returned.
ZRService::ZRService(ZRService* parentService) : parent(parentService) {
    if (parent) parent->children.push_back(this);
}

ZRService::~ZRService() = default;

void ZRService::adopt(ZRService* child) {
    if (!child) return;
    child->parent = this;
    children.push_back(child);
}

bool ZRService::appDidFinishLaunch() {
    for (ZRService* child : children) {
        if (!child->appDidFinishLaunch()) return false;
    }
    return true;
}

void ZRService::appDidEnterBackground() {
    for (ZRService* child : children) child->appDidEnterBackground();
}

void ZRService::appWillEnterForeground() {
    for (ZRService* child : children) child->appWillEnterForeground();
}

void ZRService::keepWhileLinked() {
    // Without a link no shutdown would ever undo the retain, so an unlinked service is left alone;
    // the flag keeps retain and release paired one to one.
    if (keptWhileLinked || (parent == nullptr && children.empty())) return;
    keptWhileLinked = true;
    retain();
}

void ZRService::appWillTerminate() {
    if (children.empty()) return;
    for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->appWillTerminate();
    // The tree lets its children go: a kept one (and this one, held for its children
    // alone) is released once the frame's objects are.
    std::vector<ZRService*> unlinked;
    unlinked.swap(children);
    for (ZRService* child : unlinked) {
        // A child that another service has adopted since is skipped here, because its reference is
        // the new parent's to let go.
        if (child->keptWhileLinked && child->parent == this) {
            child->keptWhileLinked = false;
            child->autorelease();
        }
    }
    // A node with a parent is let go by that parent's loop above, so only a root drops its own
    // reference here.
    if (keptWhileLinked && parent == nullptr) {
        keptWhileLinked = false;
        autorelease();
    }
}

void ZRService::appSceneChange(bool entering, ZRSceneObject* scene, fairygui::GRoot* root) {
    for (ZRService* child : children) child->appSceneChange(entering, scene, root);
}

void ZRService::appClearResource(uint32_t timeMs, bool full) {
    for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->appClearResource(timeMs, full);
}

void ZRService::OnSceneEnter(ZRSceneObject* scene) {
    for (ZRService* child : children) child->OnSceneEnter(scene);
}

void ZRService::OnSceneExit() {
    for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->OnSceneExit();
    // Children leave first, so they can still read this node's old state during their own exit.
    state = 0;
}

bool ZRServiceWalkAllowed() {
    ZREngine* engine = g_pEngine;
    if (!engine) return false;
    if (engine->m_bShuttingDown.load()) return false;
    return engine->m_pCurrentScene.load() != nullptr;
}

void ZRService::configFileQuery(int mode, std::vector<std::string>& names) {
    for (ZRService* child : children) {
        // Stopping here keeps the names collected so far.
        if (!ZRServiceWalkAllowed()) return;
        child->configFileQuery(mode, names);
    }
}

bool ZRService::configFileLoad(int mode, std::vector<std::string>& names) {
    for (ZRService* child : children) {
        // An interrupted load counts as failed, while a node without children returns true without
        // asking.
        if (!ZRServiceWalkAllowed()) return false;
        if (!child->configFileLoad(mode, names)) return false;
    }
    return true;
}

// ---- path helpers ----


std::string GetResourceRootUtf8() { return cocos2d::FileUtils::getInstance()->getDefaultResourceRootPath(); }

std::string GetImagePackageName() {
    return ZRCoreHost::Current().ImagePackageName();
}

std::string GetImagePackagePath() { return GetResourceRootUtf8() + GetImagePackageName(); }

bool FileExists(const std::string& name) {
    auto* fu = cocos2d::FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(name);
    if (full.empty()) return false;
    return fu->isFileExist(full);
}

std::string GetWritableFilePath(const std::string& name, const std::string& suffix) {
    return cocos2d::FileUtils::getInstance()->getWritablePath() + name + suffix;
}
