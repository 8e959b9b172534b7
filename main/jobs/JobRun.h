// The engine's one entry point for the jobs a caller describes (JobSpecs.h): Run starts the job, lets it go on
// through the caller's idle loop until it has ended, and answers what it did from the run's own state.
#pragma once

#include <cstdint>
#include <functional>

#include "main/jobs/JobSpecs.h"

// How a caller lets the engine's idle work go on: steps the idle tasks until `done` answers true or limitMs have
// passed, and answers whether `done` did. A tool passes its host's idle loop.
using IdleWait = std::function<bool(const std::function<bool()>& done, uint32_t limitMs)>;

// The output run of the spec, after the driver of its kind has registered (it does on its first idle tick) and
// taken the spec's settings.
RunResult Run(const OutputJobSpec& spec, const IdleWait& wait);

// The driver's scripted settings (request 1245 to the PDF driver, 1249 to the optimized PostScript driver, 1215
// to the PPML driver) sent to the driver of the kind. Answers the driver's result, or -1708 when no driver
// answered.
int16_t SendOutputDriverSettings(int32_t outputKind, const OutputDriverSettings& settings);
