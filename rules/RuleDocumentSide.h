// What Corvale does to documents, behind one narrow interface: the frame, layer, page, style and case
// operations of the rule actions, the rule tags stored with frames and pages, and the walks of the rule-status
// pass. The rules logic (which action runs when, how names are matched, what is reported) stays in the rules
// code; an implementation only carries out host operations on documents.
//
// The host's documents implement it once they exist; until one is installed (CorvaleState) every document
// action reports that its command could not run, rule tags are absent, and storing a tag fails.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/bus/RulesWireRecords.h"

class ITextModel;

// Where a rule tag is kept: on a page item (frame) or on a page.
enum class RuleTagHolder { kFrame, kPage };

// The cases a change-case action gives a text range (int16 as the host's case command numbers them).
enum class TextCase : int16_t {
    kLowercase = 0,
    kUppercase = 1,
    kTitleCase = 2,     // each word capitalised
    kSentenceCase = 3,  // each sentence capitalised
};

class RuleDocumentSide {
public:
    virtual ~RuleDocumentSide() = default;

    // Whether the document is still open (the document of an evaluation may have closed since).
    virtual bool IsDocumentOpen(const IDocument* document) const = 0;
    // The document's own reference, as the main plug-in's page requests take it.
    virtual RuleItemRef DocumentRef(IDocument* document) const = 0;

    // ---- Frames: each answers the status of the host command (0 done).
    virtual int16_t DeletePageItem(const RuleItemRef& item) = 0;
    virtual int16_t SetItemNonPrinting(const RuleItemRef& item) = 0;
    // The swatch is looked up by its exact name in the item's document; -1064 when there is none.
    virtual int16_t SetFrameFillColor(const RuleItemRef& item, std::string_view swatchName) = 0;
    virtual int16_t SetFrameStrokeColor(const RuleItemRef& item, std::string_view swatchName) = 0;
    virtual int16_t SetFrameFillTint(const RuleItemRef& item, double percent) = 0;
    virtual int16_t SetFrameStrokeTint(const RuleItemRef& item, double percent) = 0;
    virtual int16_t SetFrameStrokeWeight(const RuleItemRef& item, double points) = 0;

    // ---- Layers of a document, in the document's layer order.
    virtual std::vector<std::string> LayerNames(IDocument* document) const = 0;
    virtual int16_t SetLayerVisible(IDocument* document, int32_t layerIndex, bool visible) = 0;
    virtual int16_t MoveItemToLayer(IDocument* document, const RuleItemRef& item, int32_t layerIndex) = 0;
    // Redraws the document's layout after visibility changes.
    virtual void RedrawLayout(IDocument* document) = 0;

    // ---- Pages and parent spreads.
    virtual int32_t CountPages(IDocument* document) const = 0;
    // The parent spreads' full names ("B-Letter") in the document's order.
    virtual std::vector<std::string> ParentSpreadNames(IDocument* document) const = 0;
    virtual uint32_t ParentSpreadUID(IDocument* document, int32_t parentIndex) const = 0;
    // Applies the parent spread (index, or -1 for none) to the page; option 1 keeps the page's size, 0
    // resizes it to the parent.
    virtual int16_t ApplyParentToPage(IDocument* document, int32_t pageIndex, int32_t parentIndex, int16_t option) = 0;
    // After a parent spread that the main plug-in lists as holding variable content: the parent's items are
    // overridden on the page (the page gets its own copies of them). The status of the host command.
    virtual int16_t ApplyPageListCommand(IDocument* document, int32_t pageIndex) = 0;

    // ---- Styles and case of a text range [start, start + length) of a text model.
    virtual bool HasCharStyle(const ITextModel* text, std::string_view name) const = 0;
    virtual bool HasParaStyle(const ITextModel* text, std::string_view name) const = 0;
    virtual bool DocumentHasCharStyle(IDocument* document, std::string_view name) const = 0;
    virtual bool DocumentHasParaStyle(IDocument* document, std::string_view name) const = 0;
    // Applies the style's base style and then the style; the status of the second command.
    virtual int16_t ApplyCharStyle(ITextModel* text, int32_t start, int32_t length, std::string_view name) = 0;
    virtual int16_t ApplyParaStyle(ITextModel* text, int32_t start, int32_t length, std::string_view name) = 0;
    virtual int16_t ChangeCase(ITextModel* text, int32_t start, int32_t length, TextCase textCase) = 0;

    // ---- Rule tags (entry 'AQMf' of the rules tag block of a frame or page).
    // The page of a document by its index in the page list; false when there is none.
    virtual bool FindPage(IDocument* document, int32_t pageIndex, RuleItemRef& page) const = 0;
    // The tag's stored bytes; false when the holder has no tag (or no tag data at all).
    virtual bool GetRuleTagData(RuleTagHolder holder, const RuleItemRef& ref, std::vector<uint8_t>& data) const = 0;
    // Stores the bytes as the holder's tag through the undoable set-data command; false when it failed.
    virtual bool SetRuleTagData(RuleTagHolder holder, const RuleItemRef& ref, const std::vector<uint8_t>& data) = 0;
    virtual void RemoveRuleTagData(RuleTagHolder holder, const RuleItemRef& ref) = 0;

    // ---- The walks of the rule-status pass. A visitor answers 0 to go on. Each walk answers 0, or non-zero
    // when it failed.
    // Frames on document pages and parent pages, hidden layers and the pasteboard left out; the page index is
    // -1 for an item that lies on a parent page.
    using FrameVisitor = std::function<int16_t(const RuleItemRef& item, int32_t pageIndex)>;
    virtual int16_t WalkDocumentFrames(IDocument* document, const FrameVisitor& visit) = 0;
    using PageVisitor = std::function<int16_t(const RuleItemRef& spread, const RuleItemRef& page, int32_t pageIndex)>;
    virtual int16_t WalkDocumentPages(IDocument* document, const PageVisitor& visit) = 0;
    // The prefix of the parent spread whose page holds the item; empty when it is not on a parent page.
    virtual std::string ParentPrefixOfItem(const RuleItemRef& item) const = 0;
};
