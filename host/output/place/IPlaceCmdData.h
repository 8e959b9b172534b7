// The data of the host's commands of placing (PlaceUtils): the operation that the command's Do runs on its item
// list. The operation changes documents only through their objects' interfaces, so the change journal records
// what it changed and undo takes it back; an operation that fails leaves nothing changed (the command processor
// rolls back).
#pragma once

#include <functional>

#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IPlaceCmdData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPLACECMDDATA;
    // Runs with the command's item list, which it may replace by what it made.
    std::function<ErrorCode(UIDList& items)> operation;
};
