#include "common/barcodes/IntelligentMailBars.h"

#include <array>
#include <cstring>

namespace {

constexpr int kFiveOfThirteenCount = 1287;
constexpr int kTwoOfThirteenCount = 78;
constexpr int kCodewordCount = 10;
constexpr uint32_t kFirstCodewordLimit = 659;   // codeword A lies in 0-658 before the check bit adds 659
constexpr uint32_t kLastCodewordBase = 636;     // codeword J lies in 0-635 before it is doubled
constexpr uint32_t kMiddleCodewordBase = 1365;  // codewords B to I

// The bar-to-character table of USPS-B-3200: for bar 1 to 65 the character (0 = A ... 9 = J) and bit whose value
// raises the descender, then those that raise the ascender.
struct BarSource {
    uint8_t descenderCharacter;
    uint8_t descenderBit;
    uint8_t ascenderCharacter;
    uint8_t ascenderBit;
};
constexpr BarSource kBarTable[kIntelligentMailBarCount] = {
    {7, 2, 4, 3},   {1, 10, 0, 0},  {9, 12, 2, 8},  {5, 5, 6, 11},  {8, 9, 3, 1},   {0, 1, 5, 12},  {2, 5, 1, 8},
    {4, 4, 9, 11},  {6, 3, 8, 10},  {3, 9, 7, 6},   {5, 11, 1, 4},  {8, 5, 2, 12},  {9, 10, 0, 2},  {7, 1, 6, 7},
    {3, 6, 4, 9},   {0, 3, 8, 6},   {6, 4, 2, 7},   {1, 1, 9, 9},   {7, 10, 5, 2},  {4, 0, 3, 8},   {6, 2, 0, 4},
    {8, 11, 1, 0},  {9, 8, 3, 12},  {2, 6, 7, 7},   {5, 1, 4, 10},  {1, 12, 6, 9},  {7, 3, 8, 0},   {5, 8, 9, 7},
    {4, 6, 2, 10},  {3, 4, 0, 5},   {8, 4, 5, 7},   {7, 11, 1, 9},  {6, 0, 9, 6},   {0, 6, 4, 8},   {2, 1, 3, 2},
    {5, 9, 8, 12},  {4, 11, 6, 1},  {9, 5, 7, 4},   {3, 3, 1, 2},   {0, 7, 2, 0},   {1, 3, 4, 1},   {6, 10, 3, 5},
    {8, 7, 9, 4},   {2, 11, 5, 6},  {0, 8, 7, 12},  {4, 2, 8, 1},   {5, 10, 3, 0},  {9, 3, 0, 9},   {6, 5, 2, 4},
    {7, 8, 1, 7},   {5, 0, 4, 5},   {2, 3, 0, 10},  {6, 12, 9, 2},  {3, 11, 1, 6},  {8, 8, 7, 9},   {5, 4, 0, 11},
    {1, 5, 2, 2},   {9, 1, 4, 12},  {8, 3, 6, 6},   {7, 0, 3, 7},   {4, 7, 7, 5},   {0, 12, 1, 11}, {2, 9, 9, 0},
    {6, 8, 5, 3},   {3, 10, 8, 2},
};

// The two character tables, built once on first use and read-only afterwards.
struct CharacterTables {
    std::array<uint16_t, kFiveOfThirteenCount> fiveOfThirteen{};
    std::array<uint16_t, kTwoOfThirteenCount> twoOfThirteen{};
    bool complete = false;
};

const CharacterTables& GetCharacterTables()
{
    static const CharacterTables tables = [] {
        CharacterTables built;
        built.complete = BuildNOfThirteenTable(built.fiveOfThirteen.data(), 5, kFiveOfThirteenCount) == 1 &&
                         BuildNOfThirteenTable(built.twoOfThirteen.data(), 2, kTwoOfThirteenCount) == 1;
        return built;
    }();
    return tables;
}

uint16_t ReverseThirteenBits(uint16_t value)
{
    uint16_t reversed = 0;
    for (int bit = 0; bit < 13; ++bit) {
        reversed = static_cast<uint16_t>((reversed << 1) | ((value >> bit) & 1));
    }
    return reversed;
}

int CountBits(uint16_t value)
{
    int count = 0;
    for (; value; value = static_cast<uint16_t>(value & (value - 1))) ++count;
    return count;
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// The 104-bit unsigned number of the binary conversion, most significant byte first.
class BinaryValue {
public:
    void MultiplyAdd(uint32_t factor, uint32_t addend)
    {
        uint32_t carry = addend;
        for (int i = kIntelligentMailBinaryBytes - 1; i >= 0; --i) {
            const uint32_t product = static_cast<uint32_t>(fBytes[static_cast<size_t>(i)]) * factor + carry;
            fBytes[static_cast<size_t>(i)] = static_cast<uint8_t>(product & 0xFF);
            carry = product >> 8;
        }
    }

    // Divides in place and answers the remainder; the divisor is above 0.
    uint32_t DivideBy(uint32_t divisor)
    {
        uint32_t remainder = 0;
        for (auto& byte : fBytes) {
            const uint32_t dividend = (remainder << 8) | byte;
            byte = static_cast<uint8_t>(dividend / divisor);
            remainder = dividend % divisor;
        }
        return remainder;
    }

    const uint8_t* Bytes() const { return fBytes.data(); }

private:
    std::array<uint8_t, kIntelligentMailBinaryBytes> fBytes{};
};

}  // namespace

uint16_t IntelligentMailCrc11(const uint8_t* bytes)
{
    constexpr uint16_t kGenerator = 0x0F35;
    uint16_t check = 0x07FF;
    // The first byte without its two most significant bits, then the twelve others whole.
    uint16_t data = static_cast<uint16_t>(bytes[0] << 5);
    for (int bit = 2; bit < 8; ++bit) {
        check = static_cast<uint16_t>(((check ^ data) & 0x400) ? (check << 1) ^ kGenerator : check << 1);
        check &= 0x7FF;
        data = static_cast<uint16_t>(data << 1);
    }
    for (int index = 1; index < kIntelligentMailBinaryBytes; ++index) {
        data = static_cast<uint16_t>(bytes[index] << 3);
        for (int bit = 0; bit < 8; ++bit) {
            check = static_cast<uint16_t>(((check ^ data) & 0x400) ? (check << 1) ^ kGenerator : check << 1);
            check &= 0x7FF;
            data = static_cast<uint16_t>(data << 1);
        }
    }
    return check;
}

int BuildNOfThirteenTable(uint16_t* table, int n, int tableLength)
{
    if (!table || tableLength < 1) return 0;
    int lower = 0;
    int upper = tableLength - 1;
    for (uint16_t value = 0; value < 8192; ++value) {
        if (CountBits(value) != n) continue;
        const uint16_t reversed = ReverseThirteenBits(value);
        if (reversed < value) continue;  // placed already, beside its reverse
        if (reversed == value) {
            if (upper < lower) return 0;
            table[upper--] = value;
        } else {
            if (lower + 1 > upper) return 0;
            table[lower++] = value;
            table[lower++] = reversed;
        }
    }
    return lower == upper + 1 ? 1 : 0;
}

int16_t CheckIntelligentMailCodes(const char* tracking, const char* routing)
{
    const size_t trackingLength = strnlen(tracking, kIntelligentMailTrackingLength + 1);
    if (trackingLength != kIntelligentMailTrackingLength) return kIntelligentMailTrackingBadLength;
    for (size_t i = 0; i < trackingLength; ++i) {
        if (!IsDigitChar(tracking[i])) return kIntelligentMailTrackingNotDigits;
    }
    if (tracking[1] > '4') return kIntelligentMailTrackingSecondDigit;

    const size_t routingLength = strnlen(routing, 12);
    if (routingLength != 0 && routingLength != 5 && routingLength != 9 && routingLength != 11) {
        return kIntelligentMailRoutingBadLength;
    }
    for (size_t i = 0; i < routingLength; ++i) {
        if (!IsDigitChar(routing[i])) return kIntelligentMailRoutingNotDigits;
    }
    return 0;
}

int16_t ComputeIntelligentMailBars(const char* tracking, const char* routing, char* output)
{
    // The routing length is the computation's own check; the rest guards the reads below.
    const int16_t checked = CheckIntelligentMailCodes(tracking, routing);
    if (checked != 0) return checked;
    const CharacterTables& tables = GetCharacterTables();
    if (!tables.complete) return kIntelligentMailTablesIncomplete;

    // Step 1: the routing code becomes a number that also tells its length, then the tracking digits follow
    // (the second one in base 5).
    BinaryValue value;
    const size_t routingLength = strlen(routing);
    if (routingLength > 0) {
        for (size_t i = 0; i < routingLength; ++i) value.MultiplyAdd(10, static_cast<uint32_t>(routing[i] - '0'));
        // +1 for five digits; +100000 more for nine; +1000000000 more for eleven.
        value.MultiplyAdd(1, 1);
        if (routingLength >= 9) value.MultiplyAdd(1, 100000);
        if (routingLength == 11) value.MultiplyAdd(1, 1000000000);
    }
    value.MultiplyAdd(10, static_cast<uint32_t>(tracking[0] - '0'));
    value.MultiplyAdd(5, static_cast<uint32_t>(tracking[1] - '0'));
    for (int i = 2; i < kIntelligentMailTrackingLength; ++i) {
        value.MultiplyAdd(10, static_cast<uint32_t>(tracking[i] - '0'));
    }

    // Step 2: the frame check sequence.
    const uint16_t check = IntelligentMailCrc11(value.Bytes());

    // Step 3: codewords, J first (base 636), then I to B (base 1365); what remains is A.
    std::array<uint32_t, kCodewordCount> codewords{};
    codewords[9] = value.DivideBy(kLastCodewordBase);
    for (int i = 8; i >= 1; --i) codewords[static_cast<size_t>(i)] = value.DivideBy(kMiddleCodewordBase);
    // A is what is left: it must fit the last two bytes, and below 659.
    for (int i = 0; i < kIntelligentMailBinaryBytes - 2; ++i) {
        if (value.Bytes()[i] != 0) return kIntelligentMailCodewordOutOfRange;
    }
    codewords[0] = (static_cast<uint32_t>(value.Bytes()[11]) << 8) | value.Bytes()[12];
    if (codewords[0] >= kFirstCodewordLimit || codewords[9] >= kLastCodewordBase) {
        return kIntelligentMailCodewordOutOfRange;
    }

    // Step 4: the orientation (J doubled) and the check sequence's top bit (on A).
    codewords[9] *= 2;
    if (check & 0x400) codewords[0] += kFirstCodewordLimit;

    // Step 5: codewords to characters, inverted where the check sequence has a bit set.
    std::array<uint16_t, kCodewordCount> characters{};
    for (int i = 0; i < kCodewordCount; ++i) {
        const uint32_t codeword = codewords[static_cast<size_t>(i)];
        if (codeword < kFiveOfThirteenCount) {
            characters[static_cast<size_t>(i)] = tables.fiveOfThirteen[codeword];
        } else if (codeword < kFiveOfThirteenCount + kTwoOfThirteenCount) {
            characters[static_cast<size_t>(i)] = tables.twoOfThirteen[codeword - kFiveOfThirteenCount];
        } else {
            return kIntelligentMailCharacterOutOfRange;
        }
        if (check & (1u << i)) characters[static_cast<size_t>(i)] ^= 0x1FFF;
    }

    // Step 6: characters to bars.
    for (int bar = 0; bar < kIntelligentMailBarCount; ++bar) {
        const BarSource& source = kBarTable[bar];
        const bool descender = (characters[source.descenderCharacter] >> source.descenderBit) & 1;
        const bool ascender = (characters[source.ascenderCharacter] >> source.ascenderBit) & 1;
        output[bar] = descender ? (ascender ? 'F' : 'D') : (ascender ? 'A' : 'T');
    }
    output[kIntelligentMailBarCount] = 0;
    return kIntelligentMailBarsWritten;
}

// USPS-B-3200, the example encodings of the tracking code 01234567094987654321.
const IntelligentMailExample kIntelligentMailExamples[kIntelligentMailExampleCount] = {
    {"01234567094987654321", "", "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"},
    {"01234567094987654321", "01234", "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT"},
    {"01234567094987654321", "012345678", "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"},
    {"01234567094987654321", "01234567891", "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
};

bool IntelligentMailSelfTestPasses()
{
    for (const IntelligentMailExample& example : kIntelligentMailExamples) {
        char bars[kIntelligentMailOutputSize] = {};
        if (ComputeIntelligentMailBars(example.tracking, example.routing, bars) != 0) return false;
        if (std::strcmp(bars, example.bars) != 0) return false;
    }
    return true;
}
