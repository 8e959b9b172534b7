// What belongs to the action IDs that the plug-in hands out at run time (the entries of the dynamic options
// menu): a list of {action ID, first text, second text}, held as a data interface on the objects of the menu
// and of the action component. The options menu keeps an entry's script as the first text and its display
// name as the second.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/PMString.h"
#include "host/om/CPMUnknown.h"
#include "main/foundation/LumenfieldIDs.h"

constexpr InterfaceID IID_IQVRACTIONIDTOPMSTRINGDATA{PrefixedID(kLumenfieldPrefix, 0x09)};
constexpr ImplementationID kQVRActionIDToPMStringDataImpl{PrefixedID(kLumenfieldPrefix, 0x25)};
// A boss that holds nothing but the list.
constexpr ClassID kQVRActionIDToPMStringDataBoss{PrefixedID(kLumenfieldPrefix, 0x25)};

class IQVRActionIDToPMStringData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IQVRACTIONIDTOPMSTRINGDATA;

    virtual int32_t Count() const = 0;
    // 1 with copies of both texts when the action ID is in the list; else 0, the texts untouched.
    virtual int32_t Get(ActionID actionID, PMString& first, PMString& second) const = 0;
    // Removes the entry of the action ID, keeping the order of the others; nothing when it is absent.
    virtual void Remove(ActionID actionID) = 0;
    // Appends an entry when the action ID is not in the list; an existing entry is left as it is.
    virtual void Add(ActionID actionID, const PMString& first, const PMString& second) = 0;
    // 0 with the action ID of the last entry; 1 (and the ID untouched) when the list is empty.
    virtual int32_t GetLastActionID(ActionID& actionID) const = 0;
    // The entry's 0-based index, or -1.
    virtual int32_t IndexOf(ActionID actionID) const = 0;
};

class QVRActionIDToPMStringData : public CPMUnknown<IQVRActionIDToPMStringData> {
public:
    explicit QVRActionIDToPMStringData(IPMUnknown* boss) : CPMUnknown(boss) {}

    int32_t Count() const override;
    int32_t Get(ActionID actionID, PMString& first, PMString& second) const override;
    void Remove(ActionID actionID) override;
    void Add(ActionID actionID, const PMString& first, const PMString& second) override;
    int32_t GetLastActionID(ActionID& actionID) const override;
    int32_t IndexOf(ActionID actionID) const override;

private:
    struct Entry {
        ActionID actionID;
        PMString first;
        PMString second;
    };
    std::vector<Entry> fEntries;
};
