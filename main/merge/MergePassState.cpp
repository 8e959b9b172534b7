/*
 * Gathers references to the state that document passes and their visitors share into one
 * MergePassState, with the frame-pass and first-on state coming either from the caller or from the
 * plug-in.
 */
#include "main/merge/MergePassState.h"

#include "main/document/DocumentWalk.h"
#include "main/document/PreflightCloneList.h"
#include "main/document/SpreadLayerTable.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/FirstOnLinks.h"
#include "main/merge/FrameMergeRun.h"
#include "main/merge/LinkReportLists.h"
#include "main/merge/ProofVisitors.h"

MergePassState MakeMergePassState(MergeRunContext& context, FrameMergeRunState& frames, FirstOnState& firstOn)
{
    // The initialisers are positional and must keep the member order of MergePassState. The mode
    // is copied, so a bundle keeps it, while the other members follow their states.
    return MergePassState{context,
                          GetMergePrefsState().productMode,
                          frames,
                          firstOn,
                          GetLinkReportListState(),
                          GetProofState(),
                          GetDocumentWalkState(),
                          GetPreflightListsState(),
                          GetDocumentPassState(),
                          GetSpreadLayerTableState(),
                          GetEngineGlobals().bus};
}

MergePassState MakeMergePassState(MergeRunContext& context)
{
    return MakeMergePassState(context, GetFrameMergeRunState(), GetFirstOnState());
}
