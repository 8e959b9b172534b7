// the values of an output run (its state, resume state, sub-machines, record and page-set counters, cancel flags).
#pragma once

#include <cstdint>

struct OutputRun {
};
