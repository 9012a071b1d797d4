/*
 * Adds a component with one rich text field that mixes Chinese and Latin text, coloured fonts and
 * three links. The link targets come from demoRichLinks(), so other code can compare against the
 * same strings the markup holds.
 */
#include "DemoBuilders.h"
#include "FuiRich.h"
#include "FuiTexts.h"

namespace fuipack {

// The order is that of the links in the text: index 0 is the first anchor, 2 the last.
std::vector<std::string> demoRichLinks() { return {"event:map/12", "event:npc/7", "event:item/99"}; }

void addDemoRich(Package& p) {
    const std::vector<std::string> links = demoRichLinks();
    const std::string html = "<font color=\"#ffff00\">任务：</font>去<a href=\"" + links[0] +
                             "\">比奇城</a>找<font bgcolor=\"#404040\" color=\"#ffffff\">守卫</font>"
                             "<a href=\"" + links[1] + "\">the guard</a>, then take the <a href=\"" + links[2] +
                             "\">宝物</a> home.";
    Component rich;
    rich.width = 256;
    rich.height = 120;
    // The height of 20 is only a start value, since auto size 2 lets it follow the wrapped text.
    Child field = sizedChild(7, "", "r0", "rich", 10, 10, 236, 20);
    TextSetup setup;
    setup.fontSize = 14;
    setup.color = {255, 255, 255, 255};
    setup.autoSize = 2;  // width fixed, height follows
    field.extra = textBlock(p.strings, setup);
    field.late = textLate(p.strings, html);
    rich.children = {field};

    p.items.push_back(componentItem(p.strings, "cmp60", "Rich", 0, rich));
}

}  // namespace fuipack
