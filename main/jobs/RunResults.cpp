/*
 * Collects what a run has to report in RunResultListsState and hands it out again through the
 * request functions. Missing fonts, missing pictures and overset boxes go into their own lists and
 * also into errorList, which holds a kind and an index and so gives them one common order.
 * GetMergeError walks that order with a cursor kept in the state between calls. Texts leave either
 * in caller buffers of 256 bytes or as C strings allocated from the memory service, which the
 * caller then owns. An out pointer may be null, and its value is then left out.
 */
#include "main/jobs/RunResults.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/foundation/FileLayer.h"
#include "common/foundation/MemoryLayer.h"
#include "host/doc/IDocument.h"
#include "host/output/DocumentFonts.h"
#include "host/om/InterfacePtr.h"
#include "main/foundation/MergeRunContext.h"
#include "common/foundation/PStringUtils.h"
#include "main/document/PageItemCollections.h"
#include "main/foundation/MergeRunResult.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"

namespace {

// A string key, not display text; AddTextFrameCheckMessage translates it.
constexpr const char* kTextFrameCheckMessageKey = "0x1B9B00kORVSCheckRsrcsTextFrameMessageStringKey";

// T is deduced from both arguments, so the value must have exactly the type the pointer points to.
// That is why callers cast, for example from size() to int32_t.
template <typename T>
void Put(T* out, T value)
{
    if (out) *out = value;
}

// A null text gives an empty string. Marking it untranslatable keeps names that come from data
// from being looked up as string keys.
PMString FromPString(const uint8_t* text)
{
    PMString out;
    if (text) MakePMStringFromPString(out, text, false);
    out.SetTranslatable(false);
    return out;
}

ResultNameEntry NameEntry(const uint8_t* name, const PMString* secondText, int32_t kind, int32_t count)
{
    ResultNameEntry entry;
    entry.name = FromPString(name);
    if (secondText) entry.secondText = *secondText;
    entry.kind = kind;
    entry.count = count;
    return entry;
}

// A new C string of the memory service holding the bytes; null when it cannot be allocated.
char* NewCString(const std::string& bytes)
{
    // One byte more than the text, for the terminating zero that the copy below includes.
    Ptr block = MemNewPtr(static_cast<uint32_t>(bytes.size() + 1));
    if (block) std::memcpy(block, bytes.c_str(), bytes.size() + 1);
    return block;
}

// Copies the whole table whatever is in use, so the caller's array must have room for
// kReportedConditionCodes values; unused slots arrive as 0.
void CopyCodes(const RunResultListsState& lists, int32_t* codes)
{
    if (codes) std::copy_n(lists.conditionCodes, kReportedConditionCodes, codes);
}

int16_t RunResultCode() { return GetMergeResultCode(); }

}  // namespace

// The index is a position in the list belonging to the kind, so the item must be pushed there
// first.
int16_t AddErrorListEntry(RunResultListsState& lists, int32_t kind, int32_t index)
{
    lists.errorList.push_back({kind, index});
    return 1;
}

// Adds a font once per name. The comparison ignores case and looks at the name alone, so a repeat
// with another kind or count changes nothing. Both a new font and a repeat answer 1, and the
// caller cannot tell them apart.
int16_t AddMissingFont(RunResultListsState& lists, const uint8_t* name, const PMString* secondText, int32_t kind, int32_t count)
{
    std::vector<ResultNameEntry>& fonts = lists.missingFonts;
    // Zeroed, so that a null name compares as an empty Pascal string. The 256 bytes are the length
    // byte and up to 255 characters.
    uint8_t wanted[256] = {};
    if (name) CopyPString(wanted, name);
    // Searches from the newest entry, so a font reported several times in a row is found at once.
    for (auto entry = fonts.rbegin(); entry != fonts.rend(); ++entry) {
        uint8_t stored[256] = {};
        PMStringToPStringMax(entry->name, stored, 255);
        if (EqualPStringsNoCase(stored, wanted) == 0) return 1;
    }
    fonts.push_back(NameEntry(name, secondText, kind, count));
    // The new entry is the last one: with three fonts in the list its index is 2.
    return AddErrorListEntry(lists, kErrorKindMissingFont, static_cast<int32_t>(fonts.size() - 1));
}

namespace {

ResultItemEntry ItemEntry(const UIDRef& item, int32_t value, const uint8_t* text, int32_t length)
{
    ResultItemEntry entry;
    entry.item = item;
    UIDRef frame;
    // A result of 0 means a text frame reference was found, and it then replaces the item;
    // otherwise the item is stored as given.
    if (GetFrameTextRef(item, frame) == 0) entry.item = frame;
    entry.value = value;
    // The length is passed explicitly, so the text needs no terminating zero. A null text or a
    // length of 0 or less leaves the entry's text empty.
    if (text && length > 0) entry.text.SetPlatformString(std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(length)));
    entry.text.SetTranslatable(false);
    return entry;
}

}  // namespace

// Unlike fonts, pictures are not checked for repeats: the same item reported twice gives two
// entries in both lists.
int16_t AddMissingPicture(RunResultListsState& lists, const UIDRef& item, int32_t value, const uint8_t* text, int32_t length)
{
    std::vector<ResultItemEntry>& pictures = lists.missingPictures;
    pictures.push_back(ItemEntry(item, value, text, length));
    return AddErrorListEntry(lists, kErrorKindMissingPicture, static_cast<int32_t>(pictures.size() - 1));
}

int16_t AddOversetBox(RunResultListsState& lists, const UIDRef& item, int32_t value)
{
    std::vector<ResultItemEntry>& boxes = lists.oversetBoxes;
    boxes.push_back(ItemEntry(item, value, nullptr, 0));
    return AddErrorListEntry(lists, kErrorKindOversetBox, static_cast<int32_t>(boxes.size() - 1));
}

// Enters its own list only, not errorList, so GetMergeError does not report these problems. The
// same holds for linked file problems and text frame messages.
int16_t AddPlacedFontProblem(RunResultListsState& lists, const uint8_t* name, const PMString* secondText, int32_t kind,
                             int32_t count)
{
    lists.placedFontProblems.push_back(NameEntry(name, secondText, kind, count));
    return 1;
}

int16_t AddLinkedFileProblem(RunResultListsState& lists, const uint8_t* name, const PMString* secondText, int32_t kind,
                             int32_t count)
{
    lists.linkedFileProblems.push_back(NameEntry(name, secondText, kind, count));
    return 1;
}

int16_t AddTextFrameCheckMessage(RunResultListsState& lists, const uint8_t* frameName)
{
    ResultNameEntry entry;
    entry.name = PMString(kTextFrameCheckMessageKey);
    // Translated before the entry is stored, so readers get the finished message in name and the
    // frame's name in secondText.
    entry.name.Translate();
    entry.secondText = FromPString(frameName);
    lists.textFrameMessages.push_back(entry);
    return 1;
}

int16_t ClearMissingFontList(RunResultListsState& lists)
{
    lists.missingFonts.clear();
    return 1;
}

int16_t ClearMissingPictureList(RunResultListsState& lists)
{
    lists.missingPictures.clear();
    return 1;
}

int16_t ClearOversetBoxList(RunResultListsState& lists)
{
    lists.oversetBoxes.clear();
    return 1;
}

int16_t ClearPlacedFontProblemList(RunResultListsState& lists)
{
    lists.placedFontProblems.clear();
    return 1;
}

int16_t ClearLinkedFileProblemList(RunResultListsState& lists)
{
    lists.linkedFileProblems.clear();
    return 1;
}

// GetPricingMergeStatistics reports the size of this list, so clearing it also sets that count
// back to 0.
int16_t ClearTextFrameMessageList(RunResultListsState& lists)
{
    lists.textFrameMessages.clear();
    return 1;
}

// These two counters are separate from the oversetBoxes list: resetting them leaves the list
// alone, and clearing the list leaves them alone.
int16_t ResetOversetCounters(RunResultListsState& lists)
{
    lists.oversetFrames = 0;
    lists.variableOversetFrames = 0;
    return 1;
}

// A 0 marks a free slot, so filling with zeros empties the table.
void ClearReportedConditionCodes(RunResultListsState& lists) { std::fill_n(lists.conditionCodes, kReportedConditionCodes, 0); }

// Keeps each code once, filling slots from the front. With 5 in the first slot, adding 7 takes the
// second, and adding 5 again stops at the first. When the table is full, a new code is dropped and
// the answer is 1; note that 0 means success here, while the list functions above answer 1.
int16_t AddJobConditionCode(RunResultListsState& lists, int32_t code)
{
    for (int32_t& slot : lists.conditionCodes) {
        if (slot == 0 || slot == code) {
            slot = code;
            return 0;
        }
    }
    return 1;
}

// ---- Reading

int16_t GetOversetCounts(const RunResultListsState& lists, int32_t* oversetFrames, int32_t* variableOversetFrames)
{
    Put(oversetFrames, lists.oversetFrames);
    Put(variableOversetFrames, lists.variableOversetFrames);
    return 1;
}

int32_t GetLinkedFileProblemCount(const RunResultListsState& lists) { return static_cast<int32_t>(lists.linkedFileProblems.size()); }
int32_t GetTextFrameMessageCount(const RunResultListsState& lists) { return static_cast<int32_t>(lists.textFrameMessages.size()); }
int32_t GetPlacedFontProblemCount(const RunResultListsState& lists) { return static_cast<int32_t>(lists.placedFontProblems.size()); }

// Passes both the document's own fonts and those of placed files through AddMissingFont, so a name
// found in both is entered once. When the font list cannot be had, nothing is added and the answer
// is still 1.
int16_t AddDocumentFontsToList(RunResultListsState& lists, const UIDRef& document)
{
    DocumentFontList list;
    if (!GetDocumentFontList(document, list)) return 1;
    uint8_t name[256];
    // The lambda reuses one name buffer for all fonts; this works because AddMissingFont makes its
    // own string from it before returning.
    const auto add = [&name, &lists](const std::string& font) {
        PMString text(font.c_str(), PMString::kDontTranslateDuringCall);
        PMStringToPStringMax(text, name, 255);
        (void)AddMissingFont(lists, name, nullptr, 0, 1);
    };
    for (const DocumentFontListEntry& font : list.fonts) add(font.fontName);
    for (const PlacedFontEntry& font : list.placedFonts) add(font.name);
    return 1;
}

// Reads the linked file problems only. The index is zero-based; outside the list the answer is 0
// and no output is written.
int16_t GetResourceListEntry(const RunResultListsState& lists, int32_t index, uint8_t* name, uint8_t* secondText,
                             int32_t* kind, int32_t* count)
{
    const std::vector<ResultNameEntry>& list = lists.linkedFileProblems;
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return 0;
    const ResultNameEntry& entry = list[static_cast<size_t>(index)];
    if (name) PMStringToPStringMax(entry.name, name, 255);
    if (secondText) PMStringToPStringMax(entry.secondText, secondText, 255);
    Put(kind, entry.kind);
    Put(count, entry.count);
    return 1;
}

int16_t GetErrorListEntry(const RunResultListsState& lists, int32_t list, int32_t index, int32_t* value,
                          uint8_t* scriptTagName, UIDRef* item, char** text)
{
    // Any list value other than kOversetBoxList selects the missing pictures.
    const std::vector<ResultItemEntry>& entries =
        list == kOversetBoxList ? lists.oversetBoxes : lists.missingPictures;
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return 0;
    const ResultItemEntry& entry = entries[static_cast<size_t>(index)];
    // The only step that can fail for a valid index, so it comes before the other outputs are
    // written. The caller must release the string with MemDisposePtr.
    if (text) {
        *text = NewCString(entry.text.GetUTF8String());
        if (!*text) return 0;
    }
    Put(value, entry.value);
    if (scriptTagName) PMStringToPStringMax(entry.scriptTagName, scriptTagName, 255);
    Put(item, entry.item);
    return 1;
}

// ---- Requests

int16_t GetJobStatusCounts(const RunResultListsState& lists, int32_t* missingFonts, int32_t* oversetBoxes,
                           int32_t* missingPictures, int32_t* conditionCodes)
{
    Put(missingFonts, static_cast<int32_t>(lists.missingFonts.size()));
    Put(oversetBoxes, static_cast<int32_t>(lists.oversetBoxes.size()));
    Put(missingPictures, static_cast<int32_t>(lists.missingPictures.size()));
    CopyCodes(lists, conditionCodes);
    // The answer is the merge result code, not a sign of whether this call worked.
    return RunResultCode();
}

int16_t SendJobConditionCode(RunResultListsState& lists, const int32_t* code)
{
    return code ? AddJobConditionCode(lists, *code) : 0;
}

namespace {

// The parameter sixth fills the oversetBoxes output, and the two callers put different counts
// there: overset boxes for a merge, text frame messages for a pricing run.
void FillStatistics(const RunContext& ctx, int32_t sessionState, int32_t sixth, const RunStatisticsOuts& outs)
{
    const MergeRunState& run = ctx.run;
    Put(outs.sessionState, sessionState);
    Put(outs.percentDone, run.progressPercent);
    Put(outs.missingFonts, static_cast<int32_t>(ctx.results.missingFonts.size()));
    Put(outs.oversetBoxes, sixth);
    Put(outs.missingPictures, static_cast<int32_t>(ctx.results.missingPictures.size()));
    Put(outs.pageSetsOmitted, run.pageSetsOmitted);
    Put(outs.pageSetsPrinted, run.pageSetsPrinted);
    Put(outs.pagesOmittedByRule, run.pagesOmittedByRule);
    CopyCodes(ctx.results, outs.conditionCodes);
    const MergeRunContext& links = ctx.links;
    Put(outs.skippedLinks, links.skippedLinks);
    Put(outs.emptyDataLinks, links.emptyLinkData);
    Put(outs.lookupFailures, links.linkLookupFailures);
}

}  // namespace

int16_t GetMergeStatistics(const RunContext& ctx, const uint8_t* cancelRequest, const uint8_t* refreshFlag,
                           const RunStatisticsOuts& outs)
{
    // The context is const, but its run state can still be changed through it, and this call does
    // so.
    MergeRunState& run = ctx.run;
    // Combined with OR, so a request once made is not withdrawn by a later call passing 0.
    if (cancelRequest) run.cancelRequest |= *cancelRequest;
    // Assigned, unlike the cancel request, and kept: a later call without the flag refreshes again
    // if it was last set.
    if (refreshFlag) run.statisticsRefresh = *refreshFlag;
    // The refresh step may change the counters, so they are read after it.
    if (run.statisticsRefresh && run.refreshStep) run.refreshStep();
    FillStatistics(ctx, run.mergeSessionState, static_cast<int32_t>(ctx.results.oversetBoxes.size()), outs);
    return RunResultCode();
}

int16_t GetPricingMergeStatistics(const RunContext& ctx, const uint8_t* refreshFlag, const RunStatisticsOuts& outs)
{
    MergeRunState& run = ctx.run;
    if (refreshFlag) run.statisticsRefresh = *refreshFlag;
    // As in the merge version, this must run before the counters are read.
    if (run.statisticsRefresh && run.refreshStep) run.refreshStep();
    FillStatistics(ctx, run.pricingSessionState, GetTextFrameMessageCount(ctx.results), outs);
    return RunResultCode();
}

// Finds the index-th error of a kind, zero-based, with a filter of 0 accepting all kinds. The
// cursor remembers how far the last call got, so reading 0, 1, 2 in turn passes over errorList
// once. With kinds font, picture, font and a font filter, index 1 skips the picture and stops at
// the third entry, leaving cursorPosition 3 and cursorCount 2.
int16_t GetMergeError(RunResultListsState& lists, const int32_t* index, const int32_t* kindFilter, int32_t* kind,
                      int32_t* value, uint8_t* scriptTagName, UIDRef* item, char** text)
{
    // Defaults are set before the first return, so a failing call leaves kind 0, value -1 and null
    // text.
    Put(kind, int32_t{0});
    Put(value, int32_t{-1});
    if (scriptTagName) scriptTagName[0] = 0;
    Put(item, UIDRef());
    Put(text, static_cast<char*>(nullptr));
    if (!index || !kindFilter) return 1;
    // cursorCount is the number of matches already passed, so a lower index means starting over.
    // Asking for the same index twice rewinds too, as the count is then index + 1. A negative
    // index rewinds and runs to the end.
    if (*kindFilter != lists.cursorFilter || *index < lists.cursorCount) {
        lists.cursorFilter = *kindFilter;
        lists.cursorPosition = 0;
        lists.cursorCount = 0;
    }
    for (;;) {
        if (lists.cursorPosition < 0 || static_cast<size_t>(lists.cursorPosition) >= lists.errorList.size())
            return kErrorIndexPastEnd;
        const ErrorListEntry entry = lists.errorList[static_cast<size_t>(lists.cursorPosition)];
        ++lists.cursorPosition;
        if (*kindFilter != 0 && *kindFilter != entry.kind) continue;
        // Compared before counting, as the count so far is the zero-based index of this match.
        const bool wanted = lists.cursorCount == *index;
        ++lists.cursorCount;
        if (!wanted) continue;
        if (entry.kind == kErrorKindMissingFont) {
            // The index can lie past the end, because ClearMissingFontList empties the fonts
            // without touching errorList.
            if (entry.index < 0 || static_cast<size_t>(entry.index) >= lists.missingFonts.size()) return kErrorIndexPastEnd;
            if (text) {
                *text = NewCString(lists.missingFonts[static_cast<size_t>(entry.index)].name.GetUTF8String());
                if (!*text) return kResultsOutOfMemory;
            }
        } else {
            const int32_t list = entry.kind == kErrorKindOversetBox ? kOversetBoxList : kMissingPictureList;
            const std::vector<ResultItemEntry>& entries = list == kOversetBoxList ? lists.oversetBoxes : lists.missingPictures;
            if (entry.index < 0 || static_cast<size_t>(entry.index) >= entries.size()) return kErrorIndexPastEnd;
            char* itemText = nullptr;
            // The index has been checked above, so a 0 here can only mean that the text could not
            // be allocated. Overset boxes carry no text, so none is requested for them.
            if (!GetErrorListEntry(lists, list, entry.index, value, scriptTagName, item,
                                   entry.kind == kErrorKindMissingPicture ? &itemText : nullptr))
                return kResultsOutOfMemory;
            // For a picture the text is allocated even when the caller did not ask for it, so it
            // has to be released here or it would leak.
            if (text) *text = itemText;
            else if (itemText) MemDisposePtr(itemText);
        }
        Put(kind, entry.kind);
        return 0;
    }
}

// Texts 4 and 5 arrive as UTF-8 C strings and the others as Pascal strings; null ones are stored
// empty. The slot order must match GetDriverOutputEntry, which reads them back by position.
int16_t RegisterOutputFile(RunResultListsState& lists, const uint8_t* text1, const uint8_t* text2, const uint8_t* text3,
                           const char* text4, const char* text5, const uint8_t* text6)
{
    OutputFileEntry entry;
    entry.texts[0] = FromPString(text1);
    entry.texts[1] = FromPString(text2);
    entry.texts[2] = FromPString(text3);
    if (text4) UTF8CStringToPMString(text4, entry.texts[3]);
    if (text5) UTF8CStringToPMString(text5, entry.texts[4]);
    entry.texts[5] = FromPString(text6);
    lists.outputFiles.push_back(entry);
    return 0;
}

int16_t GetDriverOutputEntry(const RunResultListsState& lists, const int32_t* index, uint8_t* text1, uint8_t* text2,
                             uint8_t* text3, char** text4, char** text5, uint8_t* text6)
{
    // Set before any return, so the caller can test both pointers whatever the answer.
    Put(text4, static_cast<char*>(nullptr));
    Put(text5, static_cast<char*>(nullptr));
    if (!index) return 1;
    const std::vector<OutputFileEntry>& files = lists.outputFiles;
    if (*index < 0 || static_cast<size_t>(*index) >= files.size()) return kOutputEntryPastEnd;
    const OutputFileEntry& entry = files[static_cast<size_t>(*index)];
    uint8_t* shortTexts[] = {text1, text2, text3};
    for (int i = 0; i < 3; ++i)
        if (shortTexts[i]) PMStringToPStringMax(entry.texts[i], shortTexts[i], 255);
    if (text6) PMStringToPStringMax(entry.texts[5], text6, 255);
    char** longTexts[] = {text4, text5};
    for (int i = 0; i < 2; ++i) {
        if (!longTexts[i]) continue;
        *longTexts[i] = NewCString(entry.texts[3 + i].GetUTF8String());
        if (!*longTexts[i]) {
            // When the second string fails, the first is released and set to null, so a failed
            // call leaves the caller nothing to dispose of. The short texts have been written by
            // then.
            if (i == 1 && text4 && *text4) {
                MemDisposePtr(*text4);
                *text4 = nullptr;
            }
            return kResultsOutOfMemory;
        }
    }
    return 0;
}

void ClearOutputFiles(RunResultListsState& lists) { lists.outputFiles.clear(); }

namespace {

// The path of the document's file; empty when it has none.
std::string DocumentFilePath(const UIDRef& document)
{
    // The smart pointer releases the interface on leaving; a reference that yields no document
    // gives an empty path.
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    return doc ? doc->GetFile().GetPath() : std::string();
}

}  // namespace

// An open session document takes precedence over the saved one. Answers 0 with a POSIX path, 1
// with an empty path when there is no file path or it cannot be converted, and kNoSessionDocument,
// leaving path untouched, when neither document is known.
int16_t GetSessionDocumentPath(const RunContext& ctx, PMString* path)
{
    const MergeRunState& run = ctx.run;
    std::string native;
    if (run.sessionDocument.IsValid()) native = DocumentFilePath(run.sessionDocument);
    else if (run.savedDocument.IsValid() || !run.savedDocumentPath.empty()) native = run.savedDocumentPath;
    else return kNoSessionDocument;
    if (path) path->Clear();
    if (native.empty()) return 1;
    std::vector<char> buffer(native.size() + 16);
    if (NativePathToPosixPath(buffer.data(), buffer.size(), native.c_str(), 0) != 0) return 1;
    if (path) {
        UTF8CStringToPMString(buffer.data(), *path);
        path->SetTranslatable(false);
    }
    return 0;
}

// Gives the saved path as stored, without the POSIX conversion of GetSessionDocumentPath. Answers
// 0 even when nothing was saved, so callers must look at the path or at the reference's validity.
int16_t GetLastSavedDocument(const RunContext& ctx, PMString* path, UIDRef* document)
{
    const MergeRunState& run = ctx.run;
    if (path) {
        path->Clear();
        if (run.savedDocument.IsValid() || !run.savedDocumentPath.empty())
            UTF8StringToPMString(run.savedDocumentPath, *path);
        path->SetTranslatable(false);
    }
    Put(document, run.savedDocument);
    return 0;
}
