/*
 * Makes an autoreleased skeleton node that records its file names, scale and data format; the
 * format comes from the file's extension, not its contents.
 */
#include "engine/CCSkeletonNode.h"

#include <new>

#include "engine/CCFileUtils.h"

namespace cocos2d {

SkeletonNode* SkeletonNode::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                           float scale) {
    auto* node = new (std::nothrow) SkeletonNode();
    if (node == nullptr) return nullptr;
    // Not autoreleased yet, so a failed init deletes the node directly.
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->_skeletonFile = skeletonFile;
    node->_atlasFile = atlasFile;
    node->_binary = FileUtils::getInstance()->getFileExtension(skeletonFile) == ".skel";
    node->_skeletonScale = scale;
    node->autorelease();
    return node;
}

}  // namespace cocos2d
