// A swatch: a named colour of the document. Process and spot colours hold their values in their colour space
// (CMYK and grey in percent, RGB from 0 to 255); None, Paper and Registration are kinds of their own.
#pragma once

#include <vector>

#include "host/base/PMString.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class ISwatch : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISWATCH;
    enum class Kind : int32_t { kNone = 0, kPaper = 1, kRegistration = 2, kProcess = 3, kSpot = 4 };
    enum class Space : int32_t { kCMYK = 0, kRGB = 1, kGray = 2 };

    virtual PMString GetName() const = 0;
    virtual Kind GetKind() const = 0;
    virtual Space GetSpace() const = 0;
    virtual std::vector<double> GetValues() const = 0;
    virtual void Set(const PMString& name, Kind kind, Space space, const std::vector<double>& values) = 0;
};
