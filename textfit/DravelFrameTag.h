// The fit tag of a frame: a dravelslug kept with the text frame that holds a story's first frame (the tag
// holder), as its 328 stored (big-endian) bytes and a tagged flag. The persistent form on page items, in the
// stream's byte order: int32 version (1), the tagged flag as the stream's boolean, then, only when tagged, the
// 328 bytes. A version other than 1 reads as untagged.
//
// Tags change only through the undoable set-tag command, which gives every item of its list (through the item's
// tag holder) a copy of the command's own tag data, and adds the fit-tag adornment to a holder it tags or takes
// it off a holder it clears, in the same undoable step.
#pragma once

#include <array>
#include <cstdint>

#include "host/doc/UIDRef.h"
#include "host/om/IPMUnknown.h"
#include "textfit/DravelPlugIn.h"
#include "textfit/FitRecords.h"
#include "textfit/FitStatus.h"

constexpr const char* kDravelSetTagCmdKey = "F4BCmdSetTag";
constexpr const char* kDravelClearTagCmdKey = "F4BCmdClrTag";
// The persistent form's version.
constexpr int32_t kDravelFrameTagStreamVersion = 1;
// The adornment icon drawn on tagged frames.
constexpr int32_t kDravelTagIconRsrcID = 30000;

class IDravelFrameTagData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDRAVELFRAMETAGDATA;
    // Takes the other's flag and, when tagged, its bytes; null clears.
    virtual void CopyFrom(const IDravelFrameTagData* other) = 0;
    // The stored bytes (328) of a tag, or null for no tag.
    virtual void SetRecord(const uint8_t* storedBytes) = 0;
    virtual bool IsValid() const = 0;
    virtual const std::array<uint8_t, kDravelSlugSize>& GetRecord() const = 0;
};

// The item that carries the tag of a story's text: the text frame of the story's first frame (for a table
// cell's text, that of the story that anchors the table). Invalid when there is none.
UIDRef TagHolderOfStory(const UIDRef& story);
// The tag holder of a page item's text (its story's holder); invalid for an item without text.
UIDRef TagHolderOfItem(const UIDRef& item);

// Reads the holder's tag into out (may be null). False when there is no holder, no tag, the stored version is 5,
// or the parameters break the engine's limits.
bool ReadHolderTag(const UIDRef& holder, dravelslug* out);

// One set-tag command over the items: each item's holder takes the tag (null clears). 1 for an empty list,
// else the command's result.
FitStatus WriteTagsCommand(const UIDList& items, const dravelslug* slug);
// The same with the tag given as its stored bytes (the script property's road).
FitStatus WriteStoredTagCommand(const UIDList& items, const uint8_t* storedBytes);
