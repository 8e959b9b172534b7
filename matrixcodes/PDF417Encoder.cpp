/*
 * Turns bytes into the modules of a PDF417 symbol. The options become settings, text or byte
 * compaction makes data codewords, the layout step picks level and shape and adds length
 * descriptor, padding and error correction, and the drawing step writes each row's patterns into a
 * matrix. Data that does not fit gives no layout, which the caller receives as an empty matrix.
 * The tables for GF(929) arithmetic and for unpacking bits are built once, on first use, and only
 * read afterwards.
 */
#include "matrixcodes/PDF417Encoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "matrixcodes/PDF417Patterns.h"
#include "matrixcodes/SymbolDataPreparation.h"
#include "matrixcodes/SymbolFontText.h"

namespace {

constexpr uint32_t kStartPattern = 0b11111111010101000;    // 17 modules
constexpr uint32_t kStopPattern = 0b111111101000101001;    // 18 modules
constexpr int32_t kGaloisPrime = 929;

// ---- Text compaction ----

enum class SubMode : uint8_t { kAlpha, kLower, kMixed, kPunct };

// Values of the sub-mode switches.
constexpr uint8_t kLowerLatch = 27;        // from alpha and mixed
// The numbers 27 to 29 mean different switches in different sub-modes, so the right constant
// depends on fMode at the moment it is pushed.
constexpr uint8_t kAlphaShift = 27;        // from lower case, one character
constexpr uint8_t kMixedLatch = 28;        // from alpha and lower case
constexpr uint8_t kAlphaLatchMixed = 28;   // from mixed
constexpr uint8_t kPunctLatch = 25;        // from mixed
constexpr uint8_t kPunctShift = 29;        // from alpha, lower case and mixed, one character
constexpr uint8_t kAlphaLatchPunct = 29;   // from punctuation

constexpr std::string_view kMixedCharacters = "0123456789&\r\t,:#-.$/+%*=^";          // values 0 to 24
constexpr std::string_view kPunctCharacters = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";  // values 0 to 28

// Gives -1 when the sub-mode lacks the character. The space is 26 in alpha, lower case and mixed
// but is absent from punctuation.
int ValueIn(SubMode mode, char c)
{
    switch (mode) {
    case SubMode::kAlpha:
        if (c >= 'A' && c <= 'Z') return c - 'A';
        return c == ' ' ? 26 : -1;
    case SubMode::kLower:
        if (c >= 'a' && c <= 'z') return c - 'a';
        return c == ' ' ? 26 : -1;
    case SubMode::kMixed: {
        if (c == ' ') return 26;
        const size_t at = kMixedCharacters.find(c);
        return at == std::string_view::npos || c == '\0' ? -1 : static_cast<int>(at);
    }
    case SubMode::kPunct: {
        const size_t at = kPunctCharacters.find(c);
        return at == std::string_view::npos || c == '\0' ? -1 : static_cast<int>(at);
    }
    }
    return -1;
}

bool InTextTables(char c)
{
    return ValueIn(SubMode::kAlpha, c) >= 0 || ValueIn(SubMode::kLower, c) >= 0 ||
           ValueIn(SubMode::kMixed, c) >= 0 || ValueIn(SubMode::kPunct, c) >= 0;
}

// Turns characters into values 0 to 29 and packs them in pairs. For "Ab", A gives 0, b gives the
// lower-case latch 27 and 1, and padding adds 29; the pairs (0, 27) and (1, 29) become the
// codewords 27 and 59.
class TextCompactor {
public:
    std::vector<uint16_t> Run(std::string_view bytes)
    {
        // The branch order sets the preference: stay in the current sub-mode, then lower case,
        // alpha, mixed, and punctuation last, so a comma met in alpha latches to mixed although
        // punctuation holds it too.
        for (size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            const char next = i + 1 < bytes.size() ? bytes[i + 1] : '\0';
            const bool nextExists = i + 1 < bytes.size();
            if (!InTextTables(c)) {
                ByteShift(static_cast<uint8_t>(c));
            } else if (ValueIn(fMode, c) >= 0) {
                Push(ValueIn(fMode, c));
            } else if (ValueIn(SubMode::kLower, c) >= 0) {
                // Punctuation latches only to alpha, so lower case is reached in two steps. A
                // space met in punctuation comes this way as well and leaves 29, 27, 26.
                if (fMode == SubMode::kPunct) Push(kAlphaLatchPunct);
                Push(kLowerLatch);
                Latch(SubMode::kLower, c);
            } else if (ValueIn(SubMode::kAlpha, c) >= 0) {
                if (fMode == SubMode::kLower) {
                    // Two capitals in a row pay for the two-value way back through mixed: in "aBC"
                    // the capitals give 28, 28, 1, 2. A capital on its own takes one shift, and a
                    // following space does not count because lower case holds it too.
                    if (nextExists && ValueIn(SubMode::kAlpha, next) >= 0 && next != ' ') {
                        Push(kMixedLatch);
                        Push(kAlphaLatchMixed);
                        Latch(SubMode::kAlpha, c);
                    } else {
                        Push(kAlphaShift);
                        Push(ValueIn(SubMode::kAlpha, c));
                    }
                } else {
                    Push(fMode == SubMode::kMixed ? kAlphaLatchMixed : kAlphaLatchPunct);
                    Latch(SubMode::kAlpha, c);
                }
            } else if (ValueIn(SubMode::kMixed, c) >= 0) {
                if (fMode == SubMode::kPunct) Push(kAlphaLatchPunct);
                Push(kMixedLatch);
                Latch(SubMode::kMixed, c);
            } else if (nextExists && ValueIn(SubMode::kPunct, next) >= 0 && ValueIn(fMode, next) < 0) {
                // Two punctuation characters or more: latch.
                if (fMode != SubMode::kMixed) Push(kMixedLatch);
                Push(kPunctLatch);
                Latch(SubMode::kPunct, c);
            } else {
                // The shift covers one character and leaves fMode alone. It also serves ";," in
                // mixed, where the comma needs no switch.
                Push(kPunctShift);
                Push(ValueIn(SubMode::kPunct, c));
            }
        }
        PadToPair();
        FlushPairs();
        return std::move(fCodewords);
    }

private:
    void Push(int value) { fValues.push_back(static_cast<uint8_t>(value)); }
    void Latch(SubMode mode, char c)
    {
        fMode = mode;
        Push(ValueIn(mode, c));
    }
    // An odd value count is completed by 29: a shift to punctuation that the next codeword (a byte shift or
    // nothing) consumes; in the punctuation sub-mode 29 latches to alpha instead.
    void PadToPair()
    {
        if (fValues.size() % 2 == 0) return;
        Push(29);
        if (fMode == SubMode::kPunct) fMode = SubMode::kAlpha;
    }
    void FlushPairs()
    {
        // Values are at most 29, so a codeword is at most 30 * 29 + 29 = 899 and stays clear of
        // the latches and shifts from 900 up. Callers pad first, so the clear drops no odd value.
        for (size_t i = 0; i + 1 < fValues.size(); i += 2) {
            fCodewords.push_back(static_cast<uint16_t>(30 * fValues[i] + fValues[i + 1]));
        }
        fValues.clear();
    }
    void ByteShift(uint8_t byte)
    {
        // Pending values have to be written out before the shift to keep the order: "A" then byte
        // 0x80 gives 29, 913, 128. Text carries on afterwards in fMode.
        PadToPair();
        FlushPairs();
        fCodewords.push_back(kPDF417ByteShift);
        fCodewords.push_back(byte);
    }

    SubMode fMode = SubMode::kAlpha;
    std::vector<uint8_t> fValues;
    std::vector<uint16_t> fCodewords;
};

// ---- Error correction ----

// GF(929) arithmetic through tables of the powers of 3, which generates the field's multiplicative group: a product
// is one addition of logarithms and one look-up. Zero's logarithm points past the powers into zeros, so that a
// product with zero needs no test.
constexpr int32_t kGroupOrder = kGaloisPrime - 1;
constexpr int32_t kZeroLog = 2 * kGroupOrder;

struct FieldTables {
    std::array<uint16_t, 2 * kZeroLog + 1> power{};  // 3^i for i < 2 * 928, zeros from kZeroLog on
    std::array<uint16_t, kGaloisPrime> log{};         // log[0] is kZeroLog
    // The logarithms of the generator coefficients of each level (k = 2^(level + 1)), lowest power first,
    // without the leading 1 of x^k.
    std::array<std::vector<uint16_t>, 9> generatorLogs;

    FieldTables()
    {
        int32_t value = 1;
        // Powers are stored twice over so that the sum of two logarithms, at most 927 + 927 =
        // 1854, needs no reduction. Logarithms are taken in the first round only, to keep them
        // below 928.
        for (int32_t i = 0; i < 2 * kGroupOrder; ++i) {
            power[static_cast<size_t>(i)] = static_cast<uint16_t>(value);
            if (i < kGroupOrder) log[static_cast<size_t>(value)] = static_cast<uint16_t>(i);
            value = value * 3 % kGaloisPrime;
        }
        log[0] = kZeroLog;
        for (int32_t level = 0; level <= 8; ++level) {
            // The product (x - 3)(x - 3^2)...(x - 3^k), lowest power first.
            const int32_t k = 1 << (level + 1);
            // At level 0 this runs {1}, {926, 1}, {27, 917, 1}: (x - 3)(x - 9) is x^2 - 12x + 27,
            // and -12 is 917 modulo 929.
            std::vector<int32_t> poly{1};
            int32_t root = 1;
            for (int32_t i = 1; i <= k; ++i) {
                root = root * 3 % kGaloisPrime;
                std::vector<int32_t> next(poly.size() + 1, 0);
                for (size_t j = 0; j < poly.size(); ++j) {
                    next[j + 1] = (next[j + 1] + poly[j]) % kGaloisPrime;                  // x term
                    next[j] = (next[j] + (kGaloisPrime - root) * poly[j]) % kGaloisPrime;  // -root term
                }
                poly = std::move(next);
            }
            poly.pop_back();
            std::vector<uint16_t>& logs = generatorLogs[static_cast<size_t>(level)];
            logs.reserve(poly.size());
            for (const int32_t coefficient : poly) logs.push_back(log[static_cast<size_t>(coefficient)]);
        }
    }
};

const FieldTables& Field()
{
    static const FieldTables tables;
    return tables;
}

int32_t AutomaticLevel(int32_t dataCount)
{
    if (dataCount <= 40) return 2;
    if (dataCount <= 160) return 3;
    if (dataCount <= 320) return 4;
    if (dataCount <= 863) return 5;
    return 6;
}

int32_t CorrectionCount(int32_t level) { return 1 << (level + 1); }

int32_t CeilDiv(int32_t a, int32_t b) { return (a + b - 1) / b; }

bool Fits(int32_t rows, int32_t columns, int32_t total)
{
    // The bounds are tested before the products, which therefore stay at 90 * 30 = 2700 or less.
    // That is still over 928, so the area needs a limit of its own.
    return rows >= 3 && rows <= 90 && columns >= 1 && columns <= 30 && rows * columns >= total &&
           rows * columns <= kPDF417MaxCodewords;
}

// Rows for a column count: enough for the codewords, at least 3.
int32_t RowsFor(int32_t columns, int32_t total) { return std::max(3, CeilDiv(total, columns)); }

// Automatic columns: about sqrt(total / 3), so that the symbol is about as wide as high with rows three modules
// high; then the nearest column counts that fit.
bool AutomaticShape(int32_t total, int32_t& rows, int32_t& columns)
{
    // Rounding up to whole rows can push the area past 928, so the estimate may not fit. A total
    // of 928 starts at 18 columns, where 52 rows make 936, and the search ends at 29 columns by 32
    // rows, exactly 928.
    const int32_t estimate = std::clamp(static_cast<int32_t>(0.5 + std::sqrt((total - 1) / 3.0)), 1, 30);
    for (int32_t c = estimate; c <= 30; ++c) {
        if (Fits(RowsFor(c, total), c, total)) {
            rows = RowsFor(c, total);
            columns = c;
            return true;
        }
    }
    for (int32_t c = estimate - 1; c >= 1; --c) {
        if (Fits(RowsFor(c, total), c, total)) {
            rows = RowsFor(c, total);
            columns = c;
            return true;
        }
    }
    return false;
}

// The eight modules of each byte of a pattern, first module (the highest bit) in the first byte.
struct ByteModules {
    std::array<std::array<uint8_t, 8>, 256> modules{};
    ByteModules()
    {
        for (size_t value = 0; value < 256; ++value) {
            for (size_t bit = 0; bit < 8; ++bit) modules[value][bit] = static_cast<uint8_t>((value >> (7 - bit)) & 1);
        }
    }
};

// Writes the modules of a pattern, first module in its highest bit, eight at a time, and moves past them.
uint8_t* AppendModules(uint8_t* out, uint32_t pattern, int32_t width)
{
    static const ByteModules bytes;
    // A 17-module pattern takes two copies of eight and one single module. The caller provides
    // room for width bytes.
    int32_t bit = width;
    for (; bit >= 8; bit -= 8) {
        std::memcpy(out, bytes.modules[(pattern >> (bit - 8)) & 0xFF].data(), 8);
        out += 8;
    }
    for (--bit; bit >= 0; --bit) *out++ = static_cast<uint8_t>((pattern >> bit) & 1);
    return out;
}

}  // namespace

PDF417Settings PDF417SettingsFor(const SymbolParamsRecord& params, std::string_view bytes)
{
    PDF417Settings settings;
    if (params.pdfEncoding == 1) {
        settings.compaction = PDF417Compaction::kBinary;
    } else if (params.pdfEncoding == 2) {
        settings.compaction = PDF417Compaction::kText;
    } else {
        bool text = true;
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            // 0x7F counts as text although no sub-mode holds it; the compactor writes it as a byte
            // shift.
            text = text && byte >= 0x20 && byte <= 0x7F;
        }
        settings.compaction = text ? PDF417Compaction::kText : PDF417Compaction::kBinary;
    }
    settings.level = params.pdfCorrection >= 1 && params.pdfCorrection <= 8 ? static_cast<int32_t>(params.pdfCorrection) : 0;
    settings.rows = params.pdfRows <= 90 ? static_cast<int32_t>(params.pdfRows) : 0;
    settings.columns = params.pdfColumns <= 30 ? static_cast<int32_t>(params.pdfColumns) : 0;
    settings.truncated = params.pdfTruncated == 1;
    return settings;
}

std::vector<uint16_t> PDF417TextCodewords(std::string_view bytes) { return TextCompactor{}.Run(bytes); }

std::vector<uint16_t> PDF417ByteCodewords(std::string_view bytes)
{
    std::vector<uint16_t> codewords;
    codewords.reserve(bytes.size() + 1);
    // The latch tells a reader how to take the end of the data: 924 stands for whole groups of
    // six, 901 for 1 to 5 single bytes after them. Eight bytes give 901, five codewords and two
    // more.
    codewords.push_back(bytes.size() % 6 == 0 ? kPDF417ByteLatch6 : kPDF417ByteLatch);
    size_t i = 0;
    for (; i + 6 <= bytes.size(); i += 6) {
        uint64_t value = 0;
        // Six bytes stay below 2^48, about 2.8 * 10^14, and 900^5 is about 5.9 * 10^14, so five
        // digits hold them. The bytes 0, 0, 0, 0, 4, 0 make 1024 and the digits 0, 0, 0, 1, 124.
        for (size_t j = 0; j < 6; ++j) value = value << 8 | static_cast<unsigned char>(bytes[i + j]);
        std::array<uint16_t, 5> digits{};
        for (int d = 4; d >= 0; --d) {
            digits[static_cast<size_t>(d)] = static_cast<uint16_t>(value % 900);
            value /= 900;
        }
        codewords.insert(codewords.end(), digits.begin(), digits.end());
    }
    for (; i < bytes.size(); ++i) codewords.push_back(static_cast<unsigned char>(bytes[i]));
    return codewords;
}

// Works as a polynomial division with one step per codeword. At level 0 the single codeword 1
// leaves e[1] = 12 and e[0] = 902, negated to 917 and 27, so that x^2 + 917x + 27 is the generator
// itself and divides without remainder.
std::vector<uint16_t> PDF417ErrorCorrection(const std::vector<uint16_t>& codewords, int32_t level)
{
    const int32_t clamped = std::clamp(level, 0, 8);
    const int32_t k = CorrectionCount(clamped);
    const FieldTables& field = Field();
    const uint16_t* const power = field.power.data();
    const uint16_t* const generator = field.generatorLogs[static_cast<size_t>(clamped)].data();
    // The remainder, e[j] the coefficient of x^j; each step subtracts t1 times the generator from it shifted up.
    std::array<int32_t, 512> e{};
    for (const uint16_t codeword : codewords) {
        const int32_t t1 = (codeword + e[static_cast<size_t>(k - 1)]) % kGaloisPrime;
        const int32_t logT1 = field.log[static_cast<size_t>(t1)];
        // Runs downwards because each e[j] needs the old e[j - 1]. Both operands lie in 0 to 928,
        // so adding 929 once is enough to correct a negative difference.
        for (int32_t j = k - 1; j >= 1; --j) {
            const int32_t difference = e[static_cast<size_t>(j - 1)] - power[logT1 + generator[j]];
            e[static_cast<size_t>(j)] = difference + (difference < 0 ? kGaloisPrime : 0);
        }
        const int32_t t2 = power[logT1 + generator[0]];
        e[0] = t2 == 0 ? 0 : kGaloisPrime - t2;
    }
    std::vector<uint16_t> out;
    out.reserve(static_cast<size_t>(k));
    for (int32_t j = k - 1; j >= 0; --j) {
        const int32_t value = e[static_cast<size_t>(j)];
        out.push_back(static_cast<uint16_t>(value == 0 ? 0 : kGaloisPrime - value));
    }
    return out;
}

std::optional<PDF417Layout> PDF417LayoutFor(const std::vector<uint16_t>& data, const PDF417Settings& settings)
{
    const int32_t dataCount = static_cast<int32_t>(data.size()) + 1;  // with the length descriptor
    if (dataCount > kPDF417MaxCodewords) return std::nullopt;
    int32_t level = settings.level;
    if (level < 1 || level > 8) {
        // The loop below trades correction for room: 865 codewords ask for level 6, but 128 more
        // would make 993 and 64 would make 929, so it stops at level 4 with 897.
        level = AutomaticLevel(dataCount);
        while (level > 1 && dataCount + CorrectionCount(level) > kPDF417MaxCodewords) --level;
    }
    const int32_t total = dataCount + CorrectionCount(level);
    if (total > kPDF417MaxCodewords) return std::nullopt;

    // What is forced is kept: both, or one with the other as the codewords need; a shape that cannot hold them
    // makes no symbol rather than one of another shape.
    int32_t rows = settings.rows > 0 ? std::max(3, settings.rows) : 0;
    int32_t columns = settings.columns > 0 ? settings.columns : 0;
    bool shaped = false;
    if (rows > 0 && columns > 0) {
        shaped = Fits(rows, columns, total);
    } else if (columns > 0) {
        rows = RowsFor(columns, total);
        shaped = Fits(rows, columns, total);
    } else if (rows > 0) {
        columns = CeilDiv(total, rows);
        shaped = Fits(rows, columns, total);
    } else {
        shaped = AutomaticShape(total, rows, columns);
    }
    if (!shaped) return std::nullopt;

    PDF417Layout layout;
    layout.rows = rows;
    layout.columns = columns;
    layout.level = level;
    // The descriptor counts itself, the data and the pads. Ten data codewords at automatic level 2
    // need 11 + 8 = 19 places; the automatic shape is 10 rows by 2 columns, so 12 is written,
    // followed by the ten and one pad.
    const int32_t slots = rows * columns - CorrectionCount(level);
    layout.codewords.reserve(static_cast<size_t>(rows * columns));
    layout.codewords.push_back(static_cast<uint16_t>(slots));
    layout.codewords.insert(layout.codewords.end(), data.begin(), data.end());
    // Fits has ensured rows * columns >= total, so this cuts no data.
    layout.codewords.resize(static_cast<size_t>(slots), kPDF417TextLatch);
    // Correction covers descriptor and pads too, so both have to be in place first.
    const std::vector<uint16_t> correction = PDF417ErrorCorrection(layout.codewords, level);
    layout.codewords.insert(layout.codewords.end(), correction.begin(), correction.end());
    return layout;
}

uint32_t PDF417CodewordPattern(int32_t cluster, uint16_t codeword)
{
    if (cluster < 0 || cluster > 2 || codeword >= kPDF417CodewordCount) return 0;
    return kPDF417Patterns[cluster][codeword];
}

// A reader learns the shape from three numbers spread over three rows: (rows - 1) / 3, level * 3 +
// (rows - 1) % 3, and columns - 1. Each is below 30, so it fits beside the base that counts groups
// of rows. With 10 rows, 2 columns and level 2, rows 0 to 2 give 3, 6, 1 and row 4 gives 36.
uint16_t PDF417LeftRowIndicator(const PDF417Layout& layout, int32_t row)
{
    const int32_t base = 30 * (row / 3);
    switch (row % 3) {
    case 0: return static_cast<uint16_t>(base + (layout.rows - 1) / 3);
    case 1: return static_cast<uint16_t>(base + layout.level * 3 + (layout.rows - 1) % 3);
    default: return static_cast<uint16_t>(base + layout.columns - 1);
    }
}

// Carries the same three numbers one row later than the left side, so the two ends of a row show
// different ones: 1, 3, 6 in rows 0 to 2 of a layout with 10 rows, 2 columns and level 2.
uint16_t PDF417RightRowIndicator(const PDF417Layout& layout, int32_t row)
{
    const int32_t base = 30 * (row / 3);
    switch (row % 3) {
    case 0: return static_cast<uint16_t>(base + layout.columns - 1);
    case 1: return static_cast<uint16_t>(base + (layout.rows - 1) / 3);
    default: return static_cast<uint16_t>(base + layout.level * 3 + (layout.rows - 1) % 3);
    }
}

ModuleMatrix PDF417Matrix(const PDF417Layout& layout, bool truncated)
{
    // The size must match exactly, because the row pointers below index the codewords without
    // further checks.
    if (layout.rows < 1 || layout.columns < 1 ||
        layout.codewords.size() != static_cast<size_t>(layout.rows * layout.columns)) {
        return {};
    }
    // Start, two indicators and stop take 17 + 17 + 17 + 18 = 69 modules; a truncated row has
    // start, left indicator and two closing modules, 36.
    const int32_t width = 17 * layout.columns + (truncated ? 36 : 69);
    ModuleMatrix matrix(layout.rows, width);
    for (int32_t row = 0; row < layout.rows; ++row) {
        const int32_t cluster = row % 3;
        uint8_t* out = matrix.modules.data() + static_cast<size_t>(row) * static_cast<size_t>(width);
        out = AppendModules(out, kStartPattern, 17);
        out = AppendModules(out, PDF417CodewordPattern(cluster, PDF417LeftRowIndicator(layout, row)), 17);
        const uint16_t* codewords = layout.codewords.data() + static_cast<size_t>(row) * static_cast<size_t>(layout.columns);
        for (int32_t c = 0; c < layout.columns; ++c) out = AppendModules(out, PDF417CodewordPattern(cluster, codewords[c]), 17);
        if (truncated) {
            AppendModules(out, 0b10, 2);
        } else {
            out = AppendModules(out, PDF417CodewordPattern(cluster, PDF417RightRowIndicator(layout, row)), 17);
            AppendModules(out, kStopPattern, 18);
        }
    }
    return matrix;
}

ModuleMatrix EncodePDF417Symbol(std::string_view bytes, const PDF417Settings& settings)
{
    if (bytes.empty() || bytes.size() > 2 * kPDF417MaxCodewords) return {};  // no symbol holds more
    const std::vector<uint16_t> data = settings.compaction == PDF417Compaction::kText ? PDF417TextCodewords(bytes)
                                                                                       : PDF417ByteCodewords(bytes);
    const std::optional<PDF417Layout> layout = PDF417LayoutFor(data, settings);
    if (!layout) return {};
    return PDF417Matrix(*layout, settings.truncated);
}

ModuleMatrix EncodePDF417Data(std::string_view data, const SymbolParamsRecord& params)
{
    const std::string bytes = params.tildeProcessing == 1 ? ExpandTildeSequences(data, kSymbologyPDF417)
                                                          : std::string(data);
    // Settings come from the expanded bytes, so automatic compaction judges what is really
    // encoded.
    return EncodePDF417Symbol(bytes, PDF417SettingsFor(params, bytes));
}

std::string EncodePDF417Text(std::string_view data, const SymbolParamsRecord& params)
{
    return ThreeRowDigitText(EncodePDF417Data(data, params));
}
