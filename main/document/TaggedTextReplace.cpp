/*
 * Puts text over a range of a story, either directly through the host's replace command or by
 * letting an import filter build a temporary story whose text is then copied over the range.
 * Marked-up text enters at ReplaceTextRangeWithTaggedText, which branches on the kind. XPress Tags
 * are converted first and then come back into the same function as Tagged Text by way of
 * ReplaceTextRangeWithTaggedBytes. Headerless Tagged Text takes its prologue from the formatting
 * at the range's start, so that formatting must still be in the story when the prologue is built.
 */
#include "main/document/TaggedTextReplace.h"

#include <charconv>
#include <algorithm>
#include <string>
#include <vector>

#include "host/base/MemoryStream.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/ICommandData.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStyle.h"
#include "host/text/ImportProviders.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextImportSettings.h"
#include "host/text/TextUtils.h"
#include "main/document/TextEditPrimitives.h"
#include "main/document/XPressTagsConverter.h"
#include "main/foundation/Alerts.h"

namespace {

// The alignment attribute's number is the index into this table: 0 gives Left, 3 gives
// JustifyFull. The order must therefore stay as it is, and the range check in
// AddTaggedTextPrologue has to follow a change of the table's size.
const char* const kAlignmentNames[] = {"Left", "Center", "Right", "JustifyFull", "JustifyLeft",
                                       "JustifyCenter", "JustifyRight", "Auto", "ToSpine", "AwayFromSpine"};

// Attribute classes that the prologue carries (font family, font style, point size, alignment, colour) and a
// further character class of the host that the kept local formatting leaves out.
constexpr ClassID kFurtherCharacterClass{6972};
// Whatever the prologue writes is taken out of the kept formatting; a class left in would be
// applied again over the imported text and override what its tags set.
const ClassID kPrologueCharacterClasses[] = {kFurtherCharacterClass, kTextAttrAlignment, kTextAttrFontFamily,
                                             kTextAttrFontStyle, kTextAttrPointSize, kTextAttrColor};
const ClassID kPrologueParagraphClasses[] = {kTextAttrAlignment, kTextAttrFontFamily, kTextAttrFontStyle,
                                             kTextAttrPointSize, kTextAttrColor};

UIDRef StoryOf(const ITextModel* model) { return model ? GetUIDRef(model) : UIDRef(); }

// The bytes of the text in the encoding handed to a filter.
std::string BytesOf(const PMString& text, int32_t encoding)
{
    if (encoding == kMarkupEncodingUTF8) return text.GetUTF8String();
    if (encoding == kMarkupEncodingPlatform) return text.GetPlatformString();
    std::string bytes;
    bytes.reserve(text.GetUTF16().size() * 2);
    for (const char16_t unit : text.GetUTF16()) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// The name of the style in effect at the position ("" for none); root tells whether it is the kind's root.
PMString StyleNameAt(const ITextModel* model, int32_t position, ITextStyle::Kind kind, bool& root)
{
    // A position whose style cannot be loaded counts as root with an empty name, so the prologue
    // then names the root style.
    root = true;
    const bool paragraph = kind == ITextStyle::Kind::kParagraph;
    const AttributeList attributes = paragraph ? model->GetParagraphAttributes(position) : model->GetCharacterAttributes(position);
    const UID uid = TextUtils::StyleOf(attributes, paragraph ? kParaStyleAttr : kCharStyleAttr);
    InterfacePtr<ITextStyle> style(StoryOf(model).GetDataBase(), uid, IID_ITEXTSTYLE);
    if (!style) return PMString();
    root = style->GetBasedOn() == kInvalidUID;
    return style->GetName();
}

// A real number as the shortest text that reads back as it.
std::string RealText(double value)
{
    // The shortest form of a double needs at most 24 characters, so 32 are enough, and the decimal
    // sign is a point whatever the locale: 12.0 gives 12 and 10.5 gives 10.5.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

bool Contains(const std::u16string& text, std::u16string_view what) { return text.find(what) != std::u16string::npos; }

std::u16string U16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Copies the imported story over the range and takes the imported story out of the document again.
ErrorCode PlaceImportedStory(const UIDRef& imported, uint32_t start, int32_t length, const UIDRef& target,
                             uint32_t& insertedLength)
{
    InterfacePtr<ITextModel> model(target, IID_ITEXTMODEL);
    int32_t copied = 0;
    int32_t at = static_cast<int32_t>(start);
    ErrorCode result = CopyStoryTextIntoRange(copied, at, length, imported, model, 0);
    insertedLength = static_cast<uint32_t>(std::max(copied, 0));
    // The imported story is only a carrier and is deleted even when the copy failed, or it would
    // stay behind in the document. The copy's error takes precedence over the deletion's.
    const ErrorCode deleted = TextCmdUtils::DeleteStory(imported);
    return result != kSuccess ? result : deleted;
}

}  // namespace

ErrorCode ReplaceTextRange(ITextModel* model, uint32_t& start, int32_t length, const PMString& text,
                           int16_t suspendTextSetting)
{
    const UIDRef story = StoryOf(model);
    if (!story.IsValid()) return kFailure;
    IDataBase* db = story.GetDataBase();
    const UIDRef document(db, db->GetRootUID());
    // The text goes in as it stands: the document's typographer's quotes are off during the replacement and on
    // again after it, whatever its outcome.
    const bool suspend = suspendTextSetting != 0 && TextImportSettings::DocumentUsesTypographersQuotes(db);
    // suspend is true only when the quotes were on, so setting 1 afterwards restores the earlier
    // state and does not turn on a setting the document had off.
    if (suspend) SetDocumentTextSetting(document, 0);
    // The final paragraph return is kept out of the range: in a story of 20 characters, start 15
    // and length 5 become length 4, and position 19 stays.
    if (static_cast<int64_t>(start) + length == model->TotalLength()) --length;
    const ErrorCode result = TextCmdUtils::ReplaceText(story, static_cast<int32_t>(start), length, text);
    if (suspend) SetDocumentTextSetting(document, 1);
    return result;
}

ErrorCode SetDocumentTextSetting(const UIDRef& document, uint16_t value)
{
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    if (!doc) return kFailure;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetTextPreferencesCmdBoss));
    InterfacePtr<IBoolData> data(command, IID_IBOOLDATA);
    if (!command || !data) return kFailure;
    data->Set(value != 0);
    command->SetItemList(UIDList(UIDRef(document.GetDataBase(), doc->GetDocWorkspace())));
    return CmdUtils::ProcessCommand(command);
}

void AddTaggedTextPrologue(PMString& text, ITextModel* model, uint32_t& start, int32_t length, int32_t* added)
{
    text.SetTranslatable(false);
    std::u16string value = text.GetUTF16();
    // The added lines use the line end the text already has. CR LF is looked for first, because a
    // search for LF alone would also match inside it; text without a line end gets CR LF.
    const std::u16string lineEnd = Contains(value, u"\r\n") ? u"\r\n" : Contains(value, u"\n") ? u"\n"
                                   : Contains(value, u"\r")  ? u"\r" : u"\r\n";
    if (added) *added = 0;
    if (Contains(value, u"<ASCII-MAC>") || Contains(value, u"<ASCII-WIN>")) {
        // Both headers are 11 characters long, so a complete header line has its line end at index
        // 11. When the header is followed directly by abc, one line end goes in between and a
        // second one after abc.
        if (value.find(lineEnd) != 11) value.insert(std::min<size_t>(11, value.size()), lineEnd);
        value += lineEnd;
        text.SetUTF16(value);
        if (added) *added = 1;
        return;
    }
    // Other headers are left alone with added still 0, so the caller removes no character from the
    // end of such text.
    if (value.starts_with(u"<ASCII") || value.starts_with(u"<ANSI") || value.starts_with(u"<UNICODE")) return;

    // The prologue starts with two lines, the header and one with the version and the colour
    // table; the style and formatting tags then stand directly before the text, on its first line.
    std::u16string prologue = U16("<ASCII-WIN>") + lineEnd +
                              U16("<vsn:5><fset:InDesign-Roman><ctable:=<Black:COLOR:CMYK:Process:0,0,0,1>>") + lineEnd;
    const UIDRef story = StoryOf(model);
    const auto at = static_cast<int32_t>(start);
    (void)length;
    if (story.IsValid()) {
        bool root = true;
        // Text that names a paragraph style itself gets no pstyle tag. The character style tag is
        // written either way, and an empty one stands for the root style.
        if (!Contains(value, u"<ParaStyle:") && !Contains(value, u"<pstyle:")) {
            const PMString name = StyleNameAt(model, at, ITextStyle::Kind::kParagraph, root);
            prologue += U16("<pstyle:") + (root ? U16("NormalParagraphStyle") : name.GetUTF16()) + u">";
        }
        const PMString characterStyle = StyleNameAt(model, at, ITextStyle::Kind::kCharacter, root);
        prologue += U16("<cstyle:") + (root ? std::u16string() : characterStyle.GetUTF16()) + u">";
        const AttributeList attributes = TextUtils::EffectiveAttributes(story, at);
        if (const auto family = TextAttributes::Value(attributes, kTextAttrFontFamily); family && !family->IsEmpty())
            prologue += U16("<cf:") + family->GetUTF16() + u">";
        if (const auto style = TextAttributes::Value(attributes, kTextAttrFontStyle); style && !style->IsEmpty())
            prologue += U16("<ct:") + style->GetUTF16() + u">";
        if (const auto colour = TextAttributes::Value(attributes, kTextAttrColor); colour && !colour->IsEmpty()) {
            prologue += U16("<cc:");
            for (const char16_t c : colour->GetUTF16()) {
                // An equals sign in a colour name is escaped with a backslash, since the tag
                // syntax uses that sign itself, as in the colour table above: C=0 becomes C\=0.
                if (c == u'=') prologue += u'\\';
                prologue += c;
            }
            prologue += u">";
        }
        if (const auto size = TextAttributes::Value(attributes, kTextAttrPointSize)) {
            bool ok = false;
            const double points = size->GetAsDouble(&ok);
            if (ok && points > 1e-8) prologue += U16("<cs:") + U16(RealText(points)) + u">";
        }
        prologue += U16("<pta:");
        if (const auto alignment = TextAttributes::Value(attributes, kTextAttrAlignment)) {
            bool ok = false;
            const int32_t code = alignment->GetAsNumber(&ok);
            // A number outside 0 to 9 has no name and leaves the tag empty, which differs from a
            // missing alignment, where Left is written.
            if (ok && code >= 0 && code <= 9) prologue += U16(kAlignmentNames[code]);
        } else {
            prologue += U16(kAlignmentNames[0]);  // no alignment given: the text is aligned left
        }
        prologue += u">";
    }
    text.SetUTF16(prologue + value + lineEnd);
    if (added) *added = 1;
}

ErrorCode ImportTextWithDetectedFilter(ITextModel* model, uint32_t& start, int32_t length, const PMString& text,
                                       int16_t& imported, uint32_t& insertedLength, MarkupKind& reportedKind,
                                       int32_t encoding)
{
    const UIDRef story = StoryOf(model);
    const std::string bytes = BytesOf(text, encoding);
    if (bytes.empty() || !story.IsValid()) return kFailure;
    MemoryStreamRead stream(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    const int32_t chosen = ImportProviders::ChooseFor(&stream);
    if (chosen < 0) return kFailure;
    // A provider is identified by its index: the chosen one is compared with the index found under
    // each format name. The kind is written before the import runs, so it can be set even when the
    // function fails.
    if (chosen == ImportProviders::FindByFormatName(PMString(ImportProviders::kRTFFormat)))
        reportedKind = MarkupKind::kRTF;
    else if (chosen == ImportProviders::FindByFormatName(PMString(ImportProviders::kTaggedTextFormat)))
        reportedKind = MarkupKind::kTaggedText;
    else
        reportedKind = MarkupKind::kOtherFilter;

    InterfacePtr<IImportProvider> provider(ImportProviders::QueryNth(chosen));
    UIDRef made;
    if (!provider || provider->ImportThis(story.GetDataBase(), &stream, &made) != kSuccess || !made.IsValid()) return kFailure;
    if (PlaceImportedStory(made, start, length, story, insertedLength) != kSuccess) return kFailure;
    imported = 1;
    return kSuccess;
}

ErrorCode ReplaceTextRangeWithTaggedText(const TaggedTextReplacement& replacement, uint32_t& start,
                                         TaggedTextReplaceResult& outcome)
{
    ITextModel* model = replacement.model;
    const int32_t length = replacement.length;
    PMString text = replacement.text;
    const MarkupKind kind = replacement.kind;
    const int32_t encoding = replacement.encoding;
    int16_t& imported = outcome.imported;
    uint32_t& insertedLength = outcome.insertedLength;
    MarkupKind& reportedKind = outcome.reportedKind;

    imported = 0;
    reportedKind = kind;
    const UIDRef story = StoryOf(model);
    if (kind == MarkupKind::kAnyFilter)
        return ImportTextWithDetectedFilter(model, start, length, text, imported, insertedLength, reportedKind, encoding);
    if (!story.IsValid()) return kFailure;

    if (kind == MarkupKind::kXPressTags) {
        const std::string input = text.GetPlatformString();
        std::vector<uint8_t> output(kXPressTagsReplaceBufferSize);
        int32_t written = 0;
        // Text that does not convert within the buffer is refused whole; the story is not touched.
        if (ConvertXPressTagsToTaggedText(reinterpret_cast<const uint8_t*>(input.data()), static_cast<int32_t>(input.size()),
                                          output.data(), kXPressTagsReplaceBufferSize, written, true) != kXPressTagsConverted)
            return kFailure;
        // The local formatting at the range's start, without what the prologue carries and without the styles.
        AttributeList characters = model->GetCharacterAttributes(static_cast<int32_t>(start));
        // Both lists must be read before the replacement, which removes the characters they come
        // from.
        AttributeList paragraphs = model->GetParagraphAttributes(static_cast<int32_t>(start));
        for (const ClassID id : kPrologueCharacterClasses) TextAttributes::Remove(characters, id);
        for (const ClassID id : kPrologueParagraphClasses) TextAttributes::Remove(paragraphs, id);
        TextAttributes::Remove(characters, kCharStyleAttr);
        TextAttributes::Remove(paragraphs, kParaStyleAttr);
        // This calls back into ReplaceTextRangeWithTaggedText with the Tagged Text kind, so the
        // prologue, the preview and the plain text fallback apply here too.
        ErrorCode result = ReplaceTextRangeWithTaggedBytes(model, output.data(), written, start, length, insertedLength,
                                                           false, kMarkupEncodingPlatform);
        // start is passed by value to the call above, so it still marks the first inserted
        // character; with start 10 and 6 characters inserted, the formatting goes on positions 10
        // to 15.
        const auto at = static_cast<int32_t>(start);
        const auto inserted = static_cast<int32_t>(insertedLength);
        if (result == kSuccess && !characters.empty() && inserted > 0)
            result = TextCmdUtils::ApplyCharacterAttributes(story, at, inserted, characters);
        if (result == kSuccess && !paragraphs.empty() && inserted > 0)
            result = TextCmdUtils::ApplyParagraphAttributes(story, at, inserted, paragraphs);
        if (result == kSuccess) imported = 1;
        return result;
    }

    int32_t added = 0;
    if (kind == MarkupKind::kTaggedText) {
        AddTaggedTextPrologue(text, model, start, length, &added);
        if (GetTaggedTextReplaceState().preview) GetTaggedTextReplaceState().preview(text);
    }
    const std::string bytes = BytesOf(text, encoding);
    if (bytes.empty()) return kFailure;
    IDataBase* db = story.GetDataBase();
    UIDRef made;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto size = static_cast<int32_t>(bytes.size());
    int32_t filtered = ImportBytesThroughFilter(db, data, size, ImportFilterKind::kTaggedText, made);
    // -2 means that the filter refuses these bytes, and only that is tried again as plain text.
    // -1, for a missing provider or a failed import, ends below with the story's text untouched.
    if (filtered == -2) {
        ShowErrorAlertByKey(kTaggedTextFilterCannotImportKey);
        filtered = ImportBytesThroughFilter(db, data, size, ImportFilterKind::kText, made);
    }
    if (filtered != 0) return kFailure;
    ErrorCode result = PlaceImportedStory(made, start, length, story, insertedLength);
    // With start 10 and 6 characters inserted, the appended line end is at 15; it is deleted and
    // insertedLength becomes 5. The test for 0 keeps the position from falling before start.
    if (result == kSuccess && insertedLength != 0 && added) {
        // The line end the prologue appended leaves no paragraph of its own behind.
        result = TextCmdUtils::DeleteText(story, static_cast<int32_t>(start + insertedLength - 1), 1);
        if (result == kSuccess) --insertedLength;
    }
    imported = 1;
    return result;
}

ErrorCode ReplaceTextRangeWithTaggedBytes(ITextModel* model, const uint8_t* bytes, int32_t count, uint32_t start,
                                          int32_t length, uint32_t& insertedLength, bool resetStyles,
                                          int32_t encoding)
{
    const UIDRef story = StoryOf(model);
    if (!model || !story.IsValid()) return kFailure;
    if (resetStyles) {
        IDataBase* db = story.GetDataBase();
        const UID paragraphRoot = TextUtils::FindStyle(db, ITextStyle::Kind::kParagraph, TextUtils::RootStyleName(ITextStyle::Kind::kParagraph));
        const UID characterRoot = TextUtils::FindStyle(db, ITextStyle::Kind::kCharacter, TextUtils::RootStyleName(ITextStyle::Kind::kCharacter));
        const int32_t text = model->TotalLength() - 1;  // the final return keeps its formatting
        ErrorCode result = kSuccess;
        if (paragraphRoot != kInvalidUID) result = TextCmdUtils::ApplyParagraphStyle(story, 0, text, paragraphRoot);
        if (result == kSuccess && characterRoot != kInvalidUID && text > 0)
            result = TextCmdUtils::ApplyCharacterStyle(story, 0, text, characterRoot);
        if (result != kSuccess) return result;
    }
    // Must come before the deletion below: a story of 20 characters gives length 19, of which
    // positions 1 to 18 are then deleted and position 0 stays to be replaced.
    if (start == 0 && length == 0) length = model->TotalLength() - 1;
    if (length > 1) {
        const ErrorCode result = TextCmdUtils::DeleteText(story, static_cast<int32_t>(start) + 1, length - 1);
        if (result != kSuccess) return result;
        // One character of the old range is left, and the import replaces it after the prologue
        // has read its formatting.
        length = 1;
    }
    PMString text;
    text.SetPlatformString(std::string_view(reinterpret_cast<const char*>(bytes), count > 0 && bytes ? static_cast<size_t>(count) : 0));
    text.SetTranslatable(false);
    TaggedTextReplaceResult replaced;
    // The caller's value is carried in so that a failure before the copy hands it back unchanged.
    replaced.insertedLength = insertedLength;
    const ErrorCode result =
        ReplaceTextRangeWithTaggedText({model, length, text, MarkupKind::kTaggedText, encoding}, start, replaced);
    insertedLength = replaced.insertedLength;
    return result;
}
