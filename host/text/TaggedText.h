// InDesign Tagged Text: the reader (bytes to text with attribute runs, and into a new story of a document) and
// the writer (a story to Tagged Text).
//
// Headers: <ASCII-WIN>, <ANSI-WIN> (Windows-1252, or UTF-8 when the bytes beyond ASCII are UTF-8), <ASCII-MAC>,
// <ANSI-MAC> (Mac Roman), <UNICODE-WIN> and
// <UNICODE-MAC> (UTF-16, little- or big-endian, by byte-order mark or by the first character), and UTF-8 after its
// byte-order mark. Tags in long and short form: paragraph and character style (pstyle/ParaStyle,
// cstyle/CharStyle), font family, font style, size, colour, leading, tracking, underline, strike-through, case,
// horizontal scale, baseline shift (cf/cFont, ct/cTypeface, cs/cSize, cc/cColor, cl/cLeading, ctk/cTracking,
// cu/cUnderline, cstrike/cStrikethru, ccase/cCase, chs/cHorizontalScale, cbs/cBaselineShift), alignment and
// paragraph spacing (pta/pTextAlignment, psb/pSpaceBefore, psa/pSpaceAfter), characters by code (<0x00E9>),
// backslash escapes, and the custom attributes that plug-ins register with their tag names. A tag with an
// empty value ends its override; formatting holds until a tag changes it. Line ends (CR LF, LF, CR) end
// paragraphs; those of the prologue lines (version, feature set, colour table, style definitions) do not.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "host/text/TextAttributes.h"

namespace TaggedText {

// A plug-in's text attribute written as <tag:value>. Without the two functions the attribute's value is the
// tag's value text. A plug-in whose attribute has a text form of its own in Tagged Text gives both:
// exportValue answers the tag's value as it is written (escaped by the plug-in's own rules; unicode tells
// whether the file is UTF-16), importValue makes the attribute's value from the tag's value text (escapes
// removed) and answers 0, or another number when the text does not make an attribute (the tag is then passed
// over). placeValue, when given, is asked once for each distinct value the import made when the text becomes
// a story of a document, and every run that held that value holds its answer (a value that stands for
// something unique in the document, such as an ID, is made unique there).
struct CustomAttribute {
    ClassID attribute;
    std::string tag;
    std::string shortTag;
    bool paragraph = false;
    std::function<std::u16string(const PMString& value, bool unicode)> exportValue = {};
    std::function<int32_t(const PMString& text, PMString& value)> importValue = {};
    std::function<PMString(IDataBase* db, const PMString& value)> placeValue = {};
};
// Registers (or replaces, by attribute class) a custom attribute for the reader and the writer.
void RegisterCustomAttribute(const CustomAttribute& custom);
void UnregisterCustomAttribute(ClassID attribute);

// What a Tagged Text file holds: its text (paragraph ends U+000D, no final story end added) and its runs. The
// applied styles appear as kParaStyleAttr and kCharStyleAttr with the style's name as their value
// ("NormalParagraphStyle" and an empty name stand for the root styles).
struct Parsed {
    std::u16string text;
    std::vector<TextRun> characterRuns;
    std::vector<TextRun> paragraphRuns;
    int32_t unknownTags = 0;  // tags that were passed over
};

// Whether the bytes begin like Tagged Text (a header, after an optional byte-order mark).
bool CanRead(std::string_view bytes);
// False with a message for bytes that are not Tagged Text or are malformed (an unclosed tag, a tag longer than
// 65,536 characters, a bad character code, text that is not of its header's encoding).
bool Parse(std::string_view bytes, Parsed& out, std::string& error);
// A new story of the document from the bytes, in one undo step; styles that the text names and the document
// lacks are made. kInvalidCommandDataError with the message for bytes that cannot be read.
ErrorCode Import(const UIDRef& document, std::string_view bytes, UIDRef* story, std::string* error = nullptr);
// A new story of the document from text and runs that were read already (by this reader or another of the
// same form), in one undo step. The session's import options apply (TextImportSettings.h): typographer's
// quotes, and the removal of every formatting and attribute.
ErrorCode ImportParsed(const UIDRef& document, Parsed parsed, UIDRef* story, std::string* error = nullptr);

// A new story of the document from plain text: UTF-16 or UTF-8 after a byte-order mark, UTF-8 when the bytes
// are valid UTF-8, Windows-1252 otherwise; every line end (CR LF, LF, CR) ends a paragraph. The session's
// typographer's quotes option applies.
ErrorCode ImportPlainText(const UIDRef& document, std::string_view bytes, UIDRef* story, std::string* error = nullptr);
// The text of bytes by their byte-order mark or Tagged Text header (Windows-1252 when neither says otherwise).
bool DecodeBytes(std::string_view bytes, std::u16string& text, std::string& error);

enum class Encoding { kAsciiWin, kUnicodeWin };
struct WriteOptions {
    Encoding encoding = Encoding::kAsciiWin;
    bool longTags = false;  // <ParaStyle:...> rather than <pstyle:...>
};
// The story as Tagged Text: its text without the final paragraph end. ASCII writes characters beyond 0x7E as
// <0xNNNN>; Unicode writes UTF-16 little-endian after its byte-order mark.
std::string Write(const UIDRef& story, const WriteOptions& options = {});

}  // namespace TaggedText
