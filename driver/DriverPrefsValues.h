// the driver's preferences record as read at start-up and written by the dialogs and scripted settings.
#pragma once

#include <cstdint>

struct DriverPrefsValues {
};
