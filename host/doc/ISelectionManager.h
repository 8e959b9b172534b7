// The selection (on the session). The layout selection is a list of page items of one open document. Suites
// work on it: a plug-in adds its concrete suite for the layout selection to kLayoutSuiteBoss (where
// ILayoutTarget answers the selected items) and, when it wants one, an abstract suite to kIntegratorSuiteBoss
// that asks QueryConcreteSuite for the concrete suite of what is selected. Text and table selections join when
// the host has text.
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
