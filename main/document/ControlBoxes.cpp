#include "main/document/ControlBoxes.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/LayoutUtils.h"
#include "main/document/DocumentWalk.h"
#include "main/document/MainFrameTagData.h"
#include "common/pageitems/VisitorCallbacks.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergePrefs.h"

namespace {

// Lists every page item that carries control-box data, in walk order.
class ControlBoxCollector : public IFrameCallback {
public:
    std::vector<UIDRef> boxes;
    int32_t VisitItem(UIDRef& item, int16_t*) override
    {
        if (GetNumberingFrameKind(item, nullptr)) boxes.push_back(item);
        return 0;
    }
    int32_t GetResult() const override { return 0; }
    void SetProgressTotal(int32_t) override {}
};

// The consecutive numbering preference: numbering and control boxes are looked for only while it is on.
bool ConsecutiveNumberingOn() { return GetMergePrefs().outputRunSwitches[2] != 0; }

}  // namespace

int16_t GetNumberingFrameKind(const UIDRef& item, int32_t* kind)
{
    Ptr data = nullptr;
    int32_t length = 0;
    if (ReadItemFrameTagDataEntry(item, kControlBoxKey, &data, &length, ProductMode::kMerge) != 1) {
        MemDisposePtr(data);
        return 0;
    }
    if (kind && data && length >= 4) std::memcpy(kind, data, sizeof(int32_t));
    MemDisposePtr(data);
    return 1;
}

int16_t FindNumberingFrames(const UIDRef& document, int16_t* cancelled, UIDRef* fileNameBox, UIDRef* copiesBox)
{
    if (cancelled) *cancelled = 0;
    if (!ConsecutiveNumberingOn() || !document.IsValid()) return 0;
    ControlBoxCollector collector;
    WalkOptions options;
    options.pageScope = kWalkAllPages;
    options.skipHiddenLayers = 1;
    options.skipOffPageItems = 0;
    int32_t items = 0;
    int16_t cancel = 0;
    (void)WalkDocumentItems(document, &collector, nullptr, options, &items, nullptr, &cancel);
    if (collector.boxes.empty()) return 0;

    int32_t fileNames = 0;
    int32_t copies = 0;
    UIDRef lastFileName;
    UIDRef lastCopies;
    for (const UIDRef& box : collector.boxes) {
        int32_t kind = -1;
        GetNumberingFrameKind(box, &kind);
        if (kind == kFileNameControlBox) {
            ++fileNames;
            lastFileName = box;
        } else if (kind == kCopiesControlBox) {
            ++copies;
            lastCopies = box;
        }
    }
    if (fileNames > 1 || copies > 1) {
        ShowErrorAlert(nullptr, kDuplicateControlBoxesError);
        if (cancelled) *cancelled = 1;
        return 0;
    }
    if (fileNameBox && fileNames == 1) *fileNameBox = lastFileName;
    if (copiesBox && copies == 1) *copiesBox = lastCopies;

    // A box on the pasteboard is not printed; the user decides whether the run goes on all the same.
    if (LayoutUtils::GetOwnerPageUID(collector.boxes.front()) == kInvalidUID) {
        if (!AskYesNoByKey(kControlBoxOnPasteboardKey, true, kAlertQuestionIcon) && cancelled) *cancelled = 1;
        return 0;
    }
    return 1;
}

void AppendPaddedNumber(PMString& out, int64_t number, const PMString& prefix, const PMString& suffix, int32_t width,
                        const PMString& padding)
{
    const std::string digits = std::to_string(number);
    out.Append(prefix);
    for (int64_t i = static_cast<int64_t>(digits.size()); i < width; ++i) out.Append(padding);
    out.Append(PMString(digits.c_str()));
    out.Append(suffix);
}
