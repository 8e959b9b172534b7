// Every module code of the bus and the session interface that serves it, in one place. A sender's router binds
// the codes it sends to (its own table of codes), a receiver registers its module object under the interface
// named here, and tests bind their doubles to the same names; nobody spells an interface number twice.
//
// A code is four letters in an int32 (MakeModuleCode); an interface ID is the number under which the receiver's
// module object sits on the host's session. Receivers marked "outside" are companions this suite does not
// contain: nobody serves their interface, so requests to them come back as from an absent companion.
#pragma once

#include <cstdint>
#include <span>

#include "common/bus/ModuleRequest.h"
#include "host/base/IDs.h"

// ---- Codes.
constexpr ModuleCode kMergeModuleCode = MakeModuleCode("RozM");            // Lumenfield, merge module
constexpr ModuleCode kPricingModuleCode = MakeModuleCode("RozL");          // Lumenfield, pricing module
constexpr ModuleCode kScriptingModuleCode = MakeModuleCode("AQMS");        // Ombrel, scripting support
constexpr ModuleCode kRulesModuleCode = MakeModuleCode("AQMw");            // Corvale, rules
constexpr ModuleCode kCopyFitModuleCode = MakeModuleCode("AQMK");          // Dravel, copy fitting
constexpr ModuleCode kLinearBarcodeModuleCode = MakeModuleCode("AQMk");    // Wexmoor, linear bar codes
constexpr ModuleCode kMatrixSymbolModuleCode = MakeModuleCode("Roz6");     // Tindrel, matrix symbols
constexpr ModuleCode kGroupedPictureModuleCode = MakeModuleCode("AQME");   // Plexifig, grouped pictures
constexpr ModuleCode kDataFrameModuleCode = MakeModuleCode("RozG");        // Gollick, data frames
constexpr ModuleCode kCatalogIndexModuleCode = MakeModuleCode("AQMq");     // Haskor, catalogue indexing
constexpr ModuleCode kHttpDataModuleCode = MakeModuleCode("AQML");         // Nettick, HTTP data source
constexpr ModuleCode kUrlTransferModuleCode = MakeModuleCode("AQMl");      // Ostrevin, URL transfer service
constexpr ModuleCode kOptimizerModuleCode = MakeModuleCode("RozE");        // Zundra, output optimizer
constexpr ModuleCode kPdfDriverModuleCode = MakeModuleCode("RozF");        // Quorrel, output driver, PDF build
constexpr ModuleCode kPpmlDriverModuleCode = MakeModuleCode("AQMf");       // Brindel, output driver, PPML build
constexpr ModuleCode kPostScriptDriverModuleCode = MakeModuleCode("RozD"); // Fennick, optimized PostScript build
constexpr ModuleCode kImpositionLauncherModuleCode = MakeModuleCode("RozR"); // Strevan, imposition launcher
constexpr ModuleCode kRozWModuleCode = MakeModuleCode("RozW");             // outside
constexpr ModuleCode kOdbcModuleCode = MakeModuleCode("AQMj");             // ODBC data-source companion, outside
constexpr ModuleCode kAqmpModuleCode = MakeModuleCode("AQMp");             // outside
constexpr ModuleCode kStatusServiceModuleCode = MakeModuleCode("RozH");    // status service, outside
constexpr ModuleCode kRozTModuleCode = MakeModuleCode("RozT");             // outside
constexpr ModuleCode kRozVModuleCode = MakeModuleCode("RozV");             // outside
// The sender code that the long-form requests to the matrix-symbol, URL and optimizer companions carry when
// Lumenfield sends them.
constexpr ModuleCode kSenderModuleCode = MakeModuleCode("ROZ8");

// ---- Session interfaces of the receivers.
constexpr InterfaceID kMergeModuleInterface{0x1B9B08};
constexpr InterfaceID kPricingModuleInterface{0x1B9B07};
constexpr InterfaceID kScriptingModuleInterface{0x12D800};
constexpr InterfaceID kRulesModuleInterface{0xE6306};
constexpr InterfaceID kCopyFitModuleInterface{0xF4B06};
constexpr InterfaceID kLinearBarcodeModuleInterface{0x122100};
constexpr InterfaceID kMatrixSymbolModuleInterface{0x169B00};
constexpr InterfaceID kGroupedPictureModuleInterface{0x129A00};
constexpr InterfaceID kDataFrameModuleInterface{0x182900};
constexpr InterfaceID kCatalogIndexModuleInterface{0x13C700};
constexpr InterfaceID kHttpDataModuleInterface{0x1DB100};
constexpr InterfaceID kUrlTransferModuleInterface{0xFA406};
constexpr InterfaceID kOptimizerModuleInterface{0x11B806};
constexpr InterfaceID kPdfDriverModuleInterface{0x178C06};
constexpr InterfaceID kPpmlDriverModuleInterface{0x101E06};
constexpr InterfaceID kPostScriptDriverModuleInterface{0x183706};
constexpr InterfaceID kImpositionLauncherModuleInterface{0x1E6400};
constexpr InterfaceID kRozWModuleInterface{0xE6506};
constexpr InterfaceID kOdbcModuleInterface{0x126B00};
constexpr InterfaceID kAqmpModuleInterface{0x14D100};
constexpr InterfaceID kStatusServiceModuleInterface{0x1A7300};
constexpr InterfaceID kRozTModuleInterface{0x1D6A00};
constexpr InterfaceID kRozVModuleInterface{0x1DC806};

struct ModuleRoute {
    ModuleCode code;
    InterfaceID interfaceID;
};

// Every code of the bus with its interface. A router table is a selection of these rows.
inline constexpr ModuleRoute kBusModuleRoutes[] = {
    {kMergeModuleCode, kMergeModuleInterface},
    {kPricingModuleCode, kPricingModuleInterface},
    {kScriptingModuleCode, kScriptingModuleInterface},
    {kRulesModuleCode, kRulesModuleInterface},
    {kCopyFitModuleCode, kCopyFitModuleInterface},
    {kLinearBarcodeModuleCode, kLinearBarcodeModuleInterface},
    {kMatrixSymbolModuleCode, kMatrixSymbolModuleInterface},
    {kGroupedPictureModuleCode, kGroupedPictureModuleInterface},
    {kDataFrameModuleCode, kDataFrameModuleInterface},
    {kCatalogIndexModuleCode, kCatalogIndexModuleInterface},
    {kHttpDataModuleCode, kHttpDataModuleInterface},
    {kUrlTransferModuleCode, kUrlTransferModuleInterface},
    {kOptimizerModuleCode, kOptimizerModuleInterface},
    {kPdfDriverModuleCode, kPdfDriverModuleInterface},
    {kPpmlDriverModuleCode, kPpmlDriverModuleInterface},
    {kPostScriptDriverModuleCode, kPostScriptDriverModuleInterface},
    {kImpositionLauncherModuleCode, kImpositionLauncherModuleInterface},
    {kRozWModuleCode, kRozWModuleInterface},
    {kOdbcModuleCode, kOdbcModuleInterface},
    {kAqmpModuleCode, kAqmpModuleInterface},
    {kStatusServiceModuleCode, kStatusServiceModuleInterface},
    {kRozTModuleCode, kRozTModuleInterface},
    {kRozVModuleCode, kRozVModuleInterface},
};

// The interface that serves a code of the bus; an invalid ID for a code the bus does not know.
constexpr InterfaceID BusInterfaceOf(ModuleCode code)
{
    for (const ModuleRoute& route : kBusModuleRoutes)
        if (route.code == code) return route.interfaceID;
    return InterfaceID();
}

// The route of a code, for a router table: {code, its interface}.
constexpr ModuleRoute BusRoute(ModuleCode code) { return {code, BusInterfaceOf(code)}; }

constexpr bool BusRoutesAreDistinct()
{
    for (size_t i = 0; i < std::size(kBusModuleRoutes); ++i)
        for (size_t j = i + 1; j < std::size(kBusModuleRoutes); ++j)
            if (kBusModuleRoutes[i].code == kBusModuleRoutes[j].code ||
                kBusModuleRoutes[i].interfaceID == kBusModuleRoutes[j].interfaceID)
                return false;
    return true;
}
static_assert(BusRoutesAreDistinct(), "a code has one interface and an interface one code");
