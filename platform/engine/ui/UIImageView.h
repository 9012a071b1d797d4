// A picture as a widget: drawn as a nine-slice sprite, stretched to the
// widget's size unless it keeps the picture's own.
#pragma once

#include <string>

#include "engine/CCBlendFunc.h"
#include "engine/ui/UIWidget.h"

namespace cocos2d {
namespace ui {
class Scale9Sprite;

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& imageFileName, TextureResType texType = TextureResType::LOCAL);
    ImageView() = default;
    ~ImageView() override;
    bool init() override;
    virtual bool init(const std::string& imageFileName, TextureResType texType = TextureResType::LOCAL);

    // An empty name or a picture that cannot be loaded keeps the old one.
    void loadTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    // The part of the picture shown (picture pixels).
    void setTextureRect(const Rect& rect);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    // Clamped to the picture.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    virtual void setBlendFunc(const BlendFunc& blendFunc);
    virtual const BlendFunc& getBlendFunc() const;
    ResourceData getRenderFile() const;

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override { return _imageTextureSize; }

protected:
    void onSizeChanged() override;
    Widget* createCloneInstance() override { return create(); }
    void copySpecialProperties(Widget* model) override;

private:
    void placeRenderer();

    Scale9Sprite* _imageRenderer = nullptr;
    std::string _fileName;
    TextureResType _type = TextureResType::LOCAL;
    bool _loaded = false;
    bool _scale9Enabled = false;
    Rect _capInsets;
    Size _imageTextureSize;
};

}  // namespace ui
}  // namespace cocos2d
