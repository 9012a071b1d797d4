/*
 * Checks who owns what in a ScriptValue, using the reference count of a heap object as the probe.
 * A new object starts at a count of 1 for its creator; each value or nested copy that holds it
 * adds one and gives it back when destroyed or overwritten. The tests therefore read the count
 * after each step and end by releasing the creator's own reference.
 */
#include "bindings/runtime/ScriptValue.h"

#include <gtest/gtest.h>

#include "engine/CCRef.h"

namespace {

class Counted : public cocos2d::Ref {};

TEST(ComponentLuaScriptValue, MakeStringCopiesAndNullIsEmpty) {
    ScriptValue v = ScriptValue::MakeString(nullptr);
    EXPECT_EQ(v.kind(), ScriptValue::kString);
    EXPECT_EQ(*v.stringValue(), "");
    char text[] = "abc";
    ScriptValue w = ScriptValue::MakeString(text);
    // Changing the source buffer after the call shows that the value kept its own characters, not
    // the pointer.
    text[0] = 'x';
    EXPECT_EQ(*w.stringValue(), "abc");
}

TEST(ComponentLuaScriptValue, ObjectCopiesHoldOneReferenceEach) {
    auto* obj = new Counted();
    {
        ScriptValue v = ScriptValue::MakeObject(obj, "cc.Ref");
        EXPECT_EQ(obj->getReferenceCount(), 2u);
        {
            ScriptValue copy(v);
            EXPECT_EQ(obj->getReferenceCount(), 3u);
            EXPECT_EQ(copy.objectValue(), obj);
            EXPECT_EQ(*copy.objectTypeName(), "cc.Ref");
            // Different addresses mean each copy owns its type name, so one can go without
            // affecting the other.
            EXPECT_NE(copy.objectTypeName(), v.objectTypeName());
        }
        EXPECT_EQ(obj->getReferenceCount(), 2u);
    }
    EXPECT_EQ(obj->getReferenceCount(), 1u);
    obj->release();
}

TEST(ComponentLuaScriptValue, DeepCopiesOfDictAndArray) {
    auto* obj = new Counted();
    ScriptValueArray arr{ScriptValue::MakeInt(1), ScriptValue::MakeObject(obj, "cc.Ref")};
    ScriptValueDict dict{{"a", ScriptValue::MakeArray(arr)}, {"f", ScriptValue::MakeFloat(1.5f)}};
    ScriptValue v = ScriptValue::MakeDict(dict);
    arr.clear();
    dict.clear();
    EXPECT_EQ(obj->getReferenceCount(), 2u);  // only v's copy holds it now
    ScriptValue copy;
    copy = v;
    EXPECT_EQ(obj->getReferenceCount(), 3u);
    ASSERT_EQ(copy.kind(), ScriptValue::kDict);
    EXPECT_NE(copy.dictValue(), v.dictValue());
    EXPECT_EQ(copy.dictValue()->at("f").floatValue(), 1.5f);
    EXPECT_EQ(copy.dictValue()->at("a").arrayValue()->front().intValue(), 1);
    // Overwriting the dict must free its nested array too: the count falls from 3 to 2.
    copy = ScriptValue::MakeBool(true);
    EXPECT_EQ(obj->getReferenceCount(), 2u);
    // Assigning a value from inside itself.
    v = v.dictValue()->at("a");
    EXPECT_EQ(v.kind(), ScriptValue::kArray);
    EXPECT_EQ(obj->getReferenceCount(), 2u);
    v = ScriptValue::MakeInt(0);
    EXPECT_EQ(obj->getReferenceCount(), 1u);
    obj->release();
}

}  // namespace
