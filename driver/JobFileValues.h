// the run's job file, final file, output folder and report lists.
#pragma once

#include <cstdint>

struct JobFileValues {
};
