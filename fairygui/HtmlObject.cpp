/*
 * Builds the UI object that stands in rich text for one parsed element, and hands it back for
 * reuse when its HtmlObject dies. create() picks a builder by element type, and each builder
 * leaves in _ui an object on which one reference is held; the destructor drops that reference.
 * Objects that have a resource URL go back to a shared object pool, image loaders without one to a
 * separate loader list, so builders must set everything an earlier use may have changed.
 */
#include "fairygui/HtmlObject.h"

#include <algorithm>
#include <cmath>

#include "engine/CCLog.h"
#include "fairygui/FUIRichText.h"
#include "fairygui/GButton.h"
#include "fairygui/GComboBox.h"
#include "fairygui/GComponent.h"
#include "fairygui/GLabel.h"
#include "fairygui/GLoader.h"
#include "fairygui/GObjectPool.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GTextInput.h"
#include "fairygui/HtmlElement.h"
#include "fairygui/PackageItem.h"
#include "fairygui/UIPackage.h"

namespace fairygui {

namespace {

// Changes ASCII letters only, so the bytes of UTF-8 text pass through untouched: "Submit" becomes
// "submit".
std::string lowerCase(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

void warn(const char* operation, const char* message) { cocos2d::log("%s : %s", operation, message); }

}  // namespace

std::string HtmlObject::buttonResource;
std::string HtmlObject::inputResource;
std::string HtmlObject::selectResource;

// Both pools live for the whole run; clearPools() lets go of their contents.
GObjectPool& HtmlObject::objectPool() {
    static auto* pool = new GObjectPool();
    return *pool;
}

std::vector<GLoader*>& HtmlObject::loaderPool() {
    static auto* pool = new std::vector<GLoader*>();
    return *pool;
}

void HtmlObject::clearPools() {
    objectPool().clear();
    // The swap empties the shared list before the first release, so nothing a release sets off can
    // alter the list being walked.
    std::vector<GLoader*> loaders;
    loaders.swap(loaderPool());
    for (GLoader* loader : loaders) loader->release();
}

// Reads _element to recognise images, so the element must still exist at this point.
HtmlObject::~HtmlObject() {
    if (_ui == nullptr) return;
    if (_element != nullptr && _element->type == HtmlElementKind::IMAGE) {
        if (auto* loader = dynamic_cast<GLoader*>(_ui)) loader->setURL("");
    }
    if (!_ui->getResourceURL().empty()) {
        // Progress bars are left out of the pool, as createProgressBar() makes a new one each
        // time.
        if (dynamic_cast<GProgressBar*>(_ui) == nullptr) objectPool().returnObject(_ui);
    } else if (auto* loader = dynamic_cast<GLoader*>(_ui)) {
        // This reference belongs to the loader list; the release below drops only the one held
        // through _ui. createImage() later takes it over without another retain.
        loader->retain();
        loaderPool().push_back(loader);
    }
    _ui->release();
    _ui = nullptr;
}

// Call this once per instance: the builders assign _ui without releasing an earlier object.
void HtmlObject::create(FUIRichText* owner, HtmlElement* element) {
    _owner = owner;
    _element = element;
    switch (element->type) {
        case HtmlElementKind::IMAGE:
            createImage();
            break;
        case HtmlElementKind::INPUT: {
            // A missing type gives neither button name and so ends up as an input.
            const std::string type = lowerCase(element->getString("type"));
            if (type == "button" || type == "submit")
                createButton();
            else
                createInput();
            break;
        }
        case HtmlElementKind::SELECT:
            createSelect();
            break;
        case HtmlElementKind::OBJECT:
            createObject();
            break;
        case HtmlElementKind::PROGRESS:
            createProgressBar();
            break;
        // Text and link elements get no object here; the destructor returns early when _ui is
        // null.
        default:
            break;
    }
}

// Only empties an image's loader. _ui stays set, and its release and pooling are left to the
// destructor.
void HtmlObject::destroy() {
    if (_element != nullptr && _element->type == HtmlElementKind::IMAGE) {
        if (auto* loader = dynamic_cast<GLoader*>(_ui)) loader->setURL("");
    }
}

// The returned object carries one reference for the caller. The warning is logged only for an
// empty URL; a URL that yields no object falls back to the empty component silently.
GObject* HtmlObject::fromResource(const std::string& url, const char* operation, const char* warning) {
    GObject* obj = nullptr;
    if (!url.empty())
        obj = objectPool().getObject(url);
    else
        warn(operation, warning);
    // Without such a resource an empty component stands in, so that every
    // object has something to place.
    if (obj == nullptr) obj = GComponent::create();
    obj->retain();
    return obj;
}

// Each side falls back on its own: with a source size of 80 x 30 and only width="50", the result
// is 50 x 30.
void HtmlObject::applyAttributeSize() {
    _ui->setSize(static_cast<float>(_element->getInt("width", static_cast<int>(_ui->sourceSize.width))),
                 static_cast<float>(_element->getInt("height", static_cast<int>(_ui->sourceSize.height))));
}

void HtmlObject::createImage() {
    // Package URLs or resource files only: the loader fetches nothing from a network.
    const std::string src = _element->getString("src");
    int width = 0;
    int height = 0;
    if (!src.empty()) {
        if (PackageItem* item = UIPackage::getItemByURL(src)) {
            width = item->width;
            height = item->height;
        }
    }
    // Attributes win over the package item's size: a 64 x 32 item with width="100" gives 100 x 32.
    // A side that is still 0 is filled in from the loader below.
    width = _element->getInt("width", width);
    height = _element->getInt("height", height);

    GLoader* loader = nullptr;
    if (!loaderPool().empty()) {
        loader = loaderPool().back();  // its pool reference passes to this object
        loaderPool().pop_back();
    } else {
        loader = GLoader::create();
        if (loader == nullptr) {
            // The sprite pool is at its limit: an empty component keeps the image's place.
            _ui = GComponent::create();
            _ui->retain();
            _ui->setSize(static_cast<float>(width), static_cast<float>(height));
            return;
        }
        loader->retain();
    }
    _ui = loader;
    loader->setURL(src);
    // sourceSize is read only after setURL(), since it depends on the content just loaded.
    if (width == 0) width = static_cast<int>(loader->sourceSize.width);
    if (height == 0) height = static_cast<int>(loader->sourceSize.height);
    loader->setSize(static_cast<float>(width), static_cast<float>(height));
    if (loader->getFill() != static_cast<int>(LoaderFillType::SCALE_FREE))
        loader->setFill(static_cast<int>(LoaderFillType::SCALE_FREE));
}

void HtmlObject::createButton() {
    _ui = fromResource(buttonResource, CREATE_BUTTON, "Set HtmlObject.buttonResource first");
    applyAttributeSize();
    _ui->setText(_element->getString("value"));
    // Only the exact text "true" selects the button. Anything else clears the state, which also
    // resets a reused button.
    if (auto* button = dynamic_cast<GButton*>(_ui)) button->setSelected(_element->getString("checked") == "true");
}

void HtmlObject::createInput() {
    _ui = fromResource(inputResource, CREATE_INPUT, "Set HtmlObject.inputResource first");
    const std::string type = lowerCase(_element->getString("type"));
    _hidden = type == "hidden";
    int width = _element->getInt("width", 0);
    int height = _element->getInt("height", 0);
    // Without a width the field takes the rest of the line, capped at half the owner's width. With
    // an owner 400 wide, 300 free gives 200 and 150 free stays 150, but 60 free is under 100 and
    // gives 200.
    if (width == 0) {
        width = _element->space;
        // The owner's width of its previous layout: this one is still running.
        const int half = static_cast<int>(_owner->cocos2d::Node::getContentSize().width / 2);
        if (half < width || width < 100) width = half;
    }
    if (height == 0) height = static_cast<int>(_element->format.fontSize + 10);
    _ui->setSize(static_cast<float>(width), static_cast<float>(height));
    _ui->setText(_element->getString("value"));
    // Called for other types too, so that a reused field which last held a password shows plain
    // text again.
    setPasswordMode(type == "password");
}

void HtmlObject::setPasswordMode(bool value) {
    auto* label = dynamic_cast<GLabel*>(_ui);
    if (label == nullptr) return;
    if (auto* input = dynamic_cast<GTextInput*>(label->getTextField())) input->setPassword(value);
}

void HtmlObject::createSelect() {
    _ui = fromResource(selectResource, CREATE_SELECT, "Set HtmlObject.selectResource first");
    applyAttributeSize();
    auto* combo = dynamic_cast<GComboBox*>(_ui);
    if (combo == nullptr) return;
    const cocos2d::ValueVector& items = _element->getListAttribute("items");
    const cocos2d::ValueVector& values = _element->getListAttribute("values");
    std::vector<std::string>& comboItems = combo->getItems();
    std::vector<std::string>& comboValues = combo->getValues();
    // A pooled combo box may still hold the entries of its previous element.
    comboItems.clear();
    comboValues.clear();
    for (const cocos2d::Value& v : items) comboItems.push_back(v.asString());
    for (const cocos2d::Value& v : values) comboValues.push_back(v.asString());
    const std::string value = _element->getString("value");
    // The first match wins: values a, b, b with value "b" select index 1. Without a match the
    // index stays -1, meaning no selection.
    int index = -1;
    for (size_t i = 0; i < comboValues.size(); ++i) {
        if (comboValues[i] == value) {
            index = static_cast<int>(i);
            break;
        }
    }
    combo->setSelectedIndex(index);
    // The lists were edited in place through references, so the refresh comes last, once entries
    // and selection are both set.
    combo->refresh();
}

void HtmlObject::createObject() {
    const std::string src = _element->getString("src");
    // Unlike fromResource(), a missing src logs nothing.
    GObject* obj = src.empty() ? nullptr : objectPool().getObject(src);
    if (obj == nullptr) obj = GComponent::create();
    obj->retain();
    _ui = obj;
    applyAttributeSize();
    // Title and icon are set even when the attributes are missing, which overwrites what a reused
    // object showed before.
    _ui->setText(_element->getString("title"));
    _ui->setIcon(_element->getString("icon"));
}

void HtmlObject::createProgressBar() {
    GObject* obj = UIPackage::createObjectFromURL(_element->getString("src"));
    // Reached for an empty src as well as for one that creates nothing, and both log the warning.
    if (obj == nullptr) {
        obj = GComponent::create();
        warn(CREATE_PROGRESS_BAR, "Set HtmlObject.ProgressBarResource first");
    }
    obj->retain();
    _ui = obj;
    applyAttributeSize();
    if (auto* bar = dynamic_cast<GProgressBar*>(_ui)) {
        bar->setMax(_element->getInt("max", 0));
        bar->setValue(_element->getInt("value", 0));
    }
}

}  // namespace fairygui
