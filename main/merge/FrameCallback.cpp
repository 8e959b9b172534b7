/*
 * Takes one page item through the visitor's hooks, holding the item and its data block in members
 * the hooks read. The default hooks let an item begin but decline its data, so a visitor
 * overriding none of them only advances the progress count.
 */
#include "main/merge/FrameCallback.h"

#include "common/frametag/FrameTagDataBlock.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"
#include "main/document/MainFrameTagData.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/PassProgress.h"

ORVSFrameCallback::ORVSFrameCallback() : fDataKey(FrameTagKey("AQMp")) {}

int16_t ORVSFrameCallback::BeginItem() { return 1; }
int32_t ORVSFrameCallback::EndItem() { return 0; }
int16_t ORVSFrameCallback::AcceptData(const char*) { return 0; }
int32_t ORVSFrameCallback::ProcessItemLink() { return 0; }

int32_t ORVSFrameCallback::VisitItem(UIDRef& item, int16_t* abort)
{
    fAcceptedData = nullptr;
    fAccepted = 0;
    fAbort = abort;
    fCurrentItem = item;

    int32_t result = 0;
    if (BeginItem() != 0) {
        Ptr data = nullptr;
        int32_t length = 0;
        if (GetFrameTagDataEntry(fCurrentItem, kMainPageItemKind, fDataKey, &data, &length,
                                 GetMergePrefsState().productMode) != 1) {
            // Nulling the pointer makes AcceptData see no data and keeps the later dispose from
            // freeing the block twice.
            MemDisposePtr(data);
            data = nullptr;
        }
        if (AcceptData(data) == 1) {
            fAcceptedData = data;
            fAccepted = 1;
            ProcessItemLink();
            // Cleared before the block is freed, so EndItem cannot reach it through this pointer.
            fAcceptedData = nullptr;
            fAccepted = 0;
        }
        MemDisposePtr(data);
        result = EndItem();
    }

    // Declined items count too: progress follows items visited, not processed.
    ++fProgressCount;
    fProgress.Update(fProgressCount);
    item = fCurrentItem;
    return result;
}

bool IsTextFrameItem(const UIDRef& item)
{
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    return frame && frame->IsTextFrame();
}
