// Price styles of merged text: a merged number that ends in a price ("12.99", "1,50") is formatted by the link's
// style record: cents kept, dropped or shown alone, the separator replaced, a currency symbol added. The style
// record's check-price switch chooses one of its three price styles by the value: the regular price, cents only
// (no whole amount) or a whole amount (no cents).
//
// The formatted price is then styled through the host's text attributes, one character at a time: the cents
// (with the separator when it is to be styled with them) set smaller and shifted, or superscript, and
// underlined; the currency symbol superscript or sized and shifted; kerning before the cents and at the
// symbol. Sizes and shifts of the style record are 16.16 fixed-point fractions of the point size sampled from
// the run's text before the merge; kerning amounts 16.16 fixed-point thousandths of an em. Before a run is
// written again, the styling of the previous record is put back to the sampled values.
#pragma once

#include <cstdint>
#include <string>

#include "host/base/PMString.h"

class ITextModel;
struct StyleRecord;

// Price style indexes of a style record.
constexpr int32_t kPriceStyleRegular = 0;
constexpr int32_t kPriceStyleCentsOnly = 1;
constexpr int32_t kPriceStyleWholeAmount = 2;

// One merged run of text as the price steps see it.
struct PriceTextRun {
    PMString text;                        // the merged text; formatted in place
    const StyleRecord* style = nullptr;   // the link's style record, or none
    bool enabled = false;                 // pricing mode, or price styles switched on in merge mode
    bool separateTrailingText = false;    // the preference that keeps text after the price apart
    // Results.
    bool priceFlag = false;               // the text ends in a recognised price
    int32_t styleIndex = kPriceStyleRegular;
    std::u16string trailingText;          // what follows the price, kept apart from it
    int32_t lengthChange = 0;             // characters added (negative: removed) by the formatting
};

// Formats the run's text as its style record says. Nothing happens without a style record, when not enabled,
// for an empty text, or for a text that is no price the style asks for. A pending status is answered unchanged;
// 0 otherwise.
int16_t FormatPriceText(PriceTextRun& run, int16_t status);

// The text attributes the price styling starts from: sampled where the run's previous text has its first digit.
struct PriceAttributes {
    double pointSize = 12;
    double baselineShift = 0;
    double kerning = 0;  // thousandths of an em
};

// Cents and symbol sizes are kept within what a layout program sets.
constexpr double kPriceMinimumSize = 2;
constexpr double kPriceMaximumSize = 720;

// Samples the attributes at the run's start, then again at the first character of the run's previous text that
// is a digit, '.' or ','.
void SamplePriceAttributes(ITextModel* model, int32_t runStart, const std::u16string& previousText,
                           PriceAttributes& sampled);
// Applies over the run, one attribute after the other, the sampled point size, baseline shift and kerning, the
// normal position and no underline, so that the styling of the previous record does not remain.
void ResetPriceAttributes(ITextModel* model, int32_t runStart, int32_t runLength, const PriceAttributes& sampled);
// Styles the formatted price of the run [runStart, runStart + runLength) (its text as FormatPriceText left it),
// when FormatPriceText recognised a price. A pending status is answered unchanged; 0 otherwise (the results of
// the attribute commands are not checked).
int16_t StylePriceText(ITextModel* model, int32_t runStart, int32_t runLength, const PriceTextRun& run,
                       const PriceAttributes& sampled, int16_t status);
