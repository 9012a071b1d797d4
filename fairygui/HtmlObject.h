// The UI object that stands for a non-text element of a rich text: a loader
// for an image, a button, a text input, a select, any package component or a
// progress bar. Package objects go back to a shared URL-keyed pool and image
// loaders to a shared loader list when the object is destroyed.
#pragma once

#include <string>
#include <vector>

namespace fairygui {

class FUIRichText;
class GLoader;
class GObject;
class GObjectPool;
class HtmlElement;

class HtmlObject {
public:
    // Package URLs of the controls inputs and selects are made from; empty
    // unless the application sets them.
    static std::string buttonResource;
    static std::string inputResource;
    static std::string selectResource;

    // The shared pools (they keep one reference to what they hold).
    static GObjectPool& objectPool();
    static std::vector<GLoader*>& loaderPool();
    // Releases everything both pools hold.
    static void clearPools();

    HtmlObject() = default;
    virtual ~HtmlObject();
    HtmlObject(const HtmlObject&) = delete;
    HtmlObject& operator=(const HtmlObject&) = delete;

    virtual void create(FUIRichText* owner, HtmlElement* element);
    virtual void destroy();

    HtmlElement* getElement() const { return _element; }
    FUIRichText* getOwner() const { return _owner; }
    GObject* getUI() const { return _ui; }
    // An input of type "hidden": made, but not placed.
    bool isHidden() const { return _hidden; }

    // Operation names of the warnings ("%s : %s").
    static constexpr const char* CREATE_BUTTON = "fairygui::HtmlObject::createButton";
    static constexpr const char* CREATE_INPUT = "fairygui::HtmlObject::createInput";
    static constexpr const char* CREATE_SELECT = "fairygui::HtmlObject::createSelect";
    static constexpr const char* CREATE_PROGRESS_BAR = "fairygui::HtmlObject::createProgressBar";

protected:
    void createImage();
    void createButton();
    void createInput();
    void createSelect();
    void createObject();
    void createProgressBar();

    HtmlElement* _element = nullptr;
    FUIRichText* _owner = nullptr;
    GObject* _ui = nullptr;
    bool _hidden = false;

private:
    // A pooled object of the URL, or an empty component (with the warning
    // when the URL is not set). Retained.
    GObject* fromResource(const std::string& url, const char* operation, const char* warning);
    // Size from the "width" / "height" attributes, the source size by default.
    void applyAttributeSize();
    // A label whose text field is a text input shows its text as a password.
    void setPasswordMode(bool value);
};

}  // namespace fairygui
