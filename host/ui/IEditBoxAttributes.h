// Edit boxes: the greatest number of characters a user may type and the selected range of the text.
#pragma once

#include <cstdint>

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IEditBoxAttributes : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IEDITBOXATTRIBUTES;
    // 0: no limit. Typing stops at the limit; text set by the program is kept whole.
    virtual int32_t GetMaxNumChars() const = 0;
    virtual void SetMaxNumChars(int32_t maximum) = 0;
    // Selects the characters start ... end - 1; both are clamped to the text (0, 32767 selects all).
    virtual void SetSelection(int32_t start, int32_t end) = 0;
    virtual void GetSelection(int32_t& start, int32_t& end) const = 0;
};
