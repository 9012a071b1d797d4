// Text inputs in written packages: the input block (block 4) of an input
// entry, and the demo's "Form" component.
#pragma once

#include <string>

#include "FuiPack.h"
#include "FuiTexts.h"

namespace fuipack {

struct InputSetup {
    bool hasPrompt = false;
    std::string prompt;
    bool hasRestrict = false;
    std::string restrict;
    int maxLength = 0;
    int keyboardType = 0;
    bool password = false;
};
Bytes inputBlock(Strings& s, const InputSetup& v);

// The demo's "Form" (cmp20): one single-line text input, "input", whose box
// covers the point (120, 40); its prompt carries a colour tag.
struct DemoFormInput {
    std::string name;
    int x, y, width, height;
};
DemoFormInput demoFormInput();

}  // namespace fuipack
