#include "textfit/FitEngine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "host/base/UnicodeClass.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"
#include "host/text/TextUtils.h"
#include "host/ui/TaskProgressBar.h"
#include "textfit/DravelState.h"

namespace {

// How a kind is kept by the host: its attribute class, the strand, the factor from the record's unit to the
// host's, the composer's value where nothing is set, and the range the composer sets (in the record's unit).
struct KindInfo {
    ClassID classID;
    bool paragraph;
    double toHost;
    double fallback;
    double lowest;
    double highest;
};

const KindInfo* InfoOf(int16_t kind)
{
    static const KindInfo kInfo[] = {
        {kTextAttrTracking, false, 1000, 0, -1.0, 10.0},
        {kTextAttrHorizontalScale, false, 100, 1.0, 0.01, 10.0},
        {kTextAttrPointSize, false, 1, 12, 0.1, 1296.0},
        {kTextAttrLeading, false, 1, -1, 0.001, 5000.0},
        {kTextAttrSpaceBefore, true, 1, 0, 0.0, 10000.0},
        {kTextAttrSpaceAfter, true, 1, 0, 0.0, 10000.0},
    };
    if (kind < kFitTracking || kind > kFitSpaceAfter) return nullptr;
    return &kInfo[kind - 1];
}

int32_t ThreadLength(const UIDRef& thread)
{
    InterfacePtr<ITextModel> model(thread, IID_ITEXTMODEL);
    return model ? model->TotalLength() : 0;
}

// The value of the kind in the attributes, in the record's unit; automatic leading (none set, "auto", or not
// above 0) is -1.
double ValueIn(const AttributeList& attributes, const KindInfo& info)
{
    const std::optional<PMString> text = TextAttributes::Value(attributes, info.classID);
    if (!text || text->IsEmpty()) return info.fallback;
    bool ok = false;
    const double host = text->GetAsDouble(&ok);
    if (!ok || !std::isfinite(host)) return info.fallback;
    if (info.classID == kTextAttrLeading && host <= 0) return -1;
    return host / info.toHost;
}

PMString HostText(double value, const KindInfo& info)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value * info.toHost);
    return PMString(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

FitStatus ApplyValue(const UIDRef& thread, const KindInfo& info, int32_t start, int32_t length, double value)
{
    const AttributeList list{TextAttribute{info.classID, HostText(value, info)}};
    return info.paragraph ? TextCmdUtils::ApplyParagraphAttributes(thread, start, length, list)
                          : TextCmdUtils::ApplyCharacterAttributes(thread, start, length, list);
}

bool IsParagraphEnd(char16_t c) { return c == 13 || c == 10; }

// The composed lines of the thread, in order.
std::vector<ComposedLine> LinesOf(const UIDRef& thread)
{
    std::vector<ComposedLine> lines;
    const StoryComposition* composition = TextComposer::GetComposition(thread);
    if (!composition) return lines;
    for (const ComposedFrame& frame : composition->frames)
        lines.insert(lines.end(), frame.lines.begin(), frame.lines.end());
    return lines;
}

// The index of the next paragraph end at or after from, -1 when none follows.
int32_t NextParagraphEnd(const std::u16string& text, int32_t from)
{
    for (int32_t i = std::max(from, 0); i < static_cast<int32_t>(text.size()); ++i)
        if (IsParagraphEnd(text[static_cast<size_t>(i)])) return i;
    return -1;
}

// The first paragraph that runs onto a second line: the index of the paragraph end that closes it, or -1. A line
// without a paragraph end whose paragraph has no end in the thread closes nothing: the answer is -1.
int32_t FirstWrappedParagraphEnd(const UIDRef& thread)
{
    InterfacePtr<ITextModel> model(thread, IID_ITEXTMODEL);
    if (!model || model->TotalLength() <= 1) return -1;
    const std::u16string text = model->GetAllText().GetUTF16();
    for (const ComposedLine& line : LinesOf(thread)) {
        const int32_t last = line.textStart + line.textLength - 1;
        if (last >= 0 && last < static_cast<int32_t>(text.size()) && IsParagraphEnd(text[static_cast<size_t>(last)]))
            continue;
        return NextParagraphEnd(text, line.textStart + line.textLength);
    }
    return -1;
}

// The last character composed into any frame of the thread, -1 when none.
int32_t LastComposedIndex(const UIDRef& thread)
{
    const StoryComposition* composition = TextComposer::GetComposition(thread);
    int32_t last = -1;
    if (composition)
        for (const ComposedFrame& frame : composition->frames) last = std::max(last, frame.lastIndex);
    return last;
}

bool ProgressCancelled()
{
    DravelState& state = GetDravelState();
    return state.progress && state.progress->WasCancelled();
}

// Whether a value lies below or above a limit, forgiving the rounding of repeated steps.
bool Below(double value, double limit, double step) { return value < limit - std::abs(step) * 1e-6; }
bool Above(double value, double limit, double step) { return value > limit + std::abs(step) * 1e-6; }

// Ends or aborts the fit's sequence.
class FitSequence {
public:
    FitSequence() : fSequence(CmdUtils::BeginAbortableCmdSeq())
    {
        if (fSequence) fSequence->SetName(PMString(kFitThreadSequenceKey));
    }
    ~FitSequence() { End(); }
    void End()
    {
        if (fSequence) (void)CmdUtils::EndCommandSequence(fSequence);
        fSequence = nullptr;
    }
    void Abort()
    {
        if (fSequence) (void)CmdUtils::AbortCommandSequence(fSequence);
        fSequence = nullptr;
    }

private:
    ICommandSequence* fSequence;
};

}  // namespace

std::vector<FitAttributeRun> ReadFitAttributeRuns(const UIDRef& thread, int16_t kind)
{
    std::vector<FitAttributeRun> runs;
    const KindInfo* info = InfoOf(kind);
    InterfacePtr<ITextModel> model(thread, IID_ITEXTMODEL);
    if (!info || !model) return runs;
    const int32_t end = model->TotalLength() - 1;
    if (end <= 0) return runs;
    // The value can change where a character run or a paragraph run starts (styles live in both strands).
    std::vector<int32_t> starts{0};
    const auto note = [&](int32_t start, int32_t, const AttributeList&) {
        if (start > 0 && start < end) starts.push_back(start);
    };
    if (!info->paragraph) model->ForEachCharacterRun(note);
    model->ForEachParagraphRun(note);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    for (size_t i = 0; i < starts.size(); ++i) {
        const int32_t start = starts[i];
        const int32_t next = i + 1 < starts.size() ? starts[i + 1] : end;
        const double value = ValueIn(TextUtils::EffectiveAttributes(thread, start), *info);
        if (!runs.empty() && runs.back().value == value)
            runs.back().length += next - start;
        else
            runs.push_back({start, next - start, value});
    }
    return runs;
}

bool IsThreadOverset(const UIDRef& thread, bool whiteSpace)
{
    const StoryComposition* composition = TextComposer::GetComposition(thread);
    if (!composition || composition->frames.empty() || !composition->overset) return false;
    if (!whiteSpace) return true;
    const int32_t end = ThreadLength(thread);
    const int32_t from = std::max(composition->oversetStart, 0);
    if (end - from > 1000) return true;
    InterfacePtr<ITextModel> model(thread, IID_ITEXTMODEL);
    if (!model) return true;
    const std::u16string overflow = model->GetText(from, end - from).GetUTF16();
    return !std::all_of(overflow.begin(), overflow.end(), [](char16_t c) { return UnicodeClass::IsWhiteSpace(c); });
}

bool NeedsFitting(const UIDRef& thread, const prm& parameters, bool whiteSpace)
{
    if (ThreadLength(thread) <= 1) return false;
    return IsThreadOverset(thread, whiteSpace) ? parameters.fitMode != kFitGrow : parameters.fitMode != kFitShrink;
}

bool HasWrappedParagraph(const UIDRef& thread) { return FirstWrappedParagraphEnd(thread) >= 0; }

void TruncateToFit(const UIDRef& thread, int32_t& count)
{
    count = 0;
    if (ThreadLength(thread) <= 1) return;
    // Phase 1: shorten every paragraph that runs onto a second line until it stays on one.
    for (;;) {
        const int32_t paragraphEnd = FirstWrappedParagraphEnd(thread);
        if (paragraphEnd <= 0) break;
        if (TextCmdUtils::DeleteText(thread, paragraphEnd - 1, 1) != kSuccess) return;
        ++count;
    }
    // Phase 2: take characters before the last one while the text is overset.
    int32_t end = ThreadLength(thread);
    if (end < 2) return;
    int32_t position = end - 2;
    while (position >= 0) {
        const int32_t composed = LastComposedIndex(thread);
        end = ThreadLength(thread);
        if (composed == -1 || composed >= end - 1) return;
        if (TextCmdUtils::DeleteText(thread, position, 1) != kSuccess) return;
        --position;
    }
}

bool StepFitAttribute(const UIDRef& thread, bool up, const FitParameterBlock& block, FitStatus& status)
{
    const KindInfo* info = InfoOf(block.kind);
    if (!info) return false;
    for (const FitAttributeRun& run : ReadFitAttributeRuns(thread, block.kind)) {
        if (info->classID == kTextAttrLeading && run.value == -1) {
            status = kLeadingIsAuto;
            return false;
        }
        const double next = up ? run.value + block.step : run.value - block.step;
        if (Below(next, block.minimum, block.step) || Above(next, block.maximum, block.step) ||
            Below(next, info->lowest, block.step) || Above(next, info->highest, block.step)) {
            status = kFitLimitReached;
            continue;
        }
        // A step the host's value cannot show (smaller than its spacing, or lost in the host's unit) would give
        // the run its own value again: the run is at a limit of what the step can reach.
        if (next == run.value || HostText(next, *info) == HostText(run.value, *info)) {
            status = kFitLimitReached;
            continue;
        }
        status = ApplyValue(thread, *info, run.start, run.length, next);
    }
    return true;
}

SavedAttributeRuns SaveAttributeRuns(const UIDRef& thread, int16_t kind)
{
    SavedAttributeRuns saved;
    for (const FitAttributeRun& run : ReadFitAttributeRuns(thread, kind)) saved.push_back({run.value, run.length});
    return saved;
}

FitStatus RestoreAttributeRuns(const UIDRef& thread, int16_t kind, const SavedAttributeRuns& runs)
{
    const KindInfo* info = InfoOf(kind);
    if (!info) return 0;
    const int32_t end = ThreadLength(thread) - 1;
    int32_t position = 0;
    for (const SavedAttributeRun& run : runs) {
        if (position >= end) break;
        const int32_t length = std::min(run.length, end - position);
        // Automatic leading comes back as the host keeps it: no value of its own.
        const FitStatus status = info->classID == kTextAttrLeading && run.value == -1
                                     ? TextCmdUtils::ClearCharacterAttributes(thread, position, length, {info->classID})
                                     : ApplyValue(thread, *info, position, length, run.value);
        if (status != kSuccess) return status;
        position += length;
    }
    return 0;
}

bool RunFitSequence(const UIDRef& thread, const prm& parameters, bool whiteSpace, FitStatus& status, int16_t* stepped,
                    int16_t* truncated)
{
    status = 0;
    int16_t steppedFlag = 0;
    int16_t truncatedFlag = 0;
    const auto report = [&](bool result) {
        if (stepped) *stepped = steppedFlag;
        if (truncated) *truncated = truncatedFlag;
        return result;
    };
    if (ThreadLength(thread) <= 1) return report(true);
    if (!AreFitParametersUsable(parameters)) {
        status = kInvalidFitSettings;
        return report(false);
    }
    DravelState& state = GetDravelState();
    FitSequence sequence;

    // The mode.
    int16_t mode = parameters.fitMode;
    bool paragraphCheck = false;
    bool wrapped = false;
    if (mode == kFitTruncate) {
        int32_t count = 0;
        TruncateToFit(thread, count);
        if (count > 0) truncatedFlag = steppedFlag = 1;
        mode = kFitShrink;
    } else if (mode == kFitOneLinePerParagraph) {
        paragraphCheck = true;
        wrapped = HasWrappedParagraph(thread);
        mode = kFitShrink;
    }

    // The direction.
    bool overset = IsThreadOverset(thread, whiteSpace);
    bool down = false;
    if (overset || wrapped) {
        if (mode == kFitGrow) return report(true);
        down = true;
    } else {
        if (mode == kFitShrink) return report(true);
    }

    // The stepping order: the lowest order first, the earlier block first among equal orders.
    int order[kFitBlockCount];
    bool taken[kFitBlockCount] = {};
    for (int k = 0; k < kFitBlockCount; ++k) {
        int best = -1;
        for (int i = 0; i < kFitBlockCount; ++i)
            if (!taken[i] && parameters.blocks[i].order < 7 &&
                (best < 0 || parameters.blocks[i].order < parameters.blocks[best].order))
                best = i;
        order[k] = best;
        if (best >= 0) taken[best] = true;
    }
    const bool anyEnabled = std::any_of(std::begin(parameters.blocks), std::end(parameters.blocks),
                                        [](const FitParameterBlock& b) { return b.enabled != 0; });
    if (!anyEnabled) {
        status = kNoAttributeEnabled;
        return report(false);
    }

    steppedFlag = 1;
    SavedAttributeRuns saved[kFitBlockCount];
    for (int k = 0; k < kFitBlockCount; ++k)
        if (order[k] >= 0 && parameters.blocks[order[k]].enabled)
            saved[k] = SaveAttributeRuns(thread, parameters.blocks[order[k]].kind);

    const int16_t policy = parameters.steppingPolicy;
    bool stillToDo = true;
    // Every step of the fit counts against kMaxFitSteps: once they are used up the fit ends as at the end of a
    // pass (the changes stay; a text still overset reports StillOverset).
    int32_t steps = 0;
    bool stepsUsedUp = false;
    for (;;) {
        // A pass over the blocks in stepping order.
        for (int k = 0; k < kFitBlockCount; ++k) {
            if (state.progress && ProgressCancelled()) {
                state.cancelFlag = true;
                break;
            }
            if (order[k] < 0) continue;
            const FitParameterBlock& block = parameters.blocks[order[k]];
            if (!block.enabled) continue;
            bool restart = false;
            for (;;) {
                state.cancelFlag = false;
                if (++steps > kMaxFitSteps) {
                    stepsUsedUp = true;
                    break;
                }
                if (!StepFitAttribute(thread, !down, block, status)) break;
                overset = IsThreadOverset(thread, whiteSpace);
                if (paragraphCheck) wrapped = HasWrappedParagraph(thread);
                stillToDo = down ? (overset || wrapped) : !overset;
                if (k > 0 && stillToDo && status == 0 && policy == kStepRestart) {
                    restart = true;
                    break;
                }
                if (status == 0 && stillToDo && policy != kStepOneStepAtATime) continue;
                break;
            }
            if (stepsUsedUp) break;
            if (restart) {
                k = -1;
                continue;
            }
            // Settle the block.
            if (down && !overset && !wrapped) {
                if (status == kFitLimitReached) status = 0;
                return report(true);
            }
            if (!down && overset) {
                FitStatus back = 0;
                StepFitAttribute(thread, false, block, back);
                overset = IsThreadOverset(thread, whiteSpace);
                if (status == kFitLimitReached) status = 0;
                if (back != 0 && back != kFitLimitReached) status = back;
                if (overset && status == 0) status = kStillOverset;
                return report(!overset);
            }
            if (status == kFitLimitReached) {
                if (policy == kStepRestart || policy == kStepOneAttributeAtATime) {
                    const FitStatus restored = RestoreAttributeRuns(thread, block.kind, saved[k]);
                    if (restored != 0) {
                        status = restored;
                        sequence.Abort();
                        return report(false);
                    }
                }
                continue;
            }
            if (status != 0) {
                sequence.Abort();
                return report(false);
            }
        }
        // The end of a pass, or a cancel.
        overset = IsThreadOverset(thread, whiteSpace);
        if (state.cancelFlag || ProgressCancelled()) {
            state.cancelFlag = true;
            status = kFitCancelled;
            break;
        }
        if (status != 0 || stepsUsedUp) break;
        stillToDo = down ? (overset || wrapped) : !overset;
        if (!stillToDo) break;
    }
    if (overset && status == 0) status = kStillOverset;
    return report(!overset);
}
