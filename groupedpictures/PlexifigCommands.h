// Plexifig's two undoable commands and the calls that build and run them.
//
// The save command (class kPlexifigSaveCmdBoss) saves its item list as a grouped picture (PlexifigSave.h) to its
// IPXFileData (file form) or under its IPXMasterNameData (master form). An empty list does nothing.
//
// The import command (class kPlexifigImportCmdBoss) places a grouped picture into the document of its item
// list: the items of one page of a grouped-picture file (IPXFileData, page IPXPageIndexData) or of the first
// page of the master spread named by IPXMasterNameData, copied onto the target frame's layer (or the current
// spread's active layer) and grouped when there are several. The placed grouped picture becomes the command's
// item list and records its source and its frame. It is then anchored in the frame's text (IPXTextIndexData
// other than -2), or put at the given position, at the frame's left-top corner (its content deleted first), or
// centred on the current page, arranged in front and selected (place mode 0) or behind (1), and the frame kept,
// deleted, fitted to the picture or grouped with it (IPXFrameActionData, IPXGroupWithFrameData). A frame's
// earlier grouped picture is deleted first when the preferences say so.
//
// Errors (the command's and the host's global error code): 1 general failure, 0x129A00 no such master,
// 0x129A01 nothing to place, 0x129A02 the items could not be copied, 0x129A03 the file is the target document's
// own file. A file opened for the import is closed on every road, except during a request of another plug-in
// (a merge run placing record after record): then it stays open, its master items released once, until every
// document it was placed into has closed (ForgetClosingDocument), and is read again when it changes on disk. A
// file the user has open stays open and unchanged.
#pragma once

#include <cstdint>
#include <optional>

#include "groupedpictures/PlexifigData.h"
#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"

// What a placement asks for; the fields map one to one onto the import command's data.
struct PXPlacement {
    UIDRef document;
    std::optional<IDFile> file;        // the file form
    std::optional<PMString> master;    // the master form
    UIDRef frame;                      // invalid: no target frame
    std::optional<PXPosition> position;
    int16_t placeMode = -1;            // 0 front, 1 back, other: the preference
    int16_t frameAction = 0;           // 0 keep, 1 delete, 2 fit
    uint8_t groupWithFrame = 0;
    int32_t textIndex = kPXNotAnchored;
    int32_t replaceCount = 0;
    int32_t pageIndex = 0;
};

// Builds the import command from the placement, processes it and answers its error code; placed receives the
// placed grouped picture on success (may be null). The host's global error code is cleared afterwards, so that
// the failure travels only through the answer.
ErrorCode PlaceGroupedPicture(const PXPlacement& placement, UIDRef* placed);

// A document is closing: the files kept open for it are closed once no other target needs them, and a kept file
// that is itself closing is forgotten.
void ForgetClosingDocument(const UIDRef& closing);

// Runs the save command over the items; answers its error code.
ErrorCode RunSaveCommand(const UIDList& items, const IDFile& file, const PMString& name);
