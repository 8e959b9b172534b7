/*
 * Turns RTF bytes into text plus attribute runs, the form that TaggedText::ImportParsed takes. One
 * forward pass walks the bytes with a current formatting state, which an opening brace saves on a
 * stack and a closing brace brings back. Control words change that state or yield characters, and
 * the state's destination decides whether a character joins the text, a font's name or nothing.
 * Two strands grow beside the text, one for character and one for paragraph formatting. Fonts are
 * looked up as characters arrive, so the font table has to come before the text that uses it.
 */
#include "host/text/RtfReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/om/HostIDs.h"
#include "host/text/ITextModel.h"
#include "host/text/TextStrand.h"

namespace Rtf {

namespace {

// The saved states lie in a vector, not on the call stack, and this bounds it: 1,024 open groups
// pass and the next brace is refused, as the test runs before the push.
constexpr size_t kMaxDepth = 1024;
constexpr size_t kMaxWordLength = 32;
// Ten digits reach at most 9,999,999,999, which int64_t holds, so the running value in Run cannot
// overflow. Leading zeros count as digits too.
constexpr size_t kMaxParameterDigits = 10;

// Groups that begin with one of these words hold no text of the document.
const char* const kSkippedDestinations[] = {
    "colortbl", "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer",
    "footerl", "footerr", "footerf", "footnote", "fldinst", "themedata", "colorschememapping", "latentstyles",
    "datastore", "xmlnstbl", "listtable", "listoverridetable", "rsidtbl", "generator", "filetbl", "revtbl",
    "pgdsctbl", "shppict", "nonshppict", "xe", "tc", "bkmkstart", "bkmkend", "annotation", "atnid",
    "atnauthor"};

// A control word that stands for one character. It goes through Char like plain text, so it takes
// the current formatting and is dropped where text is skipped.
struct Special {
    const char* word;
    char16_t character;
};
const Special kSpecials[] = {
    {"tab", u'\t'},        {"line", 0x000A},      {"emdash", 0x2014},    {"endash", 0x2013},
    {"emspace", 0x2003},   {"enspace", 0x2002},   {"bullet", 0x2022},    {"lquote", 0x2018},
    {"rquote", 0x2019},    {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"qmspace", 0x2005},
};

// Where characters go: into the text, into the name of the font opened last, or nowhere. It is
// part of State, so the brace that closes a skipped group also ends the skipping.
enum class Destination { kText, kFontTable, kSkip };

// Everything a group inherits and its end undoes, copied whole: after {\b x}y the x is bold and
// the y is not.
struct State {
    Destination destination = Destination::kText;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // The number given by \f, not an index into fFonts; a negative one sets no font family.
    int64_t font = -1;
    int64_t halfPoints = 0;  // 0: no size given
    int32_t alignment = -1;  // -1: none given
    int64_t skipAfterUnicode = 1;
};

// An entry of the font table. The name grows character by character while the table is read, and
// may stay empty.
struct Font {
    int64_t number = 0;
    std::u16string name;
};

// Serves a single parse: the strands, the fonts and the text only grow, so a second Run would add
// to the first. The input view and the output reference must outlive it.
class Reader {
public:
    Reader(std::string_view in, TaggedText::Parsed& out) : fIn(in), fOut(out) {}

    // A false return may leave text in fOut without its runs, which are stored only at the end;
    // Import drops the result in that case.
    bool Run(std::string& error)
    {
        if (!CanRead(fIn)) {
            error = "the bytes do not begin with {\\rtf";
            return false;
        }
        std::vector<State> stack;
        State state;
        // True from an opening brace to the first thing in the group that is not a line end. Only
        // there do \* and the destination words choose where the group's characters go.
        bool groupStart = false;
        size_t at = 0;
        while (at < fIn.size()) {
            const char c = fIn[at];
            if (c == '{') {
                if (stack.size() >= kMaxDepth) {
                    error = "groups are nested deeper than " + std::to_string(kMaxDepth) + " at byte " + std::to_string(at);
                    return false;
                }
                // The current state is saved but not reset, so the new group starts with the outer
                // formatting and destination.
                stack.push_back(state);
                groupStart = true;
                ++at;
                continue;
            }
            if (c == '}') {
                // Has to come before the state is restored, since the old destination is what
                // tells that a font entry or the table is closing. It tidies a name that no
                // semicolon ended.
                if (state.destination == Destination::kFontTable && !fFonts.empty()) Trim(fFonts.back().name);
                // A closing brace without an open group is passed over and leaves the state as it
                // is.
                if (!stack.empty()) {
                    state = stack.back();
                    stack.pop_back();
                }
                groupStart = false;
                ++at;
                continue;
            }
            // Line ends in the file are layout, not text. groupStart is left alone, so a
            // destination word may stand on the line after its brace.
            if (c == '\r' || c == '\n') {
                ++at;
                continue;
            }
            if (c != '\\') {
                groupStart = false;
                Char(state, Windows1252(c));
                ++at;
                continue;
            }
            // A control symbol or a control word with its parameter.
            const size_t begin = at++;
            // A lone backslash as the last byte ends the loop, and what was read before it still
            // makes a result.
            if (at >= fIn.size()) break;
            if (!IsLetter(fIn[at])) {
                const char symbol = fIn[at++];
                if (symbol == '*' && groupStart) {
                    // A destination that a reader may ignore: none of them holds text this reader shows.
                    state.destination = Destination::kSkip;
                } else if (symbol == '\'') {
                    int byte = 0;
                    if (at + 2 > fIn.size() || !Hex(fIn[at], fIn[at + 1], byte)) {
                        error = "a \\' at byte " + std::to_string(begin) + " is not followed by two hexadecimal digits";
                        return false;
                    }
                    at += 2;
                    Char(state, Windows1252(static_cast<char>(byte)));
                } else if (symbol == '~') {
                    Char(state, 0x00A0);
                } else if (symbol == '-') {
                    Char(state, 0x00AD);
                } else if (symbol == '_') {
                    Char(state, 0x2011);
                } else if (symbol == '\\' || symbol == '{' || symbol == '}') {
                    Char(state, static_cast<char16_t>(symbol));
                } else if (symbol == '\r' || symbol == '\n') {
                    Char(state, kTextChar_CR);  // a backslash before a line end is a paragraph
                }
                groupStart = false;
                continue;
            }
            std::string word;
            while (at < fIn.size() && IsLetter(fIn[at])) {
                if (word.size() == kMaxWordLength) {
                    error = "a control word at byte " + std::to_string(begin) + " is longer than " + std::to_string(kMaxWordLength) + " letters";
                    return false;
                }
                word.push_back(fIn[at++]);
            }
            bool hasParameter = false;
            bool negative = false;
            int64_t parameter = 0;
            if (at < fIn.size() && fIn[at] == '-') {
                negative = true;
                ++at;
            }
            size_t digits = 0;
            while (at < fIn.size() && fIn[at] >= '0' && fIn[at] <= '9') {
                if (++digits > kMaxParameterDigits) {
                    error = "the parameter of \\" + word + " at byte " + std::to_string(begin) + " is longer than " + std::to_string(kMaxParameterDigits) + " digits";
                    return false;
                }
                parameter = parameter * 10 + (fIn[at++] - '0');
                hasParameter = true;
            }
            if (negative) parameter = -parameter;
            // Just one space goes: with two spaces after \b, the second is text.
            if (at < fIn.size() && fIn[at] == ' ') ++at;  // the space that ends a control word is part of it
            // A first word that names no destination, such as \b in {\b text}, falls through and
            // is applied like a word anywhere else.
            if (groupStart) {
                groupStart = false;
                if (word == "fonttbl") {
                    state.destination = Destination::kFontTable;
                    continue;
                }
                for (const char* skipped : kSkippedDestinations)
                    if (word == skipped) state.destination = Destination::kSkip;
                if (state.destination == Destination::kSkip) continue;
            }
            // Raw data can hold braces and backslashes, which the loop would take for groups and
            // words. \bin5 moves on by five bytes, and a count beyond the input stops at its end.
            if (word == "bin") {
                // Binary data: its bytes are not text.
                const size_t count = hasParameter && parameter > 0 ? static_cast<size_t>(parameter) : 0;
                at += std::min(count, fIn.size() - at);
                continue;
            }
            if (!Word(state, word, hasParameter, parameter, at)) {
                error = "a \\u character at byte " + std::to_string(begin) + " is out of range";
                return false;
            }
        }
        // The last paragraph ends with the text, also when the file stops inside a group that holds no text.
        State last = state;
        // EndParagraph returns at once for any other destination, which would leave the last
        // characters without a paragraph run.
        last.destination = Destination::kText;
        EndParagraph(last, false);
        fOut.characterRuns = fCharacters.AsTextRuns();
        fOut.paragraphRuns = fParagraphs.AsTextRuns();
        return true;
    }

private:
    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool Hex(char hi, char lo, int& value)
    {
        auto digit = [](char d) {
            if (d >= '0' && d <= '9') return d - '0';
            if (d >= 'a' && d <= 'f') return d - 'a' + 10;
            if (d >= 'A' && d <= 'F') return d - 'A' + 10;
            return -1;
        };
        const int h = digit(hi), l = digit(lo);
        if (h < 0 || l < 0) return false;
        // For \'e9 the digits are 14 and 9, so the byte is 14 * 16 + 9 = 233.
        value = h * 16 + l;
        return true;
    }
    static char16_t Windows1252(char c)
    {
        PMString text;
        text.SetPlatformString(std::string_view(&c, 1));
        return text.GetUTF16().empty() ? char16_t(0xFFFD) : text.GetUTF16()[0];
    }
    // Spaces go from both ends, semicolons from the right end only.
    static void Trim(std::u16string& name)
    {
        while (!name.empty() && (name.back() == ' ' || name.back() == ';')) name.pop_back();
        while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    }

    bool Word(State& state, const std::string& word, bool hasParameter, int64_t parameter, size_t& at)
    {
        // A switch without a parameter counts as on: \b and \b1 start bold, \b0 ends it.
        const bool on = !hasParameter || parameter != 0;
        // Here \f opens an entry instead of choosing a font. Other words, such as \fcharset0, are
        // dropped.
        if (state.destination == Destination::kFontTable) {
            if (word == "f" && hasParameter) fFonts.push_back({parameter, {}});
            return true;
        }
        if (word == "par") {
            EndParagraph(state, true);
        } else if (word == "b") {
            state.bold = on;
        } else if (word == "i") {
            state.italic = on;
        } else if (word == "ul") {
            state.underline = on;
        } else if (word == "ulnone") {
            state.underline = false;
        } else if (word == "plain") {
            // Only character formatting is reset; the alignment stays until \pard, which in turn
            // leaves the character formatting alone.
            state.bold = state.italic = state.underline = false;
            state.font = -1;
            state.halfPoints = 0;
        } else if (word == "pard") {
            state.alignment = -1;
        } else if (word == "ql" || word == "qc" || word == "qr" || word == "qj") {
            // The host's alignment codes: 0 left, 1 centre, 2 right, 4 justified with the last line left.
            state.alignment = word == "ql" ? 0 : word == "qc" ? 1 : word == "qr" ? 2 : 4;
        } else if (word == "fs" && hasParameter) {
            state.halfPoints = parameter > 0 ? parameter : 0;
        } else if (word == "f" && hasParameter) {
            state.font = parameter;
        } else if (word == "uc" && hasParameter) {
            state.skipAfterUnicode = parameter >= 0 ? parameter : 0;
        } else if (word == "u" && hasParameter) {
            if (parameter < -32768 || parameter > 65535) return false;
            Char(state, static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter));
            SkipFallback(state.skipAfterUnicode, at);
        } else {
            for (const Special& special : kSpecials)
                if (word == special.word) Char(state, special.character);
        }
        return true;
    }

    // The characters that stand in for a \u character for readers without Unicode: each byte, \'hh or control
    // word counts as one; a group or its end stops the skipping.
    void SkipFallback(int64_t count, size_t& at)
    {
        while (count > 0 && at < fIn.size()) {
            const char c = fIn[at];
            if (c == '{' || c == '}') return;
            if (c == '\\') {
                if (at + 1 < fIn.size() && fIn[at + 1] == '\'') {
                    at = std::min(fIn.size(), at + 4);
                } else if (at + 1 < fIn.size() && IsLetter(fIn[at + 1])) {
                    ++at;
                    while (at < fIn.size() && IsLetter(fIn[at])) ++at;
                    if (at < fIn.size() && fIn[at] == '-') ++at;
                    while (at < fIn.size() && fIn[at] >= '0' && fIn[at] <= '9') ++at;
                    // The closing space belongs to the word, as in Run; left in place, it would
                    // count as one more fallback character.
                    if (at < fIn.size() && fIn[at] == ' ') ++at;
                } else {
                    // A control symbol such as \~ is two bytes but one fallback character.
                    at = std::min(fIn.size(), at + 2);
                }
            } else if (c == '\r' || c == '\n') {
                ++at;
                continue;  // line ends are not characters of the document
            } else {
                ++at;
            }
            --count;
        }
    }

    // Lists only what the state sets, so unformatted text gets an empty list.
    AttributeList CharacterAttributes(const State& state) const
    {
        AttributeList list;
        auto set = [&](ClassID id, const PMString& value) {
            PMString v(value);
            v.SetTranslatable(false);
            TextAttributes::Set(list, {id, v});
        };
        if (state.bold || state.italic)
            set(kTextAttrFontStyle, state.bold && state.italic ? "Bold Italic" : state.bold ? "Bold" : "Italic");
        if (state.underline) set(kTextAttrUnderline, "1");
        if (state.halfPoints > 0) {
            // Halves are written without floating point: 23 half points give "11" and then ".5".
            std::string size = std::to_string(state.halfPoints / 2);
            if (state.halfPoints % 2) size += ".5";
            set(kTextAttrPointSize, PMString(size));
        }
        if (state.font >= 0) {
            // A number that the table lacks, or whose name is empty, sets no family and is not an
            // error.
            for (const Font& font : fFonts)
                if (font.number == state.font && !font.name.empty()) set(kTextAttrFontFamily, PMString(font.name));
        }
        return list;
    }

    // Text and character strand each grow by one per character, here and in EndParagraph, so the
    // runs keep matching the text.
    void Char(const State& state, char16_t c)
    {
        if (state.destination == Destination::kSkip) return;
        if (state.destination == Destination::kFontTable) {
            // Characters before the table's first \f have no entry to join and are dropped.
            if (!fFonts.empty()) {
                if (c == ';') Trim(fFonts.back().name);
                else fFonts.back().name.push_back(c);
            }
            return;
        }
        if (c == kTextChar_CR) return EndParagraph(state, true);
        fOut.text.push_back(c);
        fCharacters.Append(1, CharacterAttributes(state));
    }

    // A paragraph takes the paragraph formatting in effect at its end.
    void EndParagraph(const State& state, bool withEnd)
    {
        // A \par inside a skipped group or the font table must not break a paragraph of the text.
        if (state.destination != Destination::kText) return;
        if (withEnd) {
            fOut.text.push_back(kTextChar_CR);
            fCharacters.Append(1, CharacterAttributes(state));
        }
        // The length includes the paragraph end: "ab" and its end make 3. Zero comes up only in
        // the last call of Run, when the text is empty or closed with \par, and adds no run.
        const auto length = static_cast<int32_t>(fOut.text.size() - fParagraphStart);
        if (length == 0) return;
        AttributeList paragraph;
        if (state.alignment >= 0) {
            PMString code;
            code.AppendNumber(state.alignment);
            code.SetTranslatable(false);
            paragraph.push_back({kTextAttrAlignment, code});
        }
        fParagraphs.Append(length, paragraph);
        fParagraphStart = fOut.text.size();
    }

    std::string_view fIn;
    TaggedText::Parsed& fOut;
    std::vector<Font> fFonts;
    TextStrand fCharacters;
    TextStrand fParagraphs;
    // Where the open paragraph starts in fOut.text; the text before it already has its paragraph
    // runs.
    size_t fParagraphStart = 0;
};

}  // namespace

// Input shorter than five bytes, empty included, gives a shorter piece and so false.
bool CanRead(std::string_view bytes) { return bytes.substr(0, 5) == "{\\rtf"; }

bool Parse(std::string_view bytes, TaggedText::Parsed& out, std::string& error)
{
    // Reader appends to the result, so anything the caller left in it has to go first.
    out = TaggedText::Parsed();
    return Reader(bytes, out).Run(error);
}

ErrorCode Import(const UIDRef& document, std::string_view bytes, UIDRef* story, std::string* error)
{
    // Parsing fills a local result, so a parse error returns before the document is used.
    TaggedText::Parsed parsed;
    std::string message;
    if (!Rtf::Parse(bytes, parsed, message)) {
        if (error) *error = message;
        return kInvalidCommandDataError;
    }
    return TaggedText::ImportParsed(document, std::move(parsed), story, error);
}

}  // namespace Rtf
