// Numeric edit boxes: the number their text shows. Whole-number fields show integers, real fields up to four
// decimals, measurement fields a length in points followed by " pt" (they also read "in" and "mm").
#pragma once

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class ITextValue : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTVALUE;
    enum class Kind { kInteger, kReal, kMeasurement };
    virtual Kind GetKind() const = 0;
    // The number of the text; *ok false (and 0) when the text is not a number.
    virtual double GetTextAsValue(bool* ok = nullptr) const = 0;
    // Sets the text to the number in the field's format (with notify: kTextChangedMessage).
    virtual void SetTextFromValue(double value, bool invalidate = true, bool notify = true) = 0;
};
