// Corvale's own data on page items, pages and documents: one frame-tag block per page item and per page, and one
// per document, apart from the main plug-in's. The only entry in use is the rule tag ('AQMf': the 588 bytes of an
// objectRuleSlugRec). The session's rule-tag manager (interface 0xE6309) reads, stores and removes it; a page
// item's or page's block changes through the plug-in's own undoable set-data commands, which write "Corvale" as
// the block's writer.
#pragma once

#include <cstdint>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/UIDRef.h"
#include "host/om/IPMUnknown.h"
#include "rules/CorvalePlugIn.h"

// The data interfaces on page items and pages (and on the set-data command of each).
constexpr InterfaceID IID_IORVSFRAMETAGDATA{0xE6305};
constexpr InterfaceID IID_IORVSPAGETAGDATA{0xE630A};
// The document-level holder on the document's workspace.
constexpr InterfaceID IID_IORVSDOCPREFS{0xE6300};
// The rule-tag manager on the session.
constexpr InterfaceID IID_IORVSDATATAGMANAGER{0xE6309};

constexpr ClassID kORVSFrameTagSetDataCmdBoss{0xE6306};
constexpr ClassID kORVSPageTagSetDataCmdBoss{0xE631D};
// The adornment that marks rule-tagged frames in the layout view.
constexpr ClassID kORVSFrameTagAdornmentBoss{0xE6320};

constexpr ImplementationID kORVSDocPrefsImpl{0xE6302};
constexpr ImplementationID kORVSFrameTagDataImpl{0xE6309};
constexpr ImplementationID kORVSFrameTagDataPersistImpl{0xE630A};
constexpr ImplementationID kORVSFrameTagSetDataCmdImpl{0xE630B};
constexpr ImplementationID kORVSPageTagDataImpl{0xE6323};
constexpr ImplementationID kORVSPageTagDataPersistImpl{0xE6324};
constexpr ImplementationID kORVSPageTagSetDataCmdImpl{0xE6325};
constexpr ImplementationID kORVSDataTagManagerImpl{0xE6322};

// The rule tag's key: 'AQMf' read as a big-endian u32.
constexpr int32_t kRuleTagKey = 0x41514D66;

// Where an entry is kept: a document (its workspace's holder), a page item, or a page.
constexpr int32_t kRuleTagDocumentKind = 0;
constexpr int32_t kRuleTagPageItemKind = 1;
constexpr int32_t kRuleTagPageKind = 2;

// 1 when the holder's block has the entry: copy (new, exactly its length, the caller frees; null when that
// allocation fails) and length are set; both are cleared first. 0 when it is not there, the holder has no data of
// this plug-in, or the kind is another.
int16_t GetRuleTagDataEntry(const UIDRef& holder, int32_t kind, int32_t key, Ptr* copy, int32_t* length);
// Writes the entry into the holder's block (data null removes the key); the data block is freed in every case.
// 1 when the block was edited, 0 when the holder has no data of this plug-in or memory ran out.
int16_t SetRuleTagDataEntry(const UIDRef& holder, int32_t kind, int32_t key, Ptr data, int32_t length);

// The rule-tag manager. Each operation answers 0 on success, else non-zero. A Set consumes its data block; a Get
// sets *data to null first and, when found, to a new copy the caller frees.
class IORVSDataTagManager : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IORVSDATATAGMANAGER;
    virtual int32_t SetFrameRuleTagData(const UIDRef& item, Ptr data) = 0;
    virtual int32_t GetFrameRuleTagData(const UIDRef& item, Ptr* data) = 0;
    virtual int32_t RemoveFrameRuleTagData(const UIDRef& item) = 0;
    virtual int32_t SetPageRuleTagData(const UIDRef& page, Ptr data) = 0;
    virtual int32_t GetPageRuleTagData(const UIDRef& page, Ptr* data) = 0;
    virtual int32_t RemovePageRuleTagData(const UIDRef& page) = 0;
};
