/*
 * Makes filled copies of the frames of a merge, so that an asset placed several times in the same
 * way is imported once and then duplicated. ClonePreflightAssets reads the stored preflight text
 * and hands the uses of found assets to AssignPreflightClone, which finds or adds a placement and
 * has PlaceAssetIntoItemCopy do the import. Results are kept as indexes: a use names an asset, one
 * of its placements and a copy pair there. AlignClonedAssetsToFrames follows them to move the
 * copies onto their frames. The lists live in the run context; VerifyPreflightAssets and
 * PrunePreflightCloneList check them against the document.
 */
#include "main/jobs/PreflightClones.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/bus/LumenfieldRequests.h"
#include "common/pageitems/PageItemQueries.h"
#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/TransformUtils.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/LinkedFileResolution.h"
#include "host/doc/IDocument.h"
#include "main/document/DocumentMarks.h"
#include "main/document/DocumentQueries.h"
#include "main/document/DocumentWalk.h"
#include "main/document/GroupMasterOps.h"
#include "main/document/ItemCommands.h"
#include "main/document/ItemPlacementGeometry.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/PageInfo.h"
#include "main/document/PageItemCollections.h"
#include "main/document/PictureResolution.h"
#include "main/document/PlaceFileIntoFrame.h"
#include "main/document/PreflightCloneList.h"
#include "main/document/PreflightInfo.h"
#include "main/document/StoryText.h"
#include "main/document/TaggedTextReplace.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProgressDialog.h"
#include "main/foundation/RequestMode.h"
#include "main/foundation/TextFileReading.h"
#include "main/merge/FrameMergeVisitor.h"
#include "main/merge/FrameTagConversion.h"
#include "main/merge/GroupedPictureImport.h"
#include "main/merge/PageItemLinkOps.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/RunResults.h"
#include "host/text/ITextModel.h"

namespace {

// An absolute tolerance for angles, scales and offsets alike: 10.0 and 10.000000001 count as
// equal, 10.0 and 10.0000001 do not.
constexpr double kPlacementEpsilon = 1e-8;
constexpr int32_t kVariableLinkKey = FrameTagKey("AQMp");
constexpr const char* kCloningProgressKey = "0x1B9D00kORVSPreflightInfoCloningProgressMsgKey";
constexpr const char* kCloneErrorContinueKey = "0x1B9D00kORVSPreflightInfoCloneErrorContinueKey";

bool Near(double a, double b) { return std::fabs(a - b) <= kPlacementEpsilon; }

// Position is left out on purpose of the comparison: frames at different places on the page may
// share a placement, since each copy is moved to its own frame later.
bool SameTransformValues(const TransformValues& a, const TransformValues& b)
{
    return Near(a.rotation, b.rotation) && Near(a.skew, b.skew) && Near(a.xScale, b.xScale) && Near(a.yScale, b.yScale);
}

// UIDs kept in the lists can outlive their items, so the database is asked as well; a null
// database or kInvalidUID answers false before that.
bool IsLiveItem(const UIDRef& item)
{
    IDataBase* db = item.GetDataBase();
    return db && item.GetUID() != kInvalidUID && db->IsValidUID(item.GetUID());
}

// The item's first child (its content), invalid when it has none.
UIDRef FirstChildOf(const UIDRef& item)
{
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (!hierarchy || hierarchy->GetChildCount() == 0) return UIDRef();
    return UIDRef(item.GetDataBase(), hierarchy->GetChildUID(0));
}

// Answers -1 when no link is found, so two frames without a link compare as equal in fitting.
int16_t FittingKindOf(const UIDRef& frame)
{
    ExtractionRecord* link = nullptr;
    if (FindFrameVariableLink(frame, &link, nullptr) != 0 || !link) return -1;
    return link->picturePosition;
}

// Whether two frames would show the same placement: the same class and transform and the same fitting kind of
// their links, and for content kept as it is the same content placement.
bool FramesMatch(const UIDRef& a, const UIDRef& b)
{
    if (!IsLiveItem(a) || !IsLiveItem(b)) return false;
    if (a.GetDataBase()->GetClass(a.GetUID()) != b.GetDataBase()->GetClass(b.GetUID())) return false;
    if (!SameTransformValues(GetTransformValues(a), GetTransformValues(b))) return false;
    const int16_t fitting = FittingKindOf(a);
    if (fitting != FittingKindOf(b)) return false;
    // Content is compared only for the as-it-is kind; for other kinds the comparison ends here
    // with true, whatever the two frames hold at present.
    return fitting != kPicturePositionAsItIs || HaveSameContentPlacement(a, b) == 1;
}

void RemoveVariableLink(const RunContext& ctx, const UIDRef& item)
{
    (void)SetFrameTagDataEntry(item, kMainPageItemKind, kVariableLinkKey, nullptr, 0, ctx.prefsState.productMode);
}

// The pointer leads into the vector and holds only while the list does not grow or shrink. Callers
// look the asset up again after a step that may change the list. Null for an index outside it.
PreflightAssetRecord* AssetAt(RunContext& ctx, int32_t index)
{
    std::vector<PreflightAssetRecord>& assets = ctx.preflightLists.assets;
    if (index < 0 || static_cast<size_t>(index) >= assets.size()) return nullptr;
    return &assets[static_cast<size_t>(index)];
}

// The prepared copy holds the asset from now on; a content item placed beside it (a grouped picture) decides the
// placement's variable flag.
void MarkPlaced(AssetPlacement& clone, int32_t contentUID, IDataBase* db)
{
    clone.placed = 1;
    // Without a separate content item the flag keeps the value it had.
    if (contentUID == 0) return;
    const UIDRef content(db, static_cast<UID>(contentUID));
    // The flag becomes 1 only for variable content that is not in the host's UID list;
    // AlignClonedAssetsToFrames later ungroups the content on the strength of it.
    clone.flag = IsVariablePageItem(content).variable && !IsItemInHostUIDList(content) ? 1 : 0;
}

// The text of a text asset into the copy's story: plain, or as marked-up text of the link's filter.
int16_t PlaceTextIntoCopy(const UIDRef& copy, const ExtractionRecord& link, const std::string& path)
{
    // Stands as the encoding if the reader does not set another; the choice of markup encoding
    // below depends on it.
    int16_t encoding = kTextFilePlatform;
    PMString text;
    ReadTextFile(text, IDFile(path), &encoding);
    // An unreadable file and an empty one end alike here, because only the resulting text is
    // looked at.
    if (text.IsEmpty()) return kCloneTextNotPlaced;
    // Tested before the filter is considered, so even a plain-text link refuses such a text.
    // ClonePreflightAssets passes over this code without a question, and the use keeps its stored
    // indexes.
    if (text.GetUTF8String().find("<$") != std::string::npos) return kCloneTextWithMarkup;
    if (link.articleImportFilter == MarkupKind::kPlainText) {
        SetTextFrameText(copy, text);
        return 0;
    }
    // The other filters need the story's text model, because the markup is imported into a text
    // range and not set as the frame's text.
    UIDRef story;
    GetStoryRefOfFrame(story, copy, 0, nullptr);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return kCloneTextNotPlaced;
    const int32_t markupEncoding = encoding == kTextFileUTF8 ? kMarkupEncodingUTF8
                                   : encoding == kTextFilePlatform ? kMarkupEncodingPlatform : 2;
    uint32_t start = 0;
    TaggedTextReplaceResult replaced;
    // The whole story but its final return takes the text.
    if (ReplaceTextRangeWithTaggedText({model, 0, text, link.articleImportFilter, markupEncoding}, start, replaced) !=
            kSuccess ||
        !replaced.imported)
        return kCloneTextNotPlaced;
    return 0;
}

// True while a request is being worked on and prompts are not allowed for it; a failed asset then
// must not open a question.
bool IsSilentRun() { return RequestInProgress() && !ShowPromptsWhenScripted(); }

PMString TranslatedKey(const char* key)
{
    PMString text(key);
    text.Translate();
    return text;
}

}  // namespace

// Compares the first child of each frame by class, transform and the offset of its top left corner
// from the frame's. Two empty frames are equal. Neither content size nor frame size is compared
// directly.
uint16_t HaveSameContentPlacement(const UIDRef& a, const UIDRef& b)
{
    const UIDRef contentA = FirstChildOf(a);
    const UIDRef contentB = FirstChildOf(b);
    if (!contentA.IsValid() && !contentB.IsValid()) return 1;
    // Content on one side only is no equal placement.
    if (!contentA.IsValid() || !contentB.IsValid()) return 0;
    IDataBase* dbA = contentA.GetDataBase();
    IDataBase* dbB = contentB.GetDataBase();
    if (dbA->GetClass(contentA.GetUID()) != dbB->GetClass(contentB.GetUID())) return 0;
    if (!SameTransformValues(GetTransformValues(contentA), GetTransformValues(contentB))) return 0;
    PMRect frameA, frameB, boxA, boxB;
    GetItemSpreadBounds(frameA, a);
    GetItemSpreadBounds(frameB, b);
    GetItemSpreadBounds(boxA, contentA);
    GetItemSpreadBounds(boxB, contentB);
    // Offsets are taken relative to the frame, so the frames may stand anywhere: content at left
    // 110 in a frame at 100 equals content at 310 in a frame at 300, both being 10 in.
    return Near(boxA.left - frameA.left, boxB.left - frameB.left) && Near(boxA.top - frameA.top, boxB.top - frameB.top)
               ? 1
               : 0;
}

// Duplicates the frame, fills the duplicate by the type of the frame's link and moves it beside
// the spread. Returns 0, a clone code or the status of the file placement. On failure the
// duplicate is deleted again and both output UIDs stay 0; on success the caller has to record
// them, as nothing here enters them in the lists.
int16_t PlaceAssetIntoItemCopy(const UIDRef& frame, int32_t assetIndex, int32_t page, PDFCropKind cropKind,
                               int16_t transparent, int32_t* copyUID, int32_t* contentUID)
{
    RunContext& ctx = CurrentRunContext();
    if (copyUID) *copyUID = 0;
    if (contentUID) *contentUID = 0;
    const PreflightAssetRecord* asset = AssetAt(ctx, assetIndex);
    if (!asset || !IsLiveItem(frame)) return kCloneNotDuplicated;
    // The path found by the search wins; the path as written in the data serves when none was
    // resolved.
    const std::string path =
        (asset->resolvedPath.IsEmpty() ? asset->pathData : asset->resolvedPath).GetUTF8String();
    IDataBase* db = frame.GetDataBase();
    UID copy = kInvalidUID;
    if (DuplicatePageItem(frame, copy) != 0 || copy == kInvalidUID) return kCloneNotDuplicated;
    UIDRef copyRef(db, copy);
    ExtractionRecord* link = nullptr;
    // The link is read from the original frame, and the duplicate already exists at this point, so
    // leaving here has to delete it.
    if (FindFrameVariableLink(frame, &link, nullptr) != 0 || !link) {
        (void)DeletePageItem(copyRef);
        return kCloneNotDuplicated;
    }

    int32_t result = 0;
    UIDRef content;
    if (link->type == VariableLinkType::kGroupedPicture) {
        GroupedPictureImportArguments import;
        import.frame = copyRef;
        import.link = link;
        // This kind of asset is looked up by name, taken from the data as it stands; other grouped
        // pictures are imported from the file path.
        if (asset->fileKind == kAssetFileKindGroupedPictureName) {
            import.kind = kGroupedPictureByName;
            import.name = asset->pathData.GetUTF8String();
        } else {
            import.file = path;
        }
        const GroupedPictureImportResult imported = ImportGroupedPicture(import);
        if (imported.status != 0) {
            result = kCloneGroupedPictureNotImported;
        } else if (imported.placedItem.IsValid() && imported.placedItem.GetUID() != copy) {
            // A placed item other than the copy itself is a second item beside it. It must be
            // tracked separately, so that it is moved with the copy and deleted on failure.
            content = imported.placedItem;
        }
    } else if (link->type != VariableLinkType::kArticle || link->articleImportFilter == MarkupKind::kAnyFilter) {
        // Taken by links of other types and by article links whose filter accepts anything;
        // article links with a definite filter go through PlaceTextIntoCopy.
        PlaceFileArguments arguments;
        arguments.database = db;
        arguments.file = path;
        arguments.frame = copy;
        arguments.switchA = 1;
        arguments.fittingKind = link->picturePosition;
        // PDF pages count from 1 here, so 0 or a negative page means the first page.
        arguments.pdfPage = page < 1 ? 1 : page;
        arguments.pdfCropKind = cropKind;
        arguments.transparentBackground = transparent;
        arguments.hAlign = link->hAlign;
        arguments.vAlign = link->vAlign;
        result = PlaceFileIntoFrame(arguments);
        // Translated into the clone code that ClonePreflightAssets recognises and passes over
        // without reporting; other results go back as they are.
        if (result == kPlaceResultPDFPageMissing) result = kClonePDFPageBeyondFile;
    } else {
        result = PlaceTextIntoCopy(copyRef, *link, path);
    }
    // The separate content goes first, then the copy, so that a failed attempt leaves neither in
    // the document.
    if (result != 0) {
        if (content.IsValid()) (void)DeletePageItem(content);
        (void)DeletePageItem(copyRef);
        return static_cast<int16_t>(result);
    }

    // Only the copy loses its link. The original frame must keep its own, because FramesMatch
    // reads it again when later uses are compared with this placement.
    RemoveVariableLink(ctx, copyRef);
    (void)MoveItemBesideSpread(copyRef, 0);
    if (content.IsValid()) (void)MoveItemBesideSpread(content, 1);
    if (copyUID) *copyUID = static_cast<int32_t>(copy);
    if (contentUID) *contentUID = content.IsValid() ? static_cast<int32_t>(content.GetUID()) : 0;
    return 0;
}

// Enters useCount uses of an asset in one frame. With sharing switched on, a placement with equal
// settings and a matching frame is used again; otherwise a new one is appended. The import waits
// until a placement has two uses, so an asset used once costs only a list entry. The output
// indexes are written only where they are known, so the caller should preset them.
int16_t AssignPreflightClone(const UIDRef& frame, int32_t assetIndex, int32_t page, PDFCropKind cropKind,
                             int16_t transparent, int32_t useCount, int32_t* cloneIndex, int32_t* placementIndex)
{
    RunContext& ctx = CurrentRunContext();
    PreflightAssetRecord* asset = AssetAt(ctx, assetIndex);
    if (!asset || !IsLiveItem(frame)) return kCloneNotDuplicated;
    IDataBase* db = frame.GetDataBase();
    std::vector<AssetPlacement>& clones = asset->placements;

    if (ctx.storedPrefs.shareClonesOfEqualPlacements != 0) {
        for (size_t i = 0; i < clones.size(); ++i) {
            AssetPlacement& clone = clones[i];
            // The cheap comparisons come first; FramesMatch has to query the document for both
            // frames.
            if (clone.pdfPage != page || clone.cropKind != cropKind || clone.transparent != transparent) continue;
            // The comparison is with the frame that founded the placement. If that item is gone,
            // FramesMatch answers false and the placement is not shared.
            if (!FramesMatch(UIDRef(db, static_cast<UID>(clone.frameUID)), frame)) continue;
            clone.count += useCount;
            if (cloneIndex) *cloneIndex = static_cast<int32_t>(i);
            // Still a single use in total, so nothing is prepared, and placementIndex keeps the
            // value the caller gave it.
            if (clone.count < 2) return 0;
            // A first UID of 0 marks a placement that was only noted. Example: a use with count 1
            // leaves the pair (0, 0); a second matching use raises the count to 2, the import
            // replaces that pair at index 0, and the duplicate made below is appended as index 1.
            // The first use, which holds index 0, thereby gets the real copy.
            if (clone.copyPairs.empty() || clone.copyPairs.front().first == 0) {
                int32_t copy = 0, content = 0;
                // The import uses the founding frame and not the current one, because pair 0
                // belongs to the use that founded the placement.
                const int16_t placed = PlaceAssetIntoItemCopy(UIDRef(db, static_cast<UID>(clone.frameUID)), assetIndex,
                                                              page, cropKind, transparent, &copy, &content);
                if (placed != 0) return placed;
                // The placing may have grown the asset list's records: the clone is looked up again.
                AssetPlacement& again = AssetAt(ctx, assetIndex)->placements[i];
                if (again.copyPairs.empty()) again.copyPairs.emplace_back(copy, content);
                else again.copyPairs.front() = {copy, content};
                MarkPlaced(again, content, db);
            }
            AssetPlacement& prepared = AssetAt(ctx, assetIndex)->placements[i];
            UID duplicate = kInvalidUID;
            const UIDRef preparedCopy(db, static_cast<UID>(prepared.copyPairs.front().first));
            // Later uses duplicate the filled copy, which saves importing the file again.
            if (DuplicatePageItem(preparedCopy, duplicate) != 0 || duplicate == kInvalidUID) return kCloneNotDuplicated;
            prepared.copyPairs.emplace_back(static_cast<int32_t>(duplicate), 0);
            PlaceCopyAboveSource(duplicate, frame);
            if (placementIndex) *placementIndex = static_cast<int32_t>(prepared.copyPairs.size() - 1);
            return 0;
        }
    }

    AssetPlacement clone;
    clone.frameUID = static_cast<int32_t>(frame.GetUID());
    clone.pdfPage = page;
    clone.cropKind = cropKind;
    clone.transparent = transparent;
    clone.count = useCount;
    int32_t copy = 0, content = 0;
    // One use alone leaves both UIDs at 0, which the sharing branch above reads as not yet
    // prepared.
    if (useCount >= 2) {
        const int16_t placed = PlaceAssetIntoItemCopy(frame, assetIndex, page, cropKind, transparent, &copy, &content);
        // Returns before the entry is appended, so a failed import leaves no placement behind.
        if (placed != 0) return placed;
        MarkPlaced(clone, content, db);
    }
    // Added even when it is (0, 0): index 0 has to exist, since it is given to this use and may be
    // filled later.
    clone.copyPairs.emplace_back(copy, content);
    // Fetched anew instead of using the reference from the start, which the placing may have left
    // invalid.
    std::vector<AssetPlacement>& list = AssetAt(ctx, assetIndex)->placements;
    list.push_back(std::move(clone));
    if (cloneIndex) *cloneIndex = static_cast<int32_t>(list.size() - 1);
    if (placementIndex) *placementIndex = 0;
    return 0;
}

// Returns 0xFFFF without a valid document, 0 when the stored text cannot be had or read, and
// otherwise the reader's own code, even after the user stopped. A caller that passes cancelled
// should set it to 0 first: a non-zero value keeps the loop from starting, and it is written here
// only when the user stops.
uint16_t ClonePreflightAssets(const UIDRef& document, uint8_t* cancelled)
{
    RunContext& ctx = CurrentRunContext();
    IDataBase* db = document.GetDataBase();
    if (!db || !document.IsValid()) return 0xFFFF;
    PMString text;
    if (GetPreflightInfoText(&document, text) != 0) return 0;
    // The stored results are checked against the current record range.
    const MergeRangeBlock& range = ctx.run.range;
    const int16_t read = ReadPreflightInfo(text, range.RangeFrom, range.RangeTo, nullptr);
    if (read == kPreflightInfoOtherVersion || read == kPreflightInfoMemberMissing || read == kPreflightInfoNotJson)
        return 0;

    UpdateMergeProgressDialogByKey(kCloningProgressKey, 0, 1, 1, 0, 1);
    std::vector<PreflightCloneEntry>& objects = ctx.preflightLists.clones;
    // Taken once, so the loop bound and the percentage rest on the same number.
    const size_t objectCount = objects.size();
    bool stop = false;
    for (size_t o = 0; o < objectCount && !stop && !(cancelled && *cancelled); ++o) {
        const UIDRef frame(db, static_cast<UID>(objects[o].frameUID));
        // Frames that are gone or are no candidates are passed over whole, and their stored
        // indexes stay as read.
        if (IsLiveItem(frame) && IsCloneCandidate(frame)) {
            UID duplicate = kInvalidUID;
            if (DuplicatePageItem(frame, duplicate) == 0 && duplicate != kInvalidUID) {
                // This duplicate is of the frame as it is, without an asset. It is kept apart from
                // the filled copies, and when it fails the uses below are still prepared.
                const UIDRef copy(db, duplicate);
                (void)MoveItemBesideSpread(copy, 0);
                RemoveVariableLink(ctx, copy);
                objects[o].duplicateUID = static_cast<int32_t>(duplicate);
            } else {
                objects[o].duplicateUID = 0;
            }
            for (size_t u = 0; u < objects[o].uses.size(); ++u) {
                // Copied by value, so it stays usable whatever AssignPreflightClone does to the
                // lists.
                const CloneUse use = objects[o].uses[u];
                const PreflightAssetRecord* asset = AssetAt(ctx, use.assetIndex);
                // OK is the status VerifyPreflightAssets gives to an asset whose file was found;
                // there is nothing to import for the others.
                if (!asset || asset->status != PMString("OK")) continue;
                // Preset with the stored indexes, because AssignPreflightClone leaves the pair
                // index alone for a placement that still has a single use.
                int32_t clone = use.placementIndex, placement = use.copyPairIndex;
                const int16_t error = AssignPreflightClone(frame, use.assetIndex, use.pdfPage, use.cropKind,
                                                           use.transparent, use.count, &clone, &placement);
                if (error == 0) {
                    objects[o].uses[u].placementIndex = clone;
                    objects[o].uses[u].copyPairIndex = placement;
                    continue;
                }
                // These two outcomes concern the asset's content and neither enter a job condition
                // nor stop the run.
                if (error == kClonePDFPageBeyondFile || error == kCloneTextWithMarkup) continue;
                (void)AddJobConditionCode(ctx.results, kJobConditionAssetNotPrepared);
                // The condition is already recorded at this point, so a run without prompts goes
                // on and still reports it.
                if (IsSilentRun()) continue;
                // Translated first, because the asset's path is then filled into the finished
                // sentence.
                PMString question = TranslatedKey(kCloneErrorContinueKey);
                question.SetReplaceStrings(PMString(), AssetAt(ctx, use.assetIndex)->pathData);
                if (!AskYesNoText(question, true, 0)) {
                    if (cancelled) *cancelled = 1;
                    // The break leaves only the loop over the uses; this flag ends the loop over
                    // the frames.
                    stop = true;
                    break;
                }
            }
        }
        // Whole percent of the frames before this one: with 8 frames, the fourth (o = 3) gives 300
        // / 8 = 37.
        UpdateMergeProgressDialogByKey(kCloningProgressKey,
                                       static_cast<int16_t>(o * 100 / (objectCount ? objectCount : 1)), 1, 1, 0, 1);
    }
    // Reached after a stop as well, since no path returns from inside the loop.
    UpdateMergeProgressDialogByKey(kCloningProgressKey, -1, 1, 1, 0, 1);
    return static_cast<uint16_t>(read);
}

bool AnyPageHasRuleActions(const UIDRef& document)
{
    InterfacePtr<IDocument> opened(document, IID_IDOCUMENT);
    if (!opened) return false;
    const int32_t pages = CountDocumentPages(opened.get());
    // Page indexes run from count - 1 down to 0, and the first page with a rule ends the search; a
    // document without pages answers false.
    for (int32_t page = pages - 1; page >= 0; --page)
        if (PageHasParentPageRule(document, page) == 1) return true;
    return false;
}

// Moves the prepared copies onto the frames of their uses, following the indexes that
// ClonePreflightAssets stored. Returns -1 without a valid document, else 0; single alignments that
// fail do not change that. The two page-rule answers are written only in the mode that covers
// document and master pages, so the caller has to preset them.
int16_t AlignClonedAssetsToFrames(const UIDRef& document, int16_t* noPageRules, const int32_t* mode,
                                  int16_t* rulePages)
{
    RunContext& ctx = CurrentRunContext();
    IDataBase* db = document.GetDataBase();
    if (!db || !document.IsValid()) return -1;
    const PreflightListsState& lists = ctx.preflightLists;
    for (const PreflightCloneEntry& entry : lists.clones) {
        const UIDRef frame(db, static_cast<UID>(entry.frameUID));
        for (const CloneUse& use : entry.uses) {
            // Indexes come from document data: each is checked against the lists.
            if (use.assetIndex < 0 || use.placementIndex < 0 || use.copyPairIndex < 0) continue;
            // A use with a bad index is left out alone; the other uses of the same frame are still
            // aligned.
            if (static_cast<size_t>(use.assetIndex) >= lists.assets.size()) continue;
            const std::vector<AssetPlacement>& placements = lists.assets[static_cast<size_t>(use.assetIndex)].placements;
            if (static_cast<size_t>(use.placementIndex) >= placements.size()) continue;
            const AssetPlacement& placement = placements[static_cast<size_t>(use.placementIndex)];
            if (static_cast<size_t>(use.copyPairIndex) >= placement.copyPairs.size()) continue;
            const auto [copyUID, secondUID] = placement.copyPairs[static_cast<size_t>(use.copyPairIndex)];
            // 0 means that no copy was prepared, as for an asset used once.
            if (copyUID != 0) (void)AlignItemTopLeftTo(UIDRef(db, static_cast<UID>(copyUID)), frame);
            if (secondUID == 0) continue;
            const UIDRef second(db, static_cast<UID>(secondUID));
            (void)AlignItemTopLeftTo(second, frame);
            // The group is aligned before it is taken apart, because afterwards there is no single
            // item left to move. The flag is the one MarkPlaced set; the item itself is checked
            // again, as it may have changed since.
            if (placement.flag != 0 && IsLiveItem(second) && IsGroupItem(second) && !IsItemInHostUIDList(second)) {
                UIDList group(second);
                UngroupAll(group);
            }
        }
    }
    if (mode && static_cast<OptimizerPagesMode>(*mode) == OptimizerPagesMode::kDocumentAndMasterPages) {
        if (rulePages) *rulePages = AnyPageHasRuleActions(document) ? 1 : 0;
        if (noPageRules) *noPageRules = GetPageRuleCount() < 1 ? 1 : 0;
    }
    return 0;
}

// Compares the clone list with the frames now in the document. Returns 1 when the list no longer
// fits: no valid document, a linked frame without an entry, or seven or more entries without a
// frame. Returns 0 when it fits, after dropping up to six stale entries. Entries are erased only
// after these tests, so a result of 1 leaves the list as it was.
int16_t PrunePreflightCloneList(const UIDRef& document, int16_t* changed)
{
    RunContext& ctx = CurrentRunContext();
    IDataBase* db = document.GetDataBase();
    if (!db || !document.IsValid()) return 1;
    UIDList frames(db);
    {
        ORVSCreateFrameListCallback list(0, &frames, nullptr);
        WalkOptions options;
        options.pageScope = kWalkAllPages;
        options.skipHiddenLayers = 1;
        options.skipOffPageItems = 1;
        options.visitHiddenLayersAnyway = GetPageRuleCount() > 0 ? 1 : 0;
        int16_t cancel = 0;
        WalkDocumentItems(document, &list, nullptr, options, nullptr, nullptr, &cancel);
    }
    std::vector<PreflightCloneEntry>& clones = ctx.preflightLists.clones;
    std::vector<bool> kept(clones.size(), false);
    for (UID uid : frames.UIDs()) {
        const UIDRef frame(db, uid);
        ExtractionRecord* link = nullptr;
        // A frame without a link needs no entry; nor does one that fails the link-type check on
        // the next line.
        if (FindFrameVariableLink(frame, &link, nullptr) != 0 || !link) continue;
        if (CheckFrameAgainstLinkType(frame, link, true) != 0) continue;
        bool found = false;
        for (size_t i = 0; i < clones.size(); ++i) {
            // The search goes on after a match, so several entries for the same frame are all
            // kept.
            if (clones[i].frameUID != static_cast<int32_t>(uid)) continue;
            kept[i] = true;
            found = true;
        }
        if (!found) return 1;
    }
    size_t stale = 0;
    for (bool k : kept) stale += k ? 0 : 1;
    // Six stale entries are erased below; with seven the list is given up as a whole.
    if (stale >= 7) return 1;
    // Runs from the back, so that erasing does not shift the entries still to come: after entry 4
    // is gone, entries 0 to 3 still line up with kept.
    for (size_t i = clones.size(); i-- > 0;) {
        if (kept[i]) continue;
        clones.erase(clones.begin() + static_cast<std::ptrdiff_t>(i));
        // Set only when an entry was erased and not cleared otherwise, so the caller has to preset
        // it to 0.
        if (changed) *changed = 1;
    }
    return 0;
}

// Resolves the file of each asset again and rewrites its path and status, on which
// ClonePreflightAssets relies. Returns 1 when at least one file is missing or there is no valid
// document, and 0 otherwise, also for an empty list.
int16_t VerifyPreflightAssets(const UIDRef& document, int16_t* verified)
{
    RunContext& ctx = CurrentRunContext();
    IDataBase* db = document.GetDataBase();
    if (!db || !document.IsValid()) return 1;
    int16_t missing = 0;
    // The folders the merge searches: the current definition's and the document's.
    LinkedFileSearch search;
    GetLinkedFileSearch(FindCurrentRecordDefinition(), document, search);
    std::vector<PreflightAssetRecord>& assets = ctx.preflightLists.assets;
    for (PreflightAssetRecord& asset : assets) {
        PictureReference request;
        request.database = db;
        request.search = &search;
        request.reference = asset.pathData.GetUTF8String();
        request.ignoreExtension = asset.searchOption;
        // Only checked: the output run downloads what it places.
        request.download = 0;
        // A fresh answer for each asset, so that a found flag or path cannot carry over from the
        // one before.
        PictureAnswer answer;
        (void)ResolvePictureFilePath(request, answer, 0);
        if (answer.found) {
            asset.resolvedPath = PMString(answer.path);
            asset.status = PMString("OK");
        } else {
            // The old path is cleared, so that PlaceAssetIntoItemCopy does not take a file that is
            // no longer found.
            asset.resolvedPath = PMString();
            asset.status = PMString("MISSING");
            missing = 1;
        }
    }
    // Says that there were assets to check, not that they were found: with one asset, and that one
    // missing, verified is 1 and the return value is 1 too.
    if (verified && !assets.empty()) *verified = 1;
    return missing;
}
