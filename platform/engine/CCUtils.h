#pragma once
// Scene and screen utilities: children by name, and a picture of the drawn
// frame written as PNG.
#include <functional>
#include <string>
#include <vector>

namespace cocos2d {

class Node;

namespace utils {

// The custom event the director sends after a frame is drawn, before the
// buffers are swapped (the frame can still be read back then).
inline constexpr const char* kEventAfterDraw = "director_after_draw";

// After the next drawn frame: its pixels as an RGBA PNG. A relative name lies
// in the writable folder; any name must be one scripts may write ("..", NUL
// and paths outside the writable folder are refused). The callback runs on
// the main thread with the result and the full path.
void captureScreen(const std::function<void(bool, const std::string&)>& afterCaptured, const std::string& filename);

// Visits children by name, stopping when the visitor answers true: "name"
// looks at the direct children, "//name" at every descendant, "*" matches
// every name. True when a visitor stopped it. A null node visits nothing.
bool enumerateChildren(Node* node, const std::string& name, const std::function<bool(Node*)>& visitor);
// Every match of enumerateChildren, in visiting order.
std::vector<Node*> findChildren(Node* node, const std::string& name);
// The first match, or null.
Node* findChild(Node* node, const std::string& name);

}  // namespace utils
}  // namespace cocos2d
