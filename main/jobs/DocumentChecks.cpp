/*
 * Walks a whole document with visitors that note problems, relink missing placed files or count
 * overset stories, and also collects font files through a temporary font box page and words the
 * question asked before an output. The walker calls a visitor's hooks item by item: link data sets
 * a flag, and the end hook acts only on items or stories without a link. In the resource check the
 * frame visitor and the text visitor share one linked word, so they have to be walked together.
 * Findings go into the run's result lists, while the walk's own status mostly tells whether it
 * could go on.
 */
#include "main/jobs/DocumentChecks.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "common/foundation/ModuleRequestBus.h"
#include "common/foundation/PStringUtils.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/output/DocumentFonts.h"
#include "host/output/place/IPlacedContent.h"
#include "host/output/place/PictureCache.h"
#include "host/text/ITextModel.h"
#include "common/pageitems/PageItemQueries.h"
#include "main/document/DocumentWalk.h"
#include "main/document/LinkedFileResolution.h"
#include "main/document/PageInfo.h"
#include "main/document/PlacedContentLinks.h"
#include "main/document/StoryText.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/jobs/CollectionHostPrefs.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProgressDialog.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/RunResults.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/GroupedPictureStrip.h"

namespace {

// The message shown while the output files are collected.
constexpr int32_t kCollectingOutputFilesMessage = 217;

// The percent that closes the progress dialog.
constexpr int16_t kCloseProgress = static_cast<int16_t>(0x8000);

// Kind and count of a font that a placed EPS file names and this machine lacks.
constexpr int32_t kPlacedFontKind = 2;

// An item without the graphic frame interface answers false, so callers can pass whatever item the
// walk hands them.
bool IsGraphicFrameItem(const UIDRef& item)
{
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    return frame && frame->IsGraphicFrame();
}

// The page name of the item (length-prefixed, 256 bytes), empty for an item on no page.
void PageNameOfItem(const UIDRef& item, uint8_t (&pageName)[256])
{
    pageName[0] = 0;
    UIDRef on = item;
    PageInfoOut out;
    out.pageName = pageName;
    GetPageInfoOfItem(on, out);
}

// A UTF-8 length-prefixed text as a length-prefixed text of the platform's encoding.
void UTF8ToPlatformPString(const uint8_t* utf8, uint8_t (&platform)[256])
{
    PMString text;
    UTF8PStringToPMString(text, utf8);
    PMStringToPStringMax(text, platform, 255);
}

PMString PlatformPStringToPMString(const uint8_t* pstring)
{
    PMString text;
    MakePMStringFromPString(text, pstring, false);
    // Marks the text as final, so that a page name or message is not taken for a string key and
    // looked up for translation.
    text.SetTranslatable(false);
    return text;
}

// The counting walk: the number of items of the document. False when it fails.
bool CountDocumentItems(const UIDRef& document, int32_t& items)
{
    items = 0;
    int32_t characters = 0;
    int16_t cancel = 0;
    return WalkDocumentItems(document, nullptr, nullptr, WalkOptions{}, &items, &characters, &cancel) == 0;
}

}  // namespace

int16_t DocumentPassProgressPreference(const RunContext& ctx)
{
    // Passes that show progress count the items first and show the bar over that count.
    return ctx.storedPrefs.showMergeProgress != 0 ? 1 : 0;
}

// ---- The resource check of frames

ORVSCheckRsrcsFrameCallback::ORVSCheckRsrcsFrameCallback(RunResultListsState& lists, int16_t showProgress,
                                                         int32_t progressTotal, const char* messageKey, int16_t* linked)
    : fLists(lists), fLinkedOut(linked)
{
    // The link is decoded without its aux keys: the check needs only whether there is one.
    fProgress.Open(showProgress, progressTotal, messageKey);
}

ORVSCheckRsrcsFrameCallback::~ORVSCheckRsrcsFrameCallback()
{
    fProgress.Close();
}

// Clears both link words, the shared one and this visitor's own, so that a link on one item can't
// hide problems on the next. The shared word is cleared here only; without this, the first linked
// item would make the text check skip the stories that follow.
int16_t ORVSCheckRsrcsFrameCallback::BeginItem()
{
    // The shared word tells the text check whether the item being visited carries a link.
    if (fLinkedOut) *fLinkedOut = 0;
    fItemLinked = 0;
    return 1;
}

int16_t ORVSCheckRsrcsFrameCallback::AcceptData(const char* data) { return AcceptLinkInfoData(data, &fInfo, fStatus); }

// Nothing is merged or changed for a link. Its presence alone matters, and EndItem reads it.
int32_t ORVSCheckRsrcsFrameCallback::ProcessItemLink()
{
    fItemLinked = 1;
    return 0;
}

// Does the real checking once the item's links are known. With a link the placed file is left
// unchecked and the answer is 0. Without one, a graphic frame's file status is read, a changed or
// missing file is listed, and the fonts of a placed EPS are looked up. A status that can't be read
// is returned before anything is listed.
int32_t ORVSCheckRsrcsFrameCallback::EndItem()
{
    // Passes the item's link on to the text visitor, whose EndStory skips its story when this word
    // is not 0. The OR keeps a link that the text visitor has already noted there.
    if (fLinkedOut) *fLinkedOut |= fItemLinked;
    int32_t result = 0;
    if (!fItemLinked && IsGraphicFrameItem(fCurrentItem)) {
        int32_t status = kLinkStatusNormal;
        uint8_t path[256] = {0};
        result = GetPlacedGraphicLinkStatus(fCurrentItem, &status, path);
        if (result == 0) {
            if (status == kLinkStatusOutOfDate || status == kLinkStatusMissing) {
                uint8_t pageName[256];
                PageNameOfItem(fCurrentItem, pageName);
                uint8_t name[256];
                // The path arrives as UTF-8, but the list takes the platform's encoding, so it is
                // converted first; at most 255 bytes fit behind the length byte.
                UTF8ToPlatformPString(path, name);
                const PMString page = PlatformPStringToPMString(pageName);
                AddLinkedFileProblem(fLists, name, &page, 0, status);
            }
            // Runs for a changed file as well, so one frame can add both a linked-file problem and
            // font problems.
            result = CheckPlacedEPSFonts();
        }
    }
    fItemLinked = 0;
    return result;
}

// Looks at the frame's first child only, as the placed content sits below the frame in the
// hierarchy. An empty frame, or content that is not EPS, answers 0. Besides a missing hierarchy,
// an EPS for which the picture cache gives no PDF answers 1, and EndItem hands that on as the
// item's result.
int32_t ORVSCheckRsrcsFrameCallback::CheckPlacedEPSFonts()
{
    InterfacePtr<IHierarchy> hierarchy(fCurrentItem, IID_IHIERARCHY);
    if (!hierarchy) return 1;
    if (hierarchy->GetChildCount() < 1) return 0;
    InterfacePtr<IPlacedContent> placed(UIDRef(fCurrentItem.GetDataBase(), hierarchy->GetChildUID(0)), IID_IPLACEDCONTENT);
    if (!placed || placed->GetRecord().kind != PlacedKind::kEPS) return 0;
    const PlacedContentRecord& record = placed->GetRecord();
    // A file that is not there names no fonts; it is listed among the linked-file problems already.
    std::error_code error;
    // The overload with an error code reports a bad path through its result instead of throwing
    // out of the walk.
    if (!std::filesystem::is_regular_file(record.path, error)) return 0;
    std::string reason;
    const auto eps = PictureCache::GetPDF(record.path, record.kind, reason);
    if (!eps) return 1;
    // Reads the fonts of page index 0 of the converted file. Each name the font manager can't find
    // is added with a count of 1, without a page name.
    for (const PictureImport::PDFFile::PageFont& font : eps->GetPageFonts(0)) {
        HostFontManager::Font installed;
        if (HostFontManager::FindFont(font.name, installed)) continue;
        uint8_t name[256];
        CStringToPStringViaPMString(font.name.c_str(), name);
        AddPlacedFontProblem(fLists, name, nullptr, kPlacedFontKind, 1);
    }
    return 0;
}

// ---- The linked-file update

ORVSUpdtLnkdFilesFrameCallback::ORVSUpdtLnkdFilesFrameCallback(int16_t showProgress, int32_t progressTotal,
                                                               const char* messageKey, int32_t option)
    : fOption(option)
{
    // The link is decoded without its aux keys: the check needs only whether there is one.
    fProgress.Open(showProgress, progressTotal, messageKey);
}

ORVSUpdtLnkdFilesFrameCallback::~ORVSUpdtLnkdFilesFrameCallback()
{
    fProgress.Close();
}

int16_t ORVSUpdtLnkdFilesFrameCallback::AcceptData(const char* data)
{
    return AcceptLinkInfoData(data, &fInfo, fStatus);
}

// Only notes the link; EndItem then leaves the item alone.
int32_t ORVSUpdtLnkdFilesFrameCallback::ProcessItemLink()
{
    fItemLinked = 1;
    return 0;
}

// Relinks in three steps: ask for the placed file's status, look for a file of the same name, and
// hand the found path to the relink. Only a missing file gets that far; a file that merely changed
// answers 0 here. A file that isn't found also answers 0, so the walk goes on, whereas a failed
// status read or relink becomes the item's result.
int32_t ORVSUpdtLnkdFilesFrameCallback::EndItem()
{
    const bool linked = fItemLinked != 0;
    // Cleared before the first return because this visitor's BeginItem resets nothing. Left set,
    // it would make every following item count as linked.
    fItemLinked = 0;
    if (linked || !IsGraphicFrameItem(fCurrentItem)) return 0;
    int32_t status = kLinkStatusNormal;
    uint8_t path[256] = {0};
    const int16_t read = GetPlacedGraphicLinkStatus(fCurrentItem, &status, path);
    if (read != 0) return read;
    if (status != kLinkStatusMissing) return 0;
    // The file is looked for again by its name where the document's files are found, never elsewhere.
    const std::string lastPath(reinterpret_cast<const char*>(path + 1), path[0]);
    // Keeps only the last part of the stored path: "/jobs/old/logo.eps" is searched for as
    // "logo.eps". A path without a file name leaves an empty name, and the item is skipped.
    const std::string name = std::filesystem::path(lastPath).filename().string();
    if (name.empty()) return 0;
    IDataBase* db = fCurrentItem.GetDataBase();
    LinkedFileSearch search;
    // The search is built from the document's root, found through the item's database, because
    // this visitor holds no document reference of its own. Without a database it gets an empty
    // reference.
    GetLinkedFileSearch(nullptr, db ? UIDRef(db, db->GetRootUID()) : UIDRef(), search);
    search.globalFolders.clear();
    LinkedFileAnswer answer;
    ResolveLinkedFile(name, search, LinkedFileOptions{}, answer, 0);
    if (!answer.found) return 0;
    uint8_t found[256];
    // The relink takes a length-prefixed path, whose one length byte holds 255 at most. A path of
    // 300 bytes would be stored with length 44, so such an item keeps its old link.
    if (answer.path.size() > 255) return 0;
    found[0] = static_cast<uint8_t>(answer.path.size());
    answer.path.copy(reinterpret_cast<char*>(found + 1), answer.path.size());
    const int32_t result = RelinkPlacedItem(fCurrentItem, found);
    // Counts only relinks that answered 0; RelinkedCount gives the sum.
    if (result == 0) ++fRelinked;
    return result;
}

// ---- The resource check of text

ORVSCheckRsrcsTextCallback::ORVSCheckRsrcsTextCallback(RunResultListsState& lists, int16_t showProgress,
                                                       int32_t progressTotal, const char* messageKey, int16_t* found,
                                                       int16_t checkMarkers)
    : fLists(lists), fFoundOut(found), fCheckMarkers(checkMarkers)
{
    // The link is decoded without its aux keys: the check needs only whether there is one.
    fProgress.Open(showProgress, progressTotal, messageKey);
}

ORVSCheckRsrcsTextCallback::~ORVSCheckRsrcsTextCallback()
{
    fProgress.Close();
}

int16_t ORVSCheckRsrcsTextCallback::IsLinkRun(const UIDRef&, const DataTagAttribute& tag)
{
    return DecodeTagLink(tag, fInfo);
}

// Remembers that the story holds a link, which EndStory merges into the shared word.
int32_t ORVSCheckRsrcsTextCallback::ProcessLinkRun(const UIDRef&)
{
    fFound = 1;
    return 0;
}

// Judges a story once its runs have been seen. For example, with the shared word 0 and a link run
// found, the word becomes 1 and the story is left alone, since merging may still change its
// length. With both at 0 the story is composed to its end and listed if overset. A composition
// error lists nothing and is returned after the marker search.
int32_t ORVSCheckRsrcsTextCallback::EndStory(const UIDRef& story)
{
    if (fFoundOut) *fFoundOut |= fFound;
    const int16_t linked = fFoundOut ? *fFoundOut : fFound;
    // Reset ahead of the early return, so that a linked story doesn't mark the next one as linked.
    fFound = 0;
    if (linked != 0) return 0;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    int16_t overset = 0;
    const ErrorCode composed = RecomposeStoryToEnd(model.get(), 0, overset);
    if (composed == 0 && overset != 0) {
        uint8_t pageName[256];
        // Uses the item being visited, not the story, because a page belongs to the frame.
        PageNameOfItem(fCurrentItem, pageName);
        AddTextFrameCheckMessage(fLists, pageName);
    }
    // One hit answers the question for the whole document, so the text of later stories isn't
    // fetched again.
    if (fCheckMarkers && !fMarkerFound && model) {
        const int32_t length = model->TotalLength();
        // Leaves out the story's last character: a total length of 12 reads 11 characters. A
        // length of 0 reads none rather than asking for -1.
        const std::u16string text = model->GetText(0, length > 0 ? length - 1 : 0).GetUTF16();
        if (text.find(kAutoPageNumberCharacter) != std::u16string::npos ||
            text.find(kSectionNameCharacter) != std::u16string::npos)
            fMarkerFound = 1;
    }
    return composed;
}

// ---- The passes

int16_t UpdateLinkedFiles(const UIDRef& document, const uint8_t* updateFlag, int16_t showProgress)
{
    if (!updateFlag || *updateFlag == 0) return 0;
    InterfacePtr<IDocument> isDocument(document, IID_IDOCUMENT);
    if (!isDocument) return 1;
    int32_t items = 0;
    // The count only sizes the progress bar. If it fails, the update still runs, with a total of
    // 0.
    if (!CountDocumentItems(document, items)) items = 0;
    ORVSUpdtLnkdFilesFrameCallback update(showProgress, items, kUpdatingLinkedFilesMessageKey, 0);
    // A visitor that already holds an error after opening its progress is not walked, and its
    // error is the answer.
    if (update.GetResult() != 0) return static_cast<int16_t>(update.GetResult());
    int32_t characters = 0;
    int16_t cancel = 0;
    return static_cast<int16_t>(
        WalkDocumentItems(document, &update, nullptr, WalkOptions{}, &items, &characters, &cancel));
}

namespace {

// The overset count's frame visitor: every text frame whose story is overset, once per story.
class OversetFrameCounter : public IFrameCallback {
public:
    // Counts stories, not frames: a story threaded through three frames adds 1, at the first frame
    // visited, and that frame alone decides whether it counts as variable. The answer is 0 even
    // when a story can't be composed, so one bad story doesn't end the count.
    int32_t VisitItem(UIDRef& item, int16_t*) override
    {
        InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
        if (!frame || !frame->IsTextFrame()) return 0;
        UIDRef story;
        GetStoryRefOfFrame(story, item, 0, nullptr);
        // The insert tells whether the story is new. It is remembered before composing, so a story
        // that fails or fits isn't composed again for its other frames.
        if (!story.IsValid() || !fStories.insert(story.GetUID()).second) return 0;
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        int16_t overset = 0;
        if (!model || RecomposeStoryToEnd(model.get(), 0, overset) != 0 || overset == 0) return 0;
        ++oversetFrames;
        if (::IsVariablePageItem(item).variable) ++variableFrames;
        return 0;
    }
    int32_t GetResult() const override { return 0; }
    void SetProgressTotal(int32_t) override {}

    int32_t oversetFrames = 0;
    int32_t variableFrames = 0;

private:
    std::set<UID> fStories;
};

}  // namespace

void CountOversetTextFrames(const UIDRef& document, int32_t* oversetFrames, int32_t* variableFrames)
{
    OversetFrameCounter counter;
    int32_t items = 0, characters = 0;
    int16_t cancel = 0;
    WalkOptions options;
    // Asks for all pages explicitly; the other walks here keep the default scope.
    options.pageScope = kWalkAllPages;
    // The walk's status isn't passed on. If it ends early, the counts reached by then are written.
    WalkDocumentItems(document, &counter, nullptr, options, &items, &characters, &cancel);
    if (oversetFrames) *oversetFrames = counter.oversetFrames;
    if (variableFrames) *variableFrames = counter.variableFrames;
}

// Runs the checks in a fixed order: optional count, joint walk, fonts, overset count. The answer
// says nothing about problems found; callers read those from the run's result lists.
int16_t CheckDocumentResources(RunContext& ctx, const UIDRef& document, int16_t showProgress, int16_t textCheck, int16_t status,
                               int16_t* markerFound)
{
    if (status != 0) return status;
    const int16_t progress = showProgress && DocumentPassProgressPreference(ctx) ? 1 : 0;
    int32_t items = 0;
    // Counts only when a bar will be shown. A failure here leaves before the lists and the marker
    // flag are touched.
    if (progress && !CountDocumentItems(document, items)) return 0;

    // One word for both visitors, cleared by the frame visitor for each item. It is declared
    // before them because both keep its address.
    int16_t linked = 0;
    ORVSCheckRsrcsFrameCallback frames(ctx.results, progress, items, kCheckingResourcesMessageKey, &linked);
    // Opened without progress of its own, because the frame visitor already drives the bar for the
    // same walk.
    ORVSCheckRsrcsTextCallback text(ctx.results, 0, 0, nullptr, &linked, textCheck);
    if (frames.GetResult() == 0 && text.GetResult() == 0) {
        int32_t characters = 0;
        int16_t cancel = 0;
        WalkDocumentItems(document, &frames, &text, WalkOptions{}, &items, &characters, &cancel);
    }
    if (markerFound) *markerFound = text.MarkerFound();

    RunResultListsState& lists = ctx.results;
    AddDocumentFontsToList(lists, document);
    // Sets the two counters afresh, as the count function assigns them rather than adding to them.
    CountOversetTextFrames(document, &lists.oversetFrames, &lists.variableOversetFrames);
    return 0;
}

int16_t CollectOutputFiles(const UIDRef& document, const char* folder, FontResourceEntry** head, const uint8_t* text,
                           int16_t showProgress, int16_t status)
{
    if (status != 0) return status;
    InterfacePtr<IDocument> isDocument(document, IID_IDOCUMENT);
    if (!isDocument || !folder || folder[0] == 0) return 0;
    // Entries or text already present mean the collection is being continued, so the fonts
    // gathered so far are kept.
    if ((!head || !*head) && (!text || text[0] == 0)) CurrentRunContext().fontBox.fonts.clear();

    uint8_t message[256];
    // Fetched even when no progress is shown, because the closing call at the end passes it as
    // well.
    GetMessageString(message, kCollectingOutputFilesMessage);
    if (showProgress) UpdateMergeProgressDialog(message, 0, 1, 0, 0, 0);

    UID page = kInvalidUID;
    int32_t added = 0;
    ErrorCode result = CollectFontsOnFontBox(document, &page, &added);
    // With no font added there is nothing to export, but a page may still have been made, and the
    // deletion below takes it away.
    if (result == kSuccess && page != kInvalidUID && added > 0) {
        // The export of the font box embeds every font whole, whatever the person's EPS preferences say; theirs
        // are back when the fonts are read, also after a failure.
        const HostPrefsForCollectionScope collectionPrefs;
        Ptr eps = nullptr;
        result = ExportFontBoxEPS(document, page, &eps);
        if (result == kSuccess && eps) {
            int32_t count = 0;
            FontResourceEntry* scratch = nullptr;
            // Without a list from the caller the entries go into a scratch list that is freed at
            // once, so just the files in the folder remain. With the caller's list, scratch stays
            // null and the entries remain the caller's.
            result = ExtractFontResources(eps, folder, nullptr, head ? head : &scratch, true, &count);
            FreeFontResourceList(scratch);
        }
        // Released whether or not the export succeeded, since a failed export may still have
        // handed back a block.
        if (eps) MemDisposePtr(eps);
    }
    // The font box goes again: its page, its spread and every item on it.
    if (page != kInvalidUID) {
        const ErrorCode deleted = LayoutCmdUtils::DeletePages(UIDList(document.GetDataBase(), {page}));
        // An earlier error is kept: the deletion's error is the answer only when everything before
        // it succeeded.
        if (result == kSuccess) result = deleted;
    }
    UpdateMergeProgressDialog(message, kCloseProgress, showProgress ? 1 : 0, 0, 0, 0);
    return EngineStatusFromError(result);
}

int16_t RemoveMarkedPlexifigs(const RunContext& ctx, const UIDRef& document, uint8_t* text)
{
    // The caller's buffer is emptied by setting its length byte to 0; the rest of it is left as it
    // was.
    if (text) text[0] = 0;
    return static_cast<int16_t>(RunGroupedPictureStripPass(document, DocumentPassProgressPreference(ctx)));
}

// ---- The question before an output

namespace {

constexpr ModuleCode kSecondPpmlDriverModuleCode = MakeModuleCode("AQMh");

bool AsksAboutOversetFrames(ModuleCode sender) { return sender == kPostScriptDriverModuleCode; }
bool AsksAboutVariableOverset(ModuleCode sender)
{
    return sender == kPpmlDriverModuleCode || sender == kSecondPpmlDriverModuleCode;
}

}  // namespace

// The first three problems ask for any sender, while the two overset counts depend on the driver.
// With only oversetFrames set, the PostScript driver is asked and a PPML driver is not.
bool DocumentProblemsToAskAbout(ModuleCode sender, const DocumentProblemFlags& problems)
{
    return problems.linkedFiles || problems.textFrames || problems.placedFonts ||
           (problems.oversetFrames && AsksAboutOversetFrames(sender)) ||
           (problems.variableOverset && AsksAboutVariableOverset(sender));
}

// Builds one question from numbered messages: 212 opens, 216 closes, and the problems stand
// between. For the PostScript driver with linkedFiles and oversetFrames set, the parts are 212,
// 213, 235 and 216. The conditions have to match those of DocumentProblemsToAskAbout, or a
// question could appear that names no problem.
uint8_t ConfirmOutputWithProblems(ModuleCode sender, const DocumentProblemFlags& problems)
{
    std::vector<int32_t> parts{212};
    if (problems.linkedFiles) parts.push_back(213);
    if (problems.textFrames) parts.push_back(214);
    if (problems.placedFonts) parts.push_back(215);
    if (problems.oversetFrames && AsksAboutOversetFrames(sender)) parts.push_back(235);
    if (problems.variableOverset && AsksAboutVariableOverset(sender)) parts.push_back(234);
    parts.push_back(216);
    PMString question;
    for (const int32_t n : parts) {
        uint8_t text[256];
        GetMessageString(text, n);
        question.Append(PlatformPStringToPMString(text));
    }
    question.SetTranslatable(false);
    return AskYesNoText(question, true, kAlertQuestionIcon) ? 0 : 1;
}
