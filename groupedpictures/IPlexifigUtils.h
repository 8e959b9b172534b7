// Plexifig's placement utilities: the one interface through which the request handler, the selection suite and
// the place-tool integration place, find and delete grouped pictures and save page items as grouped pictures.
// It sits on the host's utilities boss (IID_IPLEXIFIGUTILS) and holds no state: every operation works on the
// document it is given. QueryPlexifigUtils answers it.
#pragma once

#include <cstdint>

#include "groupedpictures/PlexifigPlugIn.h"
#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "host/om/IPMUnknown.h"

class IPlexifigUtils : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPLEXIFIGUTILS;

    // Places the grouped picture of the file (its page pageIndex) into the target document. frame, in and out:
    // the target frame (null or nil: none); on success it receives the placed grouped picture. The position
    // counts only when x and y are both given. 0 when placed, else the import command's error (Plexifig's codes,
    // or a host command's), with the host's global error code cleared; frame is then left as it was.
    virtual ErrorCode PlacePictureFromFile(const UIDRef& target, UIDRef* frame, const double* x, const double* y,
                                           const IDFile& file, int16_t frameAction, uint8_t groupWithFrame,
                                           int16_t placeMode, int32_t textIndex, int32_t replaceCount,
                                           int32_t pageIndex) = 0;
    // The same for the grouped-picture master of the name.
    virtual ErrorCode PlacePictureByName(const UIDRef& target, UIDRef* frame, const double* x, const double* y,
                                         const PMString& name, int16_t frameAction, uint8_t groupWithFrame,
                                         int16_t placeMode, int32_t textIndex, int32_t replaceCount) = 0;
    // linked: whether the frame has a live grouped picture placed for it (recorded on the frame, existing, a
    // grouped picture, recording the frame back); replace: the preference to replace it. Either may be null.
    // Always 0.
    virtual ErrorCode QueryPlacedPicture(const UIDRef& frame, bool* linked, bool* replace) = 0;
    // Deletes the frame's live grouped picture: the delete's error, 0 when there was none. The frame's record stays.
    virtual ErrorCode DeletePlacedPicture(const UIDRef& frame) = 0;
    // Saves the items as a grouped-picture file (directly, not as a command), or as the named master (through the
    // undoable save command).
    virtual ErrorCode SaveItemsToFile(const UIDList& items, const IDFile& file) = 0;
    virtual ErrorCode SaveItemsAsMaster(const UIDList& items, const PMString& name) = 0;
    // The grouped picture recorded on the frame (kInvalidUID when none), and recording one: 1 written, 0 not.
    virtual UID GetPlacedPictureUID(const UIDRef& frame) = 0;
    virtual int32_t SetPlacedPictureUID(const UIDRef& frame, UID picture) = 0;
    // The spread layer of the spread (kInvalidUID: the first spread) for the document's active layer; an invalid
    // reference when there is none.
    virtual UIDRef GetSpreadLayer(const UIDRef& document, UID spread) = 0;
    // Whether a master spread of the document is named exactly so (letter case counts).
    virtual bool HasMasterNamed(const UIDRef& document, const PMString& name) = 0;
    // The grouped-picture file remembered with the document (on its workspace); get leaves file as it was when
    // the document keeps none.
    virtual void SetDocumentPictureFile(const UIDRef& document, const IDFile& file) = 0;
    virtual void GetDocumentPictureFile(const UIDRef& document, IDFile& file) = 0;
    // Records on the placed item that it was placed for the frame: 1 written, 0 not.
    virtual int32_t SetPlacedPictureOwner(const UIDRef& item, const UIDRef& frame) = 0;
    virtual bool IsGroupedPictureItem(const UIDRef& item) = 0;
    virtual bool IsPlacedPictureOf(const UIDRef& item, const UIDRef& frame) = 0;
};

// The utilities from the host's utilities boss; null without a running host or without Plexifig's classes.
IPlexifigUtils* QueryPlexifigUtils();

// Asks which page of the file to take when it has two or more (dialog 251); page receives the zero-based page
// (0 for a file of one page or one that does not open). False when the user cancelled. A file that is open
// already is asked about as it is and stays open; one opened for the question is closed again.
bool ChooseSourcePage(const IDFile& file, int32_t& page);
