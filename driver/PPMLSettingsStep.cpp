#include "driver/PPMLSettingsStep.h"

#include <string_view>

#include "common/bus/OutputDriverRequests.h"
#include "common/foundation/PStringUtils.h"
#include "driver/DriverAlerts.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverState.h"
#include "driver/OutputNames.h"
#include "driver/PPMLDialog.h"
#include "driver/PPMLRun.h"
#include "driver/RunSteps.h"

void SanitizeHostFileName(PMString& name)
{
    uint8_t text[256];
    PMStringToPStringMax(name, text, 255);
    SanitizeFileName(text);
    name.SetPlatformString(std::string_view(reinterpret_cast<const char*>(text + 1), text[0]));
    name.SetTranslatable(false);
}

void PreparePPMLSettings()
{
    DriverState& state = GetDriverState();
    OutputRun& run = state.run;
    if (RunShowsAlerts()) {
        // The dialog moves the run on itself; one that cannot open leaves the run where it was, so it ends.
        if (!OpenPPMLOutputDialog() && run.state == kJobOutputDialog) run.state = kJobIdle;
        return;
    }
    // A scripted name may hold "/" or "." (a name given by a script, or the document's own): it becomes a
    // name of one folder's file, never a path.
    PMString name = GetBaseJobName();
    SanitizeHostFileName(name);
    PMStringToPStringMax(name, state.jobFiles.baseJobName, 255);
    DriverPrefsRecord& prefs = GetDriverPrefs();
    if (JobSplitModeSetting(prefs.general) == JobSplitMode::kRecordRanges &&
        MergeMethodHasNoSubsets(run.request.mergeMethod))
        SetJobSplitModeSetting(prefs.general, JobSplitMode::kAllInOneJob);
    int32_t width = 0, height = 0;
    if (GetDocumentPageSize(&width, &height)) DerivePPMLPaperSize(prefs.ppmlCurrent, width, height);
    WriteDriverPrefsFile();
    run.state = kJobPrepareRun;
}
