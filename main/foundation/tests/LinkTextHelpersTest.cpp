/*
 * Checks three helpers for link texts: telling web links from other texts, decoding Base64, and
 * removing a numbering prefix from a block of bytes. They hand back results in different ways, and
 * the tests follow each one's ownership: the link test may edit its string in place, the decoder
 * returns a buffer that the caller frees, and the prefix helper edits a block and its length
 * through pointers.
 */
#include "main/foundation/LinkTextHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "main/plugin/tests/LumenfieldFixture.h"

namespace LinkTextHelpersTestFile {

namespace {

using LinkTextHelpersTest = LumenfieldHostTest;

// A link is either direct or behind "get:", not both, and IsHttpLinkText accepts the two kinds.
// The scheme is matched in any case but must stand at the start, so "/pictures/http:a.jpg" is no
// link.
TEST_F(LinkTextHelpersTest, WebLinkTests)
{
    struct Case {
        const char* text;
        bool http;
        bool direct;
        bool indirect;
    };
    const Case kCases[] = {
        {"http://example.org/a.jpg", true, true, false},
        {"HTTPS://example.org/a.jpg", true, true, false},
        {"get:http://example.org/q", true, false, true},
        {"GET:HTTPS://Example.org/Q", true, false, true},
        {"ftp://example.org", false, false, false},
        {"/pictures/http:a.jpg", false, false, false},
        {"http", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        const PMString text(c.text);
        EXPECT_EQ(IsHttpLinkText(text), c.http);
        EXPECT_EQ(IsDirectHttpLinkText(text), c.direct);
        // The second argument decides whether "get:" is stripped from the string itself; with 0
        // the text must come back untouched, hence a fresh copy.
        PMString copy(c.text);
        EXPECT_EQ(IsIndirectHttpLinkText(copy, 0), c.indirect);
        EXPECT_EQ(copy.GetUTF8String(), c.text);
    }
    // Stripping removes exactly "get:" and keeps the case of the rest.
    PMString indirect("GET:HTTPS://Example.org/Q");
    EXPECT_TRUE(IsIndirectHttpLinkText(indirect, 1));
    EXPECT_EQ(indirect.GetUTF8String(), "HTTPS://Example.org/Q");
}

// Line breaks and spaces are skipped, padding may be missing, and "=" ends the text. "TW" carries
// 12 bits: the first 8 give "M" and the other 4 are dropped. In "TWFu AA TWFu" the group "AA"
// starts with 8 zero bits, so reading the result as a C string stops after "Man".
TEST_F(LinkTextHelpersTest, Base64Decoding)
{
    struct Case {
        const char* encoded;
        std::string decoded;  // up to the first zero byte
    };
    const Case kCases[] = {
        {"TWFu", "Man"},          {"TWE=", "Ma"},         {"TQ==", "M"},
        {"TW", "M"},              {"TWE", "Ma"},          {"", ""},
        {"TWFu\r\nTWFu", "ManMan"}, {"TWFu AA TWFu", "Man"}, {"TWFu=TWFu", "Man"},
        {"@@@@", ""},
    };
    for (const Case& c : kCases) {
        char* out = DecodeBase64Text(c.encoded, static_cast<int32_t>(std::strlen(c.encoded)));
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::string(out), c.decoded) << c.encoded;
        std::free(out);
    }
    // A long text decodes whole, in a buffer sized by the input.
    std::string encoded;
    // "QUJD" is "ABC", so 1000 groups of four characters decode to 3000 bytes.
    for (int i = 0; i < 1000; ++i) encoded += "QUJD";
    char* out = DecodeBase64Text(encoded.data(), static_cast<int32_t>(encoded.size()));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::strlen(out), 3000u);
    EXPECT_EQ(std::string(out, 6), "ABCABC");
    std::free(out);
    // A null input still yields an allocated empty string, which has to be freed like the others.
    out = DecodeBase64Text(nullptr, 12);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[0], 0);
    std::free(out);
}

// The prefix is an underscore, five digits and an underscore, and it goes only when something
// follows it: "_12345_x" becomes "x", while "_12345_" stays as it is.
TEST_F(LinkTextHelpersTest, NumberingPrefixIsRemovedOnlyWhenWhole)
{
    struct Case {
        std::string value;
        std::string after;
    };
    const Case kCases[] = {
        {"_12345_Flyer.indd", "Flyer.indd"},
        {"_12345_x", "x"},
        {"_12345_", "_12345_"},
        {"_1234_Flyer", "_1234_Flyer"},
        {"12345_Flyer", "12345_Flyer"},
        {"", ""},
    };
    for (const Case& c : kCases) {
        // The block holds exactly the text with no closing zero, so the length is the one way to
        // know its end; an empty value is passed as a null block.
        Ptr block = c.value.empty() ? nullptr : MemNewPtr(static_cast<uint32_t>(c.value.size()));
        if (block) std::memcpy(block, c.value.data(), c.value.size());
        int32_t length = static_cast<int32_t>(c.value.size());
        StripNumberingPrefix(&block, &length);
        EXPECT_EQ(std::string(block ? block : "", static_cast<size_t>(length)), c.after) << c.value;
        if (block) MemDisposePtr(block);
    }
}

}  // namespace

}  // namespace LinkTextHelpersTestFile
