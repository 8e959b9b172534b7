// The document work that placing and saving grouped pictures share: the link between a frame and the grouped
// picture placed for it (the 'AQMf' and 'AQMh' records of PlexifigItemData.h), the spread layer that new items
// go to, master spreads by name, anchoring a grouped picture in a frame's text and releasing the master items
// of a source document's pages. The placement utilities of the plug-in answer through these.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"

// The UID recorded on the frame for its grouped picture, kInvalidUID when none.
UID GetPlacedPictureUID(const UIDRef& frame);
// Records the grouped picture on the frame (with the current time); false when it could not be written.
bool SetPlacedPictureUID(const UIDRef& frame, UID picture);
// Records on the placed item that it is itself and was placed for the frame; false when not written.
bool SetPlacedPictureOwner(const UIDRef& item, const UIDRef& frame);
// Whether the item is a page item that carries grouped-picture source data.
bool IsGroupedPictureItem(const UIDRef& item);
// Whether the item's own record names it and the frame.
bool IsPlacedPictureOf(const UIDRef& item, const UIDRef& frame);
// The grouped picture placed for the frame when it still exists and records this frame; kInvalidUID otherwise.
UID GetLivePlacedPicture(const UIDRef& frame);

// The spread layer of the spread (kInvalidUID: the document's first spread) for the document's active layer;
// an invalid reference when there is none.
UIDRef GetSpreadLayer(const UIDRef& document, UID spread);
// The first master spread whose name equals the name exactly (letter case counts); kInvalidUID when none.
UID FindMasterSpreadByName(IDataBase* db, const PMString& name);

// Anchors the item in the story of the text frame at the index (-1: before the story's closing character),
// first replacing count characters there. 1 when the frame shows no story or the index or count do not lie in
// the story; else the host's error code.
ErrorCode AnchorItemInStory(const UIDRef& item, const UIDRef& frame, int32_t index, int32_t count);

// Copies the master items behind every page of the document onto its pages and leaves the pages without a
// master. For a document opened only to take items from, never for one the user has open.
void ReleaseMasterItems(const UIDRef& document);

// Copies of the page items on the spread layer (of the items' document or another), each where its item lies
// on its own spread, in the order of the items. The text of the items' text frames comes along too, in the
// same document as across documents: each story is copied into a story of its own that runs through the copies
// of its frames that were copied, with its text and attributes (across documents the styles spelled out).
ErrorCode CopyItemsOntoLayer(const UIDList& items, const UIDRef& spreadLayer, UIDList* copies);

// Whether the item is locked or lies on a locked layer; whether it is hidden or lies on a hidden layer.
bool IsLockedItem(const UIDRef& item);
bool IsHiddenItem(const UIDRef& item);
