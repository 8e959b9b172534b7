#include "main/merge/PriceText.h"

#include "main/datasource/RecordDefinition.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'.' || c == u','; }
bool IsDigit16(char16_t c) { return c >= u'0' && c <= u'9'; }

// The length of the text that follows a price's two cents, or 0. The last separator of the text decides: it
// must be followed by exactly two digits and something further that is not only spaces and tabs.
size_t TrailingLength(const std::u16string& text)
{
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
    return priceEnd >= 3 && IsSeparator(text[priceEnd - 3]) && IsDigit16(text[priceEnd - 2]) && IsDigit16(text[priceEnd - 1]);
}

std::u16string SymbolText(const CurrencyFormat& currency)
{
    PMString symbol;
    symbol.SetPlatformString(std::string(reinterpret_cast<const char*>(currency.symbol + 1), currency.symbol[0]));
    return symbol.GetUTF16();
}

}  // namespace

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
    if (priceEnd < 3) return 0;

    run.styleIndex = kPriceStyleRegular;
    if (run.style->checkPrice) {
        if (!EndsInCents(text, priceEnd)) return 0;
        run.priceFlag = true;
        const bool centsZero = text[priceEnd - 2] == u'0' && text[priceEnd - 1] == u'0';
        const std::u16string whole = text.substr(0, priceEnd - 3);
        const bool wholeZero = whole.find_first_not_of(u'0') == std::u16string::npos;
        if (wholeZero) run.styleIndex = centsZero ? kPriceStyleRegular : kPriceStyleCentsOnly;
        else run.styleIndex = centsZero ? kPriceStyleWholeAmount : kPriceStyleRegular;
    }
    const PriceStyle& style = run.style->priceStyles[run.styleIndex];

    if (style.price.format != 0) {
        if (!EndsInCents(text, priceEnd)) {
            run.priceFlag = false;
            return 0;
        }
        run.priceFlag = true;
        const size_t separator = priceEnd - 3;
        switch (style.price.format) {
        case 1:  // dollars: no separator, cents or trailing text
            text.erase(separator);
            run.trailingText.clear();
            priceEnd = text.size();
            break;
        case 2:  // cents only
            text.erase(0, separator + 1);
            priceEnd -= separator + 1;
            break;
        case 3: {  // all, with the separator replaced or removed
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
    if (style.currency.enable && !symbol.empty() && priceEnd > 0) {
        if (style.currency.insAfter) {
            const bool present = priceEnd >= symbol.size() && text.compare(priceEnd - symbol.size(), symbol.size(), symbol) == 0;
            if (!present) text.insert(priceEnd, symbol);
        } else if (text.compare(0, symbol.size(), symbol) != 0) {
            text.insert(0, symbol);
        }
    }

    run.lengthChange = static_cast<int32_t>(text.size()) - static_cast<int32_t>(before);
    run.text.SetUTF16(text);
    return 0;
}
