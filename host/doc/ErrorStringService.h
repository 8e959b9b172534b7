// The error-string services: each plug-in that has error codes of its own offers a boss with an
// IErrorStringService (usually a CErrorStringService naming one of its error-string tables) and a service
// provider for kErrorStringService (kErrorStringServiceProviderImpl). ErrorUtils::PMGetErrorString asks them in
// the order the plug-ins were loaded and answers the first text found.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostIDs.h"

class IErrorStringService : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IERRORSTRINGSERVICE;
    // Whether this service has a text for the code.
    virtual bool HasErrorString(ErrorCode code) const = 0;
    // The translated text of the code; empty when the service has none.
    virtual PMString GetErrorString(ErrorCode code) const = 0;
};

// The host's error-string service for one plug-in: the codes and string keys of the plug-in's error-string table
// with the given number, the keys translated through the string tables in the user interface's locale. A table
// that the plug-in does not have gives no texts.
class CErrorStringService : public CPMUnknown<IErrorStringService> {
public:
    CErrorStringService(IPMUnknown* boss, PluginID pluginID, int32_t tableNumber)
        : CPMUnknown(boss), fPluginID(pluginID), fTableNumber(tableNumber)
    {
    }
    bool HasErrorString(ErrorCode code) const override { return FindKey(code) != nullptr; }
    PMString GetErrorString(ErrorCode code) const override;

private:
    // The string key of the code in the table, or nullptr.
    const char* FindKey(ErrorCode code) const;

    PluginID fPluginID;
    int32_t fTableNumber;
};

namespace ErrorUtils {

// The text of an error code: the first installed error-string service that knows the code answers it. Codes that
// no service knows are answered "Error N"; kSuccess is answered with an empty text.
PMString PMGetErrorString(ErrorCode code);

}  // namespace ErrorUtils
