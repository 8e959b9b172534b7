// The selection (on the session). The layout selection is a list of page items of one open document. Suites
// work on it: a plug-in adds its concrete suite for the layout selection to kLayoutSuiteBoss (where
// ILayoutTarget answers the selected items) and, when it wants one, an abstract suite to kIntegratorSuiteBoss
// that asks QueryConcreteSuite for the concrete suite of what is selected. The text selection (a range of a
// story: its focus) and the table selection (a rectangle of cells) work the same way through kTextSuiteBoss
// (ITextTarget) and kTableSuiteBoss (ITableTarget). One kind is selected at a time; the text layer checks ranges
// and cells against the story or table (TextSelection).
//
// Selection extensions: a plug-in announces a boss serving ISelectionExtension under kSelectionExtensionService.
// While page items are selected the selection follows their subjects for the protocols the extensions name (the
// data interfaces whose set-data commands tell the item's observers); on such a change it asks every extension
// which suites the change concerns and, when any, tells its own observers (AttachSelectionObserver) the sorted
// set of changed suites, so that panels and menus watching the selection update. A text or table selection is
// followed the same way through the story or table, and the objects the text layer names for it (the page items
// that show the story, a table's cell stories; SetSelectionFollowedObjects): the story tells its text changes
// under IID_ITEXTMODEL.
#pragma once

#include <vector>

#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class ICommand;
class IObserver;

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

    // Observers of the selection's suites: each hears kSelectionAttributeChangedMessage under the protocol
    // IID_ISELECTIONMANAGER with changedBy the changed suites (a const std::vector<InterfaceID>*, sorted, each
    // once) and no subject. Attaching adds no reference; attaching twice attaches once. A selection that tells
    // no changes (a test's stand-in) keeps no observers.
    virtual void AttachSelectionObserver(IObserver*) {}
    virtual void DetachSelectionObserver(IObserver*) {}
    // Observers of the selection itself (a panel that shows what is selected): each hears
    // kSelectionChangedMessage under the protocol IID_ISELECTIONMANAGER, with no subject and nothing passed, once
    // for every call that selects or deselects (also when the same items are selected again). Attaching adds no
    // reference; attaching twice attaches once.
    virtual void AttachActiveSelectionObserver(IObserver*) {}
    virtual void DetachActiveSelectionObserver(IObserver*) {}
};

// A change of a selected page item's data (or of the selected story or table, or of an object that shows it), as
// the object's subject told it. The selection handed to the extensions is the selected page items, or the story
// or the table selected.
struct SelectionChange {
    UIDRef item;                  // the object whose subject told the change
    ClassID message;              // the change message (for a command, its class)
    InterfaceID protocol;         // the data interface that changed
    ICommand* command = nullptr;  // the command that changed it, when the change came from one
    ISelectionManager::Kind kind = ISelectionManager::Kind::kLayout;  // what is selected
};

// The objects a text or table selection follows beside its story or table; the text layer sets it when it
// registers its classes (the document layer knows nothing of stories).
using SelectionFollowedObjects = std::vector<UIDRef> (*)(const UIDRef& storyOrTable);
void SetSelectionFollowedObjects(SelectionFollowedObjects objects);

class ISelectionExtension : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISELECTIONEXTENSION;
    // The protocols (data interfaces) whose changes the extension wants to hear of.
    virtual std::vector<InterfaceID> GetObservedProtocols() const = 0;
    // Adds the interface of each of its suites that the change to the selected items concerns to
    // changedSuites (kept sorted, each once; see AddChangedSuite).
    virtual void SelectionAttributeChanged(std::vector<InterfaceID>& changedSuites, const UIDList& selection,
                                           const SelectionChange& change) = 0;
};

// Adds the suite to the sorted set unless it is there.
void AddChangedSuite(std::vector<InterfaceID>& changedSuites, InterfaceID suite);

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
