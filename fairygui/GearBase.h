// Gears: one group of a UI object's properties bound to a controller of its
// parent. Each page of the controller keeps a value; a page change applies
// that page's value to the owner, at once or as a tween; a change of the
// property by other means records the new value for the selected page.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "fairygui/EaseCurves.h"
#include "fairygui/WeakControllerPtr.h"

namespace fairygui {

class ByteBuffer;
class GController;
class GObject;
class GTweener;

struct GearTweenSettings {
    bool tween = true;
    EaseKind easeType = EaseKind::QuadOut;
    float duration = 0.3f;
    float delay = 0;
    uint32_t lockToken = 0;
    GTweener* tweener = nullptr;
};

class GearBase {
public:
    // The gear kind of a slot (0..9), bound to nothing; null for other slots.
    static GearBase* create(GObject* owner, int index);

    explicit GearBase(GObject* owner);
    virtual ~GearBase();
    GearBase(const GearBase&) = delete;
    GearBase& operator=(const GearBase&) = delete;

    virtual void updateFromRelations(float dx, float dy);
    virtual void apply();
    virtual void captureCurrent();
    virtual void storePageValue(const std::string& pageId, ByteBuffer* buffer);
    virtual void init();

    // Reads the gear's block of the object's package data.
    void setup(ByteBuffer* buffer);
    // Null once the controller is gone (its component disposed of, also after
    // the owner moved to another parent).
    GController* getController() const { return controller.ptr(); }
    void setController(GController* value) { controller = value; }
    GearTweenSettings* getTweenConfig() const { return tweenConfig; }
    // Creates the tween settings when absent (scripts and tests; data makes them in setup).
    GearTweenSettings* ensureTweenConfig();

    GObject* owner = nullptr;
    WeakControllerPtr controller;
    GearTweenSettings* tweenConfig = nullptr;

protected:
    // The version-2 tail of the block (after the tween settings).
    virtual void readExtra(ByteBuffer* /*buffer*/, int /*pageCount*/) {}
    virtual bool isDisplayGear() const { return false; }
    // Tweens only with settings and while no package object is being built.
    bool shouldTween() const;
    // The selected page id of the bound controller ("" without one).
    std::string selectedPageId() const;
    // The completion of every tweening gear: lock released, GearStopped.
    void onTweenComplete();
    // Kills a running tween without completion (the gear goes away).
    void killTween();
};

class GearDisplay : public GearBase {
public:
    using GearBase::GearBase;
    void apply() override;
    void init() override { pages.clear(); }
    uint32_t lockDisplay();
    void unlockDisplay(uint32_t token);
    bool connected() const;

    std::vector<std::string> pages;
    int32_t visibleCount = 0;
    uint32_t lockToken = 1;

protected:
    bool isDisplayGear() const override { return true; }
};

class GearDisplay2 : public GearBase {
public:
    using GearBase::GearBase;
    void apply() override;
    void init() override { pages.clear(); }
    bool evaluate(bool connected) const;

    std::vector<std::string> pages;
    int32_t visibleCount = 0;
    int32_t condition = 0;

protected:
    bool isDisplayGear() const override { return true; }
    void readExtra(ByteBuffer* buffer, int pageCount) override;
};

class GearXY : public GearBase {
public:
    struct Value {
        float x = 0, y = 0, px = 0, py = 0;
    };
    using GearBase::GearBase;
    void apply() override;
    void captureCurrent() override;
    void storePageValue(const std::string& pageId, ByteBuffer* buffer) override;
    void init() override;
    void updateFromRelations(float dx, float dy) override;

    std::unordered_map<std::string, Value> storage;
    Value defaultValue;
    bool percentPositions = false;

protected:
    void readExtra(ByteBuffer* buffer, int pageCount) override;
};

class GearSize : public GearBase {
public:
    struct Value {
        float width = 0, height = 0, scaleX = 0, scaleY = 0;
    };
    using GearBase::GearBase;
    void apply() override;
    void captureCurrent() override;
    void storePageValue(const std::string& pageId, ByteBuffer* buffer) override;
    void init() override;
    void updateFromRelations(float dx, float dy) override;

    std::unordered_map<std::string, Value> storage;
    Value defaultValue;
};

class GearLook : public GearBase {
public:
    struct Value {
        float alpha = 0, rotation = 0;
        bool grayed = false, touchable = false;
    };
    using GearBase::GearBase;
    void apply() override;
    void captureCurrent() override;
    void storePageValue(const std::string& pageId, ByteBuffer* buffer) override;
    void init() override;

    std::unordered_map<std::string, Value> storage;
    Value defaultValue;
};

class GearColor : public GearBase {
public:
    struct Value {
        uint32_t color = 0, outlineColor = 0;  // 0xRRGGBB
    };
    using GearBase::GearBase;
    void apply() override;
    void captureCurrent() override;
    void storePageValue(const std::string& pageId, ByteBuffer* buffer) override;
    void init() override;

    std::unordered_map<std::string, Value> storage;
    Value defaultValue;
};

class GearAnimation : public GearBase {
public:
    struct Value {
        bool playing = false;
        int32_t frame = 0;
    };
    using GearBase::GearBase;
    void apply() override;
    void captureCurrent() override;
    void storePageValue(const std::string& pageId, ByteBuffer* buffer) override;
    void init() override;

    std::unordered_map<std::string, Value> storage;
    Value defaultValue;
};

// Text (slot 6) and icon (slot 7) share the form: one string per page.
class GearText : public GearBase {
public:
    using GearBase::GearBase;
    void apply() override;
    void captureCurrent() override;
    void storePageValue(const std::string& pageId, ByteBuffer* buffer) override;
    void init() override;

    std::unordered_map<std::string, std::string> storage;
    std::string defaultValue;

protected:
    virtual std::string read() const;
    virtual void write(const std::string& value);
};

class GearIcon : public GearText {
public:
    using GearText::GearText;

protected:
    std::string read() const override;
    void write(const std::string& value) override;
};

class GearFontSize : public GearBase {
public:
    using GearBase::GearBase;
    void apply() override;
    void captureCurrent() override;
    void storePageValue(const std::string& pageId, ByteBuffer* buffer) override;
    void init() override;

    std::unordered_map<std::string, int32_t> storage;
    int32_t defaultValue = 0;
};

}  // namespace fairygui
