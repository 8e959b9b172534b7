// The items of a drop-down list. Items are kept as given: a translatable item is a string key that the list
// shows translated (GetDisplayString).
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IStringListControlData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISTRINGLISTCONTROLDATA;
    static constexpr int32_t kEnd = -2;  // insert position that appends

    // Inserts at the index; kEnd, a negative index or one past the end appends. The selection of the list
    // stays on its item.
    virtual void AddString(const PMString& item, int32_t index = kEnd, bool invalidate = true, bool notify = true) = 0;
    // Removing the selected item leaves no selection (and, with notify, sends kPopupChangeStateMessage).
    virtual void RemoveString(int32_t index, bool invalidate = true, bool notify = true) = 0;
    virtual void Clear(bool invalidate = true, bool notify = true) = 0;
    virtual int32_t Length() const = 0;
    // The item as stored; empty outside the list.
    virtual PMString GetString(int32_t index) const = 0;
    // The item as the user reads it (translated when translatable).
    virtual PMString GetDisplayString(int32_t index) const = 0;
    // Index of the first item stored equal to the text, or -1.
    virtual int32_t GetIndex(const PMString& item) const = 0;
};
