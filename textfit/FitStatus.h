// The fit status codes: what every fit reports, and also the plug-in's error codes, whose user texts the error
// string service gives. Any other non-zero value is the error a host command answered.
#pragma once

#include <cstdint>

using FitStatus = int32_t;

constexpr FitStatus kNoFitTarget = 0xF4B00;        // the selection holds no text to fit
constexpr FitStatus kFitCancelled = 0xF4B01;       // the user cancelled through the progress bar
constexpr FitStatus kNothingFitted = 0xF4B02;      // a batch ended without error but fitted no text
constexpr FitStatus kNoAttributeEnabled = 0xF4B03; // the parameter set varies no attribute
constexpr FitStatus kFitLimitReached = 0xF4B04;    // a step would have left its block's limits
constexpr FitStatus kLeadingIsAuto = 0xF4B08;      // a leading step met automatic leading
constexpr FitStatus kInvalidFitSettings = 0xF4B09; // the parameter set breaks a limit (FitRecords.h): refused
constexpr FitStatus kStillOverset = 0xF4B0A;       // the fit ended with the text still overset
