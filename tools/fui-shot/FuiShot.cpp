/*
 * Draws UI toolkit content into a square 256-pixel frame, prints object trees as text, and plays
 * scripted input against a package item. The package functions load a package, build and report on
 * what they need, and remove the package again; where they build objects, the autorelease pool is
 * emptied before the removal, because the objects point into package items. View supplies a GL
 * window, borrowed or its own, and DrawFrame renders a node tree through it and reads the pixels
 * back. RunScript adds a manual clock and an InputStage that opens when a command first needs real
 * input. Results go to the caller's streams, and the returned code tells usage errors, failed
 * checks and missing rendering apart.
 */
#include "FuiShot.h"

#include "FuiShotLists.h"
#include "FuiShotMenus.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCLayerColor.h"
#include "engine/CCRenderer.h"
#include "engine/CCScene.h"
#include "engine/CCTexture2D.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GComponent.h"
#include "fairygui/ActionMovieClip.h"
#include "fairygui/GController.h"
#include "fairygui/GMovieClip.h"
#include "fairygui/PackageItem.h"
#include "fairygui/GTween.h"
#include "fairygui/Relations.h"
#include "fairygui/Transition.h"
#include "fairygui/UIPackage.h"
#include "fairygui/EventContext.h"
#include "fairygui/GRoot.h"
#include "fairygui/InputEvent.h"
#include "fairygui/UIEventType.h"
#include "fairygui/GTextField.h"
#include "fairygui/FUIInput.h"
#include "fairygui/GTextInput.h"
#include "fairygui/FUIRichText.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/HtmlElement.h"
#include "fairygui/Window.h"
#include "testing/ManualClock.h"
#include "testing/SdlInput.h"

namespace fuishot {

using cocos2d::Color4B;
using cocos2d::Rect;

namespace {

// Side of the frame in pixels. The offscreen window, its design size, the pixel readback and the
// bounds of script coordinates all rest on it, so a full frame is 256 * 256 * 4 = 262144 bytes.
constexpr int kFrame = 256;

// A UI object drawn as one solid rectangle of its size.
class ColorBox : public fairygui::GObject {
public:
    // The type name is set before init(), because handleInit() copies it to the display node. The
    // box comes back autoreleased, so the caller has to add it to a parent or retain it before the
    // pool is next emptied.
    static ColorBox* create(const std::string& boxName, const Color4B& colour, float x, float y, float w, float h) {
        auto* box = new ColorBox(colour);
        box->setTypeName("ColorBox");
        box->init();
        box->autorelease();
        box->name = boxName;
        box->setPosition(x, y);
        box->setSize(w, h);
        return box;
    }

protected:
    explicit ColorBox(const Color4B& colour) : _colour(colour) {}
    void handleInit() override {
        _displayObject = cocos2d::LayerColor::create(_colour);
        // create() returns an autoreleased node; this extra reference keeps it alive for as long
        // as the object uses it.
        _displayObject->retain();
        _displayObject->setTypeName(getTypeName());
    }

private:
    Color4B _colour;
};

// Position and size are in the parent's coordinates, measured from its top-left corner. The
// component is autoreleased, like the boxes it will hold.
fairygui::GComponent* makeComponent(const std::string& comName, float x, float y, float w, float h) {
    fairygui::GComponent* com = fairygui::GComponent::create();
    com->name = comName;
    com->setPosition(x, y);
    com->setSize(w, h);
    return com;
}

// Three clipped containers: A clips a large red box, B (inside A, reaching
// past it) clips a green one to the intersection, and C masks a yellow box
// with a stencil; a blue box with a sorting order stays on top inside A.
fairygui::GComponent* buildClippingDemo() {
    // Seen from the top-left of the frame, A covers x 16 to 144 and y 16 to 112. B starts at (80,
    // 64) and would reach (208, 160), so the part of it that can show is x 80 to 144 and y 64 to
    // 112.
    fairygui::GComponent* root = makeComponent("root", 0, 0, kFrame, kFrame);

    fairygui::GComponent* a = makeComponent("panelA", 16, 16, 128, 96);
    a->setupOverflow(fairygui::OverflowType::HIDDEN);
    root->addChild(a);
    a->addChild(ColorBox::create("redA", Color4B(255, 0, 0, 255), -20, -20, 300, 300));
    fairygui::GObject* blue = ColorBox::create("blueA", Color4B(0, 0, 255, 255), 10, 60, 30, 20);
    // Blue is added ahead of panelB, yet its non-zero sorting order puts it after the siblings
    // that have none.
    blue->setSortingOrder(1);
    a->addChild(blue);
    fairygui::GComponent* b = makeComponent("panelB", 64, 48, 128, 96);
    b->setupOverflow(fairygui::OverflowType::HIDDEN);
    a->addChild(b);
    b->addChild(ColorBox::create("greenB", Color4B(0, 255, 0, 255), 0, 0, 500, 500));

    fairygui::GComponent* c = makeComponent("panelC", 150, 150, 90, 90);
    root->addChild(c);
    c->addChild(ColorBox::create("yellowC", Color4B(255, 255, 0, 255), 0, 0, 90, 90));
    fairygui::GObject* mask = ColorBox::create("maskC", Color4B(255, 255, 255, 255), 20, 20, 50, 50);
    c->addChild(mask);
    // False keeps what lies inside the mask: of C's 90 by 90 yellow, the 50 by 50 square whose
    // top-left corner is at (170, 170) shows.
    c->setMask(mask->displayObject(), false);
    return root;
}

// With %g whole numbers print without a fraction, as in "(16, 144, 128, 96)", which keeps the
// output easy to compare.
std::string rectText(const Rect& r) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g, %g)", static_cast<double>(r.origin.x),
                  static_cast<double>(r.origin.y), static_cast<double>(r.size.width),
                  static_cast<double>(r.size.height));
    return buf;
}

// Prints each component's clip and children; collects the regions drawing may reach.
void describe(fairygui::GComponent* com, const Rect* enclosing, std::ostream& out, std::vector<Rect>& regions) {
    // `enclosing` is the clip already in force from the ancestors, or null when none of them
    // clips. A clipping component narrows it and hands the result down; any other component passes
    // it on unchanged. The rectangles collected in `regions` are therefore the narrowed ones, not
    // the ones each component asked for.
    fairygui::FUIContainer* node = com->getContainerNode();
    Rect own;
    bool clipped = false;
    out << "container " << com->name;
    if (cocos2d::Node* stencil = node->getStencil()) {
        // The stencil's own transform comes first and its container's path to the world second,
        // which puts the mask's rectangle in the same coordinates as the frame's pixels.
        const cocos2d::AffineTransform world =
            stencil->getNodeToParentAffineTransform().concat(node->getNodeToWorldAffineTransform());
        own = world.apply(Rect(0, 0, stencil->getContentSize().width, stencil->getContentSize().height));
        clipped = true;
        out << " stencil " << rectText(own) << (node->isInverted() ? " inverted" : "");
    } else if (node->isClippingEnabled()) {
        own = node->getClippingRect();
        clipped = true;
        out << " scissor " << rectText(own);
    } else {
        out << " clip none";
    }
    Rect effective = own;
    if (clipped && enclosing != nullptr) {
        // In the demo panelB asks for 128 by 96 but starts 64 right and 48 down inside panelA,
        // which is also 128 by 96, so 64 by 48 remains.
        effective = fairygui::FUIContainer::intersectClip(own, *enclosing);
        out << " effective " << rectText(effective);
    }
    out << "\n";
    // This may point at the local `effective`, which is fine because the recursion below ends
    // before this call returns.
    const Rect* inner = clipped ? &effective : enclosing;
    if (clipped) regions.push_back(effective);

    for (fairygui::GObject* child : com->getChildren()) {
        out << "  child " << child->name;
        // The mask shapes the clip instead of being drawn as an ordinary child, so it gets no z
        // value.
        if (child == com->getMaskOwner()) {
            out << " mask\n";
            continue;
        }
        out << " z " << child->displayObject()->getLocalZOrder();
        if (child->getSortingOrder() != 0) out << " sorting " << child->getSortingOrder();
        out << "\n";
    }
    // A second pass, so that a container's whole child list is printed before the blocks of its
    // nested containers begin.
    for (fairygui::GObject* child : com->getChildren()) {
        if (auto* sub = dynamic_cast<fairygui::GComponent*>(child)) describe(sub, inner, out, regions);
    }
}

// The view drawn into: the Director's own when it has a GL one, else an
// offscreen window made here and dropped afterwards.
class View {
public:
    // The cast gives null both when the Director has no view and when its view is of another type,
    // and in either case a window is made. If that fails too, _view stays null and renderer()
    // reports it; the constructor itself signals nothing.
    View() {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        _view = dynamic_cast<cocos2d::GLViewImpl*>(director->getOpenGLView());
        if (_view == nullptr) {
            _view = cocos2d::GLViewImpl::createWithRect("fui-shot", Rect(0, 0, kFrame, kFrame), 1.0f);
            if (_view == nullptr) return;
            // Held by reference count, since emptying the autorelease pool must not destroy the
            // window while this object still uses it.
            _view->retain();
            // Design size and window size are equal, so nothing is stretched between toolkit units
            // and the window.
            _view->setDesignResolutionSize(kFrame, kFrame, cocos2d::ResolutionPolicy::EXACT_FIT);
            director->setOpenGLView(_view);
            _owned = true;
        }
    }
    ~View() {
        // A borrowed view belongs to the Director and is left as it was found.
        if (!_owned) return;
        cocos2d::Director* director = cocos2d::Director::getInstance();
        // InputStage destroys the Director before it drops its View, so getInstance() may hand
        // back a new Director that does not hold this view. Our own reference keeps _view valid
        // until the release below.
        if (director->getOpenGLView() == _view) director->setOpenGLView(nullptr);
        _view->end();
        _view->release();
    }
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Returns null when there is no window, when its GL context is not ready, or when the
    // Director's renderer is the recording one. Callers take null to mean that nothing can be
    // drawn and answer with kNoRender.
    cocos2d::Renderer* renderer() const {
        if (_view == nullptr || !_view->isOpenGLReady()) return nullptr;
        cocos2d::Director* director = cocos2d::Director::getInstance();
        cocos2d::Renderer* r = director->getRenderer();
        if (r == static_cast<cocos2d::Renderer*>(director->getRecordingRenderer())) return nullptr;
        return r;
    }
    cocos2d::GLViewImpl* get() const { return _view; }

private:
    cocos2d::GLViewImpl* _view = nullptr;
    // True only when the constructor made the window; it decides whether the destructor ends and
    // releases it.
    bool _owned = false;
};

// Rows come bottom-up from the framebuffer; PNG rows go top-down.
bool WriteFramePng(const std::vector<uint8_t>& pixels, const std::string& pngPath) {
    // Expects a complete frame, which both callers check first. Output row 0 is copied from input
    // row 255, at byte 255 * 1024 = 261120, and so on down to input row 0.
    std::vector<uint8_t> topDown(pixels.size());
    const size_t row = static_cast<size_t>(kFrame) * 4;
    for (size_t y = 0; y < static_cast<size_t>(kFrame); ++y) {
        std::copy_n(&pixels[(static_cast<size_t>(kFrame) - 1 - y) * row], row, &topDown[y * row]);
    }
    cocos2d::Image image;
    // Nothing is saved when the image cannot take the pixels, and either failure returns false.
    return image.initWithRawData(topDown.data(), static_cast<ssize_t>(topDown.size()), kFrame, kFrame) &&
           image.saveToFile(pngPath);
}

// Draws `stage` on a cleared frame and reads it back; empty when it cannot.
std::vector<uint8_t> DrawFrame(View& view, cocos2d::Node* stage) {
    cocos2d::Renderer* renderer = view.renderer();
    if (renderer == nullptr) return {};
    // GL calls act on the current context, so this has to come before the frame is begun.
    view.get()->makeCurrent();
    renderer->beginFrame(view.get()->getDesignResolutionSize(), view.get()->getFramebufferViewport());
    // RunDemo counts pure black as "nothing drawn here", so its check depends on this clear
    // colour.
    renderer->clear(cocos2d::Color4F(0, 0, 0, 1));
    stage->visit(renderer, cocos2d::AffineTransform::IDENTITY);
    // Read while the frame is still open, before endFrame() finishes it.
    std::vector<uint8_t> pixels = renderer->readPixels(0, 0, kFrame, kFrame);
    renderer->endFrame();
    // A short read becomes an empty result, so callers never get part of a frame.
    if (pixels.size() != static_cast<size_t>(kFrame) * kFrame * 4) return {};
    return pixels;
}

}  // namespace

// RunDemo asks this too. A second demo needs its name here and also a choice at the
// buildClippingDemo() call, which is made for whatever name passes.
bool IsDemo(const std::string& name) { return name == "clipping"; }

// Draws the demo, prints its clip tree, then looks for painted pixels that no clip allows. The
// image is written before the verdict is returned, so a failed check still leaves a picture to
// look at.
int RunDemo(const std::string& name, const std::string& pngPath, std::ostream& out, std::ostream& err) {
    if (!IsDemo(name)) {
        err << "fui-shot: unknown demo '" << name << "'\n";
        return kUsage;
    }
    View view;
    cocos2d::Renderer* renderer = view.renderer();
    if (renderer == nullptr) {
        err << "fui-shot: no GL context for drawing\n";
        return kNoRender;
    }

    // The stage puts the toolkit's top-left origin at the top of the frame.
    cocos2d::Node* stage = cocos2d::Node::create();
    // This function has no pool of its own, so stage and root are retained through drawing and
    // describe() and released by hand afterwards.
    stage->retain();
    // A child 16 units down from the top therefore lands at 256 - 16 = 240 from the bottom.
    stage->setPosition(0, kFrame);
    fairygui::GComponent* root = buildClippingDemo();
    root->retain();
    stage->addChild(root->displayObject());

    std::vector<uint8_t> pixels = DrawFrame(view, stage);

    std::vector<Rect> regions;
    // Has to run while the root still hangs under the stage, because the world transforms it reads
    // include the stage's offset. The releases come before the size check, so the failure path
    // frees both as well.
    describe(root, nullptr, out, regions);
    root->release();
    stage->release();
    if (pixels.size() != static_cast<size_t>(kFrame) * kFrame * 4) {
        err << "fui-shot: could not read the frame\n";
        return kNoRender;
    }

    size_t outside = 0;
    // Rows count from the bottom here, as do the collected regions, so no flip is needed.
    for (int y = 0; y < kFrame; ++y) {
        for (int x = 0; x < kFrame; ++x) {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * kFrame + static_cast<size_t>(x)) * 4];
            // A black shape could not be told from the background, so the demo's boxes must stay
            // coloured.
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;  // the clear colour
            bool inside = false;
            for (const Rect& r : regions) {
                // The far edges are exclusive: a region 128 wide that starts at 16 holds columns
                // 16 to 143.
                if (x >= r.getMinX() && x < r.getMaxX() && y >= r.getMinY() && y < r.getMaxY()) {
                    inside = true;
                    break;
                }
            }
            if (!inside) ++outside;
        }
    }
    out << "pixels outside the clips: " << outside << "\n";

    if (!WriteFramePng(pixels, pngPath)) {
        err << "fui-shot: could not write " << pngPath << "\n";
        return kNoRender;
    }
    out << "wrote " << pngPath << " (" << kFrame << " x " << kFrame << ")\n";
    return outside == 0 ? kOk : kCheckFailed;
}

}  // namespace fuishot

// ---------------------------------------------------------------- packages

namespace fuishot {

namespace {

// The table is indexed by the enum's numeric value, so its order has to follow the enum. It holds
// eleven names, and the bound of 10 must grow with it; other values print as "unknown".
const char* ItemTypeName(fairygui::PackageItemKind kind) {
    static const char* const names[] = {"image", "movieclip", "sound",    "component", "atlas",    "font",
                                        "reserved", "misc",   "any",      "skeleton",  "skeleton2"};
    const int index = static_cast<int>(kind);
    return index >= 0 && index <= 10 ? names[index] : "unknown";
}

// Prints the object first, then its controllers' pages, its relations and finally its children one
// level deeper, so the indentation mirrors the tree.
void PrintObject(fairygui::GObject* obj, int depth, std::ostream& out) {
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    out << indent << obj->getTypeName() << " \"" << obj->name << "\" " << obj->getX() << "," << obj->getY() << " "
        << obj->getWidth() << "x" << obj->getHeight() << "\n";
    auto* comp = dynamic_cast<fairygui::GComponent*>(obj);
    if (comp) {
        for (fairygui::GController* c : comp->getControllers()) {
            out << indent << "  pages " << c->name << ":";
            for (int i = 0; i < c->getPageCount(); ++i) {
                out << " " << c->getPageNameById(c->getPageId(i));
                // The star marks the page selected now.
                if (i == c->getSelectedIndex()) out << "*";
            }
            out << "\n";
        }
    }
    for (fairygui::RelationItem* item : obj->relations()->getItems()) {
        // The parent is recognised by pointer and printed as a bare word, while another target
        // appears by its name in quotes, so a sibling named "parent" cannot be mistaken for it.
        fairygui::GObject* target = item->getTarget();
        out << indent << "  relation ";
        if (target == nullptr)
            out << "(none)";
        else if (target == obj->getParent())
            out << "parent";
        else
            out << "\"" << target->name << "\"";
        // Rules are printed as the numeric values of their enum, with a percent sign on those that
        // scale in proportion.
        for (const fairygui::RelationRule& rule : item->getRules())
            out << " " << static_cast<int>(rule.type) << (rule.percent ? "%" : "");
        out << "\n";
    }
    if (comp)
        for (fairygui::GObject* child : comp->getChildren()) PrintObject(child, depth + 1, out);
}

}  // namespace

// Lists the items from the package's own records without building an object from them. A package
// that does not load gives kCheckFailed.
int ListPackage(const std::string& assetPath, std::ostream& out, std::ostream& err) {
    cocos2d::AutoreleasePool pool;
    fairygui::UIPackage* pkg = fairygui::UIPackage::addPackage(assetPath);
    if (pkg == nullptr) {
        err << "fui-shot: cannot load " << assetPath << "\n";
        return kCheckFailed;
    }
    out << "id " << pkg->getId() << "\nname " << pkg->getName() << "\n";
    for (fairygui::PackageItem* item : pkg->getItems()) {
        out << ItemTypeName(item->type) << " " << item->id << " \"" << item->name << "\" " << item->width << "x"
            << item->height << "\n";
    }
    // Loaded packages are registered globally, so leaving this one in place would affect later
    // calls in the same process. The item pointers must not be used after this.
    fairygui::UIPackage::removePackage(pkg->getName());
    return kOk;
}

int PrintTree(const std::string& assetPath, const std::string& itemName, std::ostream& out, std::ostream& err) {
    cocos2d::AutoreleasePool pool;
    fairygui::UIPackage* pkg = fairygui::UIPackage::addPackage(assetPath);
    if (pkg == nullptr) {
        err << "fui-shot: cannot load " << assetPath << "\n";
        return kCheckFailed;
    }
    // A copy, because the name is needed for the removal that ends the package's life.
    const std::string name = pkg->getName();
    // The root is not retained; the local pool keeps it alive until the explicit clear below.
    fairygui::GObject* root = fairygui::UIPackage::createObject(name, itemName);
    int rc = kOk;
    if (root == nullptr) {
        err << "fui-shot: cannot build " << itemName << "\n";
        rc = kCheckFailed;
    } else {
        PrintObject(root, 0, out);
    }
    pool.clear();  // objects go before the items they point to
    fairygui::UIPackage::removePackage(name);
    return rc;
}

namespace {

// Runs of spaces and tabs count as one gap, so "  move  5 7" gives three words and a blank line
// gives none.
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char ch : text) {
        if (ch == ' ' || ch == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += ch;
        }
    }
    // The last word has no blank after it to push it.
    if (!word.empty()) words.push_back(word);
    return words;
}

// Accepts one to six digits and nothing else, so signs, blanks and fractions fail. The length
// limit keeps the largest value at 999999, which cannot overflow an int. On failure *value is left
// alone.
bool parseCount(const std::string& text, int* value) {
    if (text.empty() || text.size() > 6) return false;
    int v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    *value = v;
    return true;
}

// Whole, in-range window pixels.
bool parsePoint(const std::string& x, const std::string& y, int* px, int* py) {
    // 255 passes and 256 does not. The outputs may already be written when the result is false, so
    // they count only on true.
    return parseCount(x, px) && parseCount(y, py) && *px < kFrame && *py < kFrame;
}

// Seconds from 0 to 600.
bool parseSeconds(const std::string& text, float* seconds) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The end check refuses trailing text such as "2s". The range test is written as a negation so
    // that NaN, which fails every comparison, is refused too.
    if (*end != '\0' || !(v >= 0.0 && v <= 600.0)) return false;
    *seconds = static_cast<float>(v);
    return true;
}

// The one root instance while a script's input stage lives.
class ScriptRoot : public fairygui::GRoot {
public:
    // Registers itself as the toolkit's root for its lifetime, so code that asks for the instance
    // finds this one; the destructor clears it so that no stale pointer remains.
    ScriptRoot() { setInstance(this); }
    ~ScriptRoot() override { setInstance(nullptr); }
};

// The result is never empty, so an output line keeps its number of fields even for a missing or
// nameless object.
std::string objectName(fairygui::GObject* obj) {
    if (obj == nullptr) return "(none)";
    return obj->name.empty() ? "(unnamed)" : obj->name;
}

// Pointer commands need the item on a root in a view: it becomes the
// content pane of a window at the top-left corner, and window-system events
// go through the view's event loop into the root's input processor.
class InputStage {
public:
    // Makes nothing yet; open() does the work when a command first needs it. The clock and the
    // stream are held by reference and must outlive the stage.
    InputStage(zrtest::ManualClock& clock, std::ostream& out) : _clock(clock), _out(out) {}
    ~InputStage() {
        // open() may have stopped part way, so each piece is tested before it is undone. The order
        // runs against the building order: the window leaves the root first, then the root goes,
        // then the Director with its scene, then the input source, and last the view that the
        // input source was built on.
        if (_window != nullptr) {
            _window->hideImmediately();
            _window->release();
        }
        if (_root != nullptr) {
            _root->release();
            cocos2d::Director::destroyInstance();
        }
        _input.reset();
        _view.reset();
    }
    InputStage(const InputStage&) = delete;
    InputStage& operator=(const InputStage&) = delete;

    // The caller must have retained `content`, since the frames stepped here empty the autorelease
    // pool. After a false return isOpen() stays false and the destructor clears what was built;
    // the caller is expected to give up, not to try again.
    bool open(fairygui::GComponent* content, const std::string& windowName, std::ostream& err) {
        _view = std::make_unique<View>();
        if (_view->get() == nullptr || _view->renderer() == nullptr) {
            err << "fui-shot: no GL context for input\n";
            return false;
        }
        cocos2d::Scene* scene = cocos2d::Scene::create();
        cocos2d::Director::getInstance()->runWithScene(scene);
        // runWithScene() only queues the scene; one step makes it the running one before the root
        // is attached.
        _clock.stepDirector();
        _root = new ScriptRoot();
        _root->setTypeName("GRoot");
        if (!_root->attachToScene(scene, 1000)) {
            err << "fui-shot: cannot attach the root\n";
            return false;
        }
        _window = fairygui::Window::create();
        // Keeps the window past the pool emptying of each frame; the destructor gives this
        // reference back.
        _window->retain();
        _window->name = windowName;
        _window->setContentPane(content);
        _window->setPosition(0, 0);
        _window->show();
        // Listening on the window is enough because these events bubble up from the object that
        // was hit. print() therefore reads the target from the input event and not from the
        // sender.
        for (int type : {fairygui::UIEventType::TouchBegin, fairygui::UIEventType::TouchEnd,
                         fairygui::UIEventType::Click, fairygui::UIEventType::RightClick,
                         fairygui::UIEventType::MiddleClick}) {
            _window->addEventListener(type, [this, type](fairygui::EventContext* c) { print(type, c); });
        }
        // The drag begins on the drag area, which a window may lack, and is then handed to the
        // window, so the end of the drag is heard there.
        if (fairygui::GObject* area = _window->getDragArea()) {
            area->addEventListener(fairygui::UIEventType::DragStart,
                                   [this](fairygui::EventContext* c) { print(fairygui::UIEventType::DragStart, c); });
        }
        _window->addEventListener(fairygui::UIEventType::DragEnd,
                                  [this](fairygui::EventContext* c) { print(fairygui::UIEventType::DragEnd, c); });
        // Created last because isOpen() tests this pointer: a stage that failed earlier never
        // counts as open. The step after it lets the shown window go through a frame before the
        // first event arrives.
        _input = std::make_unique<zrtest::SdlInput>(_view->get());
        _clock.stepDirector();
        return true;
    }
    bool isOpen() const { return _input != nullptr; }
    zrtest::SdlInput& input() { return *_input; }
    fairygui::Window* window() const { return _window; }

private:
    // One line per event: its type, the object it concerns and, for clicks, the count.
    void print(int type, fairygui::EventContext* c) {
        fairygui::InputEvent* in = c->getInput();
        switch (type) {
            case fairygui::UIEventType::TouchBegin: _out << "TouchBegin"; break;
            case fairygui::UIEventType::TouchEnd: _out << "TouchEnd"; break;
            case fairygui::UIEventType::Click: _out << "Click"; break;
            case fairygui::UIEventType::RightClick: _out << "RightClick"; break;
            case fairygui::UIEventType::MiddleClick: _out << "MiddleClick"; break;
            case fairygui::UIEventType::DragStart: _out << "DragStart"; break;
            default: _out << "DragEnd"; break;
        }
        // Drag events take their sender as the object concerned, pointer events the object under
        // the pointer. A sender that is no GObject casts to null and prints as "(none)".
        const bool pointer = type != fairygui::UIEventType::DragStart && type != fairygui::UIEventType::DragEnd;
        fairygui::GObject* target =
            pointer && in != nullptr ? in->getTarget() : dynamic_cast<fairygui::GObject*>(c->getSender());
        _out << " " << objectName(target);
        // The count is 2 when the input event is marked as a double click and 1 otherwise, also
        // when there is no input event.
        if (type == fairygui::UIEventType::Click || type == fairygui::UIEventType::RightClick ||
            type == fairygui::UIEventType::MiddleClick)
            _out << " " << (in != nullptr && in->isDoubleClick() ? 2 : 1);
        _out << "\n";
    }

    zrtest::ManualClock& _clock;
    std::ostream& _out;
    std::unique_ptr<View> _view;
    // Created with new, so this holds the first reference, which the destructor releases.
    ScriptRoot* _root = nullptr;
    fairygui::Window* _window = nullptr;
    std::unique_ptr<zrtest::SdlInput> _input;
};

// These commands need coordinates, and RunScript opens the stage for them before it dispatches.
// "wheel" is left out because its point is optional and its own branch opens the stage.
bool isPointerCommand(const std::string& word) {
    return word == "press" || word == "move" || word == "release" || word == "click" || word == "drag";
}

// Visits a parent before its children and goes through nested components. The visitor must not add
// or remove children, since their list is being walked.
void EachTextInput(fairygui::GObject* obj, const std::function<void(fairygui::GTextInput*)>& visit) {
    if (auto* input = dynamic_cast<fairygui::GTextInput*>(obj)) visit(input);
    if (auto* comp = dynamic_cast<fairygui::GComponent*>(obj))
        for (fairygui::GObject* child : comp->getChildren()) EachTextInput(child, visit);
}

// The same walk for rich text fields.
void EachRichText(fairygui::GObject* obj, const std::function<void(fairygui::GRichTextField*)>& visit) {
    if (auto* rich = dynamic_cast<fairygui::GRichTextField*>(obj)) visit(rich);
    if (auto* comp = dynamic_cast<fairygui::GComponent*>(obj))
        for (fairygui::GObject* child : comp->getChildren()) EachRichText(child, visit);
}

// A text input's text as the script prints it; a password's never shows.
std::string shownText(fairygui::GTextInput* input) {
    // An input without an edit node counts as plain text.
    if (input->GetInput() != nullptr && input->GetInput()->isPassword()) return "(hidden)";
    return input->getText();
}

// The text after the command word: "type 你好 abc" types "你好 abc".
std::string restOfCommand(const std::string& line, const std::string& word) {
    // The line's first word is the command, so the first match is the command itself even after
    // leading blanks. One space after it is dropped and further ones are kept, so "type  a" types
    // " a", while trailing spaces are trimmed. An empty result makes RunScript treat the command
    // as unknown.
    const size_t at = line.find(word);
    if (at == std::string::npos) return std::string();
    size_t from = at + word.size();
    if (from < line.size() && line[from] == ' ') ++from;
    size_t end = line.size();
    while (end > from && line[end - 1] == ' ') --end;
    return line.substr(from, end - from);
}

}  // namespace

// Loads the package, builds the item, attaches listeners that print, then carries out the commands
// one after another. The first failure sets the return code and ends the commands, but control
// still reaches the common teardown below. Only a package that does not load returns early.
int RunScript(const std::string& assetPath, const std::string& itemName, const std::string& script,
              const std::string& traceName, std::ostream& out, std::ostream& err) {
    // Time is the script's own: frames and waits move it, so click counts
    // and tweens come out the same on every run.
    zrtest::ManualClock clock;
    cocos2d::AutoreleasePool pool;
    fairygui::UIPackage* pkg = fairygui::UIPackage::addPackage(assetPath);
    if (pkg == nullptr) {
        err << "fui-shot: cannot load " << assetPath << "\n";
        return kCheckFailed;
    }
    const std::string pkgName = pkg->getName();
    auto stage = std::make_unique<InputStage>(clock, out);
    // An item that is not a component casts to null and is reported as one that cannot be built.
    auto* root = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject(pkgName, itemName));
    int rc = kOk;
    if (root == nullptr) {
        err << "fui-shot: cannot build " << itemName << "\n";
        rc = kCheckFailed;
    } else {
        root->retain();  // every frame empties the autorelease pool
    }
    fairygui::GObject* traced = nullptr;
    if (rc == kOk && !traceName.empty()) {
        // Looks the name up among the root's children; a wrong one is a usage error and no command
        // runs.
        traced = root->getChild(traceName);
        if (traced == nullptr) {
            err << "fui-shot: no child " << traceName << "\n";
            rc = kUsage;
        } else {
            // The name is captured by value and the stream by reference, since the listener runs
            // later, while frames are stepped.
            traced->addEventListener(fairygui::UIEventType::GearStopped,
                                     [&out, traceName](fairygui::EventContext*) { out << "GearStopped " << traceName << "\n"; });
        }
    }
    std::unique_ptr<ListTrace> lists;
    // Both traces are attached before the first command, so they are in place for whatever the
    // script does.
    if (root != nullptr) lists = std::make_unique<ListTrace>(root, out);
    std::unique_ptr<MenuTrace> menus;
    if (root != nullptr) menus = std::make_unique<MenuTrace>(root, pkgName, out);
    // Every text input reports its edits and submits.
    if (rc == kOk) {
        EachTextInput(root, [&out](fairygui::GTextInput* input) {
            // The raw pointer is fine here: the listener belongs to the input it names and goes
            // with it.
            input->addEventListener(fairygui::UIEventType::TextChanged, [&out, input](fairygui::EventContext*) {
                out << "TextChanged " << objectName(input) << " \"" << shownText(input) << "\"\n";
            });
            input->addEventListener(fairygui::UIEventType::Submit, [&out, input](fairygui::EventContext* c) {
                out << "Submit " << c->getDataValue().asInt() << " " << objectName(input) << "\n";
            });
        });
    }
    // Every rich text reports the links clicked in it.
    if (rc == kOk) {
        EachRichText(root, [&out](fairygui::GRichTextField* rich) {
            rich->addEventListener(fairygui::UIEventType::ClickLink, [&out](fairygui::EventContext* c) {
                out << "ClickLink " << c->getDataValue().asString() << "\n";
            });
        });
    }
    std::string command;
    std::vector<std::string> commands;
    // The added semicolon ends the last command, so it needs no handling of its own. Empty parts,
    // as in "wait 1;;frames 2", are skipped below.
    for (char ch : script + ";") {
        if (ch == ';') {
            commands.push_back(command);
            command.clear();
        } else {
            command += ch;
        }
    }
    for (const std::string& line : commands) {
        if (rc != kOk) break;
        const std::vector<std::string> words = splitWords(line);
        if (words.empty()) continue;
        int n = 0;
        int x = 0, y = 0, x2 = 0, y2 = 0;
        float seconds = 0;
        // These flags check the form before anything is opened, so a malformed pointer command
        // costs no window and ends up at the unknown-command branch. `point` can also be true for
        // another three-word command, such as "page 1 2", and is therefore used together with
        // isPointerCommand().
        const bool point = words[0] != "drag" && words.size() == 3 && parsePoint(words[1], words[2], &x, &y);
        const bool line2 = words[0] == "drag" && words.size() == 5 && parsePoint(words[1], words[2], &x, &y) &&
                           parsePoint(words[3], words[4], &x2, &y2);
        // The view is made once a well-formed pointer command needs it.
        const std::string typed = words[0] == "type" ? restOfCommand(line, "type") : std::string();
        std::string keyName;
        int keyModifiers = 0;
        // A key name that cannot be parsed leaves isKey false, and the command is reported as
        // unknown.
        const bool isKey = words[0] == "key" && words.size() == 2 &&
                             zrtest::SdlInput::parseKey(words[1], &keyName, &keyModifiers);
        const bool keyboard = (words[0] == "type" && !typed.empty()) || isKey;
        // Opening moves the item into a window and steps frames, so it happens at most once per
        // script. A failure ends the script with kNoRender, which the script tests turn into a
        // skip.
        if ((keyboard || (isPointerCommand(words[0]) && (point || line2))) && !stage->isOpen() &&
            !stage->open(root, itemName, err)) {
            rc = kNoRender;
            break;
        }
        if (isPointerCommand(words[0]) && point) {
            zrtest::SdlInput& input = stage->input();
            if (words[0] == "press") input.press(x, y);
            else if (words[0] == "move") input.move(x, y);
            else if (words[0] == "release") input.release(x, y);
            else input.click(x, y);
        } else if (line2) {
            // Pressed, moved there in steps a frame apart, released.
            constexpr int kSteps = 8;
            zrtest::SdlInput& input = stage->input();
            input.press(x, y);
            for (int i = 1; i <= kSteps; ++i) {
                clock.stepDirector();
                // Multiplying before dividing makes the last step land exactly on the target. From
                // 10 to 30 the steps are 12, 15, 17, 20, 22, 25, 27 and 30; dividing first would
                // stop at 26.
                input.move(x + (x2 - x) * i / kSteps, y + (y2 - y) * i / kSteps);
            }
            input.release(x2, y2);
        } else if (words[0] == "wheel" && (words.size() == 2 || (words.size() == 4 && parsePoint(words[2], words[3], &x, &y))) &&
                   parseCount(words[1], &n)) {
            // N notches towards the user (content moves up), a frame apart, over
            // the item's centre unless a point is given.
            if (!stage->isOpen() && !stage->open(root, itemName, err)) {
                rc = kNoRender;
                break;
            }
            if (words.size() == 2) {
                // The window sits at the frame's corner, so item coordinates serve as window
                // pixels: an item of 200 by 100 gives (100, 50).
                x = static_cast<int>(root->getWidth() / 2);
                y = static_cast<int>(root->getHeight() / 2);
            }
            // A wheel event carries no position of its own, so the pointer has to be over the item
            // first.
            stage->input().move(x, y);
            for (int i = 0; i < n; ++i) {
                stage->input().wheel(0, -1);
                clock.stepDirector();
            }
        } else if (keyboard && words[0] == "type") {
            stage->input().text(typed.c_str());
            // The frame gives the event loop a chance to deliver the text before the next command
            // runs.
            clock.stepDirector();
        } else if (keyboard) {
            stage->input().key(keyName.c_str(), keyModifiers);
            clock.stepDirector();
        } else if (words[0] == "wait" && words.size() == 2 && parseSeconds(words[1], &seconds)) {
            // Waiting is counted in frames of 1/60 s and rounded to the nearest: 0.5 becomes 30
            // frames and 0.01, which is 0.6 of a frame, becomes 1.
            clock.stepDirector(static_cast<int>(std::lround(seconds * 60.0f)));
        } else if (words[0] == "page" && words.size() == 3 && parseCount(words[2], &n)) {
            fairygui::GController* c = root->getController(words[1]);
            if (c == nullptr) {
                err << "fui-shot: no controller " << words[1] << "\n";
                rc = kUsage;
            } else {
                // No frame is stepped here, so movement that a page change starts shows only with
                // a later "frames" or "wait".
                c->setSelectedIndex(n);
            }
        } else if (words[0] == "play" && words.size() == 2) {
            fairygui::Transition* t = root->getTransition(words[1]);
            if (t == nullptr) {
                err << "fui-shot: no transition " << words[1] << "\n";
                rc = kUsage;
            } else {
                // Hooks have to be in place before play(), or a label at the very start would pass
                // unheard. An item can carry one label for its start and another for the end of
                // its tween, and each prints its own line. The labels are copied into the hooks,
                // which may run many frames later.
                for (const auto& item : t->getItems()) {
                    if (!item->label.empty()) t->setHook(item->label, [&out, label = item->label]() { out << label << "\n"; });
                    if (item->tweenConfig && !item->tweenConfig->endLabel.empty())
                        t->setHook(item->tweenConfig->endLabel,
                                   [&out, label = item->tweenConfig->endLabel]() { out << label << "\n"; });
                }
                // "complete" appears only if later commands step enough frames for the transition
                // to finish.
                t->play([&out]() { out << "complete\n"; });
            }
        } else if (words[0] == "frames" && words.size() == 2 && parseCount(words[1], &n)) {
            for (int i = 0; i < n; ++i) {
                clock.stepDirector();
                // Printed after each step, so "frames 3" gives three positions, the first of them
                // one frame on.
                if (traced != nullptr) out << traceName << " " << traced->getX() << " " << traced->getY() << "\n";
            }
        } else {
            err << "fui-shot: unknown command '" << line << "'\n";
            rc = kUsage;
        }
    }
    // The closing reports belong to a script that ran through; after a failure the error message
    // stands in their place. kOk here also means that root is not null.
    if (rc == kOk && lists) lists->report();
    if (rc == kOk && stage->isOpen())
        out << "window " << stage->window()->getX() << " " << stage->window()->getY() << "\n";
    // Dropped while the item and the stage it may refer to are still alive.
    menus.reset();
    if (rc == kOk)
        EachTextInput(root, [&out](fairygui::GTextInput* input) {
            out << "text " << objectName(input) << " \"" << shownText(input) << "\"\n";
        });
    stage.reset();  // the window and root let go of the item first
    if (root != nullptr) {
        // The tween engine may still hold hooks that print: stop before the tree goes.
        for (fairygui::Transition* t : root->getTransitions()) t->stop(false, false);
        // Gives back the reference taken after the item was built. Clearing the pool next drops
        // what it still holds, so that the objects are gone before the package is removed.
        root->release();
    }
    pool.clear();
    fairygui::UIPackage::removePackage(pkgName);
    // The tween registry is shared by the whole process, so running tweens and pooled ones are
    // dropped to let the next script start clean.
    fairygui::TweenRegistry::clean();
    fairygui::TweenRegistry::purgePool();
    return rc;
}

namespace {

// Visits the object itself, then its children with a depth one higher, in display-list order.
// RenderItem uses it both to step clips and to print the tree.
void EachObject(fairygui::GObject* obj, const std::function<void(fairygui::GObject*, int)>& visit, int depth = 0) {
    visit(obj, depth);
    if (auto* comp = dynamic_cast<fairygui::GComponent*>(obj))
        for (fairygui::GObject* child : comp->getChildren()) EachObject(child, visit, depth + 1);
}

}  // namespace

// A text field's text and the size its glyphs take.
static void PrintTextField(fairygui::GTextField* text, std::ostream& out) {
    // RenderItem has already printed the object's own size on this line, so the content size next
    // to it shows whether the text fits.
    const cocos2d::Size content = text->getTextSize();
    out << " text \"" << text->getText() << "\" content " << content.width << "x" << content.height;
}

// Each link piece of a rich text: its target and rectangle in frame pixels
// (top-left origin), where a click reaches it.
static void PrintRichLinks(fairygui::GRichTextField* rich, std::ostream& out) {
    // Positions come out right only while the text hangs under the stage, because the conversion
    // to world space goes through the parents.
    for (cocos2d::Node* child : rich->GetRichText()->getChildren()) {
        const auto* element = static_cast<const fairygui::HtmlElement*>(child->getUserData());
        // Nodes without an element or outside a link are passed over; a link that is split into
        // several nodes gives one line for each.
        if (element == nullptr || element->link == nullptr) continue;
        const cocos2d::Size size = child->getContentSize();
        const cocos2d::Vec2 bottomLeft = child->convertToWorldSpace(cocos2d::Vec2(0, 0));
        // World y grows upwards, so the top edge is taken from this corner and flipped: a top at
        // 240 prints as 256 - 240 = 16.
        const cocos2d::Vec2 topRight = child->convertToWorldSpace(cocos2d::Vec2(size.width, size.height));
        out << "link " << element->link->text << " " << std::lround(bottomLeft.x) << ","
            << std::lround(kFrame - topRight.y) << " " << std::lround(topRight.x - bottomLeft.x) << "x"
            << std::lround(topRight.y - bottomLeft.y) << "\n";
    }
}

// Builds the item, moves its clips on, prints the tree and draws one picture. It uses neither the
// clock nor a root: nothing steps the Director, so tweens do not advance and the item stays held
// by the local pool.
int RenderItem(const std::string& assetPath, const std::string& itemName, const std::string& pngPath, int frames,
               std::ostream& out, std::ostream& err) {
    cocos2d::AutoreleasePool pool;
    fairygui::UIPackage* pkg = fairygui::UIPackage::addPackage(assetPath);
    if (pkg == nullptr) {
        err << "fui-shot: cannot load " << assetPath << "\n";
        return kCheckFailed;
    }
    const std::string pkgName = pkg->getName();
    fairygui::GObject* root = fairygui::UIPackage::createObject(pkgName, itemName);
    if (root == nullptr) {
        err << "fui-shot: cannot build " << itemName << "\n";
        fairygui::UIPackage::removePackage(pkgName);
        return kCheckFailed;
    }
    // Movie clips move on by frames of 1/60 s before the picture is taken.
    for (int i = 0; i < frames; ++i) {
        EachObject(root, [](fairygui::GObject* obj, int) {
            auto* clip = dynamic_cast<fairygui::GMovieClip*>(obj);
            // Each clip's action is stepped directly, so 30 frames move a playing clip on by half
            // a second. Clips that are paused keep their frame.
            if (clip && clip->isPlaying()) clip->getPlayAction()->step(1.0f / 60.0f);
        });
    }
    // Printed after the stepping, so the frame numbers match the picture.
    EachObject(root, [&](fairygui::GObject* obj, int depth) {
        out << std::string(static_cast<size_t>(depth) * 2, ' ') << obj->getTypeName() << " \"" << obj->name
            << "\" " << obj->getX() << "," << obj->getY() << " " << obj->getWidth() << "x" << obj->getHeight();
        if (auto* clip = dynamic_cast<fairygui::GMovieClip*>(obj)) out << " frame " << clip->getFrame();
        if (auto* text = dynamic_cast<fairygui::GTextField*>(obj)) PrintTextField(text, out);
        out << "\n";
    });

    int rc = kOk;
    {
        // The view lives only in this block and is gone before the pool below is cleared.
        View view;
        cocos2d::Node* stage = cocos2d::Node::create();
        stage->setPosition(0, kFrame);
        stage->addChild(root->displayObject());
        std::vector<uint8_t> pixels = DrawFrame(view, stage);
        // Done after drawing and before the detaching below, while the nodes still have their
        // place in the frame.
        EachRichText(root, [&out](fairygui::GRichTextField* rich) { PrintRichLinks(rich, out); });
        // Detaches the item's node, so that the stage no longer holds it when the pool lets the
        // objects go.
        stage->removeAllChildren();
        // Covers both a missing renderer and a short read, since DrawFrame returns an empty frame
        // for each.
        if (pixels.empty()) {
            err << "fui-shot: no GL context for drawing\n";
            rc = kNoRender;
        } else if (!WriteFramePng(pixels, pngPath)) {
            err << "fui-shot: could not write " << pngPath << "\n";
            rc = kNoRender;
        } else {
            out << "wrote " << pngPath << " (" << kFrame << " x " << kFrame << ")\n";
        }
    }
    pool.clear();  // objects go before the items they point to
    fairygui::UIPackage::removePackage(pkgName);
    return rc;
}

}  // namespace fuishot
