/*
 * Answers questions about a single page item by asking its host interfaces, without changing the
 * document. The story look-up goes through either the text on the item's path or the frame's first
 * child.
 */
#include "common/pageitems/PageItemQueries.h"

#include "host/doc/HostUIDList.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/om/InterfacePtr.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextUtils.h"

int16_t IsEmptyGraphicFrame(const UIDRef& item)
{
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    return frame && frame->IsGraphicFrame() && frame->GetTextContentUID() == kInvalidUID ? 1 : 0;
}

bool IsItemInHostUIDList(const UIDRef& item) { return HostUIDList::Contains(item); }

void GetStoryRefOfFrame(UIDRef& story, const UIDRef& frame, int16_t pathText, UIDRef* column)
{
    story = UIDRef();
    IDataBase* db = frame.GetDataBase();
    if (!db) return;
    if (pathText) {
        const UIDRef pathStory = TextOnPathUtils::GetPathStory(frame);
        // Leaves before the column is written, so the caller's column keeps its old value.
        if (!pathStory.IsValid()) return;
        if (column) *column = UIDRef(db, TextOnPathUtils::GetPathTextFrame(frame));
        story = pathStory;
        return;
    }
    InterfacePtr<IHierarchy> hierarchy(frame, IID_IHIERARCHY);
    if (!hierarchy || hierarchy->GetChildCount() == 0) return;
    // The first child stands for the frame's columns; it, not the frame, is asked for the story.
    const UID holder = hierarchy->GetChildUID(0);
    InterfacePtr<IMultiColumnTextFrame> columns(db, holder, IID_IMULTICOLUMNTEXTFRAME);
    if (!columns) return;
    // Set before the story is known: a holder without a story still reaches the caller.
    if (column) *column = UIDRef(db, holder);
    const UID uid = TextUtils::StoryOfFrame(db, holder);
    if (uid != kInvalidUID) story = UIDRef(db, uid);
}
