// The eye a scene is seen through. The 2-D engine has one kind: it looks
// straight down z at the design area, so its world transform is the view.
#pragma once

#include "engine/CCNode.h"

namespace cocos2d {

class Camera : public Node {
public:
    // Which nodes a camera shows: those whose camera mask has its bit.
    enum class CameraFlag : unsigned short { DEFAULT = 1, USER1 = 1 << 1, USER2 = 1 << 2, USER3 = 1 << 3 };

    static Camera* create();
    Camera();
    // Looks at the whole design area from its origin.
    bool initDefault();
    CameraFlag getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(CameraFlag flag) { _cameraFlag = flag; }
    // Order among the cameras of a scene (lower first).
    int getDepth() const { return _depth; }
    void setDepth(int depth) { _depth = depth; }

private:
    CameraFlag _cameraFlag = CameraFlag::DEFAULT;
    int _depth = -1;
};

}  // namespace cocos2d
