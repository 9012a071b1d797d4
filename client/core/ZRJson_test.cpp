/*
 * Pins down the failure messages, the untouched output after a failed parse and the acceptance
 * rules for server replies. Log lines and message boxes are captured by scoped recorders, so each
 * block counts just what its own calls produced. The reply cases run from a table that states the
 * result, the error text and the number of boxes.
 */
#include "core/ZRJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/CCLog.h"
#include "testing/LogCapture.h"
#include "testing/MessageBoxRecorder.h"

namespace {

using zrtest::LogCapture;

TEST(Json, LoggedParse) {
    // The 5 is a marker: it must survive all the failed parses below.
    nlohmann::json out = 5;
    {
        LogCapture log;
        EXPECT_FALSE(ParseJsonLogged(out, "Setup/Config.json", "", 0));
        // Length 0 counts as a read failure even with a non-null pointer, and the empty file name
        // selects the shorter message.
        EXPECT_FALSE(ParseJsonLogged(out, "", "x", 0));
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log.lines()[0], "json文件读取失败：Setup/Config.json！");
        EXPECT_EQ(log.lines()[1], "json解析失败！");
    }
    // Three kinds of syntax error: a second value after the first, a comment, and text that ends
    // too early.
    for (const std::string bad : {"{\"a\":1} {\"b\":2}", "{\"a\":1 /* c */}", "{\"a\":"}) {
        LogCapture log;
        EXPECT_FALSE(ParseJsonLogged(out, "f.json", bad.data(), bad.size())) << bad;
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log.lines()[0].rfind("f.json解析失败：", 0), 0u) << log.lines()[0];
    }
    EXPECT_EQ(out, 5);  // kept on failure
    const std::string good = "{\"a\":[1,2]}xyz";
    // Passing size() - 3 cuts off "xyz"; the parse succeeds only if the length, not a terminator,
    // ends the input.
    EXPECT_TRUE(ParseJsonLogged(out, "f.json", good.data(), good.size() - 3));  // not zero-terminated
    EXPECT_EQ(out["a"][1], 2);
}

TEST(Json, MessageBoxParse) {
    zrtest::MessageBoxRecorder boxes;
    nlohmann::json out;
    EXPECT_FALSE(ParseJsonWithMessageBox(out, "Config/Setup.json", nullptr, 0));
    const std::string bad = "[1,";
    EXPECT_FALSE(ParseJsonWithMessageBox(out, "Config/Setup.json", bad.data(), bad.size()));
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, "Config/Setup.json");
    EXPECT_EQ(boxes.boxes()[0].title, "json文件读取失败");
    EXPECT_EQ(boxes.boxes()[1].title, "Config/Setup.json解析失败");
    EXPECT_FALSE(boxes.boxes()[1].text.empty());
}

TEST(Json, RestReplies) {
    struct Case {
        const char* reply;
        bool ok;
        // Success must not write the error text, so successful rows expect the initial "untouched"
        // back.
        std::string error;
        size_t boxes;
    };
    const std::vector<Case> cases = {
        {R"({"Code":0,"Data":{"k":1}})", true, "untouched", 0},
        {R"({"Code":3,"Msg":"维护中"})", false, "请求失败：维护中", 0},
        {R"({"Code":3})", false, "请求失败：", 0},
        {R"({"Code":"0","Data":{"k":1}})", false, "请求失败：", 0},
        // "Code" is read as an integer: false and fractions below one are 0.
        {R"({"Code":false,"Data":{"k":1}})", true, "untouched", 0},
        {R"({"Code":0.5,"Data":{"k":1}})", true, "untouched", 0},
        {R"({"Code":true,"Msg":"x"})", false, "请求失败：x", 0},
        {R"({"Code":-1.5,"Msg":"y"})", false, "请求失败：y", 0},
        {R"({"Code":0,"Data":null})", false, "解析接口DATA数据失败", 0},
        {R"({"Code":0,"Data":{}})", false, "解析接口DATA数据失败", 0},
        {R"({"Code":0,"Data":[]})", false, "解析接口DATA数据失败", 0},
        {R"({"Code":0})", false, "解析接口DATA数据失败", 0},
        {R"({"Code":0,"Data":0})", true, "untouched", 0},
        {R"({"Code":0,"Data":""})", true, "untouched", 0},
        {"not json", false, "解析请求结果字符串失败", 1},
        {"", false, "解析请求结果字符串失败", 1},
    };
    for (const Case& c : cases) {
        zrtest::MessageBoxRecorder boxes;
        nlohmann::json data;
        std::string error = "untouched";
        EXPECT_EQ(ParseRestReply(c.reply, data, &error), c.ok) << c.reply;
        EXPECT_EQ(error, c.error) << c.reply;
        EXPECT_EQ(boxes.count(), c.boxes) << c.reply;
        // The find skips the successful rows whose Data is 0 or "", since those have no k to look
        // up.
        if (c.ok && std::string(c.reply).find("\"k\"") != std::string::npos) {
            EXPECT_EQ(data["k"], 1);
        }
    }
    nlohmann::json data;
    // A null errorText is allowed on both failure paths, a refused Code here and a syntax error
    // below.
    EXPECT_FALSE(ParseRestReply(R"({"Code":1})", data, nullptr));
    zrtest::MessageBoxRecorder boxes;
    EXPECT_FALSE(ParseRestReply("{", data, nullptr));
    ASSERT_EQ(boxes.count(), 1u);
    // The reply reader passes an empty file name, so nothing precedes the suffix in the title.
    EXPECT_EQ(boxes.last().title, "解析失败");
}

}  // namespace
