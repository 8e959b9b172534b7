// The data-tag manager: the one place that applies, finds, walks, removes and edits data tags in text, and that
// reads and writes the per-item records of page items ('AQMp' variable link, 'AQMq' chart tag, 'rozP' action
// frame). It lives on the session as IORVSDataTagManager; callers ask the session for it.
//
// A data tag is a run of text carrying the current product mode's data-tag attribute (TagAttributes.h) whose
// owner label is the mode's product word; tags of the other mode, or with another owner, are invisible here. A
// tag run is a maximal sequence of adjacent attribute runs whose tags carry the same unique ID inside one story
// thread, so a tag whose formatting changes halfway is one run. The final character of a thread never belongs to
// a reported tag, and a run that holds an anchored item (U+FFFC) is no tag. Nothing found is start -1, length -1.
#pragma once

#include <cstdint>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "host/om/IPMUnknown.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/TableCellTags.h"

constexpr InterfaceID IID_IORVSDATATAGMANAGER{0x1B9C01};
constexpr ImplementationID kORVSDataTagManagerImpl{0x1B9C05};

// An edit run inside a command sequence by MergeIntoDataTag: the range is the widened tag range, which the edit
// may move. Its result is the manager's.
class IDataTagRangeEdit {
public:
    virtual ~IDataTagRangeEdit() = default;
    virtual ErrorCode Edit(const UIDRef& story, int32_t& start, int32_t& length) = 0;
};
// An edit run inside a command sequence by RunInCommandSequence.
class IDataTagTargetEdit {
public:
    virtual ~IDataTagTargetEdit() = default;
    virtual ErrorCode Edit(const UIDRef& target) = 0;
};

// What a lookup found: the labels, a copy of the tag's data (a block of the memory service that the caller frees
// with MemDisposePtr; null when the tag has none or the caller passed no pointer) and the run.
struct DataTagFound {
    TagLabelKey label;
    int32_t start = -1;
    int32_t length = -1;
};

class IORVSDataTagManager : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IORVSDATATAGMANAGER;

    // Removes every tag run that touches the range (whole, also the parts outside it; on failure the alert
    // "0x1B9B00kORVSErrorRemoveSequenceFailed" and its error); with a null blob that is all. Otherwise applies a
    // new data tag of the current mode with the labels, the blob and an ID unique in the document to the range,
    // never including the story's final character.
    virtual ErrorCode ApplyDataTag(const UIDRef& story, const TagLabelKey& label, const uint8_t* blob, int32_t blobLength,
                                   int32_t start, int32_t length) = 0;

    // The tag run at start (with a length other than 0 and no tag at start: the first one that begins within the
    // length). Found: *found holds its labels and run, *blob a copy of its data, and start and length become the
    // run. Not found: found's run is -1, -1, *blob null and start, length unchanged. Nothing is found at the last
    // character of a thread with length 0. Answers 0.
    virtual ErrorCode GetDataTagAt(const UIDRef& story, int32_t& start, int32_t& length, DataTagFound* found, Ptr* blob) = 0;
    // The first tag run after the current one (the one GetDataTagAt finds), unless the current one begins
    // exactly at start and length is 0, which makes it the answer.
    virtual ErrorCode GetNextDataTag(const UIDRef& story, int32_t& start, int32_t& length, DataTagFound* found, Ptr* blob) = 0;
    // The nearest tag run before the current one: the search begins one character before the current run (at 0
    // when it starts at 0) and takes the first tag going backward, widened to its run. At the last character of
    // a thread with length 0 nothing is skipped, so the answer is the thread's last tag.
    virtual ErrorCode GetPreviousDataTag(const UIDRef& story, int32_t& start, int32_t& length, DataTagFound* found, Ptr* blob) = 0;

    // With length 0 the whole tag run at start (0 and nothing done when there is none). Removes the tag runs over
    // the range (on failure the alert and its error) and writes the range removed back.
    virtual ErrorCode RemoveDataTag(const UIDRef& story, int32_t& start, int32_t& length) = 0;

    // Widens the range to whole tag runs (its start to the start of the run covering it, its end to the end of
    // the run covering the position just after it; length 0: the run at start), runs the edit inside a command
    // sequence named by the string key (when given), and reports the tag run at the resulting start. Answers the
    // edit's result; without a command sequence the alert "0x1B9B00kORVSErrorMergeSequenceFailed", 0 and no edit.
    virtual ErrorCode MergeIntoDataTag(const UIDRef& story, IDataTagRangeEdit& edit, const char* sequenceKey, int32_t& start,
                                       int32_t& length) = 0;

    // The page item's variable link ('AQMp'), chart tag ('AQMq') and action-frame record ('rozP'). Set stores
    // the block as the entry (the block is consumed): 0 done, 1 not. Get copies the entry into a new block (*data
    // null first): 0 found, 1 not; the action-frame record's Get always answers 0. Remove: 0 done, 1 not. The
    // link and the chart tag live in the current mode's item data, the action frame in merge mode's.
    // The four reserved slots keep the operations' order; each sets *value to null and answers 1.
    virtual int32_t SetItemLinkData(const UIDRef& item, Ptr blob) = 0;
    virtual int32_t GetItemLinkData(const UIDRef& item, Ptr* blob) = 0;
    virtual int32_t ReservedItemData1(const UIDRef& item, Ptr* value) = 0;
    virtual int32_t ReservedItemData2(const UIDRef& item, Ptr* value) = 0;
    virtual int32_t RemoveItemLinkData(const UIDRef& item) = 0;
    // The edit inside a command sequence named by the key, as MergeIntoDataTag runs it.
    virtual ErrorCode RunInCommandSequence(const UIDRef& target, IDataTagTargetEdit& edit, const char* sequenceKey) = 0;
    virtual int32_t SetItemChartTagData(const UIDRef& item, Ptr data) = 0;
    virtual int32_t GetItemChartTagData(const UIDRef& item, Ptr* data) = 0;
    virtual int32_t ReservedItemData3(const UIDRef& item, Ptr* value) = 0;
    virtual int32_t ReservedItemData4(const UIDRef& item, Ptr* value) = 0;
    virtual int32_t RemoveItemChartTagData(const UIDRef& item) = 0;

    // The table tag of table cells (TableCellTags.h): the target is a table and a rectangle of its slots.
    // ApplyItemTagAttribute puts a new tag with the labels and the data text on the cells (no data: 0, nothing
    // done); GetItemTagAttribute reads the tag of the area's first cell; ApplyItemTagAttributeWithoutData puts a
    // tag without data; RemoveItemTagAttribute takes the tag with these labels off the cells.
    virtual int32_t ApplyItemTagAttribute(const TableCellTarget& cells, const TagLabelKey& label, const char* data) = 0;
    virtual int32_t GetItemTagAttribute(const TableCellTarget& cells, TagLabelKey& label, Ptr* data) = 0;
    virtual int32_t ApplyItemTagAttributeWithoutData(const TableCellTarget& cells, const TagLabelKey& label) = 0;
    virtual int32_t RemoveItemTagAttribute(const TableCellTarget& cells, const TagLabelKey& label) = 0;
    virtual int32_t SetItemActionFrameData(const UIDRef& item, Ptr data) = 0;
    virtual int32_t GetItemActionFrameData(const UIDRef& item, Ptr* data) = 0;
    virtual int32_t RemoveItemActionFrameData(const UIDRef& item) = 0;
};
