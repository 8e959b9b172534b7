/*
 * Runs the variable-link report from an emptied list through collection to its dialog, and
 * separately checks the maker folder tree for write access.
 */
#include "main/plugin/RunHelpers.h"

#include "common/foundation/WorkingFolders.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/VarLinkReportDialog.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/foundation/MergePrefs.h"
#include "main/reports/ReportRuns.h"
#include "main/reports/VarLinkReport.h"

int16_t RunVarLinkReport()
{
    const UIDRef front = GetFrontDocumentRef();
    if (!front.IsValid()) return 0;
    // A report shows this collection alone, not what an earlier one left in the list.
    ClearVarLinkReportList();
    int16_t stop = 0;
    const int16_t collected = CollectVarLinkReport(front, GetPassOrder(GetMergePrefs()), &stop, 0);
    // A non-zero status skips the dialog, though the list was already emptied and the earlier
    // report is gone.
    if (collected != 0) return collected;
    (void)RunLumenfieldDialog(kVarLinkReportDialogRsrc);
    return 0;
}

void CheckMakerFolderWritable()
{
    IDFile maker;
    GetMakerFolder(maker);
    (void)CheckFolderTreeWritable(maker, true);
}
