#pragma once
// The skeleton-animation node a skeleton loader places. There is no skeleton
// runtime on this platform: the node keeps what it was made from (the
// skeleton file, packed or JSON, its atlas and scale) and its colour, and
// draws nothing.
#include <string>

#include "engine/CCNode.h"

namespace cocos2d {

class SkeletonNode : public Node {
public:
    // A node for the skeleton file and its atlas; the file counts as packed
    // skeleton data when its extension is ".skel", as JSON otherwise.
    static SkeletonNode* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                        float scale = 1.0f);

    const std::string& getSkeletonFile() const { return _skeletonFile; }
    const std::string& getAtlasFile() const { return _atlasFile; }
    bool isBinary() const { return _binary; }
    float getSkeletonScale() const { return _skeletonScale; }

private:
    std::string _skeletonFile;
    std::string _atlasFile;
    bool _binary = false;
    float _skeletonScale = 1.0f;
};

}  // namespace cocos2d
