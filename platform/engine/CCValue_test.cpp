// Value conversion rules, table-driven.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/CCValue.h"

namespace CCValue_test {

using namespace cocos2d;

namespace {

// One input and what each accessor must return for it. The rows state results as plain literals,
// so a change to a conversion rule shows up as a failed row rather than as a changed expectation.
struct Row {
    // Shown through SCOPED_TRACE when a check fails, since the line number is the same for each
    // row.
    const char* name;
    Value value;
    int asInt;
    unsigned char asByte;
    unsigned int asUnsigned;
    // A NaN here asks for a NaN result instead of an equal number. For a float input it is the
    // widened float, so 0.1f expects static_cast<double>(0.1f) and not 0.1.
    double asDouble;
    bool asBool;
    const char* asString;
};

}  // namespace

TEST(Value, ConversionTable) {
    // Integer inputs keep their low bits: 4000000000 is 0xEE6B2800, so asInt gives -294967296 and
    // asByte gives 0, and the text "300" gives the byte 300 - 256 = 44. Floating inputs saturate
    // instead: 1e20 gives the byte 255, and -2.75 gives -2 as an int but 0 as a byte or unsigned.
    const Row rows[] = {
        {"none", Value(), 0, 0, 0u, 0.0, false, ""},
        {"byte", Value(static_cast<unsigned char>(200)), 200, 200, 200u, 200.0, true, "200"},
        {"int", Value(-42), -42, static_cast<unsigned char>(-42), static_cast<unsigned>(-42), -42.0, true, "-42"},
        {"int zero", Value(0), 0, 0, 0u, 0.0, false, "0"},
        {"unsigned", Value(4000000000u), static_cast<int>(4000000000u), 0, 4000000000u, 4e9, true, "4000000000"},
        {"float", Value(1.5f), 1, 1, 1u, 1.5, true, "1.5"},
        {"float tenth", Value(0.1f), 0, 0, 0u, static_cast<double>(0.1f), true, "0.1"},
        {"float negative", Value(-2.75f), -2, 0, 0u, -2.75, true, "-2.75"},
        {"double", Value(100.0), 100, 100, 100u, 100.0, true, "100"},
        {"double big", Value(1e20), std::numeric_limits<int>::max(), 255, std::numeric_limits<unsigned>::max(), 1e20,
         true, "1e+20"},
        {"double nan", Value(std::nan("")), 0, 0, 0u, std::nan(""), true, "nan"},
        {"bool true", Value(true), 1, 1, 1u, 1.0, true, "true"},
        {"bool false", Value(false), 0, 0, 0u, 0.0, false, "false"},
        {"string number", Value("  42abc"), 42, 42, 42u, 42.0, true, "  42abc"},
        {"string float", Value("3.75"), 3, 3, 3u, 3.75, true, "3.75"},
        {"string negative", Value("-7"), -7, static_cast<unsigned char>(-7), static_cast<unsigned>(-7), -7.0, true,
         "-7"},
        {"string 300 byte", Value("300"), 300, 44, 300u, 300.0, true, "300"},
        {"string empty", Value(""), 0, 0, 0u, 0.0, false, ""},
        {"string zero", Value("0"), 0, 0, 0u, 0.0, false, "0"},
        {"string false", Value("false"), 0, 0, 0u, 0.0, false, "false"},
        {"string FALSE", Value("FALSE"), 0, 0, 0u, 0.0, true, "FALSE"},
        {"string 00", Value("00"), 0, 0, 0u, 0.0, true, "00"},
        {"string word", Value("yes"), 0, 0, 0u, 0.0, true, "yes"},
        {"vector", Value(ValueVector{Value(1)}), 0, 0, 0u, 0.0, false, ""},
        {"map", Value(ValueMap{{"a", Value(1)}}), 0, 0, 0u, 0.0, false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.value.asInt(), r.asInt);
        EXPECT_EQ(r.value.asByte(), r.asByte);
        EXPECT_EQ(r.value.asUnsignedInt(), r.asUnsigned);
        // NaN is unequal even to itself, so the equality check below would fail on a correct
        // result.
        if (std::isnan(r.asDouble))
            EXPECT_TRUE(std::isnan(r.value.asDouble()));
        else
            EXPECT_DOUBLE_EQ(r.value.asDouble(), r.asDouble);
        EXPECT_EQ(r.value.asBool(), r.asBool);
        EXPECT_EQ(r.value.asString(), r.asString);
    }
}

TEST(Value, TypesContainersAndCopies) {
    Value v;
    EXPECT_TRUE(v.isNull());
    v = 5;
    EXPECT_EQ(v.getType(), Value::Type::INTEGER);
    // The const char* overload matters here: without it a literal would convert to bool ahead of
    // std::string, and the type would be BOOLEAN.
    v = "text";
    EXPECT_EQ(v.getType(), Value::Type::STRING);

    ValueMap map;
    map["list"] = Value(ValueVector{Value(1), Value("two"), Value(3.5)});
    map["flag"] = Value(true);
    Value root(map);
    Value copy = root;
    // Writes through the copy only. If both values shared one map, root would change too and the
    // next check would fail.
    copy.asValueMap()["flag"] = false;
    EXPECT_TRUE(root.asValueMap().at("flag").asBool());  // deep copy
    EXPECT_EQ(root.asValueMap().at("list").asValueVector().at(1).asString(), "two");
    EXPECT_NE(root, copy);
    copy.asValueMap()["flag"] = true;
    // With the flag set back, the two separately held trees have equal contents again, so equality
    // must look through the pointers.
    EXPECT_EQ(root, copy);

    // A value replaced by one of its own children.
    Value nested(ValueVector{Value(ValueVector{Value(7)}), Value(8)});
    // The source lives inside the vector that the assignment gives up, so operator= must secure
    // the child's contents before it frees the old ones. The value goes from [[7], 8] to [7].
    nested = nested.asValueVector()[0];
    ASSERT_EQ(nested.getType(), Value::Type::VECTOR);
    EXPECT_EQ(nested.asValueVector().at(0).asInt(), 7);
    // The same hazard with a move: the child of [7] is moved into its own parent, which leaves the
    // plain integer 7.
    nested = std::move(nested.asValueVector()[0]);
    EXPECT_EQ(nested.asInt(), 7);
    Value scalarChild(ValueMap{{"k", Value(9)}});
    // A scalar child owns no memory, but it still sits in a map node that is freed by this
    // assignment, so its type and number must be read first.
    scalarChild = scalarChild.asValueMap()["k"];
    EXPECT_EQ(scalarChild.asInt(), 9);

    // Const access to the wrong container is empty; non-const converts.
    const Value number(3);
    EXPECT_TRUE(number.asValueVector().empty());
    EXPECT_TRUE(number.asValueMap().empty());
    Value mutableNumber(3);
    // The integer 3 is dropped here: the value becomes an empty int-keyed map, and then key 4 is
    // added.
    mutableNumber.asIntKeyMap()[4] = Value("four");
    EXPECT_EQ(mutableNumber.getType(), Value::Type::INT_KEY_MAP);
    EXPECT_EQ(mutableNumber.asIntKeyMap().at(4).asString(), "four");

    Value moved(std::move(mutableNumber));
    // Reading the source after the move is intended: a moved-from Value must be null, not merely
    // in some valid state.
    EXPECT_TRUE(mutableNumber.isNull());
    EXPECT_EQ(moved.asIntKeyMap().size(), 1u);
    EXPECT_TRUE(Value::Null.isNull());
    EXPECT_EQ(Value(static_cast<const char*>(nullptr)).asString(), "");
}

}  // namespace CCValue_test
