/*
 * Lets the byte at the current position choose a handler, which writes what the byte or tag
 * becomes and answers where to go on. The handlers share fState, which tells how the next ':' or
 * '>' is to be written, and fFlags, which tell what type styles are on, since the same tag can
 * switch a style on and off. A style sheet name is not written as it is read: fPendingStart marks
 * its '@' until its end is found. Output goes through Put, whose first error ends the pass.
 */
#include "main/document/XPressTagsConverter.h"

#include <cstring>
#include <string_view>

namespace {

enum class ConvertState { kPlain, kParagraphStyleName, kBracket, kFontName, kPointSize, kColourName, kCharacterStyleName };

constexpr uint8_t kOpenCurlyQuote = 0xD2;   // a double quote of the Mac character set, opening
constexpr uint8_t kCloseCurlyQuote = 0xD3;  // and closing
constexpr int32_t kMaxParagraphStyleScan = 64;

struct SpecialCharacter {
    std::string_view tag;
    std::string_view written;
};
// LessThan takes such a tag whole, so its backslash does not reach Backslash. Each tag ends with
// its only '>', so none is the beginning of another and the order of the entries does not matter.
const SpecialCharacter kSpecialCharacters[] = {
    {"<\\n>", "<0x000A>"},  {"<\\#13>", "<0x000D>"}, {"<#13>", "<0x000D>"},  {"<\\#9>", "\t"},
    {"<#9>", "\t"},         {"<\\s>", "<0x0020>"},   {"<\\p>", "<0x0020>"},  {"<\\e>", "<0x2002>"},
    {"<\\m>", "<0x2003>"},  {"<\\{>", "<0x200A>"},   {"<\\^>", "<0x2006>"},  {"<\\$>", "<0x2005>"},
    {"<\\#>", "<0x2004>"},  {"<\\f>", "<0x2001>"},   {"<\\8>", "<0x2007>"},  {"<\\[>", "<0x2009>"},
    {"<\\o>", "<0x3000>"},  {"<\\->", "<0x002D>"},   {"<\\h>", "<0x00AD>"},  {"<\\_>", "<0x2014>"},
    {"<\\a>", "<0x2013>"},
};

struct Alignment {
    std::string_view tag;
    std::string_view name;
};
const Alignment kAlignments[] = {
    {"<*L>", "<pta:Left>"}, {"<*R>", "<pta:Right>"}, {"<*C>", "<pta:Center>"}, {"<*J>", "<pta:JustifyLeft>"}};

// A style toggled by one tag: the text that turns it on and the text that turns it off.
struct Toggle {
    std::string_view tag;
    int flag;
    std::string_view on;
    std::string_view off;
};
// kBracketFlag is not a type style: "<!" sets it, "<!!>" and "<P>" clear it, and while it is set
// Colon writes a pending "@name:" as a character style.
enum Flag { kBold, kItalic, kUnderline, kStrike, kAllCaps, kSmallCaps, kSuperscript, kSubscript, kBracketFlag, kFlagCount };
// A tag listed here must be three bytes long, as LessThan moves on by a fixed 3. "<+>" and "<V>"
// share a flag, so either one ends what the other began.
const Toggle kToggles[] = {
    {"<+>", kSuperscript, "<cp:Superscript>", "<cp:>"}, {"<V>", kSuperscript, "<cp:Superscript>", "<cp:>"},
    {"<->", kSubscript, "<cp:Subscript>", "<cp:>"},     {"</>", kStrike, "<cstrike:1>", "<cstrike:>"},
    {"<K>", kAllCaps, "<ccase:All Caps>", "<ccase:>"},  {"<H>", kSmallCaps, "<ccase:Small Caps>", "<ccase:>"},
};

class Converter {
public:
    Converter(const uint8_t* input, int32_t inputLength, uint8_t* output, int32_t capacity, bool keepLineFeeds)
        : fIn(input), fLength(inputLength > 0 && input ? inputLength : 0), fOut(output),
          fCapacity(output && capacity > 0 ? capacity : 0), fKeepLineFeeds(keepLineFeeds)
    {
    }

    int16_t Run(int32_t& outputLength)
    {
        int32_t at = 0;
        // Each handler answers a position at least one past the one it got, so the loop ends; a
        // new handler must do the same.
        while (at < fLength && fStatus == kXPressTagsConverted) {
            switch (fIn[at]) {
            case '\\': at = Backslash(at); break;
            case '@': at = AtSign(at); break;
            case ':': at = Colon(at); break;
            case '<': at = LessThan(at); break;
            case '>': at = GreaterThan(at); break;
            default: at = Other(at); break;
            }
        }
        // A style sheet name still pending at the end is text.
        if (fStatus == kXPressTagsConverted && (fState == ConvertState::kParagraphStyleName || fState == ConvertState::kCharacterStyleName))
            PutInput(fPendingStart, fLength);
        outputLength = fWritten;
        return fStatus;
    }

private:
    // False when fewer bytes are left than the text has, so callers may ask about positions at the
    // input's end, as LessThan does with at + 11.
    bool Matches(int32_t at, std::string_view text) const
    {
        if (fLength - at < static_cast<int32_t>(text.size())) return false;
        return std::memcmp(fIn + at, text.data(), text.size()) == 0;
    }
    // All or nothing: a piece that does not fit is left out whole, and later calls write nothing.
    // Comparing count with the room left, rather than adding it to fWritten, cannot overflow.
    void Put(const uint8_t* bytes, int32_t count)
    {
        if (fStatus != kXPressTagsConverted) return;
        if (count > fCapacity - fWritten) {
            fStatus = kXPressTagsOutputFull;
            return;
        }
        if (count > 0) std::memcpy(fOut + fWritten, bytes, static_cast<size_t>(count));
        fWritten += count;
    }
    void Put(std::string_view text) { Put(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size())); }
    void PutByte(uint8_t byte) { Put(&byte, 1); }
    void PutInput(int32_t from, int32_t to) { Put(fIn + from, to - from); }
    // "<pstyle:" or "<cstyle:", the name staged in the scratch area, ">".
    void PutStyle(std::string_view open, int32_t nameStart, int32_t nameEnd)
    {
        const int32_t length = nameEnd - nameStart;
        if (length > kXPressTagsNameScratchSize - 2) {
            fStatus = kXPressTagsNameTooLong;
            return;
        }
        std::memcpy(fName, fIn + nameStart, static_cast<size_t>(length));
        Put(open);
        Put(fName, length);
        Put(">");
    }

    // Copies the byte after the backslash without interpreting it, so "\<" gives a '<' that opens
    // no tag. A backslash that ends the input is copied itself.
    int32_t Backslash(int32_t at)
    {
        if (at + 1 >= fLength) {
            PutByte('\\');
            return at + 1;
        }
        PutByte(fIn[at + 1]);
        return at + 2;
    }

    int32_t AtSign(int32_t at)
    {
        // These two fixed forms come before the name scan, which would take "@$:" for a style
        // sheet named "$".
        if (Matches(at, "@:")) {
            Put("<cstyle:><pstyle:>");
            return at + 2;
        }
        if (Matches(at, "@$:")) {
            Put("<pstyle:NormalParagraphStyle>");
            return at + 3;
        }
        // LessThan moves on by only one byte for "<@", so its '@' arrives here with the name
        // already pending; it must neither be written nor begin a paragraph style sheet.
        if (fState == ConvertState::kCharacterStyleName) return at + 1;
        if (fState == ConvertState::kParagraphStyleName) PutInput(fPendingStart, at);
        // A paragraph style sheet name ends at a colon within 64 bytes and holds no full stop.
        bool style = false;
        // k is the length of the name once a colon turns up. The limit is tested after the colon,
        // so a name of 64 bytes still counts and one of 65 does not. "@v1.2:" stops at the full
        // stop and its '@' is copied as text.
        for (int32_t k = 0; at + 1 + k < fLength; ++k) {
            const uint8_t c = fIn[at + 1 + k];
            if (c == '.') break;
            if (c == ':') {
                style = true;
                break;
            }
            if (k == kMaxParagraphStyleScan) break;
        }
        if (style) {
            fState = ConvertState::kParagraphStyleName;
            fPendingStart = at;
        } else {
            PutByte('@');
        }
        return at + 1;
    }

    int32_t Colon(int32_t at)
    {
        // fPendingStart is the '@', so the name starts one byte later: "@Head:" becomes
        // "<pstyle:Head>". With no name pending the colon is text, which lets Tagged Text such as
        // "<pstyle:" through.
        if (fState == ConvertState::kParagraphStyleName) {
            PutStyle(fFlags[kBracketFlag] ? "<cstyle:" : "<pstyle:", fPendingStart + 1, at);
            fState = ConvertState::kPlain;
        } else if (fState == ConvertState::kCharacterStyleName) {
            PutStyle("<cstyle:", fPendingStart + 1, at);
            fState = ConvertState::kPlain;
        } else {
            PutByte(':');
        }
        return at + 1;
    }

    int32_t LessThan(int32_t at)
    {
        // Comes before the "<!" test, which would match it too and leave the bracket flag set.
        if (Matches(at, "<!!>")) {
            Put("[!!]");
            fFlags[kBracketFlag] = false;
            return at + 4;
        }
        // The header is 11 bytes long, and one line end after it is dropped as well. "\r\n" is
        // tested first because "\r" alone would match it and leave the line feed for Other.
        if (Matches(at, "<v1.70><e1>")) {
            if (Matches(at + 11, "\r\n")) return at + 13;
            if (Matches(at + 11, "\r") || Matches(at + 11, "\n")) return at + 12;
            return at + 11;
        }
        // Moves past the '<' alone: the '!' is copied as ordinary text and the next '>' becomes
        // ']', so "<!a>" gives "[!a]".
        if (Matches(at, "<!")) {
            Put("[");
            fFlags[kBracketFlag] = true;
            fState = ConvertState::kBracket;
            return at + 1;
        }
        // The quote tells an XPress font or colour tag from Tagged Text: <c"Red"> becomes
        // <cColor:Red>, while "<cSize:" has no quote after its 'c' and is copied.
        const bool quoted = at + 2 < fLength && (fIn[at + 2] == '"' || fIn[at + 2] == kOpenCurlyQuote);
        if (Matches(at, "<f") && quoted) {
            Put("<cFont:");
            fState = ConvertState::kFontName;
            return at + 3;
        }
        if (Matches(at, "<z")) {
            Put("<cSize:");
            fState = ConvertState::kPointSize;
            return at + 2;
        }
        if (Matches(at, "<c") && quoted) {
            Put("<cColor:");
            fState = ConvertState::kColourName;
            return at + 3;
        }
        if (Matches(at, "<@")) {
            if (fState == ConvertState::kParagraphStyleName || fState == ConvertState::kCharacterStyleName)
                PutInput(fPendingStart, at);
            fState = ConvertState::kCharacterStyleName;
            fPendingStart = at + 1;
            return at + 1;
        }
        for (const SpecialCharacter& special : kSpecialCharacters) {
            if (!Matches(at, special.tag)) continue;
            Put(special.written);
            return at + static_cast<int32_t>(special.tag.size());
        }
        for (const Alignment& alignment : kAlignments) {
            if (!Matches(at, alignment.tag)) continue;
            Put("<pta:>");
            Put(alignment.name);
            return at + static_cast<int32_t>(alignment.tag.size());
        }
        // The typeface is cleared even when nothing is on, the others only if their flag is set:
        // "<U>a<P>" gives "<cu:1>a<ct:><cu:>".
        if (Matches(at, "<P>")) {
            if (fFlags[kSuperscript] || fFlags[kSubscript]) Put("<cp:>");
            Put("<ct:>");
            if (fFlags[kUnderline]) Put("<cu:>");
            if (fFlags[kStrike]) Put("<cstrike:>");
            if (fFlags[kAllCaps] || fFlags[kSmallCaps]) Put("<ccase:>");
            for (bool& flag : fFlags) flag = false;
            return at + 3;
        }
        bool closing = false;
        switch (TypeStyleTag(at, closing)) {
        case 'B': Bold(closing); return at + (closing ? 4 : 3);
        case 'I': Italic(closing); return at + (closing ? 4 : 3);
        case 'U':
            // Either form ends an underline that is on; a closing tag with none on is consumed and
            // writes nothing.
            if (fFlags[kUnderline]) {
                fFlags[kUnderline] = false;
                Put("<cu:>");
            } else if (!closing) {
                fFlags[kUnderline] = true;
                Put("<cu:1>");
            }
            return at + (closing ? 4 : 3);
        default: break;
        }
        for (const Toggle& toggle : kToggles) {
            if (!Matches(at, toggle.tag)) continue;
            bool& flag = fFlags[toggle.flag];
            Put(flag ? toggle.off : toggle.on);
            flag = !flag;
            return at + 3;
        }
        PutByte('<');
        return at + 1;
    }

    // The letter of a bold, italic or underline tag ("<B>" or "</b>", either case) in upper case, with closing set
    // for the "</" form; 0 for any other tag.
    char TypeStyleTag(int32_t at, bool& closing) const
    {
        // "</>" counts as closing too, but no letter stands where one is looked for, so the answer
        // is 0 and the toggles take it as strike-through.
        closing = at + 1 < fLength && fIn[at + 1] == '/';
        const int32_t letter = at + (closing ? 2 : 1);
        if (letter + 1 >= fLength || fIn[letter + 1] != '>') return 0;
        switch (fIn[letter]) {
        case 'B': case 'b': return 'B';
        case 'I': case 'i': return 'I';
        case 'U': case 'u': return 'U';
        default: return 0;
        }
    }

    // Bold and italic share the one "<ct:" tag, so a change clears it and writes again what
    // remains: "<B>a<I>b<B>" gives "<ct:><ct:Bold>a<ct:><ct:Bold Italic>b<ct:><ct:Italic>".
    void Bold(bool closing)
    {
        Put("<ct:>");
        if (fFlags[kBold] || closing) {
            fFlags[kBold] = false;
            if (fFlags[kItalic]) Put("<ct:Italic>");
            return;
        }
        fFlags[kBold] = true;
        Put(fFlags[kItalic] ? "<ct:Bold Italic>" : "<ct:Bold>");
    }

    // The mirror of Bold. Each of the two restores the other's style from its flag, so they must
    // be changed together.
    void Italic(bool closing)
    {
        Put("<ct:>");
        if (fFlags[kItalic] || closing) {
            fFlags[kItalic] = false;
            if (fFlags[kBold]) Put("<ct:Bold>");
            return;
        }
        fFlags[kItalic] = true;
        Put(fFlags[kBold] ? "<ct:Bold Italic>" : "<ct:Italic>");
    }

    int32_t GreaterThan(int32_t at)
    {
        switch (fState) {
        case ConvertState::kPlain:
        case ConvertState::kPointSize: PutByte('>'); break;
        case ConvertState::kBracket: PutByte(']'); break;
        // Other has already written the closing quote, so it is taken back from the output.
        // Comparing with the last byte written covers <f">: there the quote before '>' is the
        // opening one, which LessThan skipped, and the output ends in ':'.
        case ConvertState::kFontName:
        case ConvertState::kColourName:
            // The closing quote of the name is not part of it.
            if (at > 0 && (fIn[at - 1] == '"' || fIn[at - 1] == kCloseCurlyQuote) && fWritten > 0 && fOut[fWritten - 1] == fIn[at - 1])
                --fWritten;
            PutByte('>');
            break;
        case ConvertState::kCharacterStyleName: PutStyle("<cstyle:", fPendingStart + 1, at); break;
        case ConvertState::kParagraphStyleName: return at + 1;  // dropped; the name stays pending
        }
        fState = ConvertState::kPlain;
        return at + 1;
    }

    int32_t Other(int32_t at)
    {
        // Held back, not lost: the name is copied from the input later, once its end is known.
        if (fState == ConvertState::kParagraphStyleName || fState == ConvertState::kCharacterStyleName) return at + 1;
        const uint8_t c = fIn[at];
        if (c == '\n' && !fKeepLineFeeds) {
            // Looks at the input, not the output: "a\r\nb" and "a\nb" both give "a\rb".
            if (at == 0 || fIn[at - 1] != '\r') PutByte('\r');
            return at + 1;
        }
        PutByte(c);
        return at + 1;
    }

    const uint8_t* fIn;
    int32_t fLength;
    uint8_t* fOut;
    int32_t fCapacity;
    bool fKeepLineFeeds;
    int32_t fWritten = 0;
    int16_t fStatus = kXPressTagsConverted;
    ConvertState fState = ConvertState::kPlain;
    int32_t fPendingStart = 0;
    bool fFlags[kFlagCount] = {};
    uint8_t fName[kXPressTagsNameScratchSize] = {};
};

}  // namespace

int16_t ConvertXPressTagsToTaggedText(const uint8_t* input, int32_t inputLength, uint8_t* output,
                                      int32_t outputCapacity, int32_t& outputLength, bool keepLineFeeds)
{
    // A new Converter for each call, so no open tag or type style carries over into the next text.
    return Converter(input, inputLength, output, outputCapacity, keepLineFeeds).Run(outputLength);
}
