// Making, opening, saving, reverting and closing documents (on the application). Each operation delivers the
// document signals of its event to the responders (see CResponder.h): before, during and after. A responder to
// a "before" signal cancels the operation by setting the global error code; the operation then changes nothing
// and answers that code. Every other failure answers an error code below and leaves a message in
// GetErrorString; a document that cannot be read opens nothing.
//
// Document files are the host's JSON document files (DocumentFile.h). Files are written to a new file that
// then replaces the target, so a failed save leaves the old file as it was.
#pragma once

#include <string>

#include "host/base/IDFile.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

// Errors of documents (the host's range).
constexpr ErrorCode kDocumentReadError = 0x5410;      // the file could not be read (missing, a folder, I/O)
constexpr ErrorCode kDocumentDamagedError = 0x5411;   // the file is not a document this host can open
constexpr ErrorCode kDocumentWriteError = 0x5412;     // the file could not be written
constexpr ErrorCode kDocumentNoFileError = 0x5413;    // save or revert of a document that has no file
constexpr ErrorCode kDocumentNotOpenError = 0x5414;   // the reference names no open document
constexpr ErrorCode kDocumentSetupError = 0x5415;     // new document: page size or count out of range
constexpr ErrorCode kDocumentNoMemoryError = 0x5416;  // there was not enough memory to save the document

// What a new document is made of.
struct DocumentSetup {
    double pageWidth = 612;   // points (US Letter)
    double pageHeight = 792;
    int32_t pageCount = 1;
    int32_t pagesPerSpread = 1;
    bool withMaster = true;   // an "A-Master" master spread, applied to every page
};

class IDocFileHandler : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDOCFILEHANDLER;

    // The document's UIDRef (its database and the document object) is set on success.
    virtual ErrorCode NewDocument(const DocumentSetup& setup, UIDRef& document, bool withWindow = true) = 0;
    // A file that is open already answers its document (brought to the front when it has a window).
    virtual ErrorCode OpenDocument(const IDFile& file, UIDRef& document, bool withWindow = true) = 0;
    virtual ErrorCode Save(const UIDRef& document) = 0;
    // The document takes the new file and name.
    virtual ErrorCode SaveAs(const UIDRef& document, const IDFile& file) = 0;
    // The document keeps its file, name and modified state.
    virtual ErrorCode SaveACopy(const UIDRef& document, const IDFile& file) = 0;
    // Reads the document's file again; the document keeps its database (UIDRefs to it stay valid) and loses
    // its undo history.
    virtual ErrorCode Revert(const UIDRef& document) = 0;
    // Closes without saving; the undo history of the document goes with it.
    virtual ErrorCode Close(const UIDRef& document) = 0;
    // Gives a document opened without a window its layout window and brings it to the front (a document with a
    // window is only brought to the front).
    virtual ErrorCode OpenLayoutWindow(const UIDRef& document) = 0;
    // Whether Save can work: the document is open and has a file.
    virtual bool CanSave(const UIDRef& document) const = 0;

    // The message of the last failure (empty after a success).
    virtual std::string GetErrorString() const = 0;
};

// The running host's document file handler (the application keeps it); nullptr when no host runs.
IDocFileHandler* GetDocFileHandler();
