#include "core/ZRMissingHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "testing/LogCapture.h"

namespace {

struct ProbeHost {
    virtual ~ProbeHost() = default;
    virtual int Answer() = 0;
};
// Answers 0 where the program's host answers 7, so the result tells which of the two was reached.
struct ProbeHostAbsent : ProbeHost {
    int Answer() override { return 0; }
};
struct ProbeHostProgram : ProbeHost {
    int Answer() override { return 7; }
};

bool Noted(const std::string& key) {
    const std::vector<std::string> noted = ZRMissingHostsNoted();
    return std::find(noted.begin(), noted.end(), key) != noted.end();
}

TEST(MissingHost, AskedBeforeInstallTheAbsentHostAnswersAndOneLineNamesTheService) {
    zrtest::LogCapture log;
    ProbeHost* installed = nullptr;
    ProbeHost& first = ZRHostOrAbsent<ProbeHostAbsent>(installed, "ZRProbeService", "ProbeHost");
    ProbeHost& second = ZRHostOrAbsent<ProbeHostAbsent>(installed, "ZRProbeService", "ProbeHost");
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.Answer(), 0);
    EXPECT_EQ(log.count("ZR>>HOST>> ZRProbeService has no ProbeHost"), 1u);
    EXPECT_TRUE(Noted("ZRProbeService/ProbeHost"));
    // Another service missing the same host is named on a line of its own.
    ZRHostOrAbsent<ProbeHostAbsent>(installed, "ZRProbeOther", "ProbeHost");
    // The lookup remembers the last service name it noted; a different name gets past that
    // shortcut and is reported too.
    EXPECT_EQ(log.count("ZR>>HOST>> ZRProbeOther has no ProbeHost"), 1u);
    EXPECT_EQ(log.count("ZR>>HOST>>"), 2u);
}

TEST(MissingHost, AnInstalledHostAnswersAndNothingIsLogged) {
    zrtest::LogCapture log;
    ProbeHostProgram program;
    ProbeHost* installed = &program;
    ProbeHost& host = ZRHostOrAbsent<ProbeHostAbsent>(installed, "ZRProbeInstalled", "ProbeHost");
    EXPECT_EQ(&host, &program);
    EXPECT_EQ(host.Answer(), 7);
    EXPECT_EQ(log.count("ZR>>HOST>>"), 0u);
    EXPECT_FALSE(Noted("ZRProbeInstalled/ProbeHost"));
}

}  // namespace
