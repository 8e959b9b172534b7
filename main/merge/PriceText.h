// Price styles of merged text: a merged number that ends in a price ("12.99", "1,50") is formatted by the link's
// style record: cents kept, dropped or shown alone, the separator replaced, a currency symbol added. The style
// record's check-price switch chooses one of its three price styles by the value: the regular price, cents only
// (no whole amount) or a whole amount (no cents).
#pragma once

#include <cstdint>
#include <string>

#include "host/base/PMString.h"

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
