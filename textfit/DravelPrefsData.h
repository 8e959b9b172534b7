// The preferences as data of an object: one DravelPrefsRecord (held as its 3,344 bytes) and a valid flag. The
// session carries one (interface 0xF4B01), which start-up clears; the persistent variant (on the session
// workspace) stores, in the stream's byte order, int32 version (1), the flag as the stream's boolean and, only
// when set, the record's bytes; a version other than 1 reads as no record. DravelSetPrefsCmd is the undoable
// command that gives its target's preferences data the command's own.
#pragma once

#include <array>
#include <cstdint>

#include "host/om/IPMUnknown.h"
#include "textfit/DravelPlugIn.h"
#include "textfit/DravelPrefs.h"

constexpr const char* kDravelSetPrefsCmdKey = "F4BCmdSetPrf";

class IDravelPrefsData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDRAVELPREFSDATA;
    // Takes the other's flag and, when valid, its record.
    virtual void CopyFrom(const IDravelPrefsData* other) = 0;
    // The record's bytes, or null for none.
    virtual void SetRecord(const uint8_t* recordBytes) = 0;
    virtual bool IsValid() const = 0;
    virtual const std::array<uint8_t, kDravelPrefsRecordSize>& GetRecord() const = 0;
};
