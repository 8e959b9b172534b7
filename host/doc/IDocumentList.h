// The open documents of the session (on the application) and the front document: the document of the layout
// window in front, which is the last document with a window that was made, opened or brought to the front.
// Documents without a window are never in front. When the front document changes, the list's subject
// (IID_ISUBJECT on the application) sends kFrontDocumentChangedMessage under the protocol IID_IDOCUMENTLIST. A
// document opened with a window is announced after its after-open signal, a new one before its after-new signal.
#pragma once

#include "host/base/IDFile.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IDocument;

class IDocumentList : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDOCUMENTLIST;
    virtual int32_t GetDocCount() const = 0;
    // Without a reference added; nullptr past the end. Documents in the order they were made or opened.
    virtual IDocument* GetNthDoc(int32_t index) const = 0;
    // The open document of the file, or nullptr.
    virtual IDocument* FindDoc(const IDFile& file) const = 0;
    // Without a reference added; nullptr when no document with a window is open.
    virtual IDocument* GetFrontDocument() const = 0;
    // Brings a document with a window to the front; false for one that is not open or has no window.
    virtual bool SetFrontDocument(IDocument* document) = 0;
};
