// The text of a widget (static text, edit box, button label). A translatable string is a string key: it is
// translated through the string tables when it is set, so the widget holds what the user reads.
#pragma once

#include "host/base/PMString.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class ITextControlData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTCONTROLDATA;
    // With notify, observers get kTextChangedMessage under IID_ITEXTCONTROLDATA.
    virtual void SetString(const PMString& text, bool invalidate = true, bool notify = true) = 0;
    virtual PMString GetString() const = 0;
};
