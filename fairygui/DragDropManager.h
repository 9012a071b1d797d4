// The one drag-and-drop manager: a loader agent shows the dragged icon under
// the pointer; when the drag ends the first component under the pointer (or
// up its parent chain) that listens for Drop receives the user data.
#pragma once

#include <string>

#include "engine/CCValue.h"

namespace cocos2d {
class SpriteFrame;
}

namespace fairygui {

class GObject;

class DragDropManager {
public:
    static DragDropManager* getInstance();

    // A manager of its own (not the singleton), with an agent of its own.
    DragDropManager();
    // Takes its agent off the root and releases it.
    ~DragDropManager();
    DragDropManager(const DragDropManager&) = delete;
    DragDropManager& operator=(const DragDropManager&) = delete;

    // The agent loader (null when the object factory makes no loaders).
    GObject* getAgent() const { return _agent; }
    bool isDragging() const;
    void startDrag(const std::string& icon, const cocos2d::Value& sourceData = cocos2d::Value::Null,
                   int touchPointID = -1);
    void startDrag(cocos2d::SpriteFrame* icon, const cocos2d::Value& sourceData = cocos2d::Value::Null,
                   int touchPointID = -1);
    void cancel();
    const cocos2d::Value& getSourceData() const { return _sourceData; }

private:
    void begin(const std::string* url, cocos2d::SpriteFrame* frame, const cocos2d::Value& sourceData, int touchPointID);
    void onDragEnd();

    GObject* _agent = nullptr;
    cocos2d::Value _sourceData;
};

}  // namespace fairygui
