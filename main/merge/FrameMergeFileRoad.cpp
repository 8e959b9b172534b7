// The file road of the frame merge: a value that names a file is resolved through the search folders, placed
// into the frame, or, when it is missing or cannot be placed, asked about, replaced by the link's replacement
// file, marked in the frame, left or deleted by the link's missing-asset option. Items without data on this road
// follow the link's no-data option.
#include <algorithm>
#include <cstring>

#include "common/foundation/CaretPlaceholders.h"
#include "common/foundation/PStringUtils.h"
#include "host/base/IDFile.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/DocumentMarks.h"
#include "main/document/DocumentWalk.h"
#include "main/document/FrameSnapshots.h"
#include "main/document/FrameStoryOps.h"
#include "main/document/ItemCommands.h"
#include "main/document/PDFPageImportOptions.h"
#include "main/document/PageInfo.h"
#include "main/document/PictureResolution.h"
#include "main/document/PlaceFileIntoFrame.h"
#include "main/document/StoryText.h"
#include "main/document/PlacedContentLinks.h"
#include "main/document/PlacedPictureRecords.h"
#include "main/document/PreflightCloneList.h"
#include "main/document/TaggedTextReplace.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/CompanionRequests.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/MergeRunResult.h"
#include "main/foundation/RequestMode.h"
#include "main/foundation/TextFileReading.h"
#include "main/merge/FrameMergeVisitor.h"
#include "main/merge/GroupedPictureImport.h"
#include "main/merge/InlineLinkMarkers.h"
#include "main/merge/LinkValueFinishing.h"
#include "main/merge/PageItemLinkOps.h"
#include "main/merge/TagText.h"

namespace {

PMString Translated(const char* key)
{
    PMString text(key);
    text.Translate();
    return text;
}

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EndsInPDF(const std::string& name)
{
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".pdf";
}

// The asset of a record (the file found, or the value when none was), once per record and item.
void CollectAsset(FrameMergeRunState& frames, const UIDRef& item, int32_t record, const std::string& path, bool found)
{
    if (path.empty()) return;
    std::vector<FrameMergeRunState::CollectedAsset>& assets = frames.assets;
    for (const FrameMergeRunState::CollectedAsset& asset : assets)
        if (asset.item == item && asset.record == record && asset.path == path) return;
    assets.push_back({item, record, path, found});
}

// An asset pass's record of the item's use of an asset (-1: the record placed nothing) with the page, crop and
// transparency it would be placed with, in the run's clone list: one entry per frame, one use per distinct
// placement, counted. The output run's check finds every linked frame there, and its clone pass prepares one
// copy of each asset that a frame receives more than once.
void RecordAssetUse(PreflightListsState& lists, const UIDRef& item, int32_t assetIndex, int32_t pdfPage,
                    PDFCropKind cropKind, int16_t transparent)
{
    const int32_t uid = static_cast<int32_t>(item.GetUID());
    if (uid == 0) return;
    auto entry = std::find_if(lists.clones.begin(), lists.clones.end(),
                              [uid](const PreflightCloneEntry& e) { return e.frameUID == uid; });
    if (entry == lists.clones.end()) {
        lists.clones.push_back(PreflightCloneEntry{.frameUID = uid, .duplicateUID = 0, .uses = {}});
        entry = lists.clones.end() - 1;
    }
    for (CloneUse& use : entry->uses) {
        if (use.assetIndex == assetIndex && use.pdfPage == pdfPage && use.cropKind == cropKind &&
            use.transparent == transparent) {
            ++use.count;
            return;
        }
    }
    CloneUse use;
    use.assetIndex = assetIndex;
    use.count = 1;
    use.pdfPage = pdfPage;
    use.cropKind = cropKind;
    use.transparent = transparent;
    entry->uses.push_back(use);
}

}  // namespace

bool ORVSPullFrameCallback::MayAsk() const
{
    return !RequestInProgress() || ShowPromptsWhenScripted();
}

int16_t& ORVSPullFrameCallback::PromptOptionInUse()
{
    if (fLink && fLink->type == VariableLinkType::kArticle && fArticlePrompt) return *fArticlePrompt;
    if (fPicturePrompt) return *fPicturePrompt;
    return fDefaultPrompt;
}

int16_t ORVSPullFrameCallback::FileRoad(int16_t status)
{
    if (status != 0) return status;
    if (fMergeKind == RunKind::kLineTest) return 0;
    ResolveFile();
    if (!fCurrentItem.IsValid()) return 0;

    // The name of the file the frame shows now.
    InterfacePtr<IHierarchy> hierarchy(fCurrentItem, IID_IHIERARCHY);
    if (!hierarchy) return 0;
    uint8_t placed[256] = {};
    int32_t linkStatus = 0;
    GetPlacedGraphicLinkStatus(fCurrentItem, &linkStatus, placed);
    fPlacedFileName = FileNameOf(std::string(reinterpret_cast<const char*>(placed + 1), placed[0]));

    if (fMissingCode != kMissingNone) {
        HandleMissingData();
        fPlacement = kPlacementDone;
        return 0;
    }
    fPlacement = DecidePlacement();
    HandlePlacementResult();
    return 0;
}

// A frame of the matrix-symbol companion on the file road places the EPS file of its symbol made from the value:
// the companion exports it when the run merges the frame's data (single merges; merge jobs that build, merge the
// current document or preview), and the file replaces the value except in preflight reports. Without the
// companion, or for a frame that is no symbol frame, the value stays.
void ORVSPullFrameCallback::ExportSymbolFrame()
{
    const FrameMergeRunState& frames = *fFrames;
    if (!frames.matrixSymbols) return;
    const bool replace = frames.jobType != MergeResult::kPreflightReport;
    MatrixBarcodeExport request;
    request.exportFile = fMergeData && fHasData && !fAssetPass && !fLocked && SymbolUpdatedInRun() ? 1 : 0;
    request.storeRecord = request.exportFile;
    request.data = fValue;
    request.length = fValue ? static_cast<uint32_t>(std::min(fValueLength, int32_t{4095})) : 0;
    IDFile eps;
    request.epsFile = &eps;
    if (CreateMatrixBarcode(fCurrentItem, request) != 0 || !request.done || !request.exportFile) return;
    const std::string path = eps.GetPath();
    if (!replace || path.empty()) return;
    fValueText = path;
    fSymbolExported = 1;
}

void ORVSPullFrameCallback::ResolveFile()
{
    fValueText = ValueAsText();
    ExportSymbolFrame();
    int16_t omit = 0;
    int32_t page = 1;
    int32_t crop = PDFCropKindNumber(fCropKind);
    GetPDFPageImportOptions(fCurrentItem, page, crop, fTransparent, omit, nullptr);
    fCropKind = PDFCropKindFromNumber(crop);
    fOmitIfMissing = omit;
    if (fPDFPage == -1) fPDFPage = page;
    if (fMissingCode != kMissingNone) {
        if (!fValueText.empty() && fMissingCode == kMissingEmpty && fLink && fLink->nodata == NoDataOption::kUseText) {
            fMissingCode = kMissingNone;
        } else {
            // The item takes part in the run without an asset for this record.
            if (fAssetPass) RecordAssetUse(fState.preflight, fCurrentItem, -1, (fPDFPage < 1 ? 1 : fPDFPage), fCropKind, fTransparent);
            return;
        }
    }
    IDataBase* db = fCurrentItem.GetDataBase();
    GetLinkedFileSearch(fSession.definition, db ? UIDRef(db, db->GetRootUID()) : UIDRef(), fSearch);
    // Every reference goes through the run's asset file list: a URL is downloaded once, a name searched once.
    PictureReference request;
    request.database = db;
    request.reference = fValueText;
    request.search = &fSearch;
    request.record = 1;
    request.barcode = fSymbolExported != 0 ? 1 : 0;
    request.masterCheck = fLink && fLink->type == VariableLinkType::kGroupedPicture ? 1 : 0;
    // An asset pass (preflight, package) only checks URLs; the package downloads them when it copies.
    request.download = fAssetPass ? 0 : 1;
    request.ignoreExtension = fLink && fLink->ignoreFilenameExtension ? 1 : 0;
    PictureAnswer answer;
    ResolvePictureFilePath(request, answer, 0);
    const std::string& reference = request.reference;
    if (IsAssetCollectionActive() && fLink)
        AddCollectedAsset(fLink, 1, reference.data(), static_cast<int32_t>(reference.size()), 1, answer.index, nullptr, 0);
    fFound = answer.found;
    fFileKind = static_cast<int16_t>(answer.fileType);
    if (fAssetPass) {
        CollectAsset(*fFrames, fCurrentItem, fRecordNumber, answer.found ? answer.path : fValueText, answer.found != 0);
        RecordAssetUse(fState.preflight, fCurrentItem, answer.index, (fPDFPage < 1 ? 1 : fPDFPage), fCropKind, fTransparent);
    }
    if (answer.found) fValueText = answer.path;
}

void ORVSPullFrameCallback::ResolveReplacement()
{
    fFound = 0;
    if (!fLink || fLink->missingasset != MissingAssetOption::kReplace) return;
    const std::string replacement(fLink->missingassetstring,
                                  strnlen(fLink->missingassetstring, sizeof fLink->missingassetstring));
    if (replacement.empty()) {
        fValueText = "???";
        return;
    }
    PictureReference request;
    IDataBase* db = fCurrentItem.GetDataBase();
    request.database = db;
    request.reference = replacement;
    request.search = &fSearch;
    request.record = 1;
    request.download = fAssetPass ? 0 : 1;
    PictureAnswer answer;
    ResolvePictureFilePath(request, answer, 0);
    if (IsAssetCollectionActive() && fLink)
        AddCollectedAsset(fLink, 1, request.reference.data(), static_cast<int32_t>(request.reference.size()), 1,
                          answer.index, nullptr, 0);
    if (fAssetPass) CollectAsset(*fFrames, fCurrentItem, fRecordNumber, answer.found ? answer.path : replacement, answer.found != 0);
    PDFPlacePreferences defaults;
    fPDFPage = 1;
    fCropKind = PDFCropKindFromNumber(fContext->Preferences().pdfCropOption.Get());
    fTransparent = defaults.transparentBackground;
    if (fAssetPass) RecordAssetUse(fState.preflight, fCurrentItem, answer.index, fPDFPage, fCropKind, fTransparent);
    fFound = answer.found;
    fFileKind = static_cast<int16_t>(answer.fileType);
    fValueText = answer.found ? answer.path : replacement;
}

void ORVSPullFrameCallback::UseChosenFile(const std::string& path)
{
    fValueText = path;
    fFileKind = LinkedFileKindOfName(FileNameOf(path));
    if (fAssetPass) CollectAsset(*fFrames, fCurrentItem, fRecordNumber, path, true);
    fFound = 1;
}

int16_t ORVSPullFrameCallback::DecidePlacement()
{
    const bool ok = fMergeData && fHasData && !fLocked;
    int16_t& prompt = PromptOptionInUse();
    const bool ask = fFrames->placePrompts && prompt != 0 && MayAsk();
    if (fAssetPass) {
        const bool wasFound = fFound != 0;
        fValueText = fPlacedFileName;
        if (ok && !wasFound) {
            ResolveReplacement();
            return kPlacementNotPlaced;
        }
        return kPlacementDone;
    }
    if (!ok) {
        fValueText = fPlacedFileName;
        return kPlacementDone;
    }
    if (fFound) return PlaceLinkedFile();
    if (RequestInProgress() && !ShowPromptsWhenScripted()) return kPlacementNotPlaced;
    if (ask) {
        if (!fContext->Preferences().pictureMarkers[kMarkerStackPad].enabled &&
            IsMergeSubstitutionText(PMString(fValueText)))
            return kPlacementNotPlaced;
        const int16_t answer = AskPlaceErrorAction(PMString(kMissingFileQuestionKey), PMString(fValueText),
                                                   fLink ? fLink->name : nullptr, nullptr);
        switch (answer) {
        case kPlaceErrorAbort:
            SetAbort();
            SetMergeResultCode(kPlacementStopResult);
            return kPlacementDone;
        case kPlaceErrorFileChosen:
            UseChosenFile(GetModalAlertRequest().chosenFile.GetUTF8String());
            return PlaceLinkedFile();
        case kPlaceErrorContinueWithoutAsking:
            prompt = 0;
            [[fallthrough]];
        default:
            ResolveReplacement();
            return fFound ? PlaceLinkedFile() : kPlacementNotPlaced;
        }
    }
    ResolveReplacement();
    return fFound ? PlaceLinkedFile() : kPlacementNotPlaced;
}

int16_t ORVSPullFrameCallback::PlaceLinkedFile()
{
    const int16_t result = PlaceFileContent();
    // An article's text in a text frame: the tags typed in it become data tags over the whole story, and every
    // link in the frame takes the key the record was found with, so that the text pass merges the article's
    // links with the frame's record.
    if (result == kPlacementDone && fLink && fLink->type == VariableLinkType::kArticle && IsTextFrame()) {
        ApplyDataTagsInTextFrame(fState.mode, fCurrentItem);
        ChangeKeysParams keys;
        const std::string searchKey = fSearchKey.GetUTF8String();
        keys.key[0] = static_cast<uint8_t>(std::min<size_t>(searchKey.size(), 255));
        std::memcpy(keys.key + 1, searchKey.data(), keys.key[0]);
        ChangeKeysInTextFrame(fState.mode, fCurrentItem, keys);
    }
    return result;
}

int16_t ORVSPullFrameCallback::PlaceFileContent()
{
    if (fLink && fLink->type == VariableLinkType::kArticle && fLink->articleImportFilter != MarkupKind::kAnyFilter)
        return PlaceArticleText(fValueText);
    if (fLink && fLink->type == VariableLinkType::kGroupedPicture) {
        // Grouped pictures are imported by their companion; without it (or when it fails) the user is told and
        // the pass stops.
        uint8_t key[256] = {};
        const std::string searchKey = fSearchKey.GetUTF8String();
        key[0] = static_cast<uint8_t>(std::min<size_t>(searchKey.size(), 255));
        std::memcpy(key + 1, searchKey.data(), key[0]);
        GroupedPictureImportArguments import;
        import.frame = fCurrentItem;
        import.kind = fFileKind;
        import.file = fValueText;
        import.name = ValueAsText();
        import.changeKeysKey = key;
        import.link = fLink;
        import.changeKeys = fFrames->groupedPictureChangeKeys != 0;
        import.deferredItems = fState.walk.deferredItems;
        import.mode = fState.mode;
        const GroupedPictureImportResult imported = ImportGroupedPicture(import);
        if (imported.status != 0) {
            PMString alert = Translated(kGroupedPictureErrorPart1Key);
            alert.Append(PMString(FileNameOf(fValueText)));
            alert.Append(Translated(kGroupedPictureErrorPart2Key));
            ShowErrorAlertText(alert);
            return kPlacementStop;
        }
        // The walk goes on from the frame: the placed item is on the deferred items, not visited in this pass.
        fProgress.total += imported.added;
        if (fLink->importPosition == 1) fState.walk.siblingIndexAdjustment += imported.added;
        return kPlacementDone;
    }
    // With the run's placed-picture cache a file placed before with the same picture position and PDF page is
    // not placed again: the frame only gets the index of that placement's record.
    const bool cache = fFrames->placedPictureCache != 0;
    const int32_t picturePosition = fLink ? fLink->picturePosition : 0;
    const int32_t pdfPage = fPDFPage < 1 ? 1 : fPDFPage;
    // A copy that the clone pass of the output run placed for this frame's use of the file takes the frame's
    // place; the frame itself is parked beside its spread.
    if (fMergeData && !fAssetPass && !fState.preflight.clones.empty()) {
        UIDRef copy = fCurrentItem;
        int32_t count = 0;
        if (UseClonedAssetForFrame(copy, IDFile(fValueText), pdfPage, fCropKind, fTransparent, count) == 1)
            return kPlacementDone;
    }
    if (cache) {
        int32_t index = -1;
        if (FindPlacedPictureRecordByFile(fCurrentItem, IDFile(fValueText), picturePosition, &index, pdfPage)) {
            SetFramePlacedPictureIndex(fCurrentItem, index, 0);
            return kPlacementDone;
        }
    }
    InterfacePtr<IHierarchy> hierarchy(fCurrentItem, IID_IHIERARCHY);
    const UID before = hierarchy && hierarchy->GetChildCount() > 0 ? hierarchy->GetChildUID(0) : kInvalidUID;
    PlaceFileArguments arguments;
    arguments.database = fCurrentItem.GetDataBase();
    arguments.file = fValueText;
    arguments.frame = fCurrentItem.GetUID();
    arguments.switchA = 1;
    arguments.fittingKind = fLink ? fLink->picturePosition : 0;
    arguments.refreshLink = fSymbolExported ? 1 : 0;
    arguments.pdfPage = fPDFPage < 1 ? 1 : fPDFPage;
    arguments.pdfCropKind = fCropKind;
    arguments.transparentBackground = fTransparent;
    arguments.hAlign = fLink ? fLink->hAlign : ContentAlignment::kNone;
    arguments.vAlign = fLink ? fLink->vAlign : ContentAlignment::kNone;
    arguments.pdfPageCount = 0;
    const int32_t result = PlaceFileIntoFrame(arguments);
    InterfacePtr<IHierarchy> after(fCurrentItem, IID_IHIERARCHY);
    const UID now = after && after->GetChildCount() > 0 ? after->GetChildUID(0) : kInvalidUID;
    if (now != before) fFrames->frameDone.push_back(fCurrentItem.GetUID());
    if (cache && result == kPlaceResultDone && now != kInvalidUID) {
        const int32_t index = AddPlacedPictureRecordForFile(fCurrentItem, IDFile(fValueText), picturePosition, pdfPage);
        if (index >= 0) SetFramePlacedPictureIndex(fCurrentItem, index, 1);
    }
    switch (result) {
    case kPlaceResultDone: return kPlacementDone;
    case kPlaceResultNotPlaceable: return kPlacementNotPlaceable;
    case kPlaceResultPDFPageMissing: return kPlacementPDFPageMissing;
    default: return kPlacementNotPlaced;
    }
}

int16_t ORVSPullFrameCallback::PlaceArticleText(const std::string& file)
{
    if (fAbort && *fAbort) return kPlacementDone;
    int16_t encoding = kTextFilePlatform;
    PMString text;
    ReadTextFile(text, IDFile(file), &encoding);
    if (text.IsEmpty()) return kPlacementNotPlaceable;
    int32_t count = 0;
    ExpandInlineLinkMarkers(text, fRecordNumber, 1, &count, fCurrentItem);
    if (!IsTextFrame()) return kPlacementNotPlaceable;
    if (fLink->articleImportFilter == MarkupKind::kPlainText) {
        SetTextFrameText(fCurrentItem, text);
        return kPlacementDone;
    }
    UIDRef story;
    GetStoryRefOfFrame(story, fCurrentItem, 0, nullptr);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return kPlacementNotPlaceable;
    uint32_t start = 0;
    const MarkupKind kind = fLink->articleImportFilter;
    const int32_t markupEncoding = encoding == kTextFileUTF8 ? kMarkupEncodingUTF8
                                   : encoding == kTextFilePlatform ? kMarkupEncodingPlatform : 2;
    TaggedTextReplaceResult replaced;
    if (ReplaceTextRangeWithTaggedText({model, model->TotalLength() - 1, text, kind, markupEncoding}, start, replaced) !=
            kSuccess ||
        !replaced.imported)
        return kPlacementNotPlaceable;
    return kPlacementDone;
}

void ORVSPullFrameCallback::ShowTextInFrame(const PMString& text)
{
    if (IsTextFrame()) {
        SetTextFrameText(fCurrentItem, text);
        return;
    }
    UIDRef item = fCurrentItem;
    int32_t page = -1;
    PageInfoOut out;
    out.pageIndex = &page;
    GetPageInfoOfItem(item, out);
    MakeFrameSnapshot(fCurrentItem, text, 0, fContext->batchRun ? 0 : 1, page, fFrames->placedPictureCache != 0);
}

void ORVSPullFrameCallback::HandlePlacementResult()
{
    if (fPlacement == kPlacementDone) return;
    if (fPlacement == kPlacementStop) {
        SetAbort();
        SetMergeResultCode(kPlacementStopResult);
        return;
    }
    // An output run passes a marked picture through to the output by its file; a frame whose file did not
    // come in has none to pass, and loses the mark.
    if (fMergeKind == RunKind::kJob && fFrames->jobType == MergeResult::kOutputRun && IsPassThruImage(fCurrentItem) == 1)
        TogglePassThruImageMark(fCurrentItem);
    if (fPlacement == kPlacementNotPlaceable || fPlacement == kPlacementPDFPageMissing) {
        int16_t& prompt = PromptOptionInUse();
        if (!RequestInProgress() && fFrames->placePrompts && prompt != 0 &&
            fPlacement == kPlacementNotPlaceable) {
            const std::string name = FileNameOf(fValueText);
            const char* key = EndsInPDF(name) ? kPDFPlaceErrorKey : kFilePlaceErrorKey;
            const int16_t answer =
                AskPlaceErrorAction(PMString(key), PMString(name), fLink ? fLink->name : nullptr, nullptr);
            if (answer == kPlaceErrorAbort) {
                SetAbort();
                SetMergeResultCode(kPlacementStopResult);
                return;
            }
            if (answer == kPlaceErrorContinueWithoutAsking) {
                if (fPicturePrompt) *fPicturePrompt = 0;
                else fDefaultPrompt = 0;
            }
            if (answer == kPlaceErrorFileChosen) {
                UseChosenFile(GetModalAlertRequest().chosenFile.GetUTF8String());
                fPlacement = PlaceLinkedFile();
            }
        }
        if (fPlacement != kPlacementDone && fLink && fLink->missingasset == MissingAssetOption::kReplace) {
            ResolveReplacement();
            if (fFound) fPlacement = PlaceLinkedFile();
        }
        if (fPlacement == kPlacementPDFPageMissing && fOmitIfMissing) {
            UIDRef item = fCurrentItem;
            int32_t page = -1;
            PageInfoOut out;
            out.pageIndex = &page;
            GetPageInfoOfItem(item, out);
            IDataBase* db = fCurrentItem.GetDataBase();
            if (page >= 0 && db && fFrames->omitBuiltPage)
                fFrames->omitBuiltPage(UIDRef(db, db->GetRootUID()), page);
        }
        if (fPlacement == kPlacementDone) return;
    }
    if (!fMergeData || !fHasData || fAssetPass || fLocked || !fLink) return;
    switch (fLink->missingasset) {
    case MissingAssetOption::kMark:
    case MissingAssetOption::kReplace: {
        PMString text;
        if (fPlacement == kPlacementPDFPageMissing) {
            text = Translated(kPDFPageImportErrorKey);
            PMString page;
            page.AppendNumber(fPDFPage);
            const PMString value(fValueText);
            ReplaceCaretPlaceholders(text, &page, &value);
        } else {
            text = PMString(fPlacement == kPlacementNotPlaceable ? kDamagedFileMark : kMissingFileMark);
            text.SetTranslatable(false);
            text.Append(PMString(fValueText));
        }
        ShowTextInFrame(text);
        break;
    }
    case MissingAssetOption::kDelete: DeletePageItem(fCurrentItem); break;
    default: break;
    }
}

void ORVSPullFrameCallback::HandleMissingData()
{
    if (!fMergeData || !fHasData || fAssetPass || fLocked) {
        fValueText = fPlacedFileName;
        return;
    }
    const PMString text(fValueText);
    const MergePrefsRecord& prefs = fContext->Preferences();
    const bool textFrame = IsTextFrame();
    switch (fMissingCode) {
    case kMissingEmpty: {
        const NoDataOption nodata = fLink ? fLink->nodata : NoDataOption::kLeaveEmpty;
        if (nodata == NoDataOption::kLeaveEmpty || nodata == NoDataOption::kUseText) {
            if (textFrame || !text.IsEmpty()) ShowTextInFrame(text);
        } else if (nodata == NoDataOption::kUseCopy) {
            // The frame's copy that the clone pass made takes its place (without one the frame stays as it is).
            (void)MoveClonedCopyIntoFrame(fCurrentItem);
        } else {
            const MissingDataAnswer choice = MissingDataChoice();
            if (choice == MissingDataAnswer::kDelete) DeleteItemAndSpaces();
            else if (choice == MissingDataAnswer::kWriteNote) ShowTextInFrame(Translated(kBoxDeletedTextKey));
        }
        break;
    }
    case kMissingBeyondRange:
        if ((!textFrame && prefs.pictureMarkers[kMarkerStackPad].enabled) ||
            (textFrame && prefs.textMarkers[kMarkerStackPad].enabled))
            ShowTextInFrame(text);
        break;
    case kMissingLookupFailed:
        if ((!textFrame && prefs.pictureMarkers[kMarkerBadTag].enabled) ||
            (textFrame && prefs.textMarkers[kMarkerBadTag].enabled))
            ShowTextInFrame(text);
        break;
    default: break;
    }
}
