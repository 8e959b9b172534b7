/*
 * Puts a symbol into a text frame as characters of the symbol font and chooses the point size at
 * which its modules join and fit. EncodeAndPlace2DSymbol is the main path: it builds the text,
 * notes what the frame held, replaces the story, formats it according to the size mode and stores
 * the record. The order matters, because the old text, font and size are gone after the
 * replacement, and overset can be judged only once the font is applied. Point size and leading are
 * kept equal throughout, since lines of the symbol font meet without gaps only then. Most helpers
 * answer 0 for done, 1 for a missing precondition, or the host's error code.
 */
#include "matrixcodes/SymbolFramePlacement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/foundation/CaretPlaceholders.h"
#include "host/base/IDFile.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ComposerFonts.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStyle.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"
#include "host/text/TextUtils.h"
#include "matrixcodes/SymbolEncoding.h"
#include "matrixcodes/SymbolFontText.h"
#include "matrixcodes/SymbolFrameData.h"
#include "matrixcodes/TNDRSuites.h"
#include "matrixcodes/TindrelAlerts.h"
#include "matrixcodes/TindrelCommandSequence.h"

namespace {

// Slightly above 1 so that a size stepped down to 1 pt counts as the end of the search: from 3 pt
// the shrinking fit tries 2, then 1, and stops there as failed.
constexpr double kMinimumFitSize = 1.00000001;
// The host's largest point size bounds the growing fit.
constexpr double kLargestPointSize = 1296;
// A four-module letter is a quarter of the point size wide, so 8 pt gives modules of 2 pt.
constexpr double kSymbolPointSize = 8.0;
constexpr double kPlainTextPointSize = 12.0;

// Ten significant digits hide binary rounding noise: 14.28 is written "14.28", not as a long
// fraction.
PMString NumberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return PMString(text);
}

int16_t Status(ErrorCode code) { return code == kSuccess ? 0 : static_cast<int16_t>(code); }

int16_t ApplyCharacter(const UIDRef& story, int32_t start, int32_t length, const AttributeList& attributes)
{
    if (!story.IsValid()) return 1;
    return Status(TextCmdUtils::ApplyCharacterAttributes(story, start, length, attributes));
}

// Characters of the story before its final return.
int32_t StoryTextLength(const UIDRef& story)
{
    // A story without a text model gives -1, which callers tell apart from the 0 of an empty
    // story.
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    return model ? std::max(0, model->TotalLength() - 1) : -1;
}

bool IsTextFrame(const UIDRef& frame)
{
    InterfacePtr<IGraphicFrameData> data(frame, IID_IGRAPHICFRAMEDATA);
    return data && data->IsTextFrame();
}

// The family of the symbol font that is installed: the first of the two names that the composer finds as it
// is asked for; empty when neither is installed.
std::string InstalledSymbolFamily(const ComposerFace** face = nullptr)
{
    for (const char* family : {kSymbolFontFamily, kSymbolFontFallbackFamily}) {
        const ComposerFonts::Resolved resolved = ComposerFonts::Shared().Resolve(PMString(family), PMString());
        // A face can come back with `missing` set; it does not count as the symbol font then.
        if (resolved.face && !resolved.missing) {
            if (face) *face = resolved.face;
            return family;
        }
    }
    return {};
}

// The caller has to make sure that both bytes exist. The casts to unsigned matter where char is
// signed: a byte of 0x80 or above would otherwise be sign-extended and spoil the upper half.
uint16_t BigEndian16(const std::string& bytes, size_t at)
{
    return static_cast<uint16_t>((static_cast<uint8_t>(bytes[at]) << 8) | static_cast<uint8_t>(bytes[at + 1]));
}
uint32_t BigEndian32(const std::string& bytes, size_t at)
{
    return (static_cast<uint32_t>(BigEndian16(bytes, at)) << 16) | BigEndian16(bytes, at + 2);
}

}  // namespace

std::string FontNoticeOf(const std::string& bytes)
{
    if (bytes.size() < 12) return {};
    const uint16_t tables = BigEndian16(bytes, 4);
    for (uint32_t t = 0; t < tables; ++t) {
        // The directory starts after a 12-byte header and has 16 bytes per table, so the record of
        // table 2 is at byte 44. The table's offset is 8 bytes into its record.
        const size_t record = 12 + 16 * static_cast<size_t>(t);
        if (record + 16 > bytes.size()) return {};
        if (bytes.compare(record, 4, "name") != 0) continue;
        const size_t table = BigEndian32(bytes, record + 8);
        if (table + 6 > bytes.size()) return {};
        const uint16_t count = BigEndian16(bytes, table + 2);
        // String offsets count from this storage area, which itself is given relative to the start
        // of the name table.
        const size_t storage = table + BigEndian16(bytes, table + 4);
        for (uint32_t n = 0; n < count; ++n) {
            const size_t entry = table + 6 + 12 * static_cast<size_t>(n);
            if (entry + 12 > bytes.size()) return {};
            if (BigEndian16(bytes, entry + 6) != 0) continue;
            const uint16_t platform = BigEndian16(bytes, entry);
            const size_t length = BigEndian16(bytes, entry + 8);
            const size_t offset = storage + BigEndian16(bytes, entry + 10);
            if (offset + length > bytes.size()) return {};
            if (platform == 1) return bytes.substr(offset, length);  // Macintosh Roman: ASCII for our notice
            std::u16string text;
            // Other platforms are read as big-endian UTF-16 pairs, and an odd last byte is
            // ignored. The result becomes UTF-8, so that it compares directly with the expected
            // notice.
            for (size_t i = 0; i + 1 < length; i += 2) text.push_back(static_cast<char16_t>(BigEndian16(bytes, offset + i)));
            return PMString(std::move(text)).GetUTF8String();
        }
        return {};
    }
    return {};
}

namespace {

// A file that cannot be opened reads as no bytes and so gives an empty notice.
std::string FontNotice(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return FontNoticeOf(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// Replaces the story's text, keeping the first character's attributes for the new text.
int16_t ReplaceWholeText(const UIDRef& story, const PMString& text)
{
    const int32_t n = StoryTextLength(story);
    if (n < 0) return 1;
    // One character is left in place to carry the attributes over. For "ABC" the two characters
    // from index 1 are deleted, and then "A" is replaced by the whole new text.
    if (n > 1) {
        const ErrorCode deleted = TextCmdUtils::DeleteText(story, 1, n - 1);
        if (deleted != kSuccess) return Status(deleted);
    }
    // An empty story has no character to replace, so the text is inserted before the final return.
    const ErrorCode placed = n >= 1 ? TextCmdUtils::ReplaceText(story, 0, 1, text) : TextCmdUtils::InsertText(story, 0, text);
    return Status(placed);
}


}  // namespace

// Makes the symbol font available from the font file shipped with the plug-in, unless a symbol
// family is already installed. It looks in a "fonts" folder beside the module and then in one a
// level higher, stopping at the first file that the composer accepts.
bool AddShippedSymbolFont(const std::string& modulePath)
{
    if (!InstalledSymbolFamily().empty()) return true;
    if (modulePath.empty()) return false;
    const IDFile folder = IDFile(modulePath).GetParent();
    for (const IDFile& candidate : {folder.Append("fonts").Append("QVRTindrel-Regular.otf"),
                                    folder.GetParent().Append("fonts").Append("QVRTindrel-Regular.otf")}) {
        if (candidate.Exists() && ComposerFonts::Shared().AddFontFile(candidate.GetPath())) break;
    }
    // Asks the composer again rather than relying on the file having been added: the family must
    // now resolve by name.
    return !InstalledSymbolFamily().empty();
}

UIDRef GetFrameStory(const UIDRef& frame)
{
    IDataBase* db = frame.GetDataBase();
    if (!db || !frame.IsValid() || !IsTextFrame(frame)) return UIDRef();
    const UID story = TextUtils::StoryOfFrame(db, frame.GetUID());
    return story == kInvalidUID ? UIDRef() : UIDRef(db, story);
}

std::string GetFrameStoryText(const UIDRef& frame, int32_t start, int32_t length)
{
    const UIDRef story = GetFrameStory(frame);
    const int32_t last = story.IsValid() ? StoryTextLength(story) : -1;
    if (last <= 0) return {};
    // A start outside the text means reading from the beginning, not an empty answer.
    if (start < 1 || start > last - 1) start = 0;
    int32_t end = start + length;
    // A length of 0 or less reads to the end. With 10 characters, start 3 and length 4 give
    // characters 3 to 6, while start 3 and length 20 give 3 to 9.
    if (length <= 0 || end > last) end = last;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    return model->GetText(start, end - start).GetUTF8String();
}

int16_t GetTextPointSize(const UIDRef& story, int32_t index, double* size)
{
    if (!story.IsValid()) return 1;
    const std::optional<PMString> value =
        TextAttributes::Value(TextUtils::EffectiveAttributes(story, index), kTextAttrPointSize);
    if (!value) return 1;
    char* end = nullptr;
    const std::string text = value->GetUTF8String();
    const double read = std::strtod(text.c_str(), &end);
    // Refuses text that is not a number, and sizes of zero or below; the negated comparison
    // catches NaN as well. `size` is left unchanged then, so callers set a starting value.
    if (end == text.c_str() || !(read > 0)) return 1;
    if (size) *size = read;
    return 0;
}

// Sets size and leading together. Both are attempted even if the first fails, and a 1 from either
// takes precedence over a host error code.
int16_t SetTextPointSize(const UIDRef& story, int32_t start, int32_t length, double size)
{
    const int16_t sized = ApplyCharacter(story, start, length, {{kTextAttrPointSize, NumberText(size)}});
    const int16_t led = ApplyCharacter(story, start, length, {{kTextAttrLeading, NumberText(size)}});
    return sized == 1 || led == 1 ? 1 : (sized != 0 ? sized : led);
}

// Keeps the size that the new text took over from the old first character and changes only the
// leading to match it, so that the symbol's lines join.
int16_t KeepCurrentPointSize(const UIDRef& story, int32_t start, int32_t length)
{
    double size = 0;
    const int16_t read = GetTextPointSize(story, start, &size);
    if (read != 0) return read;
    return ApplyCharacter(story, start, length, {{kTextAttrLeading, NumberText(size)}});
}

// Answers 1 whenever nothing was applied, which includes text whose first character already has
// the symbol family. A caller must not read 1 as proof that the font is missing.
int16_t ApplySymbolFont(const UIDRef& story, int32_t start, int32_t length)
{
    const std::string family = InstalledSymbolFamily();
    if (family.empty() || !story.IsValid()) return 1;
    const AttributeList current = TextUtils::EffectiveAttributes(story, start);
    const std::optional<PMString> currentFamily = TextAttributes::Value(current, kTextAttrFontFamily);
    if (currentFamily && currentFamily->GetUTF8String() == family) return 1;
    if (ApplyCharacter(story, start, length, {{kTextAttrFontFamily, PMString(family)}}) != 0) return 1;
    ApplyCharacter(story, start, length, {{kTextAttrFontStyle, PMString("Regular")}});
    return 0;
}

// Used for error texts and unencoded data, which would be drawn as modules instead of readable
// letters in the symbol font.
void ApplyPlainFont(const UIDRef& story, int32_t start, int32_t length)
{
    ApplyCharacter(story, start, length, {{kTextAttrFontFamily, PMString(ComposerFonts::kDefaultFamily)}});
    ApplyCharacter(story, start, length, {{kTextAttrFontStyle, PMString(ComposerFonts::kDefaultStyle)}});
}

PMString GetParagraphStyleName(const UIDRef& story, int32_t position)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return PMString();
    // A paragraph whose style cannot be opened answers the root style's name, so the comparison in
    // EncodeAndPlace2DSymbol treats it as unstyled.
    const UID style = TextUtils::StyleOf(model->GetParagraphAttributes(position), kParaStyleAttr);
    InterfacePtr<ITextStyle> named(story.GetDataBase(), style, IID_ITEXTSTYLE);
    return named ? named->GetName() : TextUtils::RootStyleName(ITextStyle::Kind::kParagraph);
}

int16_t ApplyRootParagraphStyle(const UIDRef& story, int32_t start, int32_t length)
{
    IDataBase* db = story.GetDataBase();
    if (!db || !story.IsValid()) return 1;
    UIDRef root;
    // Asking for a style of the root's name answers the root (made when the document has none yet).
    const ErrorCode found = TextCmdUtils::NewStyle(LayoutUtils::GetDocumentRef(db), ITextStyle::Kind::kParagraph,
                                                   TextUtils::RootStyleName(ITextStyle::Kind::kParagraph), kInvalidUID,
                                                   {}, &root);
    if (found != kSuccess) return Status(found);
    return Status(TextCmdUtils::ApplyParagraphStyle(story, start, length, root.GetUID()));
}

int16_t SetVerticalJustification(const UIDRef& frame, uint32_t code)
{
    using Justification = IMultiColumnTextFrame::VerticalJustification;
    // Codes 0 to 8 are a grid of three by three positions, read row by row, and 9 leaves the frame
    // as it is. Code 5, for instance, is in the middle row, so it centres vertically; codes above
    // 9 are centred too.
    if (code == 9) return 0;
    if (!frame.IsValid() || !IsTextFrame(frame)) return 1;
    const Justification row = code <= 2 ? Justification::kTop
                              : code >= 6 && code <= 8 ? Justification::kBottom
                                                       : Justification::kCenter;
    return Status(LayoutCmdUtils::SetVerticalJustification(UIDList(frame), row));
}

int16_t SetParagraphAlignment(const UIDRef& story, int32_t start, int32_t length, uint32_t code)
{
    if (code == 9) return 0;
    if (!story.IsValid()) return 1;
    // The column within the same grid: code 5 gives 5 % 3 = 2, and codes above 9 use the middle
    // column, 1.
    const int32_t column = code <= 8 ? static_cast<int32_t>(code % 3) : 1;
    return Status(TextCmdUtils::ApplyParagraphAttributes(story, start, length,
                                                         {{kTextAttrAlignment, NumberText(column)}}));
}

// Tracking or kerning would move the columns of modules apart or together, and alignment to a grid
// could override the leading that makes the lines meet. The first failure ends the work.
int16_t ResetSymbolSpacing(const UIDRef& story, int32_t start, int32_t length)
{
    const int16_t tracked = ApplyCharacter(story, start, length, {{kTextAttrTracking, PMString("0")}});
    if (tracked != 0) return tracked;
    const int16_t kerned = ApplyCharacter(story, start, length, {{kTextAttrKerning, PMString("0")}});
    if (kerned != 0) return kerned;
    return Status(TextCmdUtils::ApplyParagraphAttributes(story, start, length, {{kTextAttrGridAlignment, PMString("0")}}));
}

int16_t CheckOverset(const UIDRef& story, bool* overset)
{
    // Without a composition nothing can be said about overset, so the flag stays as the caller set
    // it and the answer is 1.
    if (!story.IsValid() || !TextComposer::GetComposition(story)) return 1;
    if (overset) *overset = TextComposer::IsOverset(story);
    return 0;
}

int16_t CheckSymbolTextWrapped(const UIDRef& story, bool* wrapped)
{
    if (wrapped) *wrapped = false;
    const StoryComposition* composition = story.IsValid() ? TextComposer::GetComposition(story) : nullptr;
    if (!composition || composition->frames.empty()) return 1;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    const std::u16string text = model->GetText(0, model->TotalLength()).GetUTF16();
    // Symbol lines end in a forced break, and the last one in the story's final return. A composed
    // line that ends in another character was therefore broken by the composer because the frame
    // is too narrow. Only the story's first frame is examined.
    for (const ComposedLine& line : composition->frames.front().lines) {
        const int32_t last = line.textStart + line.textLength - 1;
        if (last < 0 || last >= static_cast<int32_t>(text.size())) continue;
        if (text[static_cast<size_t>(last)] != u'\r' && text[static_cast<size_t>(last)] != u'\n') {
            if (wrapped) *wrapped = true;
            break;
        }
    }
    return 0;
}

int16_t GetTextFrameArea(const UIDRef& frame, double* width, double* height)
{
    InterfacePtr<IGeometry> geometry(frame, IID_IGEOMETRY);
    if (!geometry || !IsTextFrame(frame)) return 1;
    const PMRect bounds = geometry->GetInnerBounds();
    if (width) *width = bounds.Width();
    if (height) *height = bounds.Height();
    return 0;
}

// Measures the first line only, as the lines of a symbol are equally long. It expects text from
// SymbolTextForFrame, and for PDF417 the space at the end of the line is counted.
int32_t SymbolCharsPerLine(std::string_view text)
{
    const size_t lf = text.find('\n');
    return static_cast<int32_t>(lf == std::string_view::npos ? text.size() : lf);
}

// Relies on the final LF having been dropped: a QR Code of 25 rows has 7 lines and 6 line feeds.
int32_t SymbolLineCount(std::string_view text)
{
    return static_cast<int32_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// Works the size out from the frame's area without composing. A QR Code of 25 columns and 7 lines
// in 100 by 100 pt could be 100 / 25 * 4 = 16 pt by width but only 14.28 pt by height, and the
// smaller value wins. Sizes are rounded down to hundredths so that rounding does not push the
// symbol past the frame.
double SymbolSizeToFit(double width, double height, std::string_view text, int32_t symbology)
{
    const int32_t chars = SymbolCharsPerLine(text);
    const int32_t lines = SymbolLineCount(text);
    // With no characters in the first line the width sets no limit, and dividing by it must be
    // avoided.
    if (chars <= 0) return std::floor(height / lines * 100) / 100;
    const double byWidth = symbology == kSymbologyPDF417 ? width / chars / 0.112 : width / chars * 4;
    const double w = std::floor(byWidth * 100) / 100;
    const double h = std::floor(height / lines * 100) / 100;
    return w < h - 0.00000001 ? w : h;
}

// Finds the size at which the new symbol is as wide as the old one. An old QR Code of 25
// characters at 8 pt is 25 * 8 * 0.25 = 50 pt wide; a new one of 29 characters needs 50 / 29 * 4,
// about 6.9 pt.
double SymbolSizeToMatch(std::string_view text, int32_t symbology, int32_t oldCharsPerLine, double oldPointSize,
                         int32_t oldSymbology)
{
    const double oldWidth = oldCharsPerLine * oldPointSize * (oldSymbology == kSymbologyPDF417 ? 0.112 : 0.25);
    const int32_t chars = SymbolCharsPerLine(text);
    if (chars <= 0) return oldPointSize;
    const double perChar = oldWidth / chars;
    return symbology == kSymbologyPDF417 ? perChar / 0.112 : perChar * 4;
}

// Searches in steps of 1 pt by setting a size and testing the composed text, unlike
// SymbolSizeToFit, which calculates. Text that fits grows until it no longer does; text that is
// overset or wrapped shrinks until it fits. When no size above 1 pt fits, the answer is 1 and the
// text keeps the last size tried.
int16_t FitPointSizeToFrame(const UIDRef& story, int32_t start, int32_t length)
{
    double size = 0;
    if (GetTextPointSize(story, start, &size) != 0) return 1;
    bool overset = false;
    bool wrapped = false;
    auto test = [&]() { return CheckOverset(story, &overset) == 0 && CheckSymbolTextWrapped(story, &wrapped) == 0; };
    if (!test()) return 1;
    if (!overset && !wrapped) {
        while (!overset && !wrapped && size < kLargestPointSize) {
            size += 1;
            SetTextPointSize(story, start, length, size);
            if (!test()) return 1;
        }
        // Takes back the last step: from 10 pt, if 11 still fits and 12 does not, 11 is set.
        SetTextPointSize(story, start, length, size - 1);
        return 0;
    }
    if (size <= kMinimumFitSize) return 1;
    do {
        size -= 1;
        SetTextPointSize(story, start, length, size);
        if (!test()) return 1;
    } while ((overset || wrapped) && size > kMinimumFitSize);
    return !overset && !wrapped && size > kMinimumFitSize ? 0 : 1;
}

// With `params` the frame gets a symbol made with those options; with null the frame's stored
// record is used, and a frame without one answers 1. A failed build that is reported to the user
// leaves the frame alone when `params` was given. In the other cases, unless the user stops, the
// error text is placed in the frame and the answer is still 1.
int16_t EncodeAndPlace2DSymbol(std::string_view utf8Data, const SymbolParamsRecord* params, const UIDRef& frame,
                               bool encode, bool storeParams, bool showAlerts, int16_t* stopFlag,
                               const char* commandNameKey)
{
    if (stopFlag) *stopFlag = 0;
    if (!frame.IsValid()) return 1;
    SymbolParamsRecord record;
    // Stays -1 when the frame has no readable record, which later separates new symbols from
    // edited ones.
    int32_t storedSymbology = -1;
    if (params) {
        record = *params;
        SymbolParamsRecord stored;
        if (ReadSymbolParams(frame, &stored, nullptr) == 0) storedSymbology = stored.symbology;
    } else {
        if (ReadSymbolParams(frame, &record, nullptr) != 0) return 1;
        storedSymbology = record.symbology;
    }

    // Works on the local copy, so the `tildeProcessing` set here goes into the stored record and
    // not into the caller's `params`.
    SymbolBuild build = BuildSymbol(utf8Data, record, encode);
    if (build.failed && showAlerts) {
        PMString message(build.messageKey.empty() ? "0x169b00kTNDREncodingErrorStringKey" : build.messageKey.c_str());
        message.Translate();
        const PMString data{std::string(utf8Data)};
        ReplaceCaretPlaceholders(message, &data);
        if (stopFlag) {
            // With a stop flag the alert becomes a question, and No sets the flag so that the
            // caller can tell stopping from an ordinary failure.
            if (!AskYesNo(message, kTNDRErrorAlert)) {
                *stopFlag = 1;
                return 1;
            }
        } else {
            ShowAlert(message, kTNDRErrorAlert);
        }
        if (params) return 1;
    }
    const std::string text = SymbolTextForFrame(build.text);

    const UIDRef story = GetFrameStory(frame);
    if (!story.IsValid()) return 1;

    const int32_t mode = record.sizeMode;
    // Only these two modes depend on what the frame held, and it has to be read before the text is
    // replaced.
    const std::string oldText = (mode == kSizeKeepUnlessOverflow || mode == kSizeMatchPrevious)
                                    ? GetFrameStoryText(frame) : std::string();
    bool oldOverset = false;
    bool oldInSymbolFont = false;
    int32_t oldCharsPerLine = -1;
    double oldPointSize = 0;
    if (!oldText.empty()) {
        CheckOverset(story, &oldOverset);
        const std::optional<PMString> family =
            TextAttributes::Value(TextUtils::EffectiveAttributes(story, 0), kTextAttrFontFamily);
        // Old text in another font, such as an earlier error text, has no symbol width to match.
        oldInSymbolFont = family && family->GetUTF8String() == InstalledSymbolFamily();
        GetTextPointSize(story, 0, &oldPointSize);
        if (mode == kSizeMatchPrevious) {
            // The first line's length is the old symbol's width in characters. Text without a line
            // end gives none, so the user is asked or warned.
            size_t end = oldText.find('\n');
            if (end == std::string::npos) end = oldText.find('\r');
            if (end != std::string::npos) {
                oldCharsPerLine = static_cast<int32_t>(end);
            } else if (stopFlag) {
                PMString question("0x169b00kTNDRErrorCantGetSizeToMatch");
                question.Translate();
                if (!AskYesNo(question, kTNDRWarningAlert)) {
                    *stopFlag = 1;
                    return 1;
                }
            } else {
                ShowAlertByKey("0x169b00kTNDRErrorCantGetSizeToMatch", kTNDRWarningAlert);
            }
        }
    }

    // Opened after the questions above, so answering No leaves the document unchanged.
    NamedSequence sequence(commandNameKey ? commandNameKey : "0x169b00kTNDRCreateEditTindrelCmdSeqNameKey");
    const int16_t replaced = ReplaceWholeText(story, PMString(text));
    if (replaced != 0) return replaced;
    // Counts characters, not UTF-8 bytes, since unencoded data may hold characters of several
    // bytes and the attribute calls take character ranges.
    const int32_t length = static_cast<int32_t>(PMString(text).CharCount());
    // A paragraph style of the document's own gives way to the root style, so that its spacing, indents and
    // alignment do not reach the symbol.
    if (GetParagraphStyleName(story, 0) != TextUtils::RootStyleName(ITextStyle::Kind::kParagraph))
        ApplyRootParagraphStyle(story, 0, length);

    // "Keep unless it overflows" starts a new symbol made with options (the dialog's, on a frame that held none)
    // at 8 pt; otherwise it keeps the size as "keep size" does.
    const bool newWithOptions = params && storedSymbology < 0;
    // The keeping modes take the size over from the old text, and the explicit mode converts the
    // record's fixed-point value to points. The remaining modes start at 8 pt, from which the
    // fitting below goes on.
    if (mode == kSizeKeepSize || mode == kSizeMatchPrevious || (mode == kSizeKeepUnlessOverflow && !newWithOptions))
        KeepCurrentPointSize(story, 0, length);
    else
        SetTextPointSize(story, 0, length, mode == kSizeExplicit ? record.pointSize / double(kFixedOne) : kSymbolPointSize);
    {
        if (!encode || build.failed) {
            ApplyPlainFont(story, 0, length);
        } else {
            // The font, alignment and spacing come before the overset check, because they decide
            // how the text is composed.
            ApplySymbolFont(story, 0, length);
            SetVerticalJustification(frame, record.alignment);
            SetParagraphAlignment(story, 0, length, record.alignment);
            ResetSymbolSpacing(story, 0, length);
            double width = 0;
            double height = 0;
            GetTextFrameArea(frame, &width, &height);
            bool overset = false;
            CheckOverset(story, &overset);
            const bool sameSymbology = storedSymbology < 0 || storedSymbology == record.symbology;
            bool fit = false;
            if (mode == kSizeFitPointSize) {
                FitPointSizeToFrame(story, 0, length);
            } else if (mode == kSizeScaleToFrame) {
                fit = true;
            } else if (mode == kSizeKeepUnlessOverflow) {
                // The kept size is given up when the frame was empty, when the symbology changed,
                // or when the new symbol overflows.
                fit = oldText.empty() || !sameSymbology || overset;
            } else if (mode == kSizeMatchPrevious) {
                fit = true;
                // Matching needs an old symbol that was fully visible, in the symbol font and with
                // a known line length. Otherwise, or when the matched size overflows, the symbol
                // is fitted to the frame.
                if (!oldText.empty() && storedSymbology >= 0 && oldInSymbolFont && !oldOverset && oldCharsPerLine > 0) {
                    SetTextPointSize(story, 0, length,
                                     SymbolSizeToMatch(text, record.symbology, oldCharsPerLine, oldPointSize, storedSymbology));
                    CheckOverset(story, &overset);
                    fit = overset;
                }
            }
            if (fit) SetTextPointSize(story, 0, length, SymbolSizeToFit(width, height, text, record.symbology));
        }
    }

    int16_t result = 0;
    if (storeParams) {
        // Stores the data as given, not the prepared bytes, so check digits and line-end codes are
        // worked out afresh at the next encoding. Data longer than the buffer is cut to leave room
        // for the final zero.
        const size_t n = std::min(utf8Data.size(), sizeof(record.data) - 1);
        std::memcpy(record.data, utf8Data.data(), n);
        record.data[n] = '\0';
        result = WriteSymbolParams(frame, record);
    }
    // A failed build answers 1 even when its error text was placed and the record was stored.
    return build.failed ? 1 : result;
}

int16_t EncodeTextIntoSymbolFrame(const UIDRef& frame, std::string_view utf8Data, bool encode, bool storeParams,
                                  bool showAlerts, int16_t* stopFlag)
{
    return EncodeAndPlace2DSymbol(utf8Data, nullptr, frame, encode, storeParams, showAlerts, stopFlag);
}

// Writes ordinary text at 12 pt in the default font. It does not touch the frame's stored record
// or adornment; RemoveSymbol is the call for those.
int16_t PlacePlainTextInFrame(const UIDRef& frame, const PMString& text)
{
    if (text.CharCount() == 0 || !frame.IsValid()) return 1;
    const UIDRef story = GetFrameStory(frame);
    if (!story.IsValid()) return 1;
    const int16_t replaced = ReplaceWholeText(story, text);
    if (replaced != 0) return replaced;
    SetTextPointSize(story, 0, text.CharCount(), kPlainTextPointSize);
    ApplyPlainFont(story, 0, text.CharCount());
    return 0;
}

void RemoveSymbol(const UIDRef& frame)
{
    NamedSequence sequence("0x169b00kTNDRRemoveTindrelCmdSeqNameKey");
    UIDRef target = frame;
    // An invalid reference means the symbol frame that is currently selected, if there is one.
    if (!target.IsValid()) GetSelectedSymbolFrame(target);
    if (target.IsValid()) RemoveSymbolData(target);
}

// Reports on the installed font and on the copy in the document's "Document Fonts" folder. For
// both, -1 means nothing to judge, 0 as expected and -2 present but not as expected. Without an
// installed symbol font both stay -1.
void CheckSymbolFont(const UIDRef& document, int16_t* fontState, int16_t* documentFontState)
{
    if (fontState) *fontState = -1;
    if (documentFontState) *documentFontState = -1;
    const ComposerFace* face = nullptr;
    if (InstalledSymbolFamily(&face).empty()) return;
    if (documentFontState && document.IsValid()) {
        InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
        const IDFile file = doc ? doc->GetFile() : IDFile();
        if (!file.GetPath().empty()) {
            const IDFile copy = file.GetParent().Append("Document Fonts").Append("QVRTindrel-Regular.otf");
            // The copy is judged by its size alone: 10000 bytes or more give 0, and a smaller file
            // gives -2.
            if (copy.Exists()) *documentFontState = copy.GetSize() >= 10000 ? 0 : -2;
        }
    }
    if (fontState && face) *fontState = FontNotice(face->file) == TINDREL_FONT_NOTICE ? 0 : -2;
}
