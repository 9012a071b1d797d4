/*
 * Finds nodes in a scene tree by name and saves a drawn frame as a picture. Both find functions
 * are enumerateChildren with a small visitor, and the walk itself is one recursive helper.
 * captureScreen works in two stages: it checks the path at once, then waits for the after-draw
 * event to read, flip and save the pixels and report the result.
 */
#include "engine/CCUtils.h"

#include <algorithm>
#include <memory>

#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCFileUtils.h"
#include "engine/CCGLView.h"
#include "engine/CCLog.h"
#include "engine/CCNode.h"
#include "engine/CCRenderer.h"
#include "engine/CCScheduler.h"
#include "engine/CCTexture2D.h"

namespace cocos2d {
namespace utils {

namespace {

// Walks a retained copy of the child list, so a visitor may remove children without breaking the
// loop or freeing a node still to come. A child is visited before its own children, and its
// subtree is searched whether or not its name matched.
bool VisitChildren(Node* node, const std::string& name, bool recursive, const std::function<bool(Node*)>& visitor) {
    std::vector<Node*> children = node->getChildren();
    for (Node* c : children) c->retain();
    bool stopped = false;
    for (Node* child : children) {
        if (stopped) break;
        if (name == "*" || child->getName() == name) stopped = visitor(child);
        if (!stopped && recursive) stopped = VisitChildren(child, name, true, visitor);
    }
    // Reached after an early stop too, which is why the loop breaks instead of returning.
    for (Node* c : children) c->release();
    return stopped;
}

// Full path of a capture, or empty when the name may not be written.
std::string CapturePath(const std::string& filename) {
    // C file functions end a name at its first NUL, so the name checked would differ from the name
    // opened.
    if (filename.empty() || filename.find('\0') != std::string::npos) return std::string();
    FileUtils* files = FileUtils::getInstance();
    const std::string full = filename.front() == '/' ? filename : files->getWritablePath() + filename;
    return files->scriptMayWrite(full) ? full : std::string();
}

}  // namespace

bool enumerateChildren(Node* node, const std::string& name, const std::function<bool(Node*)>& visitor) {
    if (node == nullptr || !visitor) return false;
    // Tests for the prefix only: "//hero" searches the whole subtree for "hero".
    const bool recursive = name.rfind("//", 0) == 0;
    return VisitChildren(node, recursive ? name.substr(2) : name, recursive, visitor);
}

// The pointers are not retained for the caller.
std::vector<Node*> findChildren(Node* node, const std::string& name) {
    std::vector<Node*> out;
    enumerateChildren(node, name, [&out](Node* n) {
        out.push_back(n);
        return false;
    });
    return out;
}

Node* findChild(Node* node, const std::string& name) {
    Node* found = nullptr;
    enumerateChildren(node, name, [&found](Node* n) {
        found = n;
        return true;
    });
    return found;
}

void captureScreen(const std::function<void(bool, const std::string&)>& afterCaptured, const std::string& filename) {
    const std::string path = CapturePath(filename);
    Director* director = Director::getInstance();
    if (path.empty()) {
        log("captureScreen: refused file name %s", filename.c_str());
        // Queued on the scheduler rather than called here; it receives the name as given, not a
        // full path.
        if (afterCaptured)
            director->getScheduler()->performFunctionInCocosThread([afterCaptured, filename] { afterCaptured(false, filename); });
        return;
    }
    EventDispatcher* dispatcher = director->getEventDispatcher();
    // The listener's address is known only after registration, so the callback reads it through
    // this shared slot and removes itself on its first frame.
    auto listener = std::make_shared<EventListenerCustom*>(nullptr);
    *listener = dispatcher->addCustomEventListener(kEventAfterDraw, [listener, afterCaptured, path](EventCustom*) {
        Director* d = Director::getInstance();
        d->getEventDispatcher()->removeEventListener(*listener);
        bool ok = false;
        const Size size = d->getOpenGLView() != nullptr ? d->getOpenGLView()->getFrameSize() : Size();
        const int w = static_cast<int>(size.width);
        const int h = static_cast<int>(size.height);
        if (w > 0 && h > 0 && w <= 16384 && h <= 16384) {
            std::vector<uint8_t> pixels = d->getRenderer()->readPixels(0, 0, w, h);
            // The swaps below index by w and h, so the buffer must have exactly that size.
            if (pixels.size() == static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
                // The framebuffer's rows come bottom first; a picture starts at the top.
                const size_t row = static_cast<size_t>(w) * 4;
                // With four rows, 0 swaps with 3 and 1 with 2; an odd middle row stays.
                for (size_t top = 0, bottom = static_cast<size_t>(h) - 1; top < bottom; ++top, --bottom)
                    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(top * row),
                                     pixels.begin() + static_cast<std::ptrdiff_t>((top + 1) * row),
                                     pixels.begin() + static_cast<std::ptrdiff_t>(bottom * row));
                auto* image = new Image();
                if (image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), w, h)) ok = image->saveToFile(path);
                image->release();
            }
        }
        if (!ok) log("captureScreen: cannot write %s", path.c_str());
        if (afterCaptured) afterCaptured(ok, path);
    });
}

}  // namespace utils
}  // namespace cocos2d
