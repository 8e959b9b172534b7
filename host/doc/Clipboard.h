// The host's clipboard: one scrap for the whole process, kept by the session's clipboard controller. Copy puts
// page items of a document (copied into the scrap's own database, so that the document may change or close
// afterwards) or a text into the scrap, replacing what it held. Paste-into puts a copy of the scrap's page items
// into a frame of any document as its content, through the paste command (undoable).
#pragma once

#include "host/base/PMRect.h"
#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class ObjectModel;

// What the scrap holds.
enum class ScrapFlavor : int32_t { kNoFlavor = 0, kPageItemFlavor = 1, kTextFlavor = 2 };

class IClipboardController : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ICLIPBOARDCONTROLLER;

    // Copies the page items (of one document; at most 1000) into the scrap; the items' trees come along with
    // their data, and swatches by name. kInvalidCommandDataError, the scrap unchanged, for items that are not
    // page items.
    virtual ErrorCode CopyItems(const UIDList& items) = 0;
    virtual void CopyText(const PMString& text) = 0;
    virtual void Clear() = 0;

    // Whether a paste could be served: the scrap holds something.
    virtual bool CanPaste() const = 0;
    // Makes the scrap's data ready for a paste: kSuccess, or kFailure when the scrap is empty.
    virtual ErrorCode PrepareForPaste() = 0;

    virtual ScrapFlavor GetFlavor() const = 0;
    // The scrap's own test: its items are all still in its database.
    virtual bool IsScrapReady() const = 0;
    // The scrap's items (the root of what a paste copies), in the scrap's database; empty for a text.
    virtual UIDList GetScrapRoot() const = 0;
    // How far a paste moves the items from where they were copied (nothing by default).
    virtual PMPoint GetPasteOffset() const = 0;
    virtual void SetPasteOffset(const PMPoint& offset) = 0;
    // The text of a text scrap; empty otherwise.
    virtual PMString GetScrapText() const = 0;
};

// The data of the paste command (kPasteCmdBoss): the scrap's items, the target the copies go into (as its
// children, in front), an offset the command adds (none for a paste into a frame), the scrap's paste offset and
// its text. The command's item list is the target; after Do it lists the copies.
class IPasteCmdData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPASTECMDDATA;
    UIDList scrapRoot;
    UIDRef target;
    PMPoint offset;
    PMPoint pasteOffset;
    PMString scrapText;
};

namespace ClipboardUtils {

// The session's clipboard controller with a reference added; nullptr without a running host.
IClipboardController* QueryClipboard();

}  // namespace ClipboardUtils

void RegisterClipboard(ObjectModel& model);
