/*
 * Runs FormatPriceText over short texts and checks what it leaves in the run: the new text, the
 * price flag, the chosen style index, the change in length and the split-off trailing text. The
 * tests set up one style record in memory and hand it over by pointer, so the record has to be
 * filled before the formatting call. Formatting options start at zero, and a test switches on just
 * the ones it is about.
 */
#include "main/merge/PriceText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "main/datasource/RecordDefinition.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace PriceTextTestFile {

namespace {

class PriceTextTest : public LumenfieldHostTest {
protected:
    StyleRecord fStyle{};

    void SetSymbol(int index, const std::string& symbol, bool after)
    {
        // The symbol is stored with its length in front: " EUR" gives a first byte of 4 and then
        // the four characters, with no terminator. A shorter symbol leaves old bytes behind it,
        // which the length hides. The symbol has to fit the field, as nothing is checked here.
        CurrencyFormat& c = fStyle.priceStyles[index].currency;
        c.enable = 1;
        c.symbol[0] = static_cast<uint8_t>(symbol.size());
        std::memcpy(c.symbol + 1, symbol.data(), symbol.size());
        c.insAfter = after ? 1 : 0;
    }
    PriceTextRun Run(const std::string& text, bool trailing = false)
    {
        PriceTextRun run;
        run.text = PMString(text.c_str());
        run.style = &fStyle;
        run.enabled = true;
        run.separateTrailingText = trailing;
        // The second argument is the status so far. 0 lets the formatting run and comes back as 0.
        EXPECT_EQ(FormatPriceText(run, 0), 0);
        return run;
    }
};

TEST_F(PriceTextTest, CheckPriceChoosesTheStyleByTheValue)
{
    fStyle.checkPrice = 1;
    struct Case {
        const char* text;
        bool price;
        int32_t index;
    };
    // "12.00" has no cents worth showing and "0.99" and ".99" have no whole amount, so they get
    // styles of their own, while "0.00" stays regular. "1,000" has three digits after the
    // separator and is therefore no price.
    const Case kCases[] = {
        {"12.00", true, kPriceStyleWholeAmount}, {"0.99", true, kPriceStyleCentsOnly},
        {".99", true, kPriceStyleCentsOnly},     {"12.99", true, kPriceStyleRegular},
        {"0.00", true, kPriceStyleRegular},      {"1,000", false, kPriceStyleRegular},
        {"12", false, kPriceStyleRegular},       {"ab.cd", false, kPriceStyleRegular},
    };
    for (const Case& c : kCases) {
        const PriceTextRun run = Run(c.text);
        EXPECT_EQ(run.priceFlag, c.price) << c.text;
        EXPECT_EQ(run.styleIndex, c.index) << c.text;
        // With price format 0 and no currency symbol, recognizing a price must leave its text
        // alone.
        EXPECT_EQ(run.text.GetUTF8String(), c.text);
    }
}

TEST_F(PriceTextTest, PriceFormatsAndSeparators)
{
    struct Case {
        int16_t format;
        int16_t radix;
        const char* text;
        const char* after;
        bool price;
    };
    // Format 1 keeps what is before the separator, 2 the cents and 3 both. With format 3 the radix
    // picks the separator: 0 drops it, 1, 3 and 7 write a point, 2 and 4 a comma. Format 9 changes
    // nothing but still reports a price.
    const Case kCases[] = {
        {0, 0, "12.99", "12.99", false},
        {1, 0, "12.99", "12", true},
        {2, 0, "12.99", "99", true},
        {3, 0, "12.99", "1299", true},
        {3, 1, "12,99", "12.99", true},
        {3, 2, "12.99", "12,99", true},
        {3, 3, "12,99", "12.99", true},
        {3, 4, "12.99", "12,99", true},
        {3, 7, "12,99", "12.99", true},
        {1, 0, "1299", "1299", false},  // no cents: nothing formatted
        {9, 0, "12.99", "12.99", true},
    };
    for (const Case& c : kCases) {
        fStyle.priceStyles[0].price.format = c.format;
        fStyle.priceStyles[0].price.useRadix = c.radix;
        const PriceTextRun run = Run(c.text);
        EXPECT_EQ(run.text.GetUTF8String(), c.after) << c.format << "/" << c.radix << " " << c.text;
        EXPECT_EQ(run.priceFlag, c.price) << c.format << "/" << c.radix << " " << c.text;
        // The change is signed: "12.99" cut to "12" gives 2 - 5 = -3, and swapping the separator
        // gives 0.
        EXPECT_EQ(run.lengthChange,
                  static_cast<int32_t>(std::strlen(c.after)) - static_cast<int32_t>(std::strlen(c.text)));
    }
}

TEST_F(PriceTextTest, TrailingTextStaysBehindThePrice)
{
    fStyle.priceStyles[0].price.format = 3;
    fStyle.priceStyles[0].price.useRadix = 2;
    SetSymbol(0, "\x80", true);  // the euro sign in the platform encoding
    PriceTextRun run = Run("12.99 per kg", true);
    // The symbol goes directly behind the cents, before the trailing text, and not at the end of
    // the whole text.
    EXPECT_EQ(run.text.GetUTF8String(), "12,99\xE2\x82\xAC per kg");
    EXPECT_EQ(run.trailingText, u" per kg");
    // Without the preference the text after the cents is part of the price, which then has no cents.
    run = Run("12.99 per kg", false);
    EXPECT_EQ(run.text.GetUTF8String(), "12.99 per kg");
    EXPECT_FALSE(run.priceFlag);
    // Only blanks behind the cents are no trailing text; nor is a thousands separator.
    EXPECT_TRUE(Run("12.99  ", true).trailingText.empty());
    EXPECT_TRUE(Run("1,000 kg", true).trailingText.empty());
    // Dollars drop the trailing text with the cents.
    fStyle.priceStyles[0].price.format = 1;
    // The symbol is switched off so that the result shows the dollars alone.
    fStyle.priceStyles[0].currency.enable = 0;
    run = Run("12.99 each", true);
    EXPECT_EQ(run.text.GetUTF8String(), "12");
}

TEST_F(PriceTextTest, CurrencySymbolIsInsertedOnce)
{
    // The price format is still 0 here, so the symbol is added even when the price itself is not
    // reformatted.
    SetSymbol(0, "$", false);
    EXPECT_EQ(Run("12.99").text.GetUTF8String(), "$12.99");
    EXPECT_EQ(Run("$12.99").text.GetUTF8String(), "$12.99");
    SetSymbol(0, " EUR", true);
    EXPECT_EQ(Run("12.99").text.GetUTF8String(), "12.99 EUR");
    EXPECT_EQ(Run("12.99 EUR").text.GetUTF8String(), "12.99 EUR");
    // An empty symbol adds nothing.
    SetSymbol(0, "", true);
    EXPECT_EQ(Run("12.99").text.GetUTF8String(), "12.99");
}

TEST_F(PriceTextTest, NothingIsFormattedWithoutStyleRecordOrWhenNotEnabled)
{
    // Format 1 would cut the text to "12", so an unchanged "12.99" shows that the formatting was
    // skipped.
    fStyle.priceStyles[0].price.format = 1;
    PriceTextRun run;
    run.text = PMString("12.99");
    run.enabled = true;
    EXPECT_EQ(FormatPriceText(run, 0), 0);
    EXPECT_EQ(run.text.GetUTF8String(), "12.99");
    EXPECT_FALSE(run.priceFlag);
    run.style = &fStyle;
    run.enabled = false;
    EXPECT_EQ(FormatPriceText(run, 0), 0);
    EXPECT_EQ(run.text.GetUTF8String(), "12.99");
    run.enabled = true;
    // Style and switch are both in place now, so it is the incoming status 5 that stops the work,
    // and it is handed back unchanged.
    EXPECT_EQ(FormatPriceText(run, 5), 5);
    EXPECT_EQ(run.text.GetUTF8String(), "12.99");
}

}  // namespace

}  // namespace PriceTextTestFile
