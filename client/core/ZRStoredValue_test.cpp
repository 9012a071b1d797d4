/*
 * Drives the stored-value codec from outside: an encoded text must start with the marker, come
 * back byte for byte, and depend on the key in use. The cipher pair and the alphabet mapping are
 * also called directly, without the text form around them. The key is state shared by all the
 * tests here, so a test that changes it has to put the built-in table back.
 */
#include "core/ZRStoredValue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/ZRGlobals.h"
#include "core/ZRText.h"

namespace {
const std::string kMarker = "\xE9\xBE\x8D";

TEST(StoredValue, EmptyAndMarkerOnly) {
    EXPECT_EQ(EncodeStoredValue(""), kMarker);
    EXPECT_EQ(DecodeStoredValue(kMarker), "");
}

TEST(StoredValue, RoundTripsAnyBytes) {
    std::vector<std::string> values = {"a", "player01", "密码Pass!", std::string("\0\0\x01\xff", 4)};
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    values.push_back(all);
    // Zero bytes at lengths just below, at and just above 20 and 40.
    for (size_t len : {19u, 20u, 21u, 39u, 40u, 41u}) values.push_back(std::string(len, '\0'));
    for (const std::string& v : values) {
        const std::string enc = EncodeStoredValue(v);
        EXPECT_EQ(enc.compare(0, 3, kMarker), 0);
        EXPECT_EQ(DecodeStoredValue(enc), v) << v.size();
        if (v.size() >= 4) {
            EXPECT_EQ(enc.find(v), std::string::npos) << "stored form shows the value";
        }
    }
}

TEST(StoredValue, PlainAndForeignTextsComeBackUnchanged) {
    EXPECT_EQ(DecodeStoredValue("plain account"), "plain account");
    const std::string foreign = kMarker + "abc";  // Latin letters are outside the alphabet
    EXPECT_EQ(DecodeStoredValue(foreign), foreign);
    const std::string broken = kMarker + "\xff\xfe";  // not UTF-8
    EXPECT_EQ(DecodeStoredValue(broken), broken);
}

TEST(StoredValue, AlphabetHasDistinctSymbols) {
    // The set merges equal symbols, so a size of 256 proves that no two byte values share one;
    // decoding could not tell them apart otherwise.
    std::set<char16_t> symbols(StoredValueAlphabet, StoredValueAlphabet + 256);
    EXPECT_EQ(symbols.size(), 256u);
    const uint8_t bytes[] = {0, 255};
    const std::u16string mapped = MapBytesToAlphabet(bytes, 2);
    ASSERT_EQ(mapped.size(), 2u);
    EXPECT_EQ(mapped[0], StoredValueAlphabet[0]);
    EXPECT_EQ(mapped[1], StoredValueAlphabet[255]);
}

TEST(StoredValue, KeySettingChangesTheStoredForm) {
    const std::string builtIn = EncodeStoredValue("secret-value");
    SetStoredValueKey("deployment key");
    const std::string custom = EncodeStoredValue("secret-value");
    EXPECT_NE(custom, builtIn);
    EXPECT_EQ(DecodeStoredValue(custom), "secret-value");
    EXPECT_NE(DecodeStoredValue(builtIn), "secret-value");
    // The empty text selects the built-in table again, and the two checks below prove that the
    // switch is complete.
    SetStoredValueKey("");
    EXPECT_EQ(EncodeStoredValue("secret-value"), builtIn);
    EXPECT_EQ(DecodeStoredValue(builtIn), "secret-value");
}

TEST(StoredValue, CipherIsAnInvolutionPair) {
    std::vector<uint8_t> bytes(57);
    // The product is cut to one byte: i = 36 gives 252, i = 37 gives 259, stored as 3.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> original = bytes;
    const uint32_t* table = GetStoredValueCipherTable();
    EncipherValueBytes(table, bytes.data(), bytes.size());
    EXPECT_NE(bytes, original);
    DecipherValueBytes(table, bytes.data(), bytes.size());
    EXPECT_EQ(bytes, original);
}
}  // namespace
