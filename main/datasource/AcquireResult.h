// What acquiring a data source came to, beside its status: one set of answers that the data-file chooser, the
// encoding check, the index build, the check of a definition against its data file, the requests' prologues and
// the acquisition itself each give part of, and that the acquisition passes on. Negative answers mean the session
// was not opened.
#pragma once

#include <cstdint>

// The acquisition's answers (int16, as requests and the tools' messages number them).
enum class AcquireResult : int16_t {
    kReady = 0,
    kWentOn = 1,            // past a difference or a failed prologue, which the user let go
    kUTF16Accepted = 2,     // the data file is UTF-16 text and the user went on
    kEncodingAccepted = 4,  // the data file's encoding differs from the definition's and the user went on
    kNoSource = -1,         // no data file or source was chosen
    kNoIndexFile = -2,      // the index file could not be opened
    kNoDataFile = -3,       // no whole index header, or its data file has no readable date
    kDeclined = -4,         // the data file does not fit the definition, or a prologue failed, and the user stopped
    kUTF16Declined = -5,
    kEncodingDeclined = -7,
};
constexpr int16_t AcquireResultNumber(AcquireResult result) { return static_cast<int16_t>(result); }
// Whether the answer lets the session open (kReady and the answers the user went on from).
constexpr bool AcquireResultOpens(AcquireResult result) { return AcquireResultNumber(result) >= 0; }
