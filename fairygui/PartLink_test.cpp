// A widget's parts (a button's title, a slider's grip, a combo box's list...)
// taken out of their component by a script, as the demo package's widgets:
// kept elsewhere, the widget leaves the part alone; freed, the widget reads it
// as absent (the sanitizer sees no freed memory); a kept grip pressed after
// its widget went calls into nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FuiPack.h"
#include "engine/CCDirector.h"
#include "engine/CCScene.h"
#include "fairygui/DemoStage_test.h"
#include "fairygui/GButton.h"
#include "fairygui/GComboBox.h"
#include "fairygui/GLabel.h"
#include "fairygui/GList.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GRoot.h"
#include "fairygui/GScrollBar.h"
#include "fairygui/GSlider.h"
#include "fairygui/PopupMenu.h"
#include "fairygui/ScrollPane.h"
#include "fairygui/UIPackage.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/TempDir.h"

using namespace fairygui;

namespace {

// One widget of a demo view and the part a script takes out of it.
struct PartSubject {
    // Typed as the common base Ref since a row's keeper may be a view or a menu; DropKeeper finds
    // out which.
    cocos2d::Ref* keeper = nullptr;      // what holds the widget (the view, or a menu)
    GComponent* holder = nullptr;        // the component the part is a child of
    std::function<void()> use;           // everything of the widget that reads the part
    std::function<GObject*()> linked;    // the widget's own answer for the part
};

// One case of the test. make builds a fresh widget on each call, and the test calls it twice, once
// to keep the part and once to free it. part is the child's name as getChild takes it in the
// holder, and also text for the trace.
struct PartRow {
    const char* name;
    const char* part;
    std::function<PartSubject(class PartStage&)> make;
    // Where to press a kept part put on the root at (0, 0) once its widget is
    // gone: the part's own listeners must not call into the widget.
    bool pressKeptPart = false;
    // The part's own relation to a sibling (the slider's grip to its bar)
    // still moves it: only its size, text and visibility are compared.
    bool followsASibling = false;
};

class PartStage : public DemoStage {
public:
    PartStage() : DemoStage("part-link") {}

    // Makes the named object of the package, adds it to the root and runs one frame before a row
    // looks for its part. A failed creation is reported and gives null, which child() passes on as
    // null.
    GComponent* view(const char* name) {
        auto* com = dynamic_cast<GComponent*>(UIPackage::createObject("Demo", name));
        EXPECT_NE(com, nullptr) << name;
        if (com == nullptr) return nullptr;
        root->addChild(com);
        com->ensureBoundsCorrect();
        clock.stepDirector();
        return com;
    }
    // Null for a null component, a missing name or a child of another type, so one check at the
    // caller covers them.
    template <class T>
    static T* child(GComponent* com, const char* name) {
        return com != nullptr ? dynamic_cast<T*>(com->getChild(name)) : nullptr;
    }
    void click(int x, int y) {
        clock.advanceMs(1000);  // never a double click
        input.click(x, y);
        clock.stepDirector();
    }
    void drag(int x0, int y0, int x1, int y1) {
        clock.advanceMs(1000);
        input.press(x0, y0);
        input.move(x1, y1);
        input.release(x1, y1);
    }
    void frames(int n) { clock.stepDirector(n); }
};

// Builds the table of widget and part pairs. Rows of one kind share a maker lambda; the names
// these capture are string literals, so the pointers stay good after this function returns.
std::vector<PartRow> PartRows() {
    auto button = [](const char* name, const char* part) {
        return PartRow{name, part, [name, part](PartStage& s) {
                       GComponent* v = s.view("Buttons");
                       auto* b = PartStage::child<GButton>(v, name);
                       EXPECT_NE(b, nullptr);
                       return PartSubject{v, b,
                                      [b, part] {
                                          b->setTitle("x");
                                          b->setSelectedTitle("y");
                                          b->setIcon("ui://Demo/img1");
                                          b->setSelectedIcon("");
                                          // Flipped twice, so a button that takes the change
                                          // passes through both states and ends in the one it had.
                                          b->setSelected(!b->isSelected());
                                          b->setSelected(!b->isSelected());
                                          b->setTitleColor(cocos2d::Color3B(1, 2, 3));
                                          b->setTitleFontSize(20);
                                          b->setSpriteFrameIcon(nullptr);
                                          // Checked for the title row alone: in the Aperture row
                                          // the title is still in place.
                                          if (std::string(part) == "title") EXPECT_EQ(b->getTextField(), nullptr);
                                          EXPECT_EQ(b->getSpriteFrameIcon(), nullptr);
                                      },
                                      [b, part = std::string(part)]() -> GObject* {
                                          if (part == "title") return b->getTitleObject();
                                          return b->getApertureObject();
                                      }};
                   }};
    };
    // The label itself holds the part. The getters in use are read after setTitle and setIcon, so
    // an empty answer shows that the written value went nowhere once the part was out.
    auto label = [](const char* part) {
        return PartRow{"label", part, [part](PartStage& s) {
                       GComponent* v = s.view("Buttons");
                       auto* l = PartStage::child<GLabel>(v, "label");
                       EXPECT_NE(l, nullptr);
                       return PartSubject{v, l,
                                      [l, part] {
                                          l->setTitle("x");
                                          l->setIcon("ui://Demo/img1");
                                          l->setSpriteFrameIcon(nullptr);
                                          l->setTitleColor(cocos2d::Color3B(1, 2, 3));
                                          if (std::string(part) == "title") {
                                              EXPECT_EQ(l->getText(), "");
                                              EXPECT_EQ(l->getTextField(), nullptr);
                                          } else {
                                              EXPECT_EQ(l->getIcon(), "");
                                          }
                                      },
                                      [l, part = std::string(part)]() -> GObject* {
                                          return part == "title" ? l->getTitleObject() : l->getIconObject();
                                      }};
                   }};
    };
    // The view holds a progress bar and a slider; both are looked up and name picks the one under
    // test. The row's last two fields are true for the grip alone: it is pressed after its widget
    // went, and its position is left out of the comparison.
    auto bar = [](const char* name, const char* part) {
        return PartRow{name, part,
                   [name, part = std::string(part)](PartStage& s) {
                       GComponent* v = s.view("Bars");
                       auto* p = PartStage::child<GProgressBar>(v, "progress");
                       auto* sl = PartStage::child<GSlider>(v, "slider");
                       EXPECT_TRUE(p && sl);
                       const bool slider = std::string(name) == "slider";
                       GComponent* widget = slider ? static_cast<GComponent*>(sl) : p;
                       return PartSubject{v, widget,
                                      [&s, p, sl, slider] {
                                          if (slider) {
                                              sl->setValue(5);
                                              sl->setSize(240, 20);
                                              s.click(100, 60);  // on the bar: measured from the grip
                                              s.drag(30, 60, 60, 60);
                                          } else {
                                              // Values are set on both sides of the resize, so the
                                              // missing part is passed over at the old size and at
                                              // 240 by 20.
                                              p->setValue(70);
                                              p->setSize(240, 20);
                                              p->setValue(20);
                                          }
                                      },
                                      [p, sl, slider, part]() -> GObject* {
                                          if (part == "grip") return sl->getGripObject();
                                          if (slider)
                                              return part == "title" ? sl->getTitleObject() : sl->getBarObjectH();
                                          return part == "title" ? p->getTitleObject() : p->getBarObjectH();
                                      }};
                   },
                   std::string(part) == "grip", std::string(part) == "grip"};
    };
    // The scroll bar is reached through the view's scroll pane and not by a child name; without a
    // pane it stays null and the check reports it. The grip and arrow rows press the kept part
    // later, the bar row does not.
    auto scrollBar = [](const char* part) {
        return PartRow{"scroll bar", part,
                   [part = std::string(part)](PartStage& s) {
                       GComponent* v = s.view("Scroll");
                       ScrollPane* pane = v != nullptr ? v->getScrollPane() : nullptr;
                       GScrollBar* b = pane != nullptr ? pane->getVtScrollBar() : nullptr;
                       EXPECT_NE(b, nullptr);
                       return PartSubject{v, b,
                                      [&s, v, pane] {
                                          pane->setPosY(100);
                                          s.frames(2);
                                          // The points below rest on this size: x 194 is 6 in from
                                          // the right edge of 200, y 5 is near the top and y 115
                                          // is 5 above the bottom of 120.
                                          v->setSize(200, 120);
                                          pane->setPosY(20);
                                          s.frames(2);
                                          s.click(194, 5);    // arrow 1
                                          s.click(194, 110);  // the bar below the grip
                                          s.click(194, 115);  // arrow 2
                                          s.drag(194, 30, 194, 60);
                                      },
                                      [b, part]() -> GObject* {
                                          if (part == "grip") return b->getGrip();
                                          if (part == "bar") return b->getBar();
                                          return b->getArrow1();
                                      }};
                   },
                   std::string(part) != "bar"};
    };
    // The second names are the children's own, which is why Aperture has a capital. button also
    // uses its first name to find the widget in the view.
    std::vector<PartRow> rows = {
        button("ok", "title"),
        button("check", "Aperture"),
        label("title"),
        label("icon"),
        bar("progress", "title"),
        bar("progress", "bar"),
        bar("slider", "title"),
        bar("slider", "bar"),
        bar("slider", "grip"),
        scrollBar("grip"),
        scrollBar("bar"),
        scrollBar("arrow1"),
    };
    // The combo is widget and holder at once. Its text is read after setSelectedIndex and
    // setTitle, and must still be empty with the title out.
    rows.push_back({"combo", "title", [](PartStage& s) {
                        GComponent* v = s.view("Menus");
                        auto* c = PartStage::child<GComboBox>(v, "combo");
                        EXPECT_NE(c, nullptr);
                        return PartSubject{v, c,
                                       [c] {
                                           c->setSelectedIndex(1);
                                           c->setTitle("x");
                                           c->setIcon("ui://Demo/img1");
                                           c->setTitleColor(cocos2d::Color3B(1, 2, 3));
                                           EXPECT_EQ(c->getText(), "");
                                           EXPECT_EQ(c->getTextField(), nullptr);
                                       },
                                       [c]() -> GObject* { return c->getTitleObject(); }};
                    }});
    // The list is a child of the drop-down and not of the combo, so the drop-down is the holder,
    // while the view remains the keeper.
    rows.push_back({"combo", "list", [](PartStage& s) {
                        GComponent* v = s.view("Menus");
                        auto* c = PartStage::child<GComboBox>(v, "combo");
                        EXPECT_NE(c, nullptr);
                        return PartSubject{v, c != nullptr ? c->getDropdown() : nullptr,
                                       [&s, c] {
                                           s.click(60, 20);  // opens the drop-down without its list
                                           s.click(60, 20);
                                           c->setSelectedIndex(1);
                                       },
                                       [c]() -> GObject* { return c->getDropdownList(); }};
                    }});
    // The menu is not part of a view: it is its own keeper, and its content pane is the holder of
    // the list.
    rows.push_back({"popup menu", "list", [](PartStage&) {
                        PopupMenu* m = PopupMenu::create("ui://Demo/MenuPane");
                        EXPECT_NE(m, nullptr);
                        // create() gives an autoreleased menu; this reference carries it through
                        // the test's frames until DropKeeper gives it up.
                        m->retain();
                        return PartSubject{m, m != nullptr ? m->getContentPane() : nullptr,
                                       [m] {
                                           // The answers expected here are those of a menu without
                                           // a list: null items, a count of 0, an empty name and
                                           // false from removeItem.
                                           EXPECT_EQ(m->addItem("a", nullptr), nullptr);
                                           EXPECT_EQ(m->addItemAt("b", 0, nullptr), nullptr);
                                           EXPECT_EQ(m->getItemCount(), 0);
                                           EXPECT_EQ(m->getItemName(0), "");
                                           m->setItemVisible("a", false);
                                           EXPECT_FALSE(m->removeItem("a"));
                                           m->clearItems();
                                           // The pane goes to the root as a popup, so when
                                           // DropKeeper releases the menu, its destructor has to
                                           // take the listeners off a pane that can live on.
                                           m->show(nullptr, PopupDirection::AUTO);  // its Enter reads the list
                                       },
                                       [m]() -> GObject* { return m->getList(); }};
                    }});
    return rows;
}

// Everything of a part a widget could change.
std::string PartStateOf(GObject* part, bool withPosition) {
    // A visible part of 240 by 20 with the text x and no icon gives "x||240.000000,20.000000,1",
    // so a failed comparison prints what changed.
    std::string state = part->getText() + "|" + part->getIcon() + "|" + std::to_string(part->getWidth()) + "," +
                        std::to_string(part->getHeight()) + "," + std::to_string(part->isVisible());
    if (withPosition) state += "|" + std::to_string(part->getX()) + "," + std::to_string(part->getY());
    return state;
}

// The widget's holder lets go of it: the view leaves the root, the menu is released.
void DropKeeper(const PartSubject& s) {
    // The cast tells a menu from a view. The release matches the retain in the popup menu row;
    // where the cast fails the keeper came from view(), so it is a GComponent.
    if (auto* menu = dynamic_cast<PopupMenu*>(s.keeper))
        menu->release();
    else
        static_cast<GComponent*>(s.keeper)->removeFromParent();
}

}  // namespace

// Each row runs twice on a fresh widget, since the first pass takes the part out and drops the
// widget. A failed ASSERT ends the whole test, so the rows after it do not run; the trace names
// the row.
TEST_F(PartStage, PartTakenOutOfItsWidgetIsAbsentForIt) {
    for (const PartRow& row : PartRows()) {
        SCOPED_TRACE(std::string(row.name) + " / " + row.part);
        // Kept by the script: the widget neither changes it nor answers it.
        {
            PartSubject s = row.make(*this);
            ASSERT_NE(s.holder, nullptr);
            GObject* part = s.holder->getChild(row.part);
            ASSERT_NE(part, nullptr);
            // The link must answer the part while it is in place, or the nulls expected below
            // would prove nothing.
            ASSERT_EQ(s.linked(), part);
            // Retained before the removal: the component is the part's only holder, and taking it
            // out would free it.
            part->retain();
            part->removeFromParent();
            // Taken after the removal, so only what the widget does in use counts as a change.
            const std::string before = PartStateOf(part, !row.followsASibling);
            s.use();
            EXPECT_EQ(s.linked(), nullptr);
            EXPECT_EQ(PartStateOf(part, !row.followsASibling), before);
            // Back in another component, it is still not the widget's.
            root->addChild(part);
            // The part has a parent again, but not the one whose uid the link recorded.
            EXPECT_EQ(s.linked(), nullptr);
            // The widget goes first; the kept part, pressed, reaches nothing of it.
            DropKeeper(s);
            clock.stepDirector();
            if (row.pressKeptPart) {
                // At (0, 0) the part lies under (3, 3), where both the click and the drag press.
                // The drag then moves 27 each way, so a press, a move and a release are all sent
                // with the widget gone.
                part->setPosition(0, 0);
                clock.stepDirector();
                click(3, 3);
                drag(3, 3, 30, 30);
            }
            // Off the root first, then the release that matches the retain above.
            part->removeFromParent();
            part->release();
        }
        // Freed: the widget reads it as absent, and goes without touching it.
        {
            PartSubject s = row.make(*this);
            ASSERT_NE(s.holder, nullptr);
            GObject* part = s.holder->getChild(row.part);
            ASSERT_NE(part, nullptr);
            part->removeFromParent();  // its only holder
            // Asked before use in this pass, right after the part was freed: the local pointer now
            // dangles and is not read again, and the link has to answer by itself.
            EXPECT_EQ(s.linked(), nullptr);
            s.use();
            DropKeeper(s);
            clock.stepDirector();
        }
    }
}
