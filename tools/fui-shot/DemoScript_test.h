// Test-only: runs fui-shot scripts on a component of a freshly written demo
// package and checks the lines each script reports.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "FuiPack.h"
#include "FuiShot.h"
#include "testing/TempDir.h"

namespace fuishottest {

struct ScriptCase {
    const char* script;
    std::vector<std::string> lines;   // each must stand in the output as a whole line
    std::vector<std::string> absent;  // none of these may
};

inline bool hasLine(const std::string& text, const std::string& line) {
    return text.find(line + "\n") != std::string::npos;
}

// Each case runs on its own; the test is skipped where nothing can render.
inline void RunDemoScripts(const char* component, const std::vector<ScriptCase>& cases) {
    zrtest::TempDir dir;
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), nullptr));
    const std::string pkg = dir.path() + "/Demo";
    for (const ScriptCase& c : cases) {
        std::ostringstream out, err;
        const int rc = fuishot::RunScript(pkg, component, c.script, "", out, err);
        if (rc == fuishot::kNoRender) GTEST_SKIP() << err.str();
        ASSERT_EQ(rc, fuishot::kOk) << err.str();
        for (const std::string& line : c.lines) EXPECT_TRUE(hasLine(out.str(), line)) << c.script << "\n" << out.str();
        for (const std::string& line : c.absent)
            EXPECT_FALSE(hasLine(out.str(), line)) << c.script << "\n" << out.str();
    }
}

}  // namespace fuishottest
