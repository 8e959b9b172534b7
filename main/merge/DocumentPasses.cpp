/*
 * Walks a document's items for the merge, both to collect what a run needs to know and to do the
 * picture and text work itself. A pass reads its switches from the run's preferences, turns them
 * into walk options, counts with a visitorless walk when progress is shown, then builds its
 * visitors and hands them to WalkDocumentItems. Collection fills a DocumentMergeParams, and the
 * passes read two of its counts from the pass state to settle hidden-layer visits and the number
 * of text rounds. Passes report failure through the caller's status word, where 0 means go on. Two
 * small helpers at the end count used records and reset a record position.
 */
#include "main/merge/DocumentPasses.h"

#include <algorithm>
#include <cstring>

#include "host/doc/ISpreadList.h"
#include "host/om/InterfacePtr.h"
#include "main/document/SmallDocumentOps.h"
#include "main/document/SpreadLayerTable.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/merge/FrameMergeVisitor.h"
#include "main/merge/MergeParamsVisitors.h"

MergePassSwitches GetMergePassSwitches(const MergePrefsRecord& prefs)
{
    MergePassSwitches s;
    // The progress dialog of long passes (3142), the switch every long pass of the merge reads.
    s.showProgress = prefs.showMergeProgress;
    // The merge scope is the pass choice of the merges (20476: 0 text and pictures, 1 text only, 2 pictures
    // only); the word at 20878 is the batch dialog's report option.
    s.mergeScope = static_cast<int16_t>(GetPassOrder(prefs));
    // With both passes, the frames-first switch (3144, the mode's own) runs the picture pass before the text pass,
    // as the job control's merge does.
    s.framesFirst = prefs.framesFirst;
    s.skipHiddenLayers = prefs.layers.skipHiddenLayers;
    s.skipOffPageItems = prefs.skipOffPageItems;
    // The first table switch alone makes the passes hand the table's rows to the walk. The second
    // matters only together with the first, when MergePassWalkOptions decides about hidden layers.
    s.spreadLayerTable = prefs.layerTableEnabled;
    s.spreadLayerTableSecond = prefs.layerTableSecondSwitch;
    return s;
}

// Keeps the numbers sorted and free of duplicates, which the binary search relies on. With {3, 7},
// adding 5 stops at 7 and inserts before it, giving {3, 5, 7}; adding 7 changes nothing. False
// stands both for a number already present and for a full set.
bool AddUsedSequenceNumber(DocumentMergeParams& params, int32_t number)
{
    std::vector<int32_t>& set = params.usedSequenceNumbers;
    const auto at = std::lower_bound(set.begin(), set.end(), number);
    if (at != set.end() && *at == number) return false;
    if (set.size() >= kMaxUsedSequenceNumbers) return false;
    set.insert(at, number);
    return true;
}

// Hands out the plug-in's own record, not a copy, so the next CollectDocumentMergeParams replaces
// what a holder of this reference sees.
DocumentMergeParams& GetDocumentMergeParams() { return GetDocumentPassState().params; }

namespace {

// Job types that walk every master page: proof links, link report, shortest and longest line tests, preflight.
bool IsProofOrReportJob(MergeResult jobType)
{
    return jobType == MergeResult::kProofLinks || jobType == MergeResult::kLinkReport ||
           jobType == MergeResult::kShortestLineTest || jobType == MergeResult::kLongestLineTest ||
           jobType == MergeResult::kPreflightReport;
}

// The preferences a pass reads: its run's (the snapshot while a run goes on), else the plug-in's.
const MergePrefsRecord& PassPreferences(const MergePassRun& run) { return run.state.Preferences(); }

// The working spread-layer table's rows when the preference asks for them.
const std::vector<SpreadLayerRow>* PassRows(const MergePassRun& run)
{
    // The result points into the run's working table, so it must not be used after that table's
    // rows are gone. Null stands for a walk without the table.
    if (GetMergePassSwitches(PassPreferences(run)).spreadLayerTable == 0) return nullptr;
    return &run.state.spreadLayers.working.rows;
}

// Progress needs three things at once: the preference, no asset collection going on, and the
// caller's own request.
bool ShowsProgress(const MergePassRun& run, int16_t showProgress)
{
    return GetMergePassSwitches(PassPreferences(run)).showProgress != 0 && run.assetCollectionActive == 0 &&
           showProgress != 0;
}

// The name carries its length in byte 0, so a name of 5 characters is copied as 6 bytes. The
// caller's buffer must have room for up to 256 bytes. Either output may be null.
void CopyDataSourceState(int16_t fieldCount, const uint8_t* name, int16_t* fieldCountOut, uint8_t* nameOut)
{
    if (fieldCountOut) *fieldCountOut = fieldCount;
    if (nameOut) std::memcpy(nameOut, name, size_t{name[0]} + 1);
}

// The arguments borrow: they keep the addresses of the run, the processed flag and the context's
// answer words, so these must outlive the visitor built from them. The scope is left at its
// default, and a frame pass sets it afterwards.
MergeVisitorArgs VisitorArgs(const MergePassRun& run, int16_t show, int32_t total, const char* message, int16_t* processed)
{
    MergeVisitorArgs args;
    args.showProgress = show;
    args.progressTotal = total;
    args.messageKey = message;
    args.processedFlag = processed;
    for (int i = 0; i < 3; ++i) args.answers[i] = &run.state.context.answerWords[i];
    args.run = &run;
    return args;
}

// A factory set in the pass state takes the place of the built-in visitor. The run in the
// arguments must be set here, because it is read before BuildFrameMergeVisitor can test it.
BuiltMergeVisitor<IFrameCallback> BuildFrameVisitor(const MergeVisitorArgs& args)
{
    const FrameMergeVisitorFactory& factory = args.run->state.passes.frameVisitorFactory;
    return factory ? factory(args) : BuildFrameMergeVisitor(args);
}

BuiltMergeVisitor<IStoryCallback> BuildStoryVisitor(const MergeVisitorArgs& args)
{
    const StoryMergeVisitorFactory& factory = args.run->state.passes.storyVisitorFactory;
    return factory ? factory(args) : BuildTextMergeVisitor(args);
}

// The pull visitors' arguments for the pass's visitor arguments and run.
PullVisitorArguments PullArguments(const MergeVisitorArgs& args, const MergePassRun& run)
{
    PullVisitorArguments pull(run.state);
    pull.showProgress = args.showProgress;
    pull.progressTotal = args.progressTotal;
    pull.messageKey = args.messageKey;
    pull.scope = args.scope;
    pull.processedOut = args.processedFlag;
    for (int i = 0; i < 3; ++i) pull.answers[i] = args.answers[i];
    pull.definition = run.definition;
    pull.session = run.session;
    pull.fieldCount = run.fieldCount;
    pull.dataFileName = run.dataFileName;
    pull.utf8 = run.utf8;
    return pull;
}

}  // namespace

// Without a run the answer has no visitor, which the passes turn into status 1.
BuiltMergeVisitor<IFrameCallback> BuildFrameMergeVisitor(const MergeVisitorArgs& args)
{
    BuiltMergeVisitor<IFrameCallback> built;
    if (!args.run) return built;
    auto visitor = std::make_unique<ORVSPullFrameCallback>(PullArguments(args, *args.run));
    // Asked through the concrete type and before the move, after which this pointer is empty.
    visitor->GetDataSourceState(&built.fieldCount, built.dataFileName);
    built.visitor = std::move(visitor);
    return built;
}

// The story counterpart of BuildFrameMergeVisitor, with the same empty answer when there is no
// run.
BuiltMergeVisitor<IStoryCallback> BuildTextMergeVisitor(const MergeVisitorArgs& args)
{
    BuiltMergeVisitor<IStoryCallback> built;
    if (!args.run) return built;
    auto visitor = std::make_unique<ORVSPullStoryCallback>(PullArguments(args, *args.run));
    visitor->GetDataSourceInfo(&built.fieldCount, built.dataFileName);
    built.visitor = std::move(visitor);
    return built;
}

namespace {

// A walk's failure becomes the status word unless the walk was cancelled through it.
void TakeWalkResult(int32_t result, int16_t* status)
{
    // A status that is already set wins, so a code stored during the walk is not replaced by the
    // walk's own result.
    if (result != 0 && status && *status == 0) *status = static_cast<int16_t>(result);
}

}  // namespace

// An explicit page scope of 0 or more wins, then the page-set count, and only then the job type.
// With scope -1 and 3 page sets even a preflight job walks kWalkDocumentPages; with 1 page set it
// walks kWalkAllPages.
WalkOptions MergePassWalkOptions(const MergePassRun& run)
{
    const MergePassSwitches s = GetMergePassSwitches(PassPreferences(run));
    WalkOptions options;
    options.firstPage = run.firstPage;
    options.lastPage = run.lastPage;
    if (run.pageScope >= 0)
        options.pageScope = run.pageScope;
    else if (run.pageSetCount > 1)
        options.pageScope = kWalkDocumentPages;
    else
        options.pageScope = IsProofOrReportJob(run.jobType) ? kWalkAllPages : kWalkDocumentAndUsedMasterPages;
    options.skipHiddenLayers = s.skipHiddenLayers;
    options.skipOffPageItems = s.skipOffPageItems;
    const bool bothSpreadLayerSwitches = s.spreadLayerTable != 0 && s.spreadLayerTableSecond != 0;
    // All four conditions must hold. During asset collection, 1 flagged page and 2 hidden-file
    // frames give 1, but turning on both table switches brings it back to 0. The frame count comes
    // from an earlier parameter collection, so it has to be up to date before a pass starts.
    options.visitHiddenLayersAnyway = run.assetCollectionActive != 0 && run.flaggedPageCount > 0 &&
                                              run.state.passes.params.hiddenFileFrameCount > 0 &&
                                              !bothSpreadLayerSwitches
                                          ? 1
                                          : 0;
    return options;
}

// Works on everything but text frames. The caller's status may be null, in which case a failure
// goes unreported.
void RunPictureMergePass(const UIDRef& document, const MergePassRun& run, int16_t* fieldCount, uint8_t* dataFileName,
                         int16_t showProgress, int16_t* status)
{
    const WalkOptions options = MergePassWalkOptions(run);
    const std::vector<SpreadLayerRow>* rows = PassRows(run);
    const int16_t show = ShowsProgress(run, showProgress) ? 1 : 0;
    int32_t items = 0;
    if (show != 0) {
        // The counting walk uses the same options and rows as the working walk below, so that the
        // progress total fits what will be visited. Without progress the walk is skipped and the
        // total stays 0.
        const int32_t counted = WalkDocumentItems(document, nullptr, nullptr, options, &items, nullptr, status, rows);
        if (counted != 0) {
            TakeWalkResult(counted, status);
            return;
        }
    }
    // Declared before the visitor that is given its address, so it is destroyed after it.
    int16_t processed = 0;
    MergeVisitorArgs args = VisitorArgs(run, show, items, kFramesPassMessageKey, &processed);
    // Has to be set before the visitor is built, since PullArguments copies the scope at that
    // moment.
    args.scope = kScopeAllButTextFrames;
    BuiltMergeVisitor<IFrameCallback> frame = BuildFrameVisitor(args);
    // Copied ahead of the visitor test, so the caller gets the field count and file name even when
    // the pass then ends with status 1.
    CopyDataSourceState(frame.fieldCount, frame.dataFileName, fieldCount, dataFileName);
    if (!frame.visitor || frame.visitor->GetResult() != 0) {
        if (status) *status = 1;
        return;
    }
    TakeWalkResult(WalkDocumentItems(document, frame.visitor.get(), nullptr, options, nullptr, nullptr, status, rows), status);
}

// Takes text frames and stories in the same walk, with one visitor for each, and repeats that walk
// when stories hold action frames.
void RunTextMergePass(const UIDRef& document, const MergePassRun& run, int16_t* fieldCount, uint8_t* dataFileName,
                      int16_t showProgress, int16_t* status)
{
    const WalkOptions options = MergePassWalkOptions(run);
    const std::vector<SpreadLayerRow>* rows = PassRows(run);
    const int16_t show = ShowsProgress(run, showProgress) ? 1 : 0;
    int32_t items = 0, characters = 0;
    if (show != 0) {
        const int32_t counted = WalkDocumentItems(document, nullptr, nullptr, options, &items, &characters, status, rows);
        if (counted != 0) {
            TakeWalkResult(counted, status);
            return;
        }
    }
    int16_t processed = 0;
    // The frame visitor gets 0 for progress, because this pass measures progress in characters
    // through the story visitor. Both visitors share the processed flag.
    MergeVisitorArgs frameArgs = VisitorArgs(run, 0, items, kFramesPassMessageKey, &processed);
    frameArgs.scope = kScopeTextFrames;
    BuiltMergeVisitor<IFrameCallback> frame = BuildFrameVisitor(frameArgs);
    CopyDataSourceState(frame.fieldCount, frame.dataFileName, fieldCount, dataFileName);
    if (!frame.visitor || frame.visitor->GetResult() != 0) {
        if (status) *status = 1;
        return;
    }
    BuiltMergeVisitor<IStoryCallback> story = BuildStoryVisitor(VisitorArgs(run, show, characters, kTextPassMessageKey, &processed));
    // Overwrites what the frame visitor reported, so the caller ends up with the story visitor's
    // data source.
    CopyDataSourceState(story.fieldCount, story.dataFileName, fieldCount, dataFileName);
    if (!story.visitor || story.visitor->GetResult() != 0) {
        if (status) *status = 1;
        return;
    }

    MergeRunContext& context = run.state.context;
    DocumentPassState& state = run.state.passes;
    // Chooses the number of rounds. With 2 action frames in stories the mode goes from
    // kWithActionFrames to kWithoutActionFrames to kEveryStory, which makes two walks; with 0 it
    // starts at kEveryStory and one walk is enough. Either way the shared context is left at
    // kEveryStory.
    context.actionFramePassMode = state.params.actionFramesInStories > 0 ? ActionFramePassMode::kWithActionFrames
                                                                        : ActionFramePassMode::kEveryStory;
    do {
        // Cleared before the walk so that only a request raised in this round recomposes the text,
        // and cleared again afterwards so that none is left over for later code.
        context.recomposeAfterPass = 0;
        TakeWalkResult(WalkDocumentItems(document, frame.visitor.get(), story.visitor.get(), options, nullptr, nullptr,
                                         status, rows),
                       status);
        if (context.recomposeAfterPass != 0) {
            RecomposeDocumentTextByRef(document, 1);
            context.recomposeAfterPass = 0;
        }
        // Runs after each round's recomposition, and before the mode changes, so the callback
        // still sees the mode of the round just walked.
        if (state.applyActionFrames) state.applyActionFrames(document);
        // The stories with action frames are followed by those without; then the rounds are done.
        context.actionFramePassMode = context.actionFramePassMode == ActionFramePassMode::kWithActionFrames
                                          ? ActionFramePassMode::kWithoutActionFrames
                                          : ActionFramePassMode::kEveryStory;
    } while (context.actionFramePassMode != ActionFramePassMode::kEveryStory);
}

// A scope other than the two single ones runs both passes, in the order framesFirst gives. The
// second pass overwrites the field count and file name of the first.
void RunMergeStepPasses(const UIDRef& document, const MergePassRun& run, int16_t* fieldCount, uint8_t* dataFileName,
                        int16_t showProgress, int16_t* status)
{
    const MergePassSwitches s = GetMergePassSwitches(PassPreferences(run));
    if (s.mergeScope == kMergeScopeTextOnly) {
        RunTextMergePass(document, run, fieldCount, dataFileName, showProgress, status);
        return;
    }
    if (s.mergeScope == kMergeScopePicturesOnly) {
        RunPictureMergePass(document, run, fieldCount, dataFileName, showProgress, status);
        return;
    }
    const auto pictures = [&] { RunPictureMergePass(document, run, fieldCount, dataFileName, showProgress, status); };
    const auto text = [&] { RunTextMergePass(document, run, fieldCount, dataFileName, showProgress, status); };
    if (s.framesFirst != 0) {
        pictures();
        // A failed or cancelled first pass keeps the second from starting. With a null status
        // there is nothing to test, so the second pass runs regardless.
        if (!status || *status == 0) text();
    } else {
        text();
        if (!status || *status == 0) pictures();
    }
}

// ---- Merge parameters.

namespace {

// Unlike the passes, collection ignores the run's page range and scope and always asks for hidden
// layers too, so its counts can be higher than the number of items a pass visits.
WalkOptions CollectionWalkOptions(const MergePassSwitches& s)
{
    WalkOptions options;  // every page
    options.pageScope = kWalkAllPages;
    options.skipHiddenLayers = s.skipHiddenLayers;
    options.skipOffPageItems = s.skipOffPageItems;
    options.visitHiddenLayersAnyway = 1;
    return options;
}

// The outputs point into the parameter record, so it must stay in place while a visitor uses them.
// The count for rule action 29 is not set here; only the walk over non-text frames adds it.
FrameParamsOutputs CommonFrameOutputs(DocumentMergeParams& p)
{
    FrameParamsOutputs out;
    out.consecutiveNumbering = &p.consecutiveNumberingUsed;
    out.linearBarcodes = &p.linearBarcodesUsed;
    out.groupedPictures = &p.groupedPictureLinksPresent;
    out.articleCount = &p.articleLinkCount;
    out.read2DBarcodeMisuse = p.matrixSymbolDataMisuse;
    out.nestedItem = &p.nestedItemFlag;
    out.ruleActions14To18 = &p.ruleActions14To18Flag;
    out.hostTest = &p.hostTestFlag;
    out.hiddenFileFrames = &p.hiddenFileFrameCount;
    return out;
}

}  // namespace

// Collects from stories and text frames in one walk, both writing to the same link count and
// highest sequence number. The record is not reset here; CollectDocumentMergeParamsInto does that
// before its first walk. Answers 0 or the code of the callback or walk that failed.
int16_t CollectTextMergeParams(const MergePassState& state, const MergePassSwitches& switches, const UIDRef& document,
                               DocumentMergeParams& p)
{
    TextParamsOutputs textOut;
    textOut.consecutiveNumbering = &p.consecutiveNumberingUsed;
    textOut.linearBarcodes = &p.linearBarcodesUsed;
    textOut.articleCount = &p.articleLinkCount;
    textOut.actionFrameCount = &p.actionFramesInStories;
    ORVSGetVsTextParamsCallback text(&p.textLinkCount, &p.highestSequenceNumber, textOut, &p,
                                     state.passes.countActionFrames);
    if (text.GetResult() != 0) return static_cast<int16_t>(text.GetResult());
    ORVSGetVsFrameParamsCallback frames(state.walk, &p.textLinkCount, &p.highestSequenceNumber, kScopeTextFrames,
                                        CommonFrameOutputs(p), &p);
    return static_cast<int16_t>(
        WalkDocumentItems(document, &frames, &text, CollectionWalkOptions(switches), nullptr, nullptr, nullptr));
}

// Fills the plug-in's shared record, the one GetDocumentMergeParams hands out.
int16_t CollectDocumentMergeParams(const UIDRef& document)
{
    return CollectDocumentMergeParamsInto(document, GetDocumentPassState().params);
}

// Collects in two walks, first the non-text frames and then the text. An invalid document or a
// missing spread list answers 1 and leaves the record untouched. A later failure leaves it partly
// filled, with the total not yet summed.
int16_t CollectDocumentMergeParamsInto(const UIDRef& document, DocumentMergeParams& p)
{
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    if (!document.IsValid() || !spreads) return 1;
    // The collection runs before a run's passes, from the job control and the requests: the plug-in's state and
    // preferences.
    const MergePassState state = MakeMergePassState(GetMergeRunContext());
    const MergePassSwitches switches = GetMergePassSwitches(state.Preferences());
    // Resets in place, after the checks and before the visitors take addresses inside the record.
    // The used sequence numbers are emptied with the rest.
    p = DocumentMergeParams{};
    p.spreadCountValue = spreads->GetSpreadCount();

    // Held in a local and stored only at the end, so a failed collection does not publish a
    // partial count.
    int32_t ruleAction29 = 0;
    {
        FrameParamsOutputs out = CommonFrameOutputs(p);
        out.ruleAction29Count = &ruleAction29;
        // The enclosing block ends this visitor's life before the text collection builds its own
        // visitors on the same record.
        ORVSGetVsFrameParamsCallback frames(state.walk, &p.frameLinkCount, &p.highestSequenceNumber,
                                            kScopeAllButTextFrames, out, &p);
        if (frames.GetResult() != 0) return static_cast<int16_t>(frames.GetResult());
        const int32_t walked =
            WalkDocumentItems(document, &frames, nullptr, CollectionWalkOptions(switches), nullptr, nullptr, nullptr);
        if (walked != 0) return static_cast<int16_t>(walked);
    }
    if (const int16_t text = CollectTextMergeParams(state, switches, document, p); text != 0) return text;
    p.totalLinkCount = p.frameLinkCount + p.textLinkCount;
    p.ruleAction29Count = ruleAction29;
    return 0;
}

// ---- Record tables of the run.

int32_t CountJobRecordsUsed(const std::vector<const std::vector<int32_t>*>& pageSetRecordArrays, int32_t index)
{
    // An entry of -1 is an unused slot, so {3, -1, 8} counts as 2. A page set without an array
    // counts as 0.
    const auto count = [](const std::vector<int32_t>* records) {
        if (!records) return 0;
        return static_cast<int32_t>(std::count_if(records->begin(), records->end(), [](int32_t r) { return r != -1; }));
    };
    // Index -1 asks for the sum over all page sets. Other indexes outside the list, such as -2,
    // fall through to the range test and give 0.
    if (index == -1) {
        int32_t total = 0;
        for (const std::vector<int32_t>* records : pageSetRecordArrays) total += count(records);
        return total;
    }
    if (index < 0 || index >= static_cast<int32_t>(pageSetRecordArrays.size())) return 0;
    return count(pageSetRecordArrays[static_cast<size_t>(index)]);
}

// The counter restarts at 0 in every mode, while the position depends on the mode. Step-by starts
// past one block for each page set, so 4 records per page set and 3 page sets give 12.
void ResetRecordRangePosition(RecordRangePosition& block, int32_t pageSetCount)
{
    block.positionCounter = 0;
    switch (block.rangeMode) {
    case MergeMethod::kStepBy: block.currentPosition = block.recordsPerPageSet * pageSetCount; break;
    case MergeMethod::kCutAndStack:
    case MergeMethod::kStackRange:
    case MergeMethod::kStackSubset: block.currentPosition = 1; break;
    // Other modes keep the current position they had, so their caller has to set it.
    default: break;
    }
}
