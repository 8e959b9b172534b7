// A list box whose rows the user can drag within the list: its class (a plug-in's class derived from the list
// box widget class) serves this interface. A drag starts only on a row; where the row is dropped the list box
// tells as the row it lands before (the row count: below the last row), and the target decides what the drop
// does (it usually tells the dialog's observer through the list box's subject).
#pragma once

#include <cstdint>

#include "host/om/IPMUnknown.h"

constexpr InterfaceID IID_ILISTBOXDROPTARGET{0x5040};

class IListBoxDropTarget : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ILISTBOXDROPTARGET;
    // The row dragged from `from` was dropped before row `dropBefore` of the same list.
    virtual void RowDropped(int32_t from, int32_t dropBefore) = 0;
};
