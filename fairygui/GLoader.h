// Loaders: a package image, movie clip or component named by a URL, or an
// image file through the texture cache, fitted into the loader's rectangle by
// alignment, fill mode and automatic sizing. GLoader3D does the same for
// skeleton items; there is no skeleton runtime here, so it keeps the layout
// and shows nothing.
#pragma once

#include <string>

#include "engine/CCTypes.h"
#include "fairygui/GObject.h"

namespace cocos2d {
class SkeletonNode;
}

namespace fairygui {

class ActionMovieClip;
class FUIContainer;
class FUISprite;
class GComponent;

enum class LoaderFillType : int { NONE = 0, SCALE = 1, SCALE_MATCH_HEIGHT = 2, SCALE_MATCH_WIDTH = 3, SCALE_FREE = 4,
                                  SCALE_NO_BORDER = 5 };

class GLoader : public GObject {
public:
    static GLoader* create();

    GLoader();
    ~GLoader() override;

    const std::string& getURL() const { return _url; }
    void setURL(const std::string& value);
    const std::string& getIcon() const override { return _url; }
    void setIcon(const std::string& value) override { setURL(value); }

    int getAlign() const { return _align; }
    void setAlign(int value);
    int getVerticalAlign() const { return _verticalAlign; }
    void setVerticalAlign(int value);
    bool getAutoSize() const { return _autoSize; }
    void setAutoSize(bool value);
    int getFill() const { return _fill; }
    void setFill(int value);
    bool isShrinkOnly() const { return _shrinkOnly; }
    void setShrinkOnly(bool value);

    const cocos2d::Size& getContentSize() const;
    cocos2d::Color3B getColor() const;
    void setColor(const cocos2d::Color3B& value);
    bool isPlaying() const { return _playing; }
    void setPlaying(bool value);
    int getFrame() const { return _frame; }
    void setFrame(int value);

    int getFillMethod() const;
    void setFillMethod(int value);
    int getFillOrigin() const;
    void setFillOrigin(int value);
    bool isFillClockwise() const;
    void setFillClockwise(bool value);
    float getFillAmount() const;
    void setFillAmount(float value);

    GComponent* getComponent() const { return _content2; }
    FUISprite* getContentSprite() const { return _content; }
    ActionMovieClip* getPlayAction() const { return _playAction; }
    int getContentStatus() const { return _contentStatus; }

    cocos2d::SpriteFrame* getSpriteFrameIcon() const override;
    void setSpriteFrameIcon(cocos2d::SpriteFrame* frame) override;

    cocos2d::Value getProp(ObjectPropertyId propId) override;
    void setProp(ObjectPropertyId propId, const cocos2d::Value& value) override;
    GObject* hitTest(const cocos2d::Vec2& worldPoint, const cocos2d::Camera* camera) override;
    bool hasOwnHitTest() const override { return true; }
    void loadSetup(ByteBuffer* buffer, int entryStart) override;

protected:
    void handleInit() override;
    void onSizeUpdated() override;
    void onGrayedUpdated() override;
    // A URL that is not "ui://": a resource image through the texture cache.
    virtual void loadOutsideImage();
    // Called with the frame of outside content when it is cleared; the
    // texture stays in the cache.
    virtual void releaseOutsideImage(cocos2d::SpriteFrame* frame);

private:
    void loadContent();
    void loadFromPackage();
    void clearContent();
    void placeContent();

    std::string _url;
    int _align = 0;
    int _verticalAlign = 0;
    bool _autoSize = false;
    int _fill = 0;
    bool _shrinkOnly = false;
    bool _updatingLayout = false;
    PackageItem* _contentItem = nullptr;  // held (see HoldItem)
    int _contentStatus = 0;
    bool _playing = true;
    int _frame = 0;
    FUISprite* _content = nullptr;
    GComponent* _content2 = nullptr;
    ActionMovieClip* _playAction = nullptr;
    FUIContainer* _container = nullptr;
};

class GLoader3D : public GObject {
public:
    static GLoader3D* create();

    GLoader3D();
    ~GLoader3D() override;

    const std::string& getURL() const { return _url; }
    void setURL(const std::string& value);
    const std::string& getIcon() const override { return _url; }
    void setIcon(const std::string& value) override { setURL(value); }

    int getAlign() const { return _align; }
    int getVerticalAlign() const { return _verticalAlign; }
    bool getAutoSize() const { return _autoSize; }
    int getFill() const { return _fill; }
    bool isShrinkOnly() const { return _shrinkOnly; }
    bool isPlaying() const { return _playing; }
    int getFrame() const { return _frame; }
    bool getLoop() const { return _loop; }
    const std::string& getAnimationName() const { return _animationName; }
    const std::string& getSkinName() const { return _skinName; }
    const cocos2d::Color3B& getColor() const { return _color; }
    // The atlas file looked for beside the last skeleton loaded (empty: none).
    const std::string& getAtlasPath() const { return _atlasPath; }
    FUIContainer* getContainer() const { return _container; }
    // The skeleton node of the loaded skeleton item (null: none).
    cocos2d::SkeletonNode* getContent() const { return _content; }

    cocos2d::Value getProp(ObjectPropertyId propId) override;
    void setProp(ObjectPropertyId propId, const cocos2d::Value& value) override;
    GObject* hitTest(const cocos2d::Vec2& worldPoint, const cocos2d::Camera* camera) override;
    bool hasOwnHitTest() const override { return true; }
    void loadSetup(ByteBuffer* buffer, int entryStart) override;

protected:
    void handleInit() override;
    void onSizeUpdated() override;

private:
    void loadContent();
    void placeContent();

    std::string _url;
    int _align = 0;
    int _verticalAlign = 0;
    bool _autoSize = false;
    int _fill = 0;
    bool _shrinkOnly = false;
    bool _updatingLayout = false;
    PackageItem* _contentItem = nullptr;  // held (see HoldItem)
    bool _playing = true;
    int _frame = 0;
    bool _loop = false;
    std::string _animationName;
    std::string _skinName;
    cocos2d::Color3B _color{255, 255, 255};
    std::string _atlasPath;
    FUIContainer* _container = nullptr;
    cocos2d::SkeletonNode* _content = nullptr;  // one reference held
};

}  // namespace fairygui
