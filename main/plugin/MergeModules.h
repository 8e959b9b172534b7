// Lumenfield's two module objects on the host's session: the merge module, reached under the module code
// 'RozM', and the pricing module, reached under 'RozL'. Each keeps nothing but its boss and hands every request
// to HandleMergeModuleMessage; the selector alone decides the product mode, so either code reaches every
// selector.
#pragma once

#include "common/bus/ModuleRequest.h"
#include "host/base/IDs.h"
#include "common/bus/ModuleRoutes.h"

constexpr InterfaceID IID_IORVSVELDSPINNERMODULE = kMergeModuleInterface;  // the session interface of 'RozM'
constexpr InterfaceID IID_IORVSCARTAVELMODULE = kPricingModuleInterface;     // the session interface of 'RozL'
constexpr ImplementationID kORVSVeldspinnerModuleImpl{0x1B9B20};
constexpr ImplementationID kORVSCartavelModuleImpl{0x1B9B1F};

class IORVSVeldspinnerModule : public IModuleRequestHandler {
public:
    static constexpr InterfaceID kDefaultIID = IID_IORVSVELDSPINNERMODULE;
};

class IORVSCartavelModule : public IModuleRequestHandler {
public:
    static constexpr InterfaceID kDefaultIID = IID_IORVSCARTAVELMODULE;
};
