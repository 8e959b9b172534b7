// What the fuzz targets of the data-source engine start from, once a process: the fuzz host with Lumenfield's
// resources, the working folders found afresh in its roaming folder, the preferences at their defaults (no check of
// a definition against its data) and the engine's header buffer.
#pragma once

#include "common/foundation/WorkingFolders.h"
#include "host/testing/FuzzHost.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/foundation/MergePrefs.h"
#include "main/plugin/LumenfieldPlugIn.h"

inline FuzzHost& StartDataEngineForFuzzing()
{
    FuzzHost& host = FuzzHost::Get({&LumenfieldPlugIn()});
    static const bool started = [] {
        GetWorkingFoldersState().Reset();
        ResetMergePrefsToDefaults(GetMergePrefs(), PrefsReset::kAll, ProductMode::kMerge);
        GetMergePrefs().verifyDefinitionAgainstData = 0;
        FuzzHost::Require(InitDataSourceEngine(0) == 0, "the engine starts");
        return true;
    }();
    (void)started;
    return host;
}
