// The reference values the property calls hand out: counting, contents, equality.
#include "platform/core_foundation.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(CoreFoundation, ReferencesAreCountedAndReleasedWithTheLast) {
    CFStringRef s = CFStringCreateWithCString(kCFAllocatorDefault, "uid", kCFStringEncodingUTF8);
    ASSERT_NE(s, nullptr);
    // Creating the string hands the caller one reference, so the count starts at 1 and the caller
    // has to balance it with a release.
    EXPECT_EQ(CFGetRetainCount(s), 1);
    CFRetain(s);
    EXPECT_EQ(CFGetRetainCount(s), 2);
    {
        // Adopting adds no reference, so the count stays 2 until the copy takes its own and makes
        // it 3. Leaving the block drops both, which leaves only the reference from the create call
        // for the release below.
        CFRef held = CFRef::adopt(s); // takes over the second reference
        CFRef copy = held;
        EXPECT_EQ(CFGetRetainCount(s), 3);
    }
    EXPECT_EQ(CFGetRetainCount(s), 1);
    CFRelease(s); // the last one; LeakSanitizer checks nothing is left behind
    // Null must pass through both calls without effect, and retain hands it straight back.
    CFRelease(nullptr);
    EXPECT_EQ(CFRetain(nullptr), nullptr);
}

TEST(CoreFoundation, ArraysOwnTheirElements) {
    CFRef element = makeCFString("a");
    CFRef array = makeCFArray({element, makeCFNumber(std::int64_t(3))});
    // One reference belongs to the local variable and one to the array. The number was a
    // temporary, so from here the array alone keeps it alive.
    EXPECT_EQ(CFGetRetainCount(element.get()), 2);
    auto a = static_cast<CFArrayRef>(array.get());
    ASSERT_EQ(CFArrayGetCount(a), 2);
    EXPECT_EQ(CFGetTypeID(CFArrayGetValueAtIndex(a, 0)), CFStringGetTypeID());
    EXPECT_EQ(CFGetTypeID(CFArrayGetValueAtIndex(a, 1)), CFNumberGetTypeID());
    // Valid indexes are 0 and 1. The first index past the end and a negative one both give null.
    EXPECT_EQ(CFArrayGetValueAtIndex(a, 2), nullptr);
    EXPECT_EQ(CFArrayGetValueAtIndex(a, -1), nullptr);
    // Dropping the last reference to the array releases its elements, so the count falls from 2 to
    // 1. The borrowed pointer above must not be used after this.
    array = CFRef();
    EXPECT_EQ(CFGetRetainCount(element.get()), 1);
}

TEST(CoreFoundation, EqualityByContent) {
    // Both sides are separate temporaries, so this holds only if contents are compared and not
    // pointers.
    EXPECT_EQ(makeCFString("x"), makeCFString("x"));
    EXPECT_FALSE(makeCFString("x") == makeCFString("y"));
    EXPECT_EQ(makeCFStringArray({"a", "b"}), makeCFStringArray({"a", "b"}));
    EXPECT_FALSE(makeCFStringArray({"a", "b"}) == makeCFStringArray({"b", "a"}));
    // An integer and a floating-point number are equal when their values are, but a string never
    // equals a number, even with the same digits.
    EXPECT_EQ(makeCFNumber(std::int64_t(2)), makeCFNumber(2.0));
    EXPECT_FALSE(makeCFString("1") == makeCFNumber(std::int64_t(1)));
    // Two empty references are equal, yet an empty reference is not the same as an empty string.
    EXPECT_EQ(CFRef(), CFRef());
    EXPECT_FALSE(CFRef() == makeCFString(""));
}

TEST(CoreFoundation, StringText) {
    CFRef s = makeCFString("外置耳机 🎧");
    auto ref = static_cast<CFStringRef>(s.get());
    EXPECT_EQ(CFStringGetLength(ref), 7) << "four CJK units, a space and a surrogate pair";
    char small[4];
    // In UTF-8 the text takes 12 + 1 + 4 = 17 bytes plus the zero, so four bytes cannot hold it
    // and the call reports failure.
    EXPECT_FALSE(CFStringGetCString(ref, small, sizeof(small), kCFStringEncodingUTF8));
    // The maximum size is computed from the 7 UTF-16 units and leaves out the closing zero, hence
    // the extra byte.
    std::vector<char> buffer(std::size_t(CFStringGetMaximumSizeForEncoding(7, kCFStringEncodingUTF8) + 1));
    ASSERT_TRUE(CFStringGetCString(ref, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingUTF8));
    EXPECT_STREQ(buffer.data(), "外置耳机 🎧");
    EXPECT_EQ(cfStringText(s.get()), "外置耳机 🎧");
    EXPECT_EQ(cfStringText(makeCFNumber(1.0).get()), std::nullopt);
    EXPECT_EQ(cfStringText(nullptr), std::nullopt);
}

TEST(CoreFoundation, NumbersConvertOnlyWhenExact) {
    std::int32_t i32 = 0;
    std::int64_t i64 = 0;
    double d = 0;
    CFRef big = makeCFNumber(std::int64_t(1) << 40);
    // 2 to the power of 40 lies beyond the 32-bit range, so the conversion is refused.
    EXPECT_FALSE(CFNumberGetValue(static_cast<CFNumberRef>(big.get()), kCFNumberSInt32Type, &i32));
    EXPECT_TRUE(CFNumberGetValue(static_cast<CFNumberRef>(big.get()), kCFNumberSInt64Type, &i64));
    EXPECT_EQ(i64, std::int64_t(1) << 40);
    CFRef half = makeCFNumber(0.5);
    // 0.5 has no exact integer form, so the call fails where truncation would have given 0.
    EXPECT_FALSE(CFNumberGetValue(static_cast<CFNumberRef>(half.get()), kCFNumberSInt32Type, &i32));
    EXPECT_TRUE(CFNumberGetValue(static_cast<CFNumberRef>(half.get()), kCFNumberFloat64Type, &d));
    EXPECT_EQ(d, 0.5);
    EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
    EXPECT_FALSE(CFBooleanGetValue(kCFBooleanFalse));
}

TEST(CoreFoundation, DictionaryLookupAndLaterKeyWins) {
    // Three pairs share two distinct keys: the second "uid" replaces the value of the first, which
    // leaves a count of 2.
    CFRef dict = makeCFDictionary({{makeCFString("uid"), makeCFString("first")},
                                   {makeCFString("private"), makeCFBoolean(true)},
                                   {makeCFString("uid"), makeCFString("second")}});
    auto d = static_cast<CFDictionaryRef>(dict.get());
    EXPECT_EQ(CFDictionaryGetCount(d), 2);
    CFRef key = makeCFString("uid");
    // The key is a new object, not the one stored, so the lookup has to go by content.
    EXPECT_EQ(cfStringText(CFDictionaryGetValue(d, key.get())), "second");
    CFRef missing = makeCFString("master");
    EXPECT_EQ(CFDictionaryGetValue(d, missing.get()), nullptr);
    EXPECT_EQ(dict, makeCFDictionary({{makeCFString("private"), makeCFBoolean(true)},
                                      {makeCFString("uid"), makeCFString("second")}}))
        << "order of entries does not matter";
}
