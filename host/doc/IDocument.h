// A document: its name and file, whether it has a layout window, and its workspace (where plug-ins keep their
// document settings). The document list owns open documents; their objects live in the document's database.
#pragma once

#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IDocument : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDOCUMENT;

    // The file's name, or "Untitled-N" for a document never saved.
    virtual PMString GetDocumentName() const = 0;
    // The file the document was opened from or last saved to (save a copy leaves it); empty when none.
    virtual IDFile GetFile() const = 0;
    virtual bool HasWindow() const = 0;
    // The document's workspace (kDocWorkspaceBoss).
    virtual UID GetDocWorkspace() const = 0;
    // The page the layout window shows (a page of a spread or of a master spread), the current page of
    // commands that work on one page. Not kept in the file; kInvalidUID when nothing was shown yet, which
    // stands for the document's first page.
    virtual UID GetShownPage() const = 0;
    virtual void SetShownPage(UID page) = 0;

    // The host's side: set by the document file handler, not kept in the file.
    virtual void SetDocumentName(const PMString& name) = 0;
    virtual void SetFile(const IDFile& file) = 0;
    virtual void SetHasWindow(bool window) = 0;
    virtual void SetDocWorkspace(UID workspace) = 0;
};

// The size that new pages of the document take.
class IDocumentSetup : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDOCUMENTSETUP;
    virtual double GetPageWidth() const = 0;
    virtual double GetPageHeight() const = 0;
    // Pages that a new spread holds.
    virtual int32_t GetPagesPerSpread() const = 0;
    virtual void Set(double pageWidth, double pageHeight, int32_t pagesPerSpread) = 0;
};
