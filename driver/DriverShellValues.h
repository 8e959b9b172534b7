// the shell's driver-wide values (own module code, the started, registered, idle re-entry, maker-folder and English flags).
#pragma once

#include <cstdint>

#include "common/bus/ModuleRequest.h"

struct DriverShellValues {
    ModuleCode moduleCode = 0;        // the own module code: 0 until start-up, 0 again after shutdown
    bool started = false;             // start-up ran to its end
    bool registered = false;          // the registration was tried (once per host session)
    bool inIdleTask = false;          // a pass of the idle task is running
    bool makerFolderInPlugIns = false; // "Plug-Ins/Talvern/Config" exists: the maker folder lies in the plug-ins
    bool englishInterface = false;    // the host's interface language is English
};
