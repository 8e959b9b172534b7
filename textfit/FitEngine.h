// The fitting engine: fits the text of one thread (a story here; a table cell's text is a story of its own) to
// its frames by changing up to six text attributes of the whole thread one step at a time, in the order and
// within the limits of a prm, until the text fits (or, growing, until one more step would overset it).
//
// Every change is an undoable text command inside one abortable command sequence named "F4BCmdFtSt": an error
// of a host command (or automatic leading met by a leading step) aborts it, so the thread is back as it was; a
// cancel, StillOverset and FitLimitReached keep the changes. Inside an outer sequence (a batch, a merge) the
// abort takes back only this fit's work. The batch's progress bar and the cancel flag are the plug-in's
// (DravelState).
//
// Attribute values are read as the composer sees them (styles, then overrides; its defaults where nothing is
// set) and stored in the record's units: tracking in ems (the host keeps thousandths), horizontal scale as a
// fraction (the host keeps percent), sizes and spacing in points, automatic leading as -1.
#pragma once

#include <cstdint>
#include <vector>

#include "host/doc/UIDRef.h"
#include "textfit/FitRecords.h"
#include "textfit/FitStatus.h"

constexpr const char* kFitThreadSequenceKey = "F4BCmdFtSt";
// The most attribute steps one fit takes. The restart policy steps the earlier blocks again after every step
// of a later one, so its steps multiply: the default set from 150 points down takes about 30,000. A fit that
// uses them up ends with what it reached.
constexpr int32_t kMaxFitSteps = 100000;

// Fits the thread. True when the text now fits (or there was nothing to do). The status is always written;
// stepped is set to 1 once attributes are stepped (or characters cut), truncated to 1 when mode 5 cut a
// character. A parameter set that breaks the engine's limits is refused with kInvalidFitSettings, unchanged.
bool RunFitSequence(const UIDRef& thread, const prm& parameters, bool whiteSpace, FitStatus& status,
                    int16_t* stepped = nullptr, int16_t* truncated = nullptr);

// Whether text of the thread fits in none of its frames. With whiteSpace, an overflow of at most 1,000
// characters that are all white space fits. A thread without frames is not overset.
bool IsThreadOverset(const UIDRef& thread, bool whiteSpace);
// The thread holds more than one character and its overset state does not already match the fit mode.
bool NeedsFitting(const UIDRef& thread, const prm& parameters, bool whiteSpace);
// Some paragraph of the composed text runs onto a second line. A last paragraph without its paragraph end
// answers false.
bool HasWrappedParagraph(const UIDRef& thread);
// Mode 5's cutting: characters before the end of each paragraph that runs onto a second line, then characters
// before the text's last one while the text is overset. count receives the characters of the first phase.
void TruncateToFit(const UIDRef& thread, int32_t& count);

// One step of one block over the thread: every run of its attribute moves by the step (up or down) unless that
// leaves the block's limits or the attribute's own range, or would give the run the value it has
// (FitLimitReached; the run keeps its value). False for a block of an unknown kind (status unchanged) and at
// automatic leading (LeadingIsAuto).
bool StepFitAttribute(const UIDRef& thread, bool up, const FitParameterBlock& block, FitStatus& status);

// The runs of a block's attribute over the thread (from its start to just before its last character), and
// putting them back.
struct SavedAttributeRun {
    double value = 0;
    int32_t length = 0;
};
using SavedAttributeRuns = std::vector<SavedAttributeRun>;
SavedAttributeRuns SaveAttributeRuns(const UIDRef& thread, int16_t kind);
FitStatus RestoreAttributeRuns(const UIDRef& thread, int16_t kind, const SavedAttributeRuns& runs);

// The value in force for the kind at every run of the thread: (start, length, value in the record's unit).
struct FitAttributeRun {
    int32_t start = 0;
    int32_t length = 0;
    double value = 0;
};
std::vector<FitAttributeRun> ReadFitAttributeRuns(const UIDRef& thread, int16_t kind);
