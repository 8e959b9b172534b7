#include "main/merge/BarcodeDataFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "main/datasource/RecordDefinition.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace BarcodeDataFormatTestFile {

namespace {

void SetP(uint8_t* slot, const std::string& text)
{
    slot[0] = static_cast<uint8_t>(text.size());
    std::memcpy(slot + 1, text.data(), text.size());
}

class BarcodeDataFormatTest : public LumenfieldHostTest {
protected:
    struct Result {
        int16_t status = 0;
        std::string value;
        int16_t produced = 0;
        int16_t isBarcode = 0;
    };
    static ExtractionRecord Link(const std::string& name, const std::string& format = "", bool checkDigit = false)
    {
        ExtractionRecord link{};
        SetP(link.name, name);
        SetP(link.dataFormat, format);
        link.dataFormatOn = checkDigit ? 1 : 0;
        return link;
    }
    static Result Apply(const ExtractionRecord& link, const std::string& value, int16_t alerts = 0, int16_t utf8 = 0,
                        int16_t skip = 0)
    {
        Ptr data = MemNewPtr(static_cast<uint32_t>(value.size()));
        if (!value.empty()) std::memcpy(data, value.data(), value.size());
        int32_t length = static_cast<int32_t>(value.size());
        Result r;
        r.status = ApplyBarcodeDataFormat(&link, &data, &length, {skip, alerts, utf8, &r.produced, &r.isBarcode}, 0);
        r.value.assign(data ? data : "", static_cast<size_t>(length));
        if (data) MemDisposePtr(data);
        return r;
    }
};

TEST_F(BarcodeDataFormatTest, PostnetBetweenSlashesWithItsCheckDigit)
{
    const ExtractionRecord link = Link("Zip", "_BARCODE_POSTNET");
    struct Case {
        const char* data;
        int16_t status;
        const char* value;
    };
    const Case kCases[] = {
        {"12345", 0, "/123455/"},
        {"12345-6789", 0, "/1234567895/"},
        {"12345678901", 0, "/123456789014/"},
        {"1234567", -1, "Bad ZIP code"},
        {"", -1, "Bad ZIP code"},
    };
    for (const Case& c : kCases) {
        const Result r = Apply(link, c.data);
        EXPECT_EQ(r.status, c.status) << c.data;
        EXPECT_EQ(r.value, c.value) << c.data;
        EXPECT_EQ(r.isBarcode, 1);
        EXPECT_EQ(r.produced, 1);
    }
    // With alerts allowed the bad ZIP code is also shown.
    UI().ExpectAlert("Bad ZIP code", 1);
    EXPECT_EQ(Apply(link, "1234567", 1).status, -1);
    // 256 bytes or more are never a ZIP code, whatever digits they hold.
    EXPECT_EQ(Apply(link, "12345" + std::string(251, ' ')).value, "Bad ZIP code");
}

TEST_F(BarcodeDataFormatTest, PostnetFontGlyphs)
{
    EXPECT_EQ(Apply(Link("Zip", "_BARCODE_POSTNET_FONT", true), "12345").value, "njknjlnjmokjnkkokkon");
    EXPECT_EQ(Apply(Link("Zip", "_BARCODE_POSTNET_FONT", false), "12345").value, "njknjlnjmokjnkkon");
    // Non-digits are passed over and the number of digits is not checked; spaces around are trimmed.
    EXPECT_EQ(Apply(Link("Zip", "_BARCODE_POSTNET_FONT"), " 1-2 ").value, "njknjlnn");
    // An empty value is a bad ZIP code, without an alert.
    const Result empty = Apply(Link("Zip", "_BARCODE_POSTNET_FONT"), "", 1);
    EXPECT_EQ(empty.status, 1000);
    EXPECT_EQ(empty.value, "Bad ZIP code");
    // The link's name serves as format when it has none (then without check digit).
    EXPECT_EQ(Apply(Link("_BARCODE_POSTNET_FONT"), "12345").value, "njknjlnjmokjnkkon");
}

TEST_F(BarcodeDataFormatTest, IntelligentMailChecksLengthAndDigits)
{
    const ExtractionRecord link = Link("IMb", "_BARCODE_INTELLIGENT_MAIL");
    const Result good = Apply(link, "  0123456709498765432101234567891  ");
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.value.size(), 65u);
    EXPECT_EQ(good.value.find_first_not_of("FADT"), std::string::npos);
    EXPECT_EQ(good.produced, 0);
    EXPECT_EQ(good.isBarcode, 1);
    struct Case {
        const char* data;
        int16_t status;
        const char* value;
        const char* alertPart;
    };
    const Case kCases[] = {
        {"01234567094987654321012345", kBarcodeBadLength, "** Barcode Length Error **", "0, 5, 9 or 11"},
        {"0123456709498765432", kBarcodeBadLength, "** Barcode Length Error **", "20 to 31"},
        {"0123456709498765432A", kBarcodeInvalidData, "** Barcode Data Error **", "digits only"},
        {"05234567094987654321", kBarcodeProcessError, "** Barcode Process Error **", "second digit"},
    };
    for (const Case& c : kCases) {
        UI().ExpectAlert(c.alertPart, 1);
        const Result r = Apply(link, c.data);
        EXPECT_EQ(r.status, c.status) << c.data;
        EXPECT_EQ(r.value, c.value) << c.data;
        ASSERT_FALSE(UI().Alerts().empty());
        EXPECT_NE(UI().Alerts().back().text.find("\"IMb\""), std::string::npos) << UI().Alerts().back().text;
    }
}

TEST_F(BarcodeDataFormatTest, OtherTextsAreLeftAlone)
{
    for (const ExtractionRecord& link : {Link("Zip"), Link("Zip", "BARCODE_POSTNET"), Link("Zip", "_POSTNET")}) {
        const Result r = Apply(link, "12345");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.value, "12345");
        EXPECT_EQ(r.isBarcode, 0);
        EXPECT_EQ(r.produced, 0);
    }
    // Any other format text with "_BARCODE_" goes to the linear bar-code companion; without it the value stays,
    // nothing counts as bar-code text, and the companion's absence (-1) comes back.
    const Result absent = Apply(Link("_BARCODE_POSTNET_X"), "12345");
    EXPECT_EQ(absent.status, -1);
    EXPECT_EQ(absent.value, "12345");
    EXPECT_EQ(absent.isBarcode, 0);
    EXPECT_EQ(absent.produced, 0);
    // A skipped value (no data) is not encoded.
    EXPECT_EQ(Apply(Link("Zip", "_BARCODE_POSTNET"), "12345", 0, 0, 1).value, "12345");
}

TEST_F(BarcodeDataFormatTest, Utf8ValuesBecomeOneByteACharacter)
{
    // A UTF-8 "é" (above 127, below 256) and a character above 255 are not digits either way.
    EXPECT_EQ(Apply(Link("Zip", "_BARCODE_POSTNET"), "12\xC3\xA9" "345\xE2\x82\xAC", 0, 1).value, "/123455/");
}

}  // namespace

}  // namespace BarcodeDataFormatTestFile
