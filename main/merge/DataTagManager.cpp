#include "main/merge/DataTagManager.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "common/frametag/FrameTagDataBlock.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/om/CPMUnknown.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/MainFrameTagData.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/TextAndPathHelpers.h"

namespace {

constexpr const char* kRemoveSequenceFailedKey = "0x1B9B00kORVSErrorRemoveSequenceFailed";
constexpr const char* kMergeSequenceFailedKey = "0x1B9B00kORVSErrorMergeSequenceFailed";

ProductMode CurrentMode() { return GetMergePrefsState().productMode; }

// A usable tag found at a position: its attribute, the run's start and its length from the position (both
// clamped to the position's thread).
struct TagAt {
    DataTagAttribute tag;
    int32_t runStart = 0;
    int32_t runLength = 0;
};

// A joined tag run [start, end) and its first attribute run's tag.
struct TagRun {
    DataTagAttribute tag;
    int32_t start = 0;
    int32_t end = 0;
};

// A character run of the story as the lookups read it: its attributes are the story's own list, not a copy.
struct RunView {
    int32_t start = 0;
    int32_t length = 0;
    const AttributeList* attributes = nullptr;
};

// What every lookup needs of the story's character runs as they are now. The runs are asked of the story one at
// a time where a lookup reaches them (the story finds a position's run by halves), so a lookup costs the runs it
// steps over, not the story: a script stepping through the links of a long story pays for the distance to the
// next link only. The runs point into the story, so a StoryTags is read only while the story does not change;
// the text of a run is read when a lookup needs it. The story is one thread: its main text (a thread is a
// stretch of the story that composes as one, such as a table cell's text).
class StoryTags {
public:
    explicit StoryTags(ITextModel& model) : fModel(model), fTotal(model.TotalLength()), fOwner(GetProductModeName())
    {
        GetTagAttributeBossID(fBoss);
    }

    int32_t Total() const { return fTotal; }
    ClassID Boss() const { return fBoss; }

    // The thread that holds the position: [start, end).
    void Thread(int32_t /*position*/, int32_t& start, int32_t& end) const
    {
        start = 0;
        end = fTotal;
    }
    bool SameThread(int32_t a, int32_t b) const
    {
        int32_t startA = 0, endA = 0, startB = 0, endB = 0;
        Thread(a, startA, endA);
        Thread(b, startB, endB);
        return startA == startB;
    }
    bool IsThreadEnd(int32_t position) const
    {
        int32_t start = 0, end = 0;
        Thread(position, start, end);
        return position == end - 1;
    }

    // The mode's tag of the run at the position, when its owner is the mode's product word.
    std::optional<TagAt> TagAtPosition(int32_t position) const
    {
        const std::optional<RunView> run = RunAt(position);
        if (!run) return std::nullopt;
        TagAt found;
        found.runStart = run->start;
        found.runLength = run->start + run->length - position;
        int32_t threadStart = 0, threadEnd = 0;
        Thread(position, threadStart, threadEnd);
        found.runStart = std::max(found.runStart, threadStart);
        if (position + found.runLength > threadEnd) found.runLength = threadEnd - position;
        const TextAttribute* attribute = TextAttributes::Find(*run->attributes, fBoss);
        if (!attribute) return std::nullopt;
        std::optional<DataTagAttribute> tag = ReadTagAttribute(*attribute);
        if (!tag || tag->label.table.GetUTF8String() != fOwner) return std::nullopt;
        found.tag = std::move(*tag);
        return found;
    }

    // As TagAtPosition, refusing the final character of a thread and runs that hold an anchored item.
    std::optional<TagAt> UsableTagAt(int32_t position) const
    {
        std::optional<TagAt> found = TagAtPosition(position);
        if (!found) return std::nullopt;
        int32_t threadStart = 0, threadEnd = 0;
        Thread(position, threadStart, threadEnd);
        const int32_t runEnd = position + found->runLength;
        if (runEnd == threadEnd && found->runLength <= 1) return std::nullopt;
        const std::u16string text = fModel.GetText(found->runStart, std::min(runEnd, fTotal) - found->runStart).GetUTF16();
        if (text.find(kTextChar_ObjectReplacement) != std::u16string::npos) return std::nullopt;
        return found;
    }

    // The first usable tag at the position or, stepping run by run, before position + count; then widened
    // backward over neighbouring runs of the same ID and thread. The position becomes the joined run's start.
    std::optional<DataTagAttribute> FindTagRunStart(int32_t count, int32_t& position) const
    {
        int32_t at = position;
        std::optional<TagAt> found = UsableTagAt(at);
        while (!found) {
            const std::optional<TagAt> plain = TagAtPosition(at);
            at += std::max<int32_t>(plain ? plain->runLength : RunLengthFrom(at), 1);
            if (at >= position + count || at >= fTotal) return std::nullopt;
            found = UsableTagAt(at);
        }
        const int32_t firstThreadPosition = at;
        int32_t start = found->runStart;
        DataTagAttribute tag = found->tag;
        while (start > 0) {
            const std::optional<TagAt> before = UsableTagAt(start - 1);
            if (!before || !SameThread(start - 1, firstThreadPosition) || before->tag.uniqueID != tag.uniqueID) break;
            start = before->runStart;
            tag = before->tag;
        }
        position = start;
        return tag;
    }

    // From the position forward while the same tag goes on (same ID, same thread), below the limit. The position
    // becomes the joined run's end.
    void FindTagRunEnd(const DataTagAttribute& tag, int32_t limit, int32_t& position) const
    {
        const int32_t first = position;
        while (position < limit) {
            const std::optional<TagAt> here = UsableTagAt(position);
            if (!here || !SameThread(position, first) || here->tag.uniqueID != tag.uniqueID) break;
            position += std::max<int32_t>(here->runLength, 1);
        }
    }

    // The whole tag run at the position (or the first beginning within count characters).
    std::optional<TagRun> WholeRun(int32_t position, int32_t count) const
    {
        int32_t start = position;
        std::optional<DataTagAttribute> tag = FindTagRunStart(count, start);
        if (!tag) return std::nullopt;
        int32_t end = std::max(position, start);
        FindTagRunEnd(*tag, fTotal - 1, end);
        if (end <= start) end = start + 1;
        return TagRun{std::move(*tag), start, end};
    }

    // The reported length of a run: without the final character of its thread.
    int32_t ReportedLength(const TagRun& run) const
    {
        int32_t threadStart = 0, threadEnd = 0;
        Thread(run.start, threadStart, threadEnd);
        return run.end == threadEnd ? run.end - run.start - 1 : run.end - run.start;
    }

    // Going backward from the position: the first usable tag at it or before it, as its position.
    std::optional<int32_t> FindTagBackward(int32_t position) const
    {
        while (position >= 0) {
            if (UsableTagAt(position)) return position;
            // A run without a tag is passed whole; in a tagged run that was refused the next character back may
            // be usable (the refused one being the thread's final character).
            const std::optional<RunView> run = RunAt(position);
            position = run && !TagAtPosition(position) ? run->start - 1 : position - 1;
        }
        return std::nullopt;
    }

private:
    // The run that holds the position; none outside the story.
    std::optional<RunView> RunAt(int32_t position) const
    {
        if (position < 0 || position >= fTotal) return std::nullopt;
        RunView run;
        if (!fModel.GetCharacterRunAt(position, run.start, run.length, run.attributes)) return std::nullopt;
        return run;
    }
    int32_t RunLengthFrom(int32_t position) const
    {
        const std::optional<RunView> run = RunAt(position);
        return run ? run->start + run->length - position : 1;
    }

    ITextModel& fModel;
    int32_t fTotal;
    std::string fOwner;
    ClassID fBoss;
};

// Removes every tag run that touches [start, start + length), whole, in one command sequence (one undo step).
ErrorCode RemoveTagRunsInRange(const UIDRef& story, ITextModel& model, int32_t start, int32_t length)
{
    const StoryTags tags(model);
    std::vector<TagRun> runs;
    const int32_t end = start + length;
    int32_t position = start;
    while (position < end) {
        std::optional<TagRun> run = tags.WholeRun(position, end - position);
        if (!run) break;
        position = run->end;
        runs.push_back(std::move(*run));
    }
    if (runs.empty()) return kSuccess;
    ICommandSequence* sequence = BeginStepCommandSequence(PMString(), 0);
    if (!sequence) return kNoCommandProcessorError;
    ErrorCode error = kSuccess;
    for (const TagRun& run : runs) {
        error = TextCmdUtils::ClearCharacterAttributes(story, run.start, run.end - run.start, {tags.Boss()});
        if (error != kSuccess) break;
    }
    const ErrorCode ended = CmdUtils::EndCommandSequence(sequence);
    return error != kSuccess ? error : ended;
}

class ORVSDataTagManager : public CPMUnknown<IORVSDataTagManager> {
public:
    explicit ORVSDataTagManager(IPMUnknown* boss) : CPMUnknown<IORVSDataTagManager>(boss) {}

    ErrorCode ApplyDataTag(const UIDRef& story, const TagLabelKey& label, const uint8_t* blob, int32_t blobLength, int32_t start,
                           int32_t length) override
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        if (!model) return kFailure;
        const ErrorCode removed = RemoveTagRunsInRange(story, *model, start, length);
        if (removed != kSuccess) {
            ShowErrorAlertByKey(kRemoveSequenceFailedKey);
            return removed;
        }
        if (!blob) return kSuccess;
        const std::optional<DataTagAttribute> tag = CreateDataTagAttribute(label.table, label.key, label.field, label.value, blob,
                                                                           blobLength, story.GetDataBase(), CurrentMode());
        if (!tag) return kSuccess;
        return ApplyTagToRangeClipped(story, start, length, tag->ToTextAttribute());
    }

    ErrorCode GetDataTagAt(const UIDRef& story, int32_t& start, int32_t& length, DataTagFound* found, Ptr* blob) override
    {
        Clear(found, blob);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        if (!model) return kSuccess;
        const StoryTags tags(*model);
        if (length == 0 && tags.IsThreadEnd(start)) return kSuccess;
        Report(tags, tags.WholeRun(start, length), start, length, found, blob);
        return kSuccess;
    }

    ErrorCode GetNextDataTag(const UIDRef& story, int32_t& start, int32_t& length, DataTagFound* found, Ptr* blob) override
    {
        Clear(found, blob);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        if (!model) return kSuccess;
        const StoryTags tags(*model);
        const std::optional<TagRun> current = tags.WholeRun(start, length);
        if (current && current->start == start && length == 0) {
            Report(tags, current, start, length, found, blob);
            return kSuccess;
        }
        const int32_t from = current ? current->end : start;
        Report(tags, tags.WholeRun(from, tags.Total() - 1 - from), start, length, found, blob);
        return kSuccess;
    }

    ErrorCode GetPreviousDataTag(const UIDRef& story, int32_t& start, int32_t& length, DataTagFound* found, Ptr* blob) override
    {
        Clear(found, blob);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        if (!model) return kSuccess;
        const StoryTags tags(*model);
        int32_t from = start;
        if (!(length == 0 && tags.IsThreadEnd(start))) {
            if (const std::optional<TagRun> current = tags.WholeRun(start, length))
                from = current->start > 0 ? current->start - 1 : 0;
        }
        const std::optional<int32_t> at = tags.FindTagBackward(from);
        if (at) Report(tags, tags.WholeRun(*at, 0), start, length, found, blob);
        return kSuccess;
    }

    ErrorCode RemoveDataTag(const UIDRef& story, int32_t& start, int32_t& length) override
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        if (!model) return kSuccess;
        int32_t from = start, count = length;
        if (count == 0) {
            const StoryTags tags(*model);
            const std::optional<TagRun> run = tags.WholeRun(start, 0);
            if (!run) return kSuccess;
            from = run->start;
            count = tags.ReportedLength(*run);
        }
        const ErrorCode error = RemoveTagRunsInRange(story, *model, from, count);
        if (error != kSuccess) {
            ShowErrorAlertByKey(kRemoveSequenceFailedKey);
            return error;
        }
        start = from;
        length = count;
        return kSuccess;
    }

    ErrorCode MergeIntoDataTag(const UIDRef& story, IDataTagRangeEdit& edit, const char* sequenceKey, int32_t& start,
                               int32_t& length) override
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        if (!model) return kSuccess;
        {
            const StoryTags tags(*model);
            const std::optional<TagRun> first = tags.WholeRun(start, 0);
            if (length == 0) {
                if (first) {
                    start = first->start;
                    length = tags.ReportedLength(*first);
                }
            } else {
                int32_t end = start + length;
                if (const std::optional<TagRun> last = tags.WholeRun(end, 0)) end = last->start + tags.ReportedLength(*last);
                if (first) start = first->start;
                length = end - start;
            }
        }
        ICommandSequence* sequence = BeginNamed(sequenceKey);
        if (!sequence) {
            ShowErrorAlertByKey(kMergeSequenceFailedKey);
            return kSuccess;
        }
        const ErrorCode result = edit.Edit(story, start, length);
        EndCommandSequenceIfAny(sequence);
        const StoryTags after(*model);
        if (const std::optional<TagRun> run = after.WholeRun(start, 0)) {
            start = run->start;
            length = after.ReportedLength(*run);
        }
        return result;
    }

    ErrorCode RunInCommandSequence(const UIDRef& target, IDataTagTargetEdit& edit, const char* sequenceKey) override
    {
        ICommandSequence* sequence = BeginNamed(sequenceKey);
        if (!sequence) {
            ShowErrorAlertByKey(kMergeSequenceFailedKey);
            return kSuccess;
        }
        const ErrorCode result = edit.Edit(target);
        EndCommandSequenceIfAny(sequence);
        return result;
    }

    // The reserved slots hold no record of their own.
    static int32_t Reserved(const UIDRef&, Ptr* value)
    {
        if (value) *value = nullptr;
        return 1;
    }

    int32_t SetItemLinkData(const UIDRef& item, Ptr blob) override { return SetEntry(item, "AQMp", blob, CurrentMode()); }
    int32_t GetItemLinkData(const UIDRef& item, Ptr* blob) override { return GetEntry(item, "AQMp", blob, CurrentMode()); }
    int32_t ReservedItemData1(const UIDRef& item, Ptr* value) override { return Reserved(item, value); }
    int32_t ReservedItemData2(const UIDRef& item, Ptr* value) override { return Reserved(item, value); }
    int32_t RemoveItemLinkData(const UIDRef& item) override { return SetEntry(item, "AQMp", nullptr, CurrentMode()); }
    int32_t SetItemChartTagData(const UIDRef& item, Ptr data) override { return SetEntry(item, "AQMq", data, CurrentMode()); }
    int32_t GetItemChartTagData(const UIDRef& item, Ptr* data) override { return GetEntry(item, "AQMq", data, CurrentMode()); }
    int32_t ReservedItemData3(const UIDRef& item, Ptr* value) override { return Reserved(item, value); }
    int32_t ReservedItemData4(const UIDRef& item, Ptr* value) override { return Reserved(item, value); }
    int32_t RemoveItemChartTagData(const UIDRef& item) override { return SetEntry(item, "AQMq", nullptr, CurrentMode()); }
    int32_t ApplyItemTagAttribute(const TableCellTarget& cells, const TagLabelKey& label, const char* data) override
    {
        return ApplyTableCellTag(cells, label, data);
    }
    int32_t GetItemTagAttribute(const TableCellTarget& cells, TagLabelKey& label, Ptr* data) override
    {
        return GetTableCellTag(cells, label, data);
    }
    int32_t ApplyItemTagAttributeWithoutData(const TableCellTarget& cells, const TagLabelKey& label) override
    {
        return ApplyTableCellTagWithoutData(cells, label);
    }
    int32_t RemoveItemTagAttribute(const TableCellTarget& cells, const TagLabelKey& label) override
    {
        return RemoveTableCellTag(cells, label);
    }
    int32_t SetItemActionFrameData(const UIDRef& item, Ptr data) override { return SetEntry(item, "rozP", data, ProductMode::kMerge); }
    int32_t GetItemActionFrameData(const UIDRef& item, Ptr* data) override
    {
        GetEntry(item, "rozP", data, ProductMode::kMerge);
        return 0;
    }
    int32_t RemoveItemActionFrameData(const UIDRef& item) override { return SetEntry(item, "rozP", nullptr, ProductMode::kMerge); }

private:
    static void Clear(DataTagFound* found, Ptr* blob)
    {
        if (found) found->start = found->length = -1;
        if (blob) *blob = nullptr;
    }

    static void Report(const StoryTags& tags, const std::optional<TagRun>& run, int32_t& start, int32_t& length,
                       DataTagFound* found, Ptr* blob)
    {
        if (!run) return;
        start = run->start;
        length = tags.ReportedLength(*run);
        if (found) {
            found->label = run->tag.label;
            found->start = start;
            found->length = length;
        }
        if (blob && !run->tag.data.empty()) {
            *blob = MemNewPtr(static_cast<uint32_t>(run->tag.data.size()));
            if (*blob) std::memcpy(*blob, run->tag.data.data(), run->tag.data.size());
        }
    }

    // A sequence named by the translated string key (unnamed without a key).
    static ICommandSequence* BeginNamed(const char* key)
    {
        PMString name(key ? key : "");
        name.Translate();
        return BeginStepCommandSequence(name, key ? 1 : 0);
    }

    static int32_t SetEntry(const UIDRef& item, const char* key, Ptr data, ProductMode mode)
    {
        const int32_t length = data ? std::max(MemGetPtrSize(data), 0) : 0;
        return SetFrameTagDataEntry(item, kMainPageItemKind, FrameTagKey(key), data, length, mode) == 1 ? 0 : 1;
    }
    static int32_t GetEntry(const UIDRef& item, const char* key, Ptr* data, ProductMode mode)
    {
        if (data) *data = nullptr;
        int32_t length = 0;
        return GetFrameTagDataEntry(item, kMainPageItemKind, FrameTagKey(key), data, &length, mode) == 1 ? 0 : 1;
    }
};

}  // namespace

CREATE_PMINTERFACE(ORVSDataTagManager, kORVSDataTagManagerImpl.Get())
