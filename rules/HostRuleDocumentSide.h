// The document side of the rule actions over the host's documents: frames are deleted and coloured, layers shown,
// hidden and given frames, and pages given their parent spread through the host's layout commands, so that each
// change is one undoable step of the host. The start-up installs it as Corvale's document side.
//
// Rule tags are kept in the plug-in's own data on page items and pages (RuleTagData.h), through the session's
// rule-tag manager. "Omit Frame from Print" sets the item's non-printing attribute. A page keeps its size when
// its parent changes: the host's apply-parent command does not resize pages.
#pragma once

#include "host/doc/UIDRef.h"
#include "rules/RuleDocumentSide.h"

// The host's object reference and its 16 bytes in the requests: the database address in bytes 0 to 7, the UID
// in bytes 8 to 11, bytes 12 to 15 zero.
UIDRef ToUIDRef(const RuleItemRef& ref);
RuleItemRef ToRuleItemRef(const UIDRef& ref);

class HostRuleDocumentSide : public RuleDocumentSide {
public:
    bool IsDocumentOpen(const IDocument* document) const override;
    RuleItemRef DocumentRef(IDocument* document) const override;

    int16_t DeletePageItem(const RuleItemRef& item) override;
    int16_t SetItemNonPrinting(const RuleItemRef& item) override;
    int16_t SetFrameFillColor(const RuleItemRef& item, std::string_view swatchName) override;
    int16_t SetFrameStrokeColor(const RuleItemRef& item, std::string_view swatchName) override;
    int16_t SetFrameFillTint(const RuleItemRef& item, double percent) override;
    int16_t SetFrameStrokeTint(const RuleItemRef& item, double percent) override;
    int16_t SetFrameStrokeWeight(const RuleItemRef& item, double points) override;

    std::vector<std::string> LayerNames(IDocument* document) const override;
    int16_t SetLayerVisible(IDocument* document, int32_t layerIndex, bool visible) override;
    int16_t MoveItemToLayer(IDocument* document, const RuleItemRef& item, int32_t layerIndex) override;
    void RedrawLayout(IDocument* document) override;

    int32_t CountPages(IDocument* document) const override;
    std::vector<std::string> ParentSpreadNames(IDocument* document) const override;
    uint32_t ParentSpreadUID(IDocument* document, int32_t parentIndex) const override;
    int16_t ApplyParentToPage(IDocument* document, int32_t pageIndex, int32_t parentIndex, int16_t option) override;
    int16_t ApplyPageListCommand(IDocument* document, int32_t pageIndex) override;

    bool HasCharStyle(const ITextModel* text, std::string_view name) const override;
    bool HasParaStyle(const ITextModel* text, std::string_view name) const override;
    bool DocumentHasCharStyle(IDocument* document, std::string_view name) const override;
    bool DocumentHasParaStyle(IDocument* document, std::string_view name) const override;
    int16_t ApplyCharStyle(ITextModel* text, int32_t start, int32_t length, std::string_view name) override;
    int16_t ApplyParaStyle(ITextModel* text, int32_t start, int32_t length, std::string_view name) override;
    int16_t ChangeCase(ITextModel* text, int32_t start, int32_t length, TextCase textCase) override;

    bool FindPage(IDocument* document, int32_t pageIndex, RuleItemRef& page) const override;
    bool GetRuleTagData(RuleTagHolder holder, const RuleItemRef& ref, std::vector<uint8_t>& data) const override;
    bool SetRuleTagData(RuleTagHolder holder, const RuleItemRef& ref, const std::vector<uint8_t>& data) override;
    void RemoveRuleTagData(RuleTagHolder holder, const RuleItemRef& ref) override;

    int16_t WalkDocumentFrames(IDocument* document, const FrameVisitor& visit) override;
    int16_t WalkDocumentPages(IDocument* document, const PageVisitor& visit) override;
    std::string ParentPrefixOfItem(const RuleItemRef& item) const override;
};

// The one document side over the host's documents (it keeps nothing of its own).
RuleDocumentSide& GetHostRuleDocumentSide();
