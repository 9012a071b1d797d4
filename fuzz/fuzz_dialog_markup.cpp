// A script dialog's text arrives from the server in the dialog markup: any
// bytes must scan into an output text and a bounded list of placed elements
// without fault, as the dialog's content and as any other label.
// Input: byte 0 bit 0 the content flag, then the markup.
// Seeds: `fuzz-seeds DIR` writes DIR/fuzz_dialog_markup.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gui/UIScriptDlgWnd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool content = (data[0] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const ScriptDlgMarkupScan scan = UIScriptDlgWnd::ScanMarkup(text, content);
    if (scan.elements.size() > UIScriptDlgWnd::kMaxMarkupElements) std::abort();
    for (const ScriptDlgElement& e : scan.elements) {
        // Placed widths stay within what a line can hold.
        if (e.width < -4096 || e.width > 4096) std::abort();
        if (e.kind == ScriptDlgElement::kLink) std::abort();  // links stay in the text
    }
    return 0;
}
