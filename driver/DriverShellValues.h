// the shell's driver-wide values (own module code, the started, registered, idle re-entry, maker-folder and English flags).
#pragma once

#include <cstdint>

struct DriverShellValues {
};
