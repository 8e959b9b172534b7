// How an outside job controller follows an output run and stops it: a state file the driver rewrites as the run
// advances, a response file the controller writes (an action "cancel" cancels the run), and a status record sent to
// a URL through the status service (an answer whose "status" is "canceling" cancels the run). Each channel is off
// when the run request gave no path or URL, and acts each time the run's percent has grown by the channel's step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The last percent each channel reported; kept as long as the plug-in, not reset by a new run (a percent below
// the last one starts the channel over).
struct JobStatusValues {
    int32_t lastStatePercent = 0;
    int32_t lastResponsePercent = 0;
    int32_t lastStatusURLPercent = 0;
};

// The run's figures that the reports carry.
struct JobStatusFigures {
    int32_t percentComplete = 0;
    int32_t pageSetsOmitted = 0;
    int32_t pageSetsPrinted = 0;
    int32_t pagesOmittedByRule = 0;
};

// What the main merge plug-in answers for the status counts: its run error (-1708 when it did not answer, the
// counts then 0) and the lengths of its missing-font, overset-box and missing-picture lists.
struct JobStatusCounts {
    int16_t error = 0;
    int32_t missingFonts = 0;
    int32_t oversetBoxes = 0;
    int32_t missingPictures = 0;
};

// The largest response file the driver reads; a larger one is not a command of the controller.
constexpr size_t kMaxResponseFileSize = 1u << 20;

// The step rule of every channel: false when the channel is off or the percent has not grown by the step since the
// last report (a percent below the last one sets the last one to 0 first).
bool JobStatusStepReached(bool channelOn, int32_t percent, int32_t& lastPercent, int32_t step);

// The two lines of the state file.
std::string BuildSessionStateText(const JobStatusCounts& counts, const JobStatusFigures& figures);
// The compact JSON status record.
std::string BuildStatusURLJSON(const JobStatusCounts& counts, const JobStatusFigures& figures);

enum class SessionResponse {
    kNoCommand,         // a "sessioncommand" element whose action is not exactly "cancel"
    kCancel,
    kNotXML,            // the text is not well-formed XML; the parser's description goes to *error
    kNoSessionCommand,  // no top-level "sessioncommand" element
};
// Reads the controller's response text (it need not end with a NUL).
SessionResponse ParseSessionResponse(std::string_view text, std::string* error);

enum class StatusAnswer {
    kNone,       // empty: no status service answered
    kIgnored,    // JSON that asks nothing of the run
    kCanceling,  // an object whose "status" is the string "canceling"
    kNotJSON,
};
StatusAnswer ParseStatusAnswer(std::string_view answer);

// The status counts from the main merge plug-in.
JobStatusCounts AskJobStatusCounts();

// The three reports, always called together in this order right after the run's percent was recomputed. The cancel
// flag (may be null) gets bit 0 when the controller asks for a cancel; nothing ever clears it.
void WriteSessionStateFile(const JobStatusFigures& figures);
void PollSessionResponseFile(const JobStatusFigures& figures, uint8_t* cancelFlag);
void QVRUpdateStatusUrl(const JobStatusFigures& figures, uint8_t* cancelFlag);
void ReportJobStatus(const JobStatusFigures& figures, uint8_t* cancelFlag);
