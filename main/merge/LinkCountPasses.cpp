/*
 * Counts variable links by walking a document with one visitor for page items or one for text, the
 * other visitor slot left null. The visitor adds to the caller's counter, so a caller that wants a
 * plain total starts it at zero. The combined total at the end runs no counting visitor here: it
 * reads the counts out of freshly collected merge parameters.
 */
#include "main/merge/LinkCountPasses.h"

#include "main/datasource/RecordDefinition.h"
#include "main/document/DocumentWalk.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/InspectionVisitors.h"

namespace {

WalkOptions CountWalkOptions(const MergePassSwitches& switches, int32_t pageScope)
{
    WalkOptions options;
    options.pageScope = pageScope;
    options.skipHiddenLayers = switches.skipHiddenLayers;
    options.skipOffPageItems = switches.skipOffPageItems;
    return options;
}

}  // namespace

int16_t RunFrameLinkCountPass(const MergePassSwitches& switches, const UIDRef& document, const ExtractionRecord* link,
                              int32_t* count)
{
    // The count needs no record definition: the visitor counts without one.
    ORVSGetOrFrameLinkCountCallback frames(0, count, "", kScopeAllButTextFrames, link ? link->name : nullptr);
    const auto walked = static_cast<int16_t>(WalkDocumentItems(document, &frames, nullptr,
                                                               CountWalkOptions(switches, kWalkDocumentPages), nullptr, nullptr,
                                                               nullptr));
    // A failed walk wins; the status kept by the visitor is asked for only after the walk itself
    // answered 0.
    return walked != 0 ? walked : frames.WalkStatus();
}

int16_t RunTextLinkCountPass(const MergePassSwitches& switches, const UIDRef& document, const ExtractionRecord* link,
                             int32_t* count)
{
    ORVSGetOrTextLinkCountCallback text(0, count, "", link ? link->name : nullptr);
    // Checked before the walk, so that a visitor that failed to set itself up is never handed any
    // text.
    if (text.GetResult() != 0) return static_cast<int16_t>(text.GetResult());
    const auto walked = static_cast<int16_t>(WalkDocumentItems(document, nullptr, &text,
                                                               CountWalkOptions(switches, kWalkAllPages), nullptr, nullptr,
                                                               nullptr));
    return walked != 0 ? walked : text.WalkStatus();
}

int32_t CountDocumentVariableLinks(const UIDRef& document, DocumentVariableLinkCounts* detail)
{
    DocumentVariableLinkCounts counts;
    DocumentMergeParams params;
    if (CollectDocumentMergeParamsInto(document, params) == 0) {
        counts.variableFrames = params.frameLinkCount;
        counts.variableTextRuns = params.textLinkCount;
        counts.articleLinks = params.articleLinkCount;
    }
    if (detail) *detail = counts;
    // Article links are left out of the sum because the text runs already hold them: 3 frames and
    // 5 runs, 2 of them articles, give 8.
    return counts.variableFrames + counts.variableTextRuns;
}
