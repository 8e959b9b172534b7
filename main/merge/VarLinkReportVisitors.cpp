/*
 * Reports the variable links of a document to a sink given by the caller, one visitor covering
 * tagged text runs and another page items. The document walk drives the visitors; each decodes a
 * link into its own link info, and Report adds the page name and calls the sink. A status word
 * ties the reports together: the first nonzero sink status silences the later ones and becomes the
 * pass's result, unless the walk itself answers nonzero. Without a record definition a visitor's
 * result is 1, and the pass ends before its reporting walk.
 */
#include "main/merge/VarLinkReportVisitors.h"

#include <string>
#include <utility>

#include "host/base/StringTables.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextUtils.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/DocumentWalk.h"
#include "main/document/PageInfo.h"
#include "main/foundation/EngineGlobals.h"
#include "main/merge/DocumentPasses.h"

namespace {

// The definition in use: the engine's current one, else the current name's in the current set.
RecordDefinition* ReportDefinition()
{
    // The current definition wins without a lookup; a failed lookup by name gives null, which the
    // visitors' constructors turn into result 1.
    if (RecordDefinition* current = GetEngineGlobals().currentDefinition) return current;
    RecordDefinition* definition = nullptr;
    if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) != 0) return nullptr;
    return definition;
}

void SetUpProgress(PassProgress& progress, bool show, int32_t total, const char* messageKey)
{
    // A bar needs a positive total: with 0 items counted, show stays 0 and no message is
    // translated.
    progress.show = show && total > 0 ? 1 : 0;
    progress.total = total;
    if (progress.show && messageKey) progress.message = TranslateKey(messageKey).GetUTF8String();
}

// The page name of an item (length-prefixed; empty when it sits on no page).
void PageNameOf(const UIDRef& itemIn, uint8_t (&pageName)[256])
{
    // Emptied before the validity check, so an invalid item leaves a zero length byte, which is an
    // empty name.
    pageName[0] = 0;
    if (!itemIn.IsValid()) return;
    UIDRef item = itemIn;
    PageInfoOut out;
    out.pageName = pageName;
    GetPageInfoOfItem(item, out);
}

// Hands the link to the sink unless an earlier failure is pending in the walk's status word, which takes the
// sink's status.
void Report(const VarLinkReportSink& sink, const RecordDefinition* definition, const VariableLinkInfo& link,
            const UIDRef& item, int32_t start, int32_t length, const UIDRef& pageItem, int16_t& status)
{
    // Leaving here keeps the first failure in the word, and saves the page lookup when nothing
    // will be reported.
    if (status != 0 || !sink) return;
    uint8_t pageName[256];
    PageNameOf(pageItem, pageName);
    status = sink(definition, link, item, start, length, pageName);
}

// The walk of the report passes: every page, masters included, with the hidden-layer and pasteboard switches.
WalkOptions ReportWalkOptions(const MergePassSwitches& switches)
{
    WalkOptions options;
    options.pageScope = kWalkAllPages;
    options.skipHiddenLayers = switches.skipHiddenLayers;
    options.skipOffPageItems = switches.skipOffPageItems;
    return options;
}

}  // namespace

// ---- Text

ORVSVarLnkRptTextCallback::ORVSVarLnkRptTextCallback(bool showProgress, int32_t progressTotal, const char* messageKey,
                                                     VarLinkReportSink sink)
    : fSink(std::move(sink))
{
    fDefinition = ReportDefinition();
    fResult = fDefinition ? 0 : 1;
    if (fDefinition) SetUpProgress(fProgress, showProgress, progressTotal, messageKey);
}

int32_t ORVSVarLnkRptTextCallback::VisitStory(const UIDRef& story, int32_t& start, int32_t& length, const UIDRef& item,
                                              int16_t* abort)
{
    fWalkItem = item;
    return ORVSStoryCallback::VisitStory(story, start, length, item, abort);
}

// ProcessLinkRun reports fInfo as it is left here, so the tag has to be decoded before the run is
// processed.
int16_t ORVSVarLnkRptTextCallback::IsLinkRun(const UIDRef&, const DataTagAttribute& tag)
{ return DecodeTagLink(tag, fInfo); }

// Answers 0 in every case; a failure of the sink travels through the status word instead.
int32_t ORVSVarLnkRptTextCallback::ProcessLinkRun(const UIDRef& story)
{
    // A tagged final character of its thread is not a link.
    if (fPendingLength <= 1 && fThreadEnd) return 0;
    // Nor is a run that holds an anchored object.
    if (InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL); model) {
        // One object character anywhere drops the whole run: ten characters with a single anchored
        // object among them give no report. Without a text model the test is skipped and the run
        // is reported.
        const std::u16string text = model->GetText(fPendingStart, fPendingLength).GetUTF16();
        if (text.find(u'\uFFFC') != std::u16string::npos) return 0;
    }
    Report(fSink, fDefinition, fInfo, story, fPendingStart, fPendingLength, fCurrentItem, *fStatus);
    return 0;
}

// ---- Frames

ORVSVarLnkRptFrameCallback::ORVSVarLnkRptFrameCallback(bool showProgress, int32_t progressTotal, const char* messageKey,
                                                       int32_t scope, VarLinkReportSink sink)
    : fSink(std::move(sink)), fScope(scope)
{
    fDefinition = ReportDefinition();
    fResult = fDefinition ? 0 : 1;
    if (fDefinition) SetUpProgress(fProgress, showProgress, progressTotal, messageKey);
}

int16_t ORVSVarLnkRptFrameCallback::BeginItem()
{
    // A text frame gives 1 for kScopeTextFrames and 0 for kScopeAllButTextFrames, other items the
    // reverse; kScopeAllItems gives 1 for both, and an unknown scope 0.
    const bool text = IsTextFrameItem(fCurrentItem);
    return (text && (fScope == kScopeTextFrames || fScope == kScopeAllItems)) ||
                   (!text && (fScope == kScopeAllButTextFrames || fScope == kScopeAllItems))
               ? 1
               : 0;
}

int16_t ORVSVarLnkRptFrameCallback::AcceptData(const char* data)
{
    return AcceptLinkInfoData(data, &fInfo, fStatus);
}

int32_t ORVSVarLnkRptFrameCallback::ProcessItemLink()
{
    // The link belongs to the item and not to a range of text, so start and length are -1; the
    // same item also supplies the page name.
    Report(fSink, fDefinition, fInfo, fCurrentItem, -1, -1, fCurrentItem, *fStatus);
    return 0;
}

// ---- Passes

int16_t RunVarLinkReportPasses(const MergePassSwitches& switches, const UIDRef& document, const VarLinkReportSink& sink,
                               int16_t* cancel)
{
    const int16_t showProgress = switches.showProgress;
    const WalkOptions options = ReportWalkOptions(switches);
    int32_t items = 0, characters = 0;
    // A walk without visitors that only counts, made with the same options so that the totals fit
    // the walk below.
    if (showProgress) (void)WalkDocumentItems(document, nullptr, nullptr, options, &items, &characters, cancel);
    // The frame visitor shows no bar because the text visitor's, measured in characters, serves
    // the whole walk. Only text frames are taken here; RunVarLinkReportFramePass takes the other
    // items.
    ORVSVarLnkRptFrameCallback frames(false, items, kFramesPassMessageKey, kScopeTextFrames, sink);
    ORVSVarLnkRptTextCallback text(showProgress != 0, characters, kTextPassMessageKey, sink);
    if (frames.GetResult() != 0 || text.GetResult() != 0) return 1;
    // The two visitors of the walk share one status word: a failure of either ends the other's reports too.
    int16_t word = 0;
    frames.ShareStatusWord(&word);
    text.ShareStatusWord(&word);
    const auto walked =
        static_cast<int16_t>(WalkDocumentItems(document, &frames, &text, options, nullptr, nullptr, cancel));
    // A failed walk takes precedence: if it answers 0 and a sink answered 5, the pass answers 5.
    return walked != 0 ? walked : word;
}

int16_t RunVarLinkReportFramePass(const MergePassSwitches& switches, const UIDRef& document,
                                  const VarLinkReportSink& sink, int16_t* cancel)
{
    const int16_t showProgress = switches.showProgress;
    const WalkOptions options = ReportWalkOptions(switches);
    int32_t items = 0;
    if (showProgress) (void)WalkDocumentItems(document, nullptr, nullptr, options, &items, nullptr, cancel);
    ORVSVarLnkRptFrameCallback frames(showProgress != 0, items, kFramesPassMessageKey, kScopeAllButTextFrames, sink);
    if (frames.GetResult() != 0) return 1;
    const auto walked =
        static_cast<int16_t>(WalkDocumentItems(document, &frames, nullptr, options, nullptr, nullptr, cancel));
    // With a single visitor no word is shared, so the sink's failure is read from the visitor
    // itself.
    return walked != 0 ? walked : frames.WalkStatus();
}
