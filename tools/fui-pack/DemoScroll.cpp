/*
 * Encodes scroll pane settings and builds the demo's scrolling components from them. Each
 * component gets overflow 2 and a block made by scrollBlock(), with bars, headers and footers
 * named by URL. Two variants are copies of the finished "Scroll" component with only the scroll
 * block replaced, so a change to its children reaches them too.
 */
#include "DemoScroll.h"

#include "DemoBuilders.h"

namespace fuipack {

// The margin flag decides the layout: the four margins are written only when it is set, so the
// block is 15 bytes without them and 31 with them. The four resource references are written in
// both cases.
Bytes scrollBlock(Strings& s, const ScrollSetup& v) {
    Bytes b;
    b.u8(v.scrollType).u8(v.barDisplay).i32(v.flags);
    b.u8(v.hasBarMargin ? 1 : 0);
    if (v.hasBarMargin) b.i32(v.barMargin[0]).i32(v.barMargin[1]).i32(v.barMargin[2]).i32(v.barMargin[3]);
    b.u16(s.ref(v.vtBar)).u16(s.ref(v.hzBar)).u16(s.ref(v.header)).u16(s.ref(v.footer));
    return b;
}

// Red grows by 20 per item: 30 for k = 0 and 210 for k = 9. The last k whose red fits in a byte is
// 11, with 250.
Rgba scrollItemColour(int k) { return {30 + 20 * k, 100, 200, 255}; }

namespace {

Child graph(const std::string& name, int x, int y, int w, int h, const Rgba& fill) {
    return filledGraph("s_" + name, name, x, y, w, h, fill);
}

}  // namespace

void addScrollDemo(Package& p) {
    Strings& s = p.strings;

    Component bar;
    bar.width = 12;
    bar.height = 150;
    // Arrows and track fill the height exactly, 12 + 126 + 12 = 150. The grip comes last so that
    // it is drawn over the track, and starts at its top.
    bar.children = {graph("arrow1", 0, 0, 12, 12, {255, 0, 0, 255}),
                    graph("bar", 0, 12, 12, 126, {64, 64, 64, 255}),
                    graph("arrow2", 0, 138, 12, 12, {255, 0, 0, 255}),
                    graph("grip", 0, 12, 12, 30, {255, 255, 255, 255})};
    bar.extension.u8(0);  // grip sized by the visible share
    p.items.push_back(componentItem(s, "cmp41", "ScrollBarV", 16, bar));

    Component scroll;
    scroll.width = 200;
    scroll.height = 150;
    scroll.overflow = 2;
    // The last item ends at 50 * 9 + 40 = 490, so a 150-high view has 340 left to scroll.
    for (int k = 0; k < 10; ++k)
        scroll.children.push_back(graph("item" + std::to_string(k), 0, 50 * k, 180, 40, scrollItemColour(k)));
    ScrollSetup vertical;
    vertical.vtBar = "ui://" + p.id + "cmp41";
    scroll.scroll = scrollBlock(s, vertical);
    p.items.push_back(componentItem(s, "cmp40", "Scroll", 9, scroll));

    Component pages;
    pages.width = 100;
    pages.height = 100;
    pages.overflow = 2;
    // Each page is as wide as the view, so page k starts at 100 * k and the five together span
    // 500.
    for (int k = 0; k < 5; ++k)
        pages.children.push_back(graph("page" + std::to_string(k), 100 * k, 0, 100, 100, scrollItemColour(k)));
    ScrollSetup paged;
    paged.scrollType = 0;
    paged.barDisplay = 3;
    paged.flags = 8;  // page mode
    pages.scroll = scrollBlock(s, paged);
    p.items.push_back(componentItem(s, "cmp43", "Pages", 9, pages));

    // The host's controller "pager" is the page controller of its "Pages".
    Component host;
    host.width = 140;
    host.height = 140;
    Controller pager;
    pager.name = "pager";
    // One controller page per page of "Pages", five in both loops; change the two counts together.
    for (int k = 0; k < 5; ++k) pager.pages.push_back({std::to_string(k), "p" + std::to_string(k)});
    host.controllers.push_back(pager);
    Child hosted;
    hosted.kind = 9;
    hosted.src = "cmp43";
    hosted.id = "s_hosted";
    hosted.name = "pages";
    hosted.x = 20;
    hosted.y = 20;
    // The controller is given by its index in host.controllers, so "pager" has to stay first.
    hosted.componentSetup.u16(0).u16(0).u16(0);  // page controller 0, no pages, no properties
    host.children = {hosted};
    p.items.push_back(componentItem(s, "cmp42", "PagedHost", 9, host));

    Component nested;
    nested.width = 200;
    nested.height = 150;
    nested.overflow = 2;
    Child inner;
    inner.kind = 9;
    inner.src = "cmp43";
    inner.id = "s_pages";
    inner.name = "pages";
    // The filler starts below the 100-high pages and ends at 400, which leaves 250 to scroll
    // vertically around a pane that scrolls horizontally.
    nested.children = {inner, graph("filler", 0, 100, 200, 300, {90, 90, 90, 255})};
    ScrollSetup outer;
    outer.barDisplay = 3;
    nested.scroll = scrollBlock(s, outer);
    p.items.push_back(componentItem(s, "cmp44", "Nested", 9, nested));

    // Copied after scroll is complete. The copied setup keeps the bar URL and changes only when
    // the bar is shown.
    Component autoBars = scroll;
    ScrollSetup fading = vertical;
    fading.barDisplay = 2;
    autoBars.scroll = scrollBlock(s, fading);
    p.items.push_back(componentItem(s, "cmp46", "AutoScroll", 9, autoBars));

    Component pullBar;
    pullBar.width = 200;
    pullBar.height = 10;
    pullBar.children = {graph("fill", 0, 0, 200, 10, {255, 128, 0, 255})};
    p.items.push_back(componentItem(s, "cmp47", "PullBar", 9, pullBar));

    Component pull = scroll;
    // Starts from the defaults, not from the vertical setup, so no bar URL is carried over.
    ScrollSetup pulling;
    pulling.barDisplay = 3;
    pulling.header = "ui://" + p.id + "cmp47";
    pulling.footer = "ui://" + p.id + "cmp47";
    pull.scroll = scrollBlock(s, pulling);
    p.items.push_back(componentItem(s, "cmp48", "Pull", 9, pull));

    Component recursive;
    recursive.width = 100;
    recursive.height = 100;
    recursive.overflow = 2;
    ScrollSetup selfPull;
    selfPull.barDisplay = 3;
    // The URL names the very item being defined, so a loader that builds headers and footers
    // without a check for cycles would never finish.
    selfPull.header = "ui://" + p.id + "cmp49";
    selfPull.footer = "ui://" + p.id + "cmp49";
    recursive.scroll = scrollBlock(s, selfPull);
    p.items.push_back(componentItem(s, "cmp49", "Recursive", 9, recursive));

    Component bad;
    bad.width = 100;
    bad.height = 100;
    bad.overflow = 2;
    ScrollSetup wrong;
    wrong.scrollType = 2;
    // The URLs lead to existing ids of the wrong kind, images where components are expected, which
    // is a different case from a missing resource.
    wrong.vtBar = "ui://" + p.id + "img1";
    wrong.hzBar = "ui://" + p.id + "img2";
    wrong.header = "ui://" + p.id + "img1";
    wrong.footer = "ui://" + p.id + "img2";
    bad.scroll = scrollBlock(s, wrong);
    p.items.push_back(componentItem(s, "cmp45", "BadScroll", 9, bad));
}

}  // namespace fuipack
