// Chat and script-dialog texts from the server reach rich text fields: any
// bytes, read as UBB and HTML markup, must parse, lay out and draw without
// fault, and link hit tests anywhere must answer a link of the text or none.
// Input: byte 0 holds switches (bit 0 UBB, bit 1 exact link test, bits 2-3
// alignment, bits 4-5 auto-size), byte 1 the width / 2, the rest the text.
// Seeds: `fuzz-seeds DIR` writes DIR/fuzz_richtext and DIR/fuzz_richtext.dict.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCRenderer.h"
#include "fairygui/FUIRichText.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/HtmlElement.h"
#include "fairygui/HtmlObject.h"
#include "fairygui/UIConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 8192) return 0;
    const uint8_t flags = data[0];
    const float width = static_cast<float>(data[1]) * 2.0f;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

    cocos2d::AutoreleasePool pool;
    fairygui::linkHitTestExact = (flags & 2) != 0;
    fairygui::GRichTextField* field = fairygui::GRichTextField::create();
    if (field == nullptr) return 0;
    field->retain();
    field->getTextFormat()->align = (flags >> 2) & 3;
    field->setUBBEnabled((flags & 1) != 0);
    field->setAutoSize((flags >> 4) & 3);
    field->setSize(width, 60);
    field->setText(text);

    fairygui::FUIRichText* node = field->GetRichText();
    const cocos2d::Size content = field->getTextSize();
    if (!(content.width >= 0 && content.height >= 0)) std::abort();

    cocos2d::RecordingRenderer renderer;
    renderer.beginFrame(cocos2d::Size(512, 512), cocos2d::Rect(0, 0, 512, 512));
    node->visit(&renderer, cocos2d::AffineTransform::IDENTITY);

    // Every answer is the href of one of the text's own links.
    const cocos2d::Vec2 points[] = {{1, 1}, {width / 2, -content.height / 2}, {content.width - 1, content.height - 1},
                                    {width / 3, content.height / 3}, {-5, -5}};
    for (const cocos2d::Vec2& p : points) {
        const char* link = node->findLinkAt(node->convertToWorldSpace(p));
        if (link == nullptr) continue;
        bool known = false;
        for (const fairygui::HtmlElement* e : node->getElements())
            known = known || (e->type == fairygui::HtmlElementKind::LINK && e->text.c_str() == link);
        if (!known) std::abort();
    }
    // A layout for new dimensions keeps one object per element, not more.
    field->setSize(width / 2 + 10, 60);
    field->getTextSize();
    node->visit(&renderer, cocos2d::AffineTransform::IDENTITY);
    size_t placeholders = 0;
    for (const fairygui::HtmlElement* e : node->getElements())
        placeholders += e->type != fairygui::HtmlElementKind::TEXT && e->type != fairygui::HtmlElementKind::LINK;
    if (node->getObjects().size() > placeholders) std::abort();

    field->release();
    pool.clear();
    fairygui::HtmlObject::clearPools();
    return 0;
}
