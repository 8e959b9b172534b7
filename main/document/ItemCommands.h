// Thin operations on page items and on the view that many parts of the plug-in share: deleting and duplicating
// items with the host's commands, the hidden scratch document in which assets are test-placed, clearing the
// selection, the one selected item, and selecting an item to show it.
#pragma once

#include <cstdint>
#include <string>

#include "host/doc/UIDRef.h"

class IDocumentList;

// The scratch document (one 612 x 792 page) and its frame (0, 0, 144, 144 on the page), kept while open. A
// member of the plug-in's state object.
struct ScratchDocumentState {
    UIDRef document;
    UIDRef frame;
    void Reset() { *this = ScratchDocumentState(); }
};
ScratchDocumentState& GetScratchDocumentState();

// The host's delete command on the one item: its result, 1 when the command cannot be made.
int32_t DeletePageItem(const UIDRef& item);
// The delete command on the list, when the document has a database. Its result.
int32_t DeletePageItemsAndRefresh(const UIDRef& document, const UIDList& items);
// A copy of the item in front of it on the item's spread layer: 0 with the copy's UID, 1 when the item has no
// spread layer, else the command's error. The copy of an item anchored in text is a page item of its own at the
// place where the original is drawn, anchored nowhere.
int32_t DuplicatePageItem(const UIDRef& item, UID& copy);

// Opens the scratch document without a window and makes its frame; on failure both stay invalid.
void OpenScratchDocument();
// Closes it without saving, when it is open, and forgets both references.
void CloseScratchDocument();
// 0 when the file could be placed into the scratch frame, 2 when it does not exist, 0xFFFF without a scratch
// document or frame, else the placing result (1001 not placeable, 1002 a PDF page missing).
uint16_t VerifyPictureFile(const std::string& file);

// The application's document list, add-referenced: the caller releases it. Null without a running host.
IDocumentList* QueryDocumentList();

// Clears the layout selection.
void DeselectAll();
// The one selected page item; invalid when none or several are selected.
void GetSingleSelectedLinkedItem(UIDRef& out);
// Selects the item alone (the document list is not read). 0.
int32_t SelectAndShowPageItem(IDocumentList* documents, const UIDRef& item);
