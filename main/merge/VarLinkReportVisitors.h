// The visitors of the variable-link report and the passes that walk them over a document. They check nothing
// themselves: each link they meet (a tagged text run of a story, including the stories of table cells, or the
// link kept on a page item) is handed to the report's sink with the record definition in use, the item, the
// run's place and the item's page name. The report (main/reports) decides the link's status and keeps the list.
//
// Both visitors find the current record definition when they are made; without one their result stays 1 and the
// pass does nothing. A sink that answers non-zero leaves that status as the engine status, and no further link
// is handed on in that pass.
#pragma once

#include <cstdint>
#include <functional>

#include "host/doc/UIDRef.h"
#include "main/merge/FrameCallback.h"
#include "main/merge/StoryCallback.h"
#include "main/merge/VariableLinkInfo.h"

struct MergePassSwitches;

struct RecordDefinition;

// One link for the report: textStart and textLength are -1 and -1 for a frame link; pageName is length-prefixed.
using VarLinkReportSink = std::function<int16_t(const RecordDefinition* definition, const VariableLinkInfo& link,
                                                const UIDRef& item, int32_t textStart, int32_t textLength,
                                                const uint8_t* pageName)>;

// The story visitor: one report entry per linked text run, naming the story that holds it (a table cell's own
// story for a run in a cell). The page is that of the frame that shows the run, else of the item the walk gave.
class ORVSVarLnkRptTextCallback : public ORVSStoryCallback {
public:
    ORVSVarLnkRptTextCallback(bool showProgress, int32_t progressTotal, const char* messageKey, VarLinkReportSink sink);

    int32_t VisitStory(const UIDRef& story, int32_t& start, int32_t& length, const UIDRef& item, int16_t* abort) override;
    int16_t IsLinkRun(const UIDRef& story, const DataTagAttribute& tag) override;
    int32_t ProcessLinkRun(const UIDRef& story) override;

private:
    RecordDefinition* fDefinition = nullptr;
    VarLinkReportSink fSink;
    VariableLinkInfo fInfo;
    UIDRef fWalkItem;  // the item the walk gave with the story being visited
};

// The frame visitor: one report entry per page item that carries a link, for the items of its scope
// (kScopeTextFrames, kScopeAllButTextFrames or kScopeAllItems of DocumentPasses.h).
class ORVSVarLnkRptFrameCallback : public ORVSFrameCallback {
public:
    ORVSVarLnkRptFrameCallback(bool showProgress, int32_t progressTotal, const char* messageKey, int32_t scope,
                               VarLinkReportSink sink);

    int16_t BeginItem() override;
    int16_t AcceptData(const char* data) override;
    int32_t ProcessItemLink() override;

private:
    RecordDefinition* fDefinition = nullptr;
    VarLinkReportSink fSink;
    int32_t fScope;
    VariableLinkInfo fInfo;
};

// The text report pass: the frame visitor over text frames and the story visitor, in one walk of every page
// (masters included). The frame report pass: the frame visitor over every item but text frames. With progress
// a counting walk comes first. Each answers 1 when its visitors could not be made, else the walk's status, else
// the first failure its visitors met (a link that does not decode, the sink's); the cancel flag (may be null) ends
// the walk.
// The walks take the caller's progress, hidden-layer and off-page switches.
int16_t RunVarLinkReportPasses(const MergePassSwitches& switches, const UIDRef& document, const VarLinkReportSink& sink,
                               int16_t* cancel);
int16_t RunVarLinkReportFramePass(const MergePassSwitches& switches, const UIDRef& document,
                                  const VarLinkReportSink& sink, int16_t* cancel);
