// Bar-code data formats of variable links that name a type of the linear bar-code companion, merged through the
// real Wexmoor library as the product loads it: the value is encoded by the companion, failures come back as
// the merge's bar-code statuses with the alert that names the link and the type, and the format popup of the
// variable-link dialog maps between format texts and the companion's popup texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "main/datasource/RecordDefinition.h"
#include "main/merge/BarcodeDataFormat.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace LinearBarcodeIntegrationTestFile {

namespace {

// Writes a length byte followed by the characters, with no terminator. The text can be at most 255
// bytes long, and the slot needs one byte more than the text.
void SetP(uint8_t* slot, const std::string& text)
{
    slot[0] = static_cast<uint8_t>(text.size());
    std::memcpy(slot + 1, text.data(), text.size());
}

class LinearBarcodeIntegrationTest : public LumenfieldHostTest {
protected:
    // The base class sets up its options first. The companion is then appended to that list, so
    // the base's plug-ins stay loaded beside it.
    void ConfigureHost(HostOptions& options) override
    {
        LumenfieldHostTest::ConfigureHost(options);
        options.pluginLibraries.push_back(BuiltPlugIn("Wexmoor"));
    }

    // The record starts zeroed, so an empty format leaves a zero length byte and the link counts
    // as having no data format. The ratio code is an index, not the ratio: code 0 goes with 2.0
    // and code 2 with 3.0 in the cases below.
    static ExtractionRecord Link(const std::string& name, const std::string& format, bool check = false,
                                 int16_t ratioCode = 0)
    {
        ExtractionRecord link{};
        SetP(link.name, name);
        SetP(link.dataFormat, format);
        link.dataFormatOn = check ? 1 : 0;
        link.dataFormatValue = ratioCode;
        return link;
    }
    // Both flags start at 0, so a 1 in them was set by the call.
    struct Result {
        int16_t status = 0;
        std::string value;
        int16_t produced = 0;
        int16_t isBarcode = 0;
    };
    // Passes the value in a heap block that the call may replace or resize through the pointer.
    // Whatever block comes back is therefore the one read, measured and freed here.
    static Result Apply(const ExtractionRecord& link, const std::string& value, int16_t utf8 = 0)
    {
        Ptr data = MemNewPtr(static_cast<uint32_t>(value.size()));
        if (!value.empty()) std::memcpy(data, value.data(), value.size());
        int32_t length = static_cast<int32_t>(value.size());
        Result r;
        r.status = ApplyBarcodeDataFormat(&link, &data, &length, {0, 1, utf8, &r.produced, &r.isBarcode}, 0);
        r.value.assign(data ? data : "", static_cast<size_t>(length));
        // EXPECT and not ASSERT: a fatal assertion needs a void function, and the block must still
        // be freed after a mismatch.
        EXPECT_EQ(data ? MemGetPtrSize(data) : 0, length) << "the value is a block of exactly its length";
        if (data) MemDisposePtr(data);
        return r;
    }
};

TEST_F(LinearBarcodeIntegrationTest, TheCompanionEncodesTheLinksFormat)
{
    struct Case {
        const char* why;
        ExtractionRecord link;
        std::string value;
        int16_t utf8;
        const char* encoded;
    };
    // EAN-13 gets twelve digits, so the check digit is computed: 20 + 3 x 23 = 89, which needs 1
    // to reach 90. POSTNET ends in a check digit even with the link's switch off: 1+2+3+4+5 = 15,
    // and 5 more makes 20. The euro literal is split in two because a hex escape would otherwise
    // swallow the digits 2345 after it.
    const Case kCases[] = {
        {"EAN-13 with its check digit", Link("Article", "_QVR_BARCODE_EAN13_", true), "400638133393", 0,
         "Y(0A63IB*NNNTNL("},
        {"Code 39 with its check character, ratio 2.0", Link("Part", "_QVR_BARCODE_CODE39_", true), "A", 0,
         "BAEEAEABAEEABAEBAEEA"},
        {"the link's ratio code 2 is a ratio of 3.0", Link("Part", "_QVR_BARCODE_CODE39_", false, 2), "A", 0,
         "CAIIAIACAICAIIA"},
        {"without a data format the link's name is the format, check digit off",
         Link("_BARCODE_POSTNET_", ""), "12345", 0, "/123455/"},
        {"UTF-8 data is narrowed by the companion: the euro sign is dropped", Link("Zip", "_BARCODE_POSTNET_"),
         "1\xE2\x82\xAC" "2345", 1, "/123455/"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const Result r = Apply(c.link, c.value, c.utf8);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.value, c.encoded);
        EXPECT_EQ(r.isBarcode, 1);
        EXPECT_EQ(r.produced, 1);
    }
}

// An unknown type is no error: the status stays 0 and the value comes back untouched, which only
// the two flags tell apart from an encoded one.
TEST_F(LinearBarcodeIntegrationTest, AFormatTheCompanionDoesNotKnowIsNoBarcode)
{
    const Result r = Apply(Link("Zip", "_BARCODE_NONE_"), "12345");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.value, "12345");
    EXPECT_EQ(r.isBarcode, 0);
    EXPECT_EQ(r.produced, 0);
}

// Each alert is announced before the call that raises it. Fourteen digits are too many for EAN-13,
// and Code 39 has no lower-case letters, so "Ab" fails on its data. The error text takes the place
// of the value, which still counts as a bar code.
TEST_F(LinearBarcodeIntegrationTest, EncodingFailuresShowTheMergesAlertAndMarkTheValue)
{
    UI().ExpectAlert("The data of the EAN-13 bar code of the link \"Article\" has a wrong length.", 1);
    const Result length = Apply(Link("Article", "_QVR_BARCODE_EAN13_"), "12345678901234");
    EXPECT_EQ(length.status, kBarcodeBadLength);
    EXPECT_EQ(length.value, "** Barcode Length Error **");
    EXPECT_EQ(length.isBarcode, 1);

    UI().ExpectAlert("The data of the Code 39 bar code of the link \"Part\" is not valid.", 1);
    const Result data = Apply(Link("Part", "_QVR_BARCODE_CODE39_"), "Ab");
    EXPECT_EQ(data.status, kBarcodeInvalidData);
    EXPECT_EQ(data.value, "** Barcode Data Error **");
}

TEST_F(LinearBarcodeIntegrationTest, TheFormatPopupMapsKeywordsAndTypes)
{
    struct Case {
        const char* keyword;  // format text
        const char* popup;    // what the popup shows
    };
    const Case kCases[] = {
        {"None", "None"},
        {"_BARCODE_INTELLIGENT_MAIL", "USPS Intelligent Mail"},
        {"_BARCODE_POSTNET_FONT", "POSTNET (bar-code font)"},
        {"_QVR_BARCODE_CODE39_", "Code 39"},
        {"_BARCODE_CODE39_", "Code 39 (legacy font)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.keyword);
        PMString key;
        ASSERT_EQ(BarcodeKeywordToFormatPopupKey(PMString(c.keyword), key), 0);
        // Translated on a copy, since the popup key becomes the visible text only through
        // translation.
        PMString shown = key;
        shown.Translate();
        EXPECT_EQ(shown.GetUTF8String(), c.popup);

        uint8_t back[64];
        // Filled with a non-zero byte so that "None" has to write its zero length byte; a cleared
        // buffer would pass without it.
        std::memset(back, 0x55, sizeof back);
        ASSERT_EQ(BarcodeFormatPopupToKeywordText(PMString(c.popup), back), 0);
        const std::string keyword = std::string(c.keyword) == "None" ? "" : c.keyword;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(back + 1), back[0]), keyword);
    }
    // Starts non-empty to show that a failed lookup clears the output as well as returning 1.
    PMString out("previous");
    EXPECT_EQ(BarcodeKeywordToFormatPopupKey(PMString("_QVR_BARCODE_NOTHING_"), out), 1);
    EXPECT_TRUE(out.IsEmpty());
    uint8_t back[64] = {};
    EXPECT_EQ(BarcodeFormatPopupToKeywordText(PMString("No such type"), back), 1);
}

}  // namespace

}  // namespace LinearBarcodeIntegrationTestFile
