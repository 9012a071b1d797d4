// The old-script globals: deprecation lines, CCArray and CCString on the
// engine's containers, the value constructors, the kmGL functions on the
// model-view stack, and tolua.cast with old and short names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <string>

#include "bindings/BindingTestSupport.h"
#include "engine/CCDirector.h"
#include "engine/CCkmGL.h"
#include "script/ScriptTestSupport.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace {

using namespace cocos2d;

// The wording of both lines, grammar included, is matched as it stands, so a change to the text a
// binding logs turns the counts below to 0.
constexpr const char* kArrayLine = "CCArray will be not binded in lua,please use the lua's table instead";
constexpr const char* kPointLine = "CCPoint will be not binded in lua,please use the lua's table instead";

// Adds nothing to the base and serves to give these tests a suite name of their own. The helpers
// run, number, text and failure and the Lua state L are not defined here; they come with the
// support headers.
class DeprecatedBindingsTest : public zrtest::BindingModulesTest {};

TEST_F(DeprecatedBindingsTest, ValueConstructorsLogOnceOrTwice) {
    {
        // The inner scope ends this capture before the next one starts, so each count covers one
        // script only.
        zrtest::LogCapture log;
        run("p = CCPoint(3, 4) px, py = p.x, p.y");
        EXPECT_EQ(log.count(kPointLine), 1u);
    }
    EXPECT_EQ(number("px"), 3);
    EXPECT_EQ(number("py"), 4);
    {
        zrtest::LogCapture log;
        // Three ways to build a value: new without arguments, which leaves x at 0, new_local with
        // four numbers, and the plain call. The count of 2 covers this whole script.
        run("z = CCPoint:new() zx = z.x r = CCRect:new_local(1, 2, 3, 4) rw = r.width s = CCSize(5, 6) sh = s.height");
        EXPECT_EQ(log.count(kPointLine), 2u);
    }
    EXPECT_EQ(number("zx"), 0);
    EXPECT_EQ(number("rw"), 3);
    EXPECT_EQ(number("sh"), 6);
    zrtest::LogCapture log;
    // The colon passes CCPoint itself as argument 1, so the string is reported as argument 2.
    EXPECT_EQ(failure("CCPoint:new('a')"),
              "error in function 'new'.\n     argument #2 is 'string'; '[no object]' expected.\n");
    // The lines are written even though the call fails, so logging comes before the error leaves
    // the binding.
    EXPECT_EQ(log.count(kPointLine), 2u);
}

TEST_F(DeprecatedBindingsTest, ArrayMethodsOnTheEngineArray) {
    zrtest::LogCapture log;
    // Traced through: after the insert the array is n2, n1, n2, so count is 3 and n1 sits at 1.
    // The exchange gives n1, n2, n2 and moves n1 to 0. Removing index 0 leaves n2, n2; removing
    // index 9 changes nothing, so after is 2. The same node may be held twice. Reads at 7 and -1
    // give nil and raise no error.
    run("a = CCArray:createWithCapacity(4) n1 = cc.Node:create() n2 = cc.Node:create() "
        "a:addObject(n1) a:addObject(n2) a:insertObject(n2, 0) "
        "count = a:count() first = tolua.type(a:objectAtIndex(0)) at = a:indexOfObject(n1) "
        "outside = tostring(a:objectAtIndex(7)) negative = tostring(a:objectAtIndex(-1)) "
        "a:exchangeObjectAtIndex(0, 1) swapped = a:indexOfObject(n1) "
        "a:removeObjectAtIndex(0, true) a:removeObjectAtIndex(9, true) after = a:count() "
        "has = a:containsObject(n2) b = CCArray:createWithArray(a) same = a:isEqualToArray(b) "
        "a:removeAllObjects() empty = a:count() cap = a:capacity()");
    EXPECT_EQ(number("count"), 3);
    EXPECT_EQ(text("first"), "cc.Node");
    EXPECT_EQ(number("at"), 1);
    EXPECT_EQ(text("outside"), "nil");
    EXPECT_EQ(text("negative"), "nil");
    EXPECT_EQ(number("swapped"), 0);
    EXPECT_EQ(number("after"), 2);
    run("ok1 = tostring(has) ok2 = tostring(same)");
    EXPECT_EQ(text("ok1"), "true");
    EXPECT_EQ(text("ok2"), "true");
    EXPECT_EQ(number("empty"), 0);
    // Only a lower bound is checked, since the array may hold more room than the 4 asked for;
    // removeAllObjects does not take the room below that.
    EXPECT_GE(number("cap"), 4);
    // Every call but capacity logs once.
    EXPECT_EQ(log.count(kArrayLine), 19u);
    // The range in the message is that of the three elements held at the moment of the read, not
    // of the two left later.
    EXPECT_TRUE(log.contains("__Array: read index 7 outside 0 .. 2"));
    EXPECT_EQ(failure("a:addObject(1)"),
              "error in function 'addObject'.\n     argument #2 is 'number'; 'cc.Ref' expected.\n");
    // The dot call hands the node over as argument 1, which shows that the receiver's type is
    // checked too.
    EXPECT_EQ(failure("CCArray.count(cc.Node:create())"),
              "error in function 'count'.\n     argument #1 is 'cc.Node'; 'CCArray' expected.\n");
}

// Scripts read under the resource folders: the test's folder is the resource root.
class ScopedResourceRoot {
public:
    // The old root is copied before the body sets the new one; the other way round the destructor
    // would restore the test's own folder.
    explicit ScopedResourceRoot(const std::string& root) : _saved(FileUtils::getInstance()->getDefaultResourceRootPath()) {
        FileUtils::getInstance()->setDefaultResourceRootPath(root);
    }
    ~ScopedResourceRoot() { FileUtils::getInstance()->setDefaultResourceRootPath(_saved); }
    // A copy would restore the root a second time, at the end of its own life, so copying is ruled
    // out.
    ScopedResourceRoot(const ScopedResourceRoot&) = delete;
    ScopedResourceRoot& operator=(const ScopedResourceRoot&) = delete;

private:
    // Held by value, so the old path outlives the change made to the FileUtils singleton.
    std::string _saved;
};

TEST_F(DeprecatedBindingsTest, ArrayFromPropertyListFile) {
    zrtest::TempDir dir;
    // Declared after dir and therefore destroyed first: the old root is back before the folder
    // object goes.
    ScopedResourceRoot root(dir.path());
    const std::string path = dir.path() + "/list.plist";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the script reads it.
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>"
                           "<string>one</string><integer>12</integer><array><string>x</string></array>"
                           "</array></plist>\n";
    // Index 1 is the integer element, which comes back as an object answering intValue with 12;
    // index 2 is the nested array with its one string. A missing file gives nil, not an empty
    // array.
    run("a = CCArray:createWithContentsOfFile('" + path + "') n = a:count() "
        "s = a:objectAtIndex(1) i = s:intValue() inner = a:objectAtIndex(2):count() "
        "missing = tostring(CCArray:createWithContentsOfFile('" + dir.path() + "/none.plist'))");
    EXPECT_EQ(number("n"), 3);
    EXPECT_EQ(number("i"), 12);
    EXPECT_EQ(number("inner"), 1);
    EXPECT_EQ(text("missing"), "nil");
}

// The file creators read only where scripts may read (scripts may come from the
// resource server): a file outside the resource folders, a path leaving them and
// nil give nil, as a missing file does.
TEST_F(DeprecatedBindingsTest, FileCreatorsReadOnlyWhereScriptsMayRead) {
    zrtest::TempDir inside;
    zrtest::TempDir outside;
    ScopedResourceRoot root(inside.path());
    // Both folders get files of the same names, so a nil for the outside ones cannot come from a
    // missing file.
    for (const std::string& dir : {inside.path(), outside.path()}) {
        std::ofstream(dir + "/list.plist") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>"
                                              "<string>one</string><string>two</string></array></plist>\n";
        // The text tells which folder was read: the relative name must give "text of inside".
        std::ofstream(dir + "/secret.txt") << "text of " << (dir == inside.path() ? "inside" : "outside");
    }
    const std::string away = outside.path();
    // Climbs out of the root and down into the other folder, which works as a route to the file
    // when both temporary folders share a parent.
    const std::string up = "../" + std::filesystem::path(away).filename().string();
    const std::pair<std::string, std::string> cases[] = {
        {"return CCArray:createWithContentsOfFile('list.plist'):count()", "2"},
        {"return CCString:createWithContentsOfFile('secret.txt'):getCString()", "text of inside"},
        {"return tostring(CCArray:createWithContentsOfFile('" + away + "/list.plist'))", "nil"},
        {"return tostring(CCString:createWithContentsOfFile('" + away + "/secret.txt'))", "nil"},
        {"return tostring(CCString:createWithContentsOfFile('" + up + "/secret.txt'))", "nil"},
        {"return tostring(CCArray:createWithContentsOfFile(nil))", "nil"},
        {"return tostring(CCString:createWithContentsOfFile(nil))", "nil"},
        {"return tostring(CCString:createWithContentsOfFile(''))", "nil"},
    };
    // The snippet is printed with a mismatch, and the loop goes on to the remaining cases.
    for (const auto& [code, expected] : cases) EXPECT_EQ(zrtest::RunLuaCase(L, code), expected) << code;
}

TEST_F(DeprecatedBindingsTest, StringMethods) {
    // The length given to createWithData is capped at the string's own: 99 yields all six letters,
    // 2 yields "ab". Comparing with nil answers false and raises no error.
    run("s = CCString:create('12') i = s:intValue() l = s:length() c = s:compare('12') "
        "d = CCString:createWithData('abcdef', 99):getCString() e = CCString:createWithData('abcdef', 2):getCString() "
        "b = tostring(CCString:create('yes'):boolValue()) eq = tostring(s:isEqual(nil))");
    EXPECT_EQ(number("i"), 12);
    EXPECT_EQ(number("l"), 2);
    EXPECT_EQ(number("c"), 0);
    EXPECT_EQ(text("d"), "abcdef");
    EXPECT_EQ(text("e"), "ab");
    EXPECT_EQ(text("b"), "true");
    EXPECT_EQ(text("eq"), "false");
}

TEST_F(DeprecatedBindingsTest, KmglFunctionsOnTheModelViewStack) {
    Director* director = Director::getInstance();
    constexpr auto kModelView = MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW;
    // Read first and not taken to be 1, so the push is checked against whatever depth the stack
    // has.
    const size_t depth = director->getMatrixStackDepth(kModelView);
    run("kmGLPushMatrix() kmGLTranslatef(2, 3, 4)");
    EXPECT_EQ(director->getMatrixStackDepth(kModelView), depth + 1);
    // Elements 12 to 14 hold the translation, so 13 is the y value, 3.
    EXPECT_FLOAT_EQ(kmGLCurrentModelView().m[13], 3.0f);
    // Six numbers for sixteen elements: the rest come from the identity, not from the current
    // matrix. Element 10 is therefore 1, and element 13 drops from 3 to 0.
    run("kmGLLoadMatrix({2, 0, 0, 0, 0, 5})");
    Mat4 loaded = kmGLCurrentModelView();
    EXPECT_FLOAT_EQ(loaded.m[0], 2.0f);
    EXPECT_FLOAT_EQ(loaded.m[5], 5.0f);
    EXPECT_FLOAT_EQ(loaded.m[10], 1.0f);
    EXPECT_FLOAT_EQ(loaded.m[13], 0.0f);
    // The message names the table, not the string inside it.
    EXPECT_EQ(failure("kmGLLoadMatrix({7, 'x'})"),
              "error in function 'kmGLLoadMatrix'.\n     argument #-1 is 'table'; 'number' expected.\n");
    // Still 2, not 7: a table with a bad element leaves the current matrix untouched, even though
    // its first number was valid.
    EXPECT_FLOAT_EQ(kmGLCurrentModelView().m[0], 2.0f);
    // These are plain functions without a receiver, so the missing z is argument 3.
    EXPECT_EQ(failure("kmGLTranslatef(1, 2)"),
              "error in function 'kmGLTranslatef'.\n     argument #3 is '[no object]'; 'number' expected.\n");
    EXPECT_EQ(failure("kmGLPushMatrix(1)"),
              "error in function 'kmGLPushMatrix'.\n     argument #1 is 'number'; '[no object]' expected.\n");
    // More pops than the one push: the stack stops at a depth of 1 and does not run empty.
    run("kmGLPopMatrix() kmGLPopMatrix() kmGLPopMatrix()");
    EXPECT_EQ(director->getMatrixStackDepth(kModelView), 1u);
    // The Director is shared by the whole process, so the stack is reset for the tests that
    // follow.
    director->resetMatrixStack();
}

TEST_F(DeprecatedBindingsTest, CastTakesShortAndOldNames) {
    zrtest::LogCapture log;
    // The sprite is fetched back through its parent and then cast by three names, each giving
    // cc.Sprite. A cast up to cc.Node does not hide the object's real type, while casting the
    // plain node down to cc.Sprite gives nil and a log line.
    run("local s = cc.Sprite:create() holder = cc.Node:create() holder:addChild(s) "
        "local asNode = holder:getChildren()[1] "
        "short = tolua.type(tolua.cast(asNode, 'Sprite')) "
        "full = tolua.type(tolua.cast(asNode, 'cc.Sprite')) "
        "old = tolua.type(tolua.cast(asNode, 'CCSprite')) "
        "wrong = tostring(tolua.cast(holder, 'cc.Sprite')) "
        "up = tolua.type(tolua.cast(s, 'cc.Node'))");
    EXPECT_EQ(text("short"), "cc.Sprite");
    EXPECT_EQ(text("full"), "cc.Sprite");
    EXPECT_EQ(text("old"), "cc.Sprite");
    EXPECT_EQ(text("wrong"), "nil");
    EXPECT_EQ(text("up"), "cc.Sprite");
    // The module-qualified name adds no such line, and "Cast name CCSprite" does not contain this
    // text, so the count stays at 1.
    EXPECT_EQ(log.count("Cast name Sprite doesn't include modular name which it belongs to,please add the modular name"),
              1u);
    EXPECT_EQ(log.count("Cast name CCSprite doesn't include modular name"), 1u);
    EXPECT_TRUE(log.contains("tolua.cast: a cc.Node is no cc.Sprite"));
}

// create centres (1), initWithString leaves the left alignment (0); no
// method returns self; count texts of the three formats.
TEST_F(DeprecatedBindingsTest, OldLabelsKeepTheirOwnRules) {
    // select('#', ...) counts returned values, so 0 means that setString and getLetter return
    // nothing at all; a returned nil would count as 1. A font file that cannot be found makes
    // create give nil.
    run("t = cc.LabelTTF:create('Hello', '', 14) ha = t:getHorizontalAlignment() kind = tolua.type(t) "
        "u = cc.LabelTTF:new() ok = tostring(u:initWithString('Hi', '', 12)) hb = u:getHorizontalAlignment() "
        "results = select('#', t:setString('again')) str = t:getString() size = t:getFontSize() "
        "t:setDimensions({width = 80, height = 20}) w = t:getDimensions().width "
        "t:enableStroke({r = 255, g = 0, b = 0}, 2) d = t:getTextDefinition() stroke = tostring(d.strokeEnabled) "
        "b = cc.LabelBMFont:create() bkind = tolua.type(b) letters = select('#', b:getLetter('x')) "
        "missing = tostring(cc.LabelBMFont:create('a', 'none.fnt'))");
    EXPECT_EQ(number("ha"), 1);
    EXPECT_EQ(text("kind"), "cc.LabelTTF");
    EXPECT_EQ(text("ok"), "true");
    EXPECT_EQ(number("hb"), 0);
    EXPECT_EQ(number("results"), 0);
    EXPECT_EQ(text("str"), "again");
    EXPECT_EQ(number("size"), 14);
    EXPECT_EQ(number("w"), 80);
    EXPECT_EQ(text("stroke"), "true");
    EXPECT_EQ(text("bkind"), "cc.LabelBMFont");
    EXPECT_EQ(number("letters"), 0);
    EXPECT_EQ(text("missing"), "nil");
    // The counts leave out the receiver, and the ends of the messages are compared too: a space
    // and line break here, nothing after the next one, a line break and space after the third.
    EXPECT_EQ(failure("cc.LabelTTF:new(1)"), "cc.LabelTTF:new has wrong number of arguments: 1, was expecting 0 \n");
    EXPECT_EQ(failure("cc.LabelTTF:create('a')"), "cc.LabelTTF:create has wrong number of arguments: 1, was expecting 3");
    EXPECT_EQ(failure("cc.LabelTTF:createWithFontDefinition('a')"),
              "cc.LabelTTF:createWithFontDefinition has wrong number of arguments: 1, was expecting 2\n ");
    // One argument is the right number, so its wrong type is reported by a different message.
    EXPECT_EQ(failure("cc.LabelBMFont:new():setBlendFunc(5)"),
              "invalid arguments in function 'lua_cocos2dx_LabelBMFont_setBlendFunc'");
    EXPECT_EQ(failure("cc.LabelTTF:new():setString()"),
              "cc.LabelTTF:setString has wrong number of arguments: 0, was expecting 1 \n");
    // The first setString returns nothing, so the second is looked up on nil and raises, which
    // pcall turns into false.
    run("chained = tostring(pcall(function() cc.LabelTTF:create('a', '', 12):setString('b'):setString('c') end))");
    EXPECT_EQ(text("chained"), "false");
}

}  // namespace
