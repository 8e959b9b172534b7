#include "main/merge/ControlBoxLookup.h"

#include "host/doc/LayoutUtils.h"
#include "main/document/ControlBoxes.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/document/DocumentWalk.h"
#include "main/document/PageInfo.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/ItemCollectionVisitors.h"

namespace {

// The consecutive numbering preference: numbering and control boxes are looked for only while it is on.
bool ConsecutiveNumberingOn(const MergePrefsRecord& prefs) { return prefs.outputRun.consecutiveNumbering != 0; }

// Every control box of the document, hidden layers skipped, pasteboard items included unless skipped.
void CollectBoxes(const UIDRef& document, UIDList& boxes, bool skipOffPage = false)
{
    ORVSNameBoxCallback collect(false, &boxes, "");
    WalkOptions options;
    options.pageScope = kWalkAllPages;
    options.skipHiddenLayers = 1;
    options.skipOffPageItems = skipOffPage ? 1 : 0;
    (void)WalkDocumentItems(document, &collect, nullptr, options, nullptr, nullptr, nullptr);
}

}  // namespace

int16_t FindNumberingFrames(const MergePrefsRecord& prefs, const UIDRef& document, int16_t* cancelled,
                            UIDRef* fileNameBox, UIDRef* copiesBox)
{
    if (cancelled) *cancelled = 0;
    if (!ConsecutiveNumberingOn(prefs) || !document.IsValid()) return 0;
    IDataBase* db = document.GetDataBase();
    UIDList boxes(db);
    CollectBoxes(document, boxes);
    if (boxes.IsEmpty()) return 0;

    int32_t fileNames = 0;
    int32_t copies = 0;
    UIDRef lastFileName;
    UIDRef lastCopies;
    for (int32_t i = 0; i < boxes.Length(); ++i) {
        const UIDRef box = boxes.GetRef(i);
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
    if (LayoutUtils::GetOwnerPageUID(boxes.GetRef(0)) == kInvalidUID) {
        if (!AskYesNoByKey(kControlBoxOnPasteboardKey, true, kAlertQuestionIcon) && cancelled) *cancelled = 1;
        return 0;
    }
    return 1;
}

int16_t CollectControlBoxes(const MergePrefsRecord& prefs, const UIDRef& document, UIDList* boxes)
{
    if (!boxes) return -1;
    if (!ConsecutiveNumberingOn(prefs) || !document.IsValid()) return 0;
    UIDList found(document.GetDataBase());
    CollectBoxes(document, found);
    *boxes = found;
    return 0;
}

int16_t FilterControlBoxesByPage(const MergePrefsRecord& prefs, const UIDList* items, int32_t kind, int32_t firstPage,
                                 int32_t lastPage, UIDList* result)
{
    if (!items || !result) return -1;
    const UIDList listed = *items;  // the result may be the listed items themselves
    *result = UIDList(listed.GetDataBase());
    if (!ConsecutiveNumberingOn(prefs)) return 0;
    for (int32_t i = 0; i < listed.Length(); ++i) {
        UIDRef item = listed.GetRef(i);
        int32_t itemKind = -1;
        if (GetNumberingFrameKind(item, &itemKind) != 1 || itemKind != kind) continue;
        int32_t pageIndex = -1;
        PageInfoOut out;
        out.pageIndex = &pageIndex;
        GetPageInfoOfItem(item, out);
        if (pageIndex >= 0 && pageIndex >= firstPage && pageIndex <= lastPage) result->Append(listed.At(i));
    }
    return 0;
}

void SetControlBoxKind(const UIDRef& frame, int32_t kind)
{
    if (!frame.IsValid()) return;
    const UIDRef document = GetFrontDocumentRef();
    UIDList boxes(frame.GetDataBase());
    if (document.IsValid()) CollectBoxes(document, boxes, true);
    // A document has one file-name box and one copies box: the user decides whether an older one gives way. All
    // questions come before any change, so a No leaves every box (the frame too) as it was.
    UIDList replaced(frame.GetDataBase());
    if (kind == kFileNameControlBox || kind == kCopiesControlBox) {
        for (int32_t i = 0; i < boxes.Length(); ++i) {
            const UIDRef box = boxes.GetRef(i);
            int32_t boxKind = -1;
            if (box == frame || GetNumberingFrameKind(box, &boxKind) != 1 || boxKind != kind) continue;
            if (!AskYesNoByKey(kReplaceControlBoxKey, true, kAlertQuestionIcon)) return;
            replaced.Append(boxes.At(i));
        }
    }
    if (GetNumberingFrameKind(frame, nullptr) == 1) RemoveControlBox(frame);
    for (int32_t i = 0; i < replaced.Length(); ++i) RemoveControlBox(replaced.GetRef(i));
    MakeControlBox(frame, static_cast<uint32_t>(kind));
}
