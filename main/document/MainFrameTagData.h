// Lumenfield's own frame-tag data: one block on each document's workspace and one on each page item that carries
// data, in the block format of common/frametag. Its helpers differ from the family's in three ways: they take the
// product mode (0 merge mode, 1 pricing mode), which chooses the interfaces and commands of page items; a document
// read falls back to the document data that older versions of the plug-in kept; and the document block lives in
// the plug-in's own document-data object (0xC3902).
//
// Keys (four letters, see FrameTagKey) and where they live:
//   document:  AQMs document slug (DocumentSlug.h), AQMg stored record definition, rozN label sort order,
//              rozO preflight information
//   page item: AQMp variable link, AQMq chart tag, rozP action-frame attributes, rozG numbering-frame kind,
//              rozH marked as variable, rozL pass-through image, rozI placed-picture index, rozJ script name,
//              rozK frame chain and position, rozQ PDF page import options, rozM older PDF page number
#pragma once

#include <cstdint>

#include "common/foundation/MemoryLayer.h"
#include "common/frametag/FrameTagDataAccess.h"
#include "common/frametag/FrameTagDataBlock.h"
#include "common/frametag/ORVSFrameTagHelper.h"
#include "host/doc/UIDRef.h"
#include "main/foundation/ProductModes.h"

// The holders. Page items carry the family's persistent data, under the merge (its interface and set-data command
// stand with the frame-tag helper in common/frametag) or the pricing interface; the
// document's workspace carries the document-data object and, read only, the document data of older versions.
constexpr InterfaceID IID_IPRICINGITEMFRAMETAGDATA{0xC3800};
constexpr InterfaceID IID_IMAINDOCUMENTDATA{0xC3902};
constexpr InterfaceID IID_IOLDERMERGEDOCUMENTDATA{0xC3900};
constexpr InterfaceID IID_IOLDERPRICINGDOCUMENTDATA{0xACE00};
// The set-data commands; both serve their data under IID_IMERGEITEMFRAMETAGDATA.
constexpr ClassID kPricingFrameTagSetDataCmdBoss{0xC3803};

constexpr ImplementationID kMergeFrameTagDataImpl{0x1B9BA0};
constexpr ImplementationID kMergeFrameTagDataPersistImpl{0x1B9BA1};
constexpr ImplementationID kMergeFrameTagSetDataCmdImpl{0x1B9BA2};
constexpr ImplementationID kPricingFrameTagDataPersistImpl{0x1B9BA3};
constexpr ImplementationID kPricingFrameTagSetDataCmdImpl{0x1B9BA4};
constexpr ImplementationID kMainDocumentDataImpl{0x1B9BA5};
constexpr ImplementationID kOlderMergeDocumentDataImpl{0x1B9BA6};
constexpr ImplementationID kOlderPricingDocumentDataImpl{0x1B9BA7};

// The owner text the writers put into String1.
constexpr const char* kMergeFrameTagWriterName = "Veldspinner";
constexpr const char* kPricingFrameTagWriterName = "Cartavel";

// Where the block is kept (as in FrameTagDataAccess.h).
constexpr int32_t kMainDocumentKind = kFrameTagDocumentKind;
constexpr int32_t kMainPageItemKind = kFrameTagPageItemKind;

// Kind 0: the target is a document (ReadDocumentFrameTagDataEntry); kind 1: a page item
// (ReadItemFrameTagDataEntry); other kinds: 0. The copy (exactly the entry's length, caller frees) is made only
// when asked for. 1 when found.
int16_t GetFrameTagDataEntry(const UIDRef& target, int32_t kind, int32_t key, Ptr* copy, int32_t* length, ProductMode mode);
// Kind 0: WriteDocumentFrameTagDataEntry (the mode is not used); kind 1: WriteItemFrameTagDataEntry; other
// kinds: 0 and the data stays with the caller. Data none removes the key. For kinds 0 and 1 the data is consumed.
// 1 done, 0 not.
int16_t SetFrameTagDataEntry(const UIDRef& target, int32_t kind, int32_t key, Ptr data, int32_t length, ProductMode mode);

// The document's entry: first in the document-data object; when absent there or of length 0, in the older
// document data of the mode (merge: 0xC3900, pricing: 0xACE00) when the workspace has it.
int16_t ReadDocumentFrameTagDataEntry(const UIDRef& document, int32_t key, Ptr* copy, int32_t* length, ProductMode mode);
// The page item's entry in its frame-tag data of the mode; no fallback.
int16_t ReadItemFrameTagDataEntry(const UIDRef& item, int32_t key, Ptr* copy, int32_t* length, ProductMode mode);
// Puts the entry into the document-data object's block (directly, not undoable); the older document data is
// never written. The data is consumed.
int16_t WriteDocumentFrameTagDataEntry(const UIDRef& document, int32_t key, Ptr data, int32_t length);
// Puts the entry into the page item's block of the mode through the mode's set-data command (undoable), with
// the mode's owner text. The data is consumed.
int16_t WriteItemFrameTagDataEntry(const UIDRef& item, int32_t key, Ptr data, int32_t length, ProductMode mode);
