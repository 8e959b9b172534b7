// The selection (on the session). The layout selection is a list of page items of one open document. Suites
// work on it: a plug-in adds its concrete suite for the layout selection to kLayoutSuiteBoss (where
// ILayoutTarget answers the selected items) and, when it wants one, an abstract suite to kIntegratorSuiteBoss
// that asks QueryConcreteSuite for the concrete suite of what is selected. The text selection (a range of a
// story: its focus) and the table selection (a rectangle of cells) work the same way through kTextSuiteBoss
// (ITextTarget) and kTableSuiteBoss (ITableTarget). One kind is selected at a time; the text layer checks ranges
// and cells against the story or table (TextSelection).
#pragma once

#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class ISelectionManager : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISELECTIONMANAGER;

    // Selects page items (of one database); items of another document than the selection's replace it.
    // Entries that are no page items are left out.
    virtual void SelectItems(const UIDList& items, bool addToSelection = false) = 0;
    virtual void DeselectAll() = 0;
    // The selected items that still exist, in the order they were selected; empty when the document closed.
    virtual UIDList GetLayoutSelection() const = 0;

    enum class Kind : int32_t { kNothing = 0, kLayout = 1, kText = 2, kTable = 3 };
    virtual Kind GetSelectionKind() const = 0;
    // A range of a story (length 0: the insertion point), replacing every other selection.
    virtual void SelectText(const UIDRef& story, int32_t start, int32_t length) = 0;
    // The selected range as it was selected; false when no text is selected or its document closed.
    virtual bool GetTextSelection(UIDRef& story, int32_t& start, int32_t& length) const = 0;
    // Cells of a table: the rectangle from row, column, rows x columns slots, replacing every other selection.
    virtual void SelectCells(const UIDRef& table, int32_t row, int32_t column, int32_t rows, int32_t columns) = 0;
    virtual bool GetTableSelection(UIDRef& table, int32_t& row, int32_t& column, int32_t& rows,
                                   int32_t& columns) const = 0;

    // The concrete suite that serves the interface for the layout selection, with a reference added; nullptr
    // when nothing is selected or no suite serves it.
    virtual IPMUnknown* QueryConcreteSuite(InterfaceID suite) const = 0;
    // The abstract suite that serves the interface, with a reference added; nullptr when none does.
    virtual IPMUnknown* QueryAbstractSuite(InterfaceID suite) const = 0;
};

// On kLayoutSuiteBoss: the items a concrete layout suite works on.
class ILayoutTarget : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ILAYOUTTARGET;
    virtual UIDList GetUIDList() const = 0;
};

// On kTextSuiteBoss: the range a concrete text suite works on.
class ITextTarget : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTTARGET;
    virtual UIDRef GetStory() const = 0;
    virtual int32_t GetStart() const = 0;
    virtual int32_t GetLength() const = 0;
};

// On kTableSuiteBoss: the cells a concrete table suite works on.
class ITableTarget : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITABLETARGET;
    virtual UIDRef GetTable() const = 0;
    // The rectangle of slots: first row and column, and how many of each.
    virtual void GetCells(int32_t& row, int32_t& column, int32_t& rows, int32_t& columns) const = 0;
};
