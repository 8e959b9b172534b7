/*
 * Carries out single edits and lookups on a story's text, and turns bytes into a new story through
 * an import filter. Edits resolve the model to its story and hand the change to a host text
 * command. The import path shares state in the engine globals: the filter index kept for each
 * kind, and the session's import settings, which are saved and changed before an import and put
 * back after it. That save and restore must run in pairs.
 */
#include "main/document/TextEditPrimitives.h"

#include <algorithm>

#include "host/base/MemoryStream.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IGeometry.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/IAnchoredObjectSettings.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStyle.h"
#include "host/text/ImportProviders.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextImportSettings.h"
#include "host/text/TextUtils.h"
#include "main/document/DocumentQueries.h"
#include "main/foundation/EngineGlobals.h"

namespace {

// The attributes of the run that holds the position; runs are walked forward from *index as positions grow.
const AttributeList& RunAt(const std::vector<TextRun>& runs, int32_t position, size_t& index)
{
    while (index + 1 < runs.size() && position >= runs[index].start + runs[index].length) ++index;
    // A position beyond the last run gets the last run's attributes. The list must not be empty,
    // and since index is kept between calls, positions must not go backwards.
    return runs[index].attributes;
}


constexpr ErrorCode kNoCommand = 1;

UIDRef StoryOf(const ITextModel* model) { return model ? ::GetUIDRef(model) : UIDRef(); }

ErrorCode ApplyStyleToRange(ITextModel* model, int32_t start, int32_t length, const PMString* styleName,
                            ITextStyle::Kind kind)
{
    const UIDRef story = StoryOf(model);
    IDataBase* db = story.GetDataBase();
    if (!db) return kNoCommand;
    const UID root = TextUtils::FindStyle(db, kind, TextUtils::RootStyleName(kind));
    if (root == kInvalidUID) return kNoCommand;
    const auto apply = [&](UID style) {
        return kind == ITextStyle::Kind::kParagraph ? TextCmdUtils::ApplyParagraphStyle(story, start, length, style)
                                                    : TextCmdUtils::ApplyCharacterStyle(story, start, length, style);
    };
    // The root style goes on first in every case, and a null name stops there. When the named
    // style is not found, kNoCommand is returned and the range is left in the root style.
    const ErrorCode rooted = apply(root);
    if (!styleName) return rooted;
    const UID named = TextUtils::FindStyle(db, kind, *styleName);
    return named == kInvalidUID ? kNoCommand : apply(named);
}

PMString& StyleNameAt(PMString& name, ITextModel* model, int32_t position, ClassID styleAttribute)
{
    name.Clear();
    const UIDRef story = StoryOf(model);
    if (!story.GetDataBase()) return name;
    const AttributeList attributes = styleAttribute == kParaStyleAttr ? model->GetParagraphAttributes(position)
                                                                      : model->GetCharacterAttributes(position);
    const UID style = TextUtils::StyleOf(attributes, styleAttribute);
    InterfacePtr<ITextStyle> data(story.GetDataBase(), style, IID_ITEXTSTYLE);
    if (data) name = data->GetName();
    return name;
}

bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

}  // namespace

ErrorCode ApplyTextAttributesToRange(ITextModel* model, int32_t start, int32_t length, const AttributeList& attributes)
{
    const UIDRef story = StoryOf(model);
    if (!story.GetDataBase()) return kNoCommand;
    return TextCmdUtils::ApplyCharacterAttributes(story, start, length, attributes);
}

ErrorCode ApplyTextAttributesToRangeClipped(ITextModel* model, int32_t& start, int32_t length,
                                            const AttributeList& attributes)
{
    if (!model) return kSuccess;
    // The final paragraph return keeps its attributes.
    if (static_cast<int64_t>(start) + length == model->TotalLength()) --length;
    ApplyTextAttributesToRange(model, start, length, attributes);
    return kSuccess;
}

ErrorCode ClearTextAttributeOnRange(ITextModel* model, int32_t& start, int32_t length, const ClassID& attributeClass)
{
    const UIDRef story = StoryOf(model);
    if (!story.GetDataBase()) return kNoCommand;
    return TextCmdUtils::ClearCharacterAttributes(story, start, length, {attributeClass});
}

ErrorCode ApplyCharacterStyleToRange(ITextModel* model, int32_t start, int32_t length, const PMString* styleName)
{
    return ApplyStyleToRange(model, start, length, styleName, ITextStyle::Kind::kCharacter);
}

ErrorCode ApplyParagraphStyleToRange(ITextModel* model, int32_t start, int32_t length, const PMString* styleName)
{
    return ApplyStyleToRange(model, start, length, styleName, ITextStyle::Kind::kParagraph);
}

ErrorCode InsertTextAtPosition(ITextModel* model, int32_t& position, const PMString& text)
{
    const UIDRef story = StoryOf(model);
    if (!story.GetDataBase()) return kNoCommand;
    const ErrorCode result = TextCmdUtils::InsertText(story, position, text);
    // Moves the position behind the inserted text, so that inserts in a row follow one another: 4
    // becomes 7 after abc. On failure it stays where it was.
    if (result == kSuccess) position += text.CharCount();
    return result;
}

ErrorCode InsertWideTextAtPosition(ITextModel* model, int32_t& position, const WideString& text)
{
    return InsertTextAtPosition(model, position, text.GetPMString());
}

ErrorCode DeleteTextRange(ITextModel* model, int32_t& start, int32_t length, int16_t flag)
{
    (void)flag;
    const UIDRef story = StoryOf(model);
    if (!story.GetDataBase()) return kNoCommand;
    if (length != 1) return TextCmdUtils::DeleteText(story, start, length);
    const int32_t before = model->TotalLength();
    const ErrorCode result = TextCmdUtils::DeleteText(story, start, length);
    const int32_t after = model->TotalLength();
    if (after <= before - 1) return result;
    // The character stayed: delete it together with a space put before it. When the space cannot be put
    // there, nothing else is deleted: the neighbours of the character are not touched.
    int32_t at = start;
    // at is a copy because the insertion advances it; start has to keep pointing at the space.
    const ErrorCode spaced = InsertTextAtPosition(model, at, PMString(" "));
    if (spaced != kSuccess) return spaced;
    // If the story's length stayed at 50, after minus before is 0 and 2 characters go: the space
    // at start and the character it pushed to start + 1.
    return TextCmdUtils::DeleteText(story, start, 2 + after - before);
}

int32_t FindTextLineBounds(ITextModel* model, int32_t position, int32_t& lineStart, int32_t& lineLength,
                           int32_t& threadStart, int32_t& threadLength)
{
    // Set before anything can fail: on failure the line is -1 with length 0, while the thread
    // outputs are not written.
    lineStart = -1;
    lineLength = 0;
    TextUtils::TextThread thread;
    if (!model || !TextUtils::GetTextThread(StoryOf(model), position, thread)) return 1;
    const std::u16string text = model->GetAllText().GetUTF16();
    const auto at = [&](int32_t index) { return text[static_cast<size_t>(index)]; };
    const int32_t threadEnd = thread.start + thread.length;
    // Every element of this host's text is one position long.
    int32_t start = position;
    int32_t running = 1;
    // Going back, start falls as running rises, so start + running stays at position + 1. The line
    // begins at the thread's start or behind the nearest CR or LF; composed line breaks play no
    // part.
    while (start != thread.start && !IsLineEnd(at(start - 1))) {
        --start;
        ++running;
    }
    for (;;) {
        const int32_t end = std::max(start + running, 1);
        // A line includes its own CR or LF, but the walk stops before the thread's last character.
        // In a thread of ab CR cd CR starting at 0, position 1 gives start 0 and length 3,
        // position 4 gives start 3 and length 2.
        if (end + 1 >= threadEnd || IsLineEnd(at(end - 1))) break;
        ++running;
    }
    lineStart = start;
    // The two are equal when the position is the thread's last character; taking 1 off leaves that
    // character out, so position 5 in the same text also gives start 3 and length 2.
    lineLength = start + running == threadEnd ? running - 1 : running;
    threadStart = thread.start;
    threadLength = thread.length;
    return 0;
}

int32_t CountFrontDocumentTextLength(int32_t& total)
{
    total = 0;
    IDataBase* db = ::GetDataBase(GetFrontDocument());
    if (!db) return 0;
    for (const UID uid : TextUtils::GetStories(db)) {
        InterfacePtr<ITextModel> model(db, uid, IID_ITEXTMODEL);
        if (model) total += model->TotalLength();
    }
    return 0;
}

ErrorCode CopyStoryTextIntoRange(int32_t& copied, int32_t& start, int32_t length, const UIDRef& source,
                                 ITextModel* target, int16_t flag)
{
    (void)flag;
    InterfacePtr<ITextModel> from(source, IID_ITEXTMODEL);
    const UIDRef story = StoryOf(target);
    if (!from || !target || !story.GetDataBase()) return kNoCommand;
    // The source's final return is not copied, otherwise the target would gain a paragraph end.
    // copied is set before the command runs, so it gives the intended count and callers must go by
    // the result.
    const int32_t count = from->TotalLength() - 1;
    copied = count;
    const int32_t at = start;
    const ErrorCode result = TextCmdUtils::CopyText(story, at, length, source, 0, count);
    if (result != kSuccess || count == 0) return result;

    // Paragraph ends that came from the source keep the source paragraph's formatting; the character runs
    // are the copy's own.
    const int32_t total = target->TotalLength();
    const std::u16string text = target->GetAllText().GetUTF16();
    const std::vector<TextRun> targetParagraphs = target->GetParagraphRuns();
    const std::vector<TextRun> sourceParagraphs = from->GetParagraphRuns();
    std::vector<TextRun> paragraphs;
    size_t targetIndex = 0, sourceIndex = 0;
    int32_t paragraphStart = 0;
    for (int32_t i = 0; i < total; ++i) {
        if (text[static_cast<size_t>(i)] != kTextChar_CR) continue;
        // An end at i came from the source when it lies in the copied stretch: with at 10 and
        // count 5, a CR at 12 is looked up at 2 in the source. Other paragraphs take the
        // attributes the target has at their first character.
        const bool copiedEnd = i >= at && i < at + count;
        const AttributeList& attributes = copiedEnd ? RunAt(sourceParagraphs, i - at, sourceIndex)
                                                    : RunAt(targetParagraphs, paragraphStart, targetIndex);
        paragraphs.push_back({paragraphStart, i + 1 - paragraphStart, attributes});
        paragraphStart = i + 1;
    }
    // The command takes both kinds of runs, so the character runs are read back after the copy and
    // passed on as they are.
    return TextCmdUtils::SetRuns(story, target->GetCharacterRuns(), paragraphs);
}

ErrorCode AnchorItemAtTextPosition(const UIDRef& story, int32_t& position, const UIDRef& item)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    InterfacePtr<IGeometry> geometry(item, IID_IGEOMETRY);
    // Only the item's UID goes to the command, and a UID means something only within its own
    // database, so both must be in the same one.
    if (!model || !geometry || item.GetDataBase() != story.GetDataBase()) return kNoCommand;
    return TextCmdUtils::AnchorItem(story, position, item.GetUID());
}

int32_t CopyAnchoredObjectSettings(const UIDRef& newItem, const IAnchoredObjectSettings* replaced)
{
    // The new item must already be anchored in text, so this comes after AnchorItemAtTextPosition;
    // otherwise 1 is returned and nothing is copied.
    if (!replaced || !newItem.GetDataBase() || !TextUtils::FindAnchor(newItem.GetDataBase(), newItem.GetUID(), nullptr, nullptr))
        return 1;
    InterfacePtr<IAnchoredObjectSettings> settings(newItem, IID_IANCHOREDOBJECTSETTINGS);
    if (!settings) return 1;
    replaced->CopyTo(*settings);
    return 0;
}

PMString& GetCharacterStyleNameAt(PMString& name, ITextModel* model, int32_t& position, int32_t length)
{
    (void)length;
    return StyleNameAt(name, model, position, kCharStyleAttr);
}

PMString& GetParagraphStyleNameAt(PMString& name, ITextModel* model, int32_t& position, int32_t length)
{
    (void)length;
    return StyleNameAt(name, model, position, kParaStyleAttr);
}

// Each output may be null and is written only when the attribute has a value, so callers can
// preset their defaults.
void GetTextAttributesAt(ITextModel* model, int32_t position, PMString* fontFamily, PMString* fontStyle,
                         PMString* swatchName, double* pointSize, int32_t* alignment, PMString* fullFontName)
{
    if (!model) return;
    const AttributeList attributes = TextUtils::EffectiveAttributes(StoryOf(model), position);
    const auto value = [&](ClassID id) { return TextAttributes::Value(attributes, id); };
    const auto style = value(kTextAttrFontStyle);
    const auto family = value(kTextAttrFontFamily);
    if (fontStyle && style) *fontStyle = *style;
    if (family) {
        if (fontFamily) *fontFamily = *family;
        if (fullFontName) {
            // The full name is appended, so it must come in empty. Family Sans and style Bold give
            // Sans Bold; without a family nothing is added, even if there is a style.
            fullFontName->Append(*family);
            if (style && !style->IsEmpty()) {
                fullFontName->Append(PMString(" "));
                fullFontName->Append(*style);
            }
        }
    }
    bool ok = false;
    if (const auto size = value(kTextAttrPointSize); size && pointSize) {
        const double points = size->GetAsDouble(&ok);
        if (ok) *pointSize = points;
    }
    if (const auto code = value(kTextAttrAlignment); code && alignment) {
        const int32_t number = code->GetAsNumber(&ok);
        if (ok) *alignment = number;
    }
    if (const auto colour = value(kTextAttrColor); colour && swatchName) *swatchName = *colour;
}

int32_t FindImportProviderIndex(const PMString& name)
{
    int32_t fallback = -1;
    const PMString textFilter(ImportProviders::kTextFormat);
    for (int32_t i = 0, count = ImportProviders::Count(); i < count; ++i) {
        InterfacePtr<IImportProvider> provider(ImportProviders::QueryNth(i));
        if (!provider) continue;
        for (int32_t f = 0, formats = provider->CountFormats(); f < formats; ++f) {
            const PMString format = provider->GetFormatName(f);
            // An exact name ends the search at once; the plain text format is only remembered,
            // because a later provider may still have the name asked for.
            if (format == name) return i;
            if (fallback < 0 && format == textFilter) fallback = i;
        }
    }
    return fallback >= 0 ? fallback : 6;
}

namespace {

// The slot of globals.importFilterIndexes that keeps a kind's filter (kImportFilterFormatNames' order).
int32_t ImportFilterSlot(ImportFilterKind filterKind)
{
    switch (filterKind) {
        case ImportFilterKind::kRTF: return 0;
        case ImportFilterKind::kTaggedText: return 1;
        default: return 2;
    }
}

}  // namespace

void StoreImportFilterIndexes()
{
    EngineGlobals& globals = GetEngineGlobals();
    for (int32_t slot = 0; slot < kImportFilterCount; ++slot)
        globals.importFilterIndexes[slot] = FindImportProviderIndex(PMString(kImportFilterFormatNames[slot]));
}

// -2 is kept for a filter that refuses the bytes, which ReplaceTextRangeWithTaggedText answers
// with a second try as plain text; every other failure is -1. story is written only on success.
int32_t ImportBytesThroughFilter(IDataBase* db, const uint8_t* bytes, int32_t count, ImportFilterKind filterKind,
                                 UIDRef& story)
{
    if (!db || count < 0 || (count > 0 && !bytes)) return -1;
    // A kind whose index was never stored (the plug-in's start-up did not run) is looked up now.
    int32_t& index = GetEngineGlobals().importFilterIndexes[ImportFilterSlot(filterKind)];
    if (index < 0) index = FindImportProviderIndex(PMString(kImportFilterFormatNames[ImportFilterSlot(filterKind)]));
    InterfacePtr<IImportProvider> provider(ImportProviders::QueryNth(index));
    if (!provider) return -1;
    MemoryStreamRead stream(std::span<const uint8_t>(bytes, static_cast<size_t>(count)));
    if (provider->CanImportThisStream(&stream) == IImportProvider::kCannotImport) return -2;
    // The compatibility check may have read from the stream; without the rewind the import could
    // start in the middle.
    if (stream.Seek(0, IPMStream::SeekFrom::kStart) != 0) return -1;
    UIDRef made;
    // Saving comes right before the import and restoring before its result is looked at, so that
    // the settings are put back after a failed import as well.
    SaveImportTextSettings(db);
    db->BeginTransaction();
    const ErrorCode imported = provider->ImportThis(db, &stream, &made);
    db->EndTransaction();
    RestoreImportTextSettings();
    if (imported != kSuccess || !made.IsValid()) return -1;
    story = made;
    return 0;
}

namespace {

// These settings belong to the session's workspace, not to a document, so a change lasts beyond
// the import unless it is put back.
InterfacePtr<ITextImportSettings> QuerySessionImportSettings()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return InterfacePtr<ITextImportSettings>();
    InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
    return InterfacePtr<ITextImportSettings>(workspace, IID_ITEXTIMPORTSETTINGS);
}

}  // namespace

void SaveImportTextSettings(IDataBase* document)
{
    InterfacePtr<ITextImportSettings> settings(QuerySessionImportSettings());
    if (!settings) return;
    // There is room for one saved set only: a second save before the restore would record the
    // changed values as the originals.
    EngineGlobals& globals = GetEngineGlobals();
    globals.savedImportQuotes = settings->GetUseTypographersQuotes();
    globals.savedImportRemoveFormatting = settings->GetRemoveTextFormatting();
    globals.savedImportSettings = true;
    settings->SetUseTypographersQuotes(TextImportSettings::DocumentUsesTypographersQuotes(document));
    settings->SetRemoveTextFormatting(false);
}

void RestoreImportTextSettings()
{
    EngineGlobals& globals = GetEngineGlobals();
    // Without a preceding save there is nothing to put back; clearing the flag makes a second call
    // do nothing.
    if (!globals.savedImportSettings) return;
    globals.savedImportSettings = false;
    InterfacePtr<ITextImportSettings> settings(QuerySessionImportSettings());
    if (!settings) return;
    settings->SetUseTypographersQuotes(globals.savedImportQuotes);
    settings->SetRemoveTextFormatting(globals.savedImportRemoveFormatting);
}
