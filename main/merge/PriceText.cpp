/*
 * Rewrites a price as plain text and then styles its parts in the story. FormatPriceText works on
 * the run's string alone: it splits off trailing text, picks one of three styles, reshapes the
 * amount and adds the currency symbol. StylePriceText works on the text in the model and finds
 * cents and symbol by counting back from the run's end, so it needs the styleIndex, priceFlag and
 * trailingText that formatting left in the same run. ResetPriceAttributes belongs before styling,
 * because it writes plain values over the whole run and would wipe the styling out.
 */
#include "main/merge/PriceText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "host/doc/IDataBase.h"
#include "host/om/HostIDs.h"
#include "host/text/ITextModel.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextUtils.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/TextEditPrimitives.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'.' || c == u','; }
bool IsDigit16(char16_t c) { return c >= u'0' && c <= u'9'; }

// The length of the text that follows a price's two cents, or 0. The last separator of the text decides: it
// must be followed by exactly two digits and something further that is not only spaces and tabs.
size_t TrailingLength(const std::u16string& text)
{
    // "12.99 each" has its last separator at 2 and its cents at 3 and 4, so the result is 10 - 5 =
    // 5, the length of " each". "1.234" gives 0 because a third digit follows, and "12.99" because
    // nothing does.
    const size_t separator = text.find_last_of(u".,");
    if (separator == std::u16string::npos) return 0;
    const size_t cents = separator + 1;
    if (cents + 2 >= text.size()) return 0;  // no two digits and a further character
    if (!IsDigit16(text[cents]) || !IsDigit16(text[cents + 1]) || IsDigit16(text[cents + 2])) return 0;
    const size_t start = cents + 2;
    if (text.find_first_not_of(u" \t", start) == std::u16string::npos) return 0;
    return text.size() - start;
}

// Whether the price (the text before priceEnd) ends in a separator and two digits.
bool EndsInCents(const std::u16string& text, size_t priceEnd)
{
    // The length test comes first and keeps the three look-backs inside the string.
    return priceEnd >= 3 && IsSeparator(text[priceEnd - 3]) && IsDigit16(text[priceEnd - 2]) && IsDigit16(text[priceEnd - 1]);
}

std::u16string SymbolText(const CurrencyFormat& currency)
{
    // The symbol is length-prefixed: byte 0 holds the count and the text starts at byte 1. Callers
    // measure the converted UTF-16 text, whose length can differ from that count.
    PMString symbol;
    symbol.SetPlatformString(std::string(reinterpret_cast<const char*>(currency.symbol + 1), currency.symbol[0]));
    return symbol.GetUTF16();
}

constexpr const char* kPositionNormal = "0";
constexpr const char* kPositionSuperscript = "1";

// Style values are 16.16 fixed point: 32768 becomes 0.5.
double Fixed(int32_t value) { return value / 65536.0; }

double LimitPriceSize(double size)
{
    // The small tolerance lets a size that misses a limit only by rounding pass unchanged.
    if (size < kPriceMinimumSize - 0.00000001) return kPriceMinimumSize;
    if (size > kPriceMaximumSize + 0.00000001) return kPriceMaximumSize;
    return size;
}

// A number as an attribute value: the shortest text that reads back as the same number.
PMString NumberText(double value)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return PMString(std::string(buffer, end).c_str());
}

// A missing, empty, unreadable or non-finite value gives the fallback, so the size arithmetic
// further on gets a finite number.
double AttributeNumber(const AttributeList& attributes, ClassID classID, double fallback)
{
    const std::optional<PMString> value = TextAttributes::Value(attributes, classID);
    if (!value || value->IsEmpty()) return fallback;
    bool ok = false;
    const double number = value->GetAsDouble(&ok);
    return ok && std::isfinite(number) ? number : fallback;
}

void Sample(ITextModel* model, int32_t position, PriceAttributes& sampled)
{
    const AttributeList attributes = TextUtils::EffectiveAttributes(::GetUIDRef(model), position);
    sampled.pointSize = AttributeNumber(attributes, kTextAttrPointSize, 12);
    sampled.baselineShift = AttributeNumber(attributes, kTextAttrBaselineShift, 0);
    sampled.kerning = AttributeNumber(attributes, kTextAttrKerning, 0);
}

// One attribute over one range, through the host's text-attribute command.
void ApplyOne(ITextModel* model, int32_t start, int32_t length, ClassID classID, const PMString& value)
{
    if (length > 0) ApplyTextAttributesToRange(model, start, length, {TextAttribute{classID, value}});
}

}  // namespace

// The run's first character serves as the fallback; the first digit or separator replaces it, so
// "$12.99" is sampled at offset 1, past the symbol. Offsets into previousText are added to
// runStart, so the model must still hold that text. A null model leaves sampled as it came.
void SamplePriceAttributes(ITextModel* model, int32_t runStart, const std::u16string& previousText,
                           PriceAttributes& sampled)
{
    if (!model) return;
    Sample(model, runStart, sampled);
    for (size_t i = 0; i < previousText.size(); ++i) {
        if (IsDigit16(previousText[i]) || IsSeparator(previousText[i])) {
            Sample(model, runStart + static_cast<int32_t>(i), sampled);
            return;
        }
    }
}

// Position and underline are not sampled but set back to normal and off. StylePriceText only ever
// switches them on, so marks from an earlier styling would otherwise stay.
void ResetPriceAttributes(ITextModel* model, int32_t runStart, int32_t runLength, const PriceAttributes& sampled)
{
    if (!model || runLength <= 0) return;
    ApplyOne(model, runStart, runLength, kTextAttrPointSize, NumberText(sampled.pointSize));
    ApplyOne(model, runStart, runLength, kTextAttrBaselineShift, NumberText(sampled.baselineShift));
    ApplyOne(model, runStart, runLength, kTextAttrKerning, NumberText(sampled.kerning));
    ApplyOne(model, runStart, runLength, kTextAttrPosition, PMString(kPositionNormal));
    ApplyOne(model, runStart, runLength, kTextAttrUnderline, PMString("0"));
}

int16_t StylePriceText(ITextModel* model, int32_t runStart, int32_t runLength, const PriceTextRun& run,
                       const PriceAttributes& sampled, int16_t status)
{
    if (status != 0) return status;
    // A run that is not a price, or is switched off, is no error: the text is left alone and 0 is
    // returned.
    if (!model || !run.style || !run.enabled || !run.priceFlag || runLength <= 0) return 0;
    const PriceStyle& style = run.style->priceStyles[std::clamp(run.styleIndex, 0, 2)];
    const std::u16string text = model->GetText(runStart, runLength).GetUTF16();
    const int32_t length = static_cast<int32_t>(text.size());
    const int32_t runEnd = runStart + length;
    const int32_t trailing = std::min(static_cast<int32_t>(run.trailingText.size()), length);

    // Where the symbol stands: directly after the price (before the trailing text), or first.
    const std::u16string symbol = SymbolText(style.currency);
    const int32_t symbolLength = static_cast<int32_t>(symbol.size());
    bool symbolAfter = false;
    bool symbolFirst = false;
    if (style.currency.enable && symbolLength > 0) {
        // Here priceEnd lies behind a trailing symbol, since the text already contains it; in
        // FormatPriceText it lies before the place of insertion. In "12.99€ each" it is 11 - 5 = 6
        // and the symbol is looked for at 5. A symbol that is not found gets no styling.
        const int32_t priceEnd = length - trailing;
        if (style.currency.insAfter)
            symbolAfter = priceEnd >= symbolLength && text.compare(static_cast<size_t>(priceEnd - symbolLength),
                                                                   static_cast<size_t>(symbolLength), symbol) == 0;
        else
            symbolFirst = length >= symbolLength && text.compare(0, static_cast<size_t>(symbolLength), symbol) == 0;
    }
    const int32_t symbolAfterLength = symbolAfter ? symbolLength : 0;

    double shift = 0;  // the baseline shift sampled at the first digit (cents styling only)
    if (style.price.format == 3) {
        const PriceFormat& price = style.price;
        const int32_t centsEnd = runEnd - trailing - symbolAfterLength;
        // With useRadix 3 or 4 the radix mark is styled with the cents, hence three characters
        // instead of two. For "12,99€ each" at runStart 100, centsEnd is 111 - 5 - 1 = 105 and
        // centsStart 102, the comma; with useRadix 2 it would be 103.
        const int32_t centsStart =
            std::max(runStart, centsEnd - (price.useRadix == 3 || price.useRadix == 4 ? 3 : 2));
        PriceAttributes digit;
        // Read past a leading symbol and before the loop below changes sizes, so the cents are
        // scaled from the unscaled digit size.
        Sample(model, std::min(runStart + (symbolFirst ? symbolLength : 0), runEnd - 1), digit);
        const double size = digit.pointSize;
        shift = digit.baselineShift;
        if (centsEnd > centsStart) {
            // The kerning goes on the character before the cents, and only if that character
            // belongs to the run.
            if (centsStart - 1 >= runStart)
                ApplyOne(model, centsStart - 1, 1, kTextAttrKerning, NumberText(Fixed(price.kernCents)));
            const double centsSize = LimitPriceSize(Fixed(price.specialCents[0]) * size);
            // From the cents on, the trailing text included.
            const int32_t end = runEnd - symbolAfterLength;
            for (int32_t at = centsStart; at < end; ++at) {
                if (price.specialCentsOn) {
                    // The size is capped by the limits, but the rise is taken from the full digit
                    // size: for 24 points, factors of 0.5 and 0.25 give 12 points and a rise of 6
                    // on top of the sampled shift.
                    ApplyOne(model, at, 1, kTextAttrPointSize, NumberText(centsSize));
                    ApplyOne(model, at, 1, kTextAttrBaselineShift,
                             NumberText(Fixed(price.specialCents[1]) * size + shift));
                } else {
                    ApplyOne(model, at, 1, kTextAttrPosition, PMString(kPositionSuperscript));
                    ApplyOne(model, at, 1, kTextAttrBaselineShift, NumberText(shift));
                }
                // The bound end - trailing equals centsEnd, so neither a symbol after the price
                // nor the trailing text is underlined.
                if (price.underline && at < end - trailing) ApplyOne(model, at, 1, kTextAttrUnderline, PMString("1"));
            }
        }
    }

    if (symbolAfter || symbolFirst) {
        const CurrencyFormat& currency = style.currency;
        const int32_t start = symbolFirst ? runStart : runEnd - trailing - symbolLength;
        const int32_t end = symbolFirst ? runStart + symbolLength : runEnd;
        // Scaled from the caller's sampled size, not from the digit read above. The rise below is
        // a fraction of this reduced size: 24 points with 0.5 and 0.25 give 12 and 3, plus shift,
        // which is 0 unless cents were styled.
        const double symbolSize = LimitPriceSize(Fixed(currency.sizeSymbol[0]) * sampled.pointSize);
        for (int32_t at = start; at < end; ++at) {
            // Superior wins over a special size; with neither set, only the kerning below is
            // applied.
            if (currency.superior) {
                ApplyOne(model, at, 1, kTextAttrPosition, PMString(kPositionSuperscript));
            } else if (currency.sizeSymbolOn) {
                ApplyOne(model, at, 1, kTextAttrPointSize, NumberText(symbolSize));
                ApplyOne(model, at, 1, kTextAttrBaselineShift,
                         NumberText(Fixed(currency.sizeSymbol[1]) * symbolSize + shift));
            }
        }
        // The kerned character is the one left of the gap between symbol and amount: the symbol's
        // last character when it leads, the amount's last when it follows.
        const int32_t kerned = symbolFirst ? end - 1 : start - 1;
        if (end > start && kerned >= runStart)
            ApplyOne(model, kerned, 1, kTextAttrKerning, NumberText(Fixed(currency.kernSymbol)));
    }
    return 0;
}

// Text that does not qualify as a price also returns 0. The returns ahead of the last one leave
// run.text and run.lengthChange as they came in, though trailingText may already have been set.
int16_t FormatPriceText(PriceTextRun& run, int16_t status)
{
    if (status != 0) return status;
    if (!run.style || !run.enabled || run.text.IsEmpty()) return 0;
    std::u16string text = run.text.GetUTF16();
    const size_t before = text.size();

    size_t trailing = 0;
    run.trailingText.clear();
    if (text.size() > 2 && run.separateTrailingText) {
        trailing = TrailingLength(text);
        run.trailingText = text.substr(text.size() - trailing);
    }
    size_t priceEnd = text.size() - trailing;
    // A separator and two digits need three characters; anything shorter stays as it is.
    if (priceEnd < 3) return 0;

    run.styleIndex = kPriceStyleRegular;
    if (run.style->checkPrice) {
        if (!EndsInCents(text, priceEnd)) return 0;
        run.priceFlag = true;
        const bool centsZero = text[priceEnd - 2] == u'0' && text[priceEnd - 1] == u'0';
        const std::u16string whole = text.substr(0, priceEnd - 3);
        // An empty whole part counts as zero too. "0.50" and ".99" take the cents-only style,
        // "5.00" the whole-amount style, "5.50" and "0.00" the regular one.
        const bool wholeZero = whole.find_first_not_of(u'0') == std::u16string::npos;
        if (wholeZero) run.styleIndex = centsZero ? kPriceStyleRegular : kPriceStyleCentsOnly;
        else run.styleIndex = centsZero ? kPriceStyleWholeAmount : kPriceStyleRegular;
    }
    const PriceStyle& style = run.style->priceStyles[run.styleIndex];

    // Format 0 keeps the amount as written; the other formats need the cents, because they cut at
    // a separator assumed three characters before priceEnd.
    if (style.price.format != 0) {
        if (!EndsInCents(text, priceEnd)) {
            run.priceFlag = false;
            return 0;
        }
        run.priceFlag = true;
        const size_t separator = priceEnd - 3;
        switch (style.price.format) {
        case 1:  // dollars: no separator, cents or trailing text
            // "12.99 each" becomes "12". The trailing text is cut as well, so its record is
            // cleared to keep StylePriceText from counting it back from the run's end.
            text.erase(separator);
            run.trailingText.clear();
            priceEnd = text.size();
            break;
        case 2:  // cents only
            // "12.99 each" becomes "99 each", and priceEnd moves from 5 to 2.
            text.erase(0, separator + 1);
            priceEnd -= separator + 1;
            break;
        case 3: {  // all, with the separator replaced or removed
            // "12.99" becomes "1299" with useRadix 0 and priceEnd 4, or "12,99" with useRadix 2 or
            // 4 and priceEnd 5 again; other values put in a point.
            text.erase(separator, 1);
            priceEnd -= 1;
            if (style.price.useRadix != 0) {
                const char16_t radix = (style.price.useRadix == 2 || style.price.useRadix == 4) ? u',' : u'.';
                text.insert(separator, 1, radix);
                priceEnd += 1;
            }
            break;
        }
        default:
            break;
        }
    }

    const std::u16string symbol = SymbolText(style.currency);
    // The amount can be empty by now, as when ".99" is reduced to dollars; the priceEnd test keeps
    // a symbol from standing alone.
    if (style.currency.enable && !symbol.empty() && priceEnd > 0) {
        if (style.currency.insAfter) {
            const bool present = priceEnd >= symbol.size() && text.compare(priceEnd - symbol.size(), symbol.size(), symbol) == 0;
            // Inserted at priceEnd, the symbol stands between amount and trailing text: "12.99€
            // each".
            if (!present) text.insert(priceEnd, symbol);
        } else if (text.compare(0, symbol.size(), symbol) != 0) {
            text.insert(0, symbol);
        }
    }

    // Signed and in UTF-16 units: "12.99 each" turned into "$12" gives 3 - 10 = -7.
    run.lengthChange = static_cast<int32_t>(text.size()) - static_cast<int32_t>(before);
    run.text.SetUTF16(text);
    return 0;
}
