// The driver's two persistent blocks of bytes: VSPDAppPrefs on the session workspace (saved with the application's
// settings) and VSPDDocPrefs on each document's workspace (saved with the document). No operation of the driver
// stores anything in them; settings and documents that carry them load and save unchanged.
//
// Stream forms, in the stream's byte order: VSPDAppPrefs an int32 length (-1 for none) and the bytes; VSPDDocPrefs
// two int16 values (0 and 1 unless set), then the same length and bytes. A length is never trusted beyond the
// bytes the stream holds.
#pragma once

#include "driver/DriverBuild.h"

#include <cstdint>
#include <optional>
#include <string>

#include "common/foundation/MemoryLayer.h"
#include "host/base/IDs.h"
#include "host/om/CPMUnknown.h"

class IPMStream;

constexpr InterfaceID IID_IVSPDAPPPREFS{kVSPDPrefix + 0x04};
constexpr InterfaceID IID_IVSPDDOCPREFS{kVSPDSecondPrefix + 0x20};
constexpr ImplementationID kVSPDDocPrefsImpl{kVSPDPrefix + 0x01};
constexpr ImplementationID kVSPDAppPrefsImpl{kVSPDPrefix + 0x04};

class IVSPDAppPrefs : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IVSPDAPPPREFS;
    // Marks the workspace changed, then keeps a copy of the block (its whole size), or none for null.
    virtual void SetData(Ptr block) = 0;
    // A new copy that the caller frees; null when there is none.
    virtual Ptr GetData() const = 0;
};

class IVSPDDocPrefs : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IVSPDDOCPREFS;
    virtual int16_t GetFirstValue() const = 0;
    // A setter that changes the value dirties the object inside a transaction of the document's database; an
    // unchanged value does nothing.
    virtual void SetFirstValue(int16_t value) = 0;
    virtual int16_t GetSecondValue() const = 0;
    virtual void SetSecondValue(int16_t value) = 0;
    // A new copy that the caller frees; null when there is none.
    virtual Ptr GetData() const = 0;
    // Keeps a copy of the block (its whole size), or none for null.
    virtual void SetData(Ptr block) = 0;
};

class VSPDAppPrefs : public CPMUnknown<IVSPDAppPrefs> {
public:
    explicit VSPDAppPrefs(IPMUnknown* boss) : CPMUnknown(boss) {}
    void SetData(Ptr block) override;
    Ptr GetData() const override;
    void ReadWrite(IPMStream* stream, ImplementationID implementationID);

private:
    std::optional<std::string> fData;
};

class VSPDDocPrefs : public CPMUnknown<IVSPDDocPrefs> {
public:
    explicit VSPDDocPrefs(IPMUnknown* boss) : CPMUnknown(boss) {}
    int16_t GetFirstValue() const override { return fFirst; }
    void SetFirstValue(int16_t value) override;
    int16_t GetSecondValue() const override { return fSecond; }
    void SetSecondValue(int16_t value) override;
    Ptr GetData() const override;
    void SetData(Ptr block) override;
    void ReadWrite(IPMStream* stream, ImplementationID implementationID);

private:
    template <typename Change>
    void Changing(Change&& change);

    int16_t fFirst = 0;
    int16_t fSecond = 1;
    std::optional<std::string> fData;
};
