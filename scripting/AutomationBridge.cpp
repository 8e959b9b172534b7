#include "scripting/AutomationBridge.h"

#include <cstring>

namespace {

constexpr ModuleRoute kOmbrelRoutes[] = {
    BusRoute(kMergeModuleCode),              // Lumenfield, merge module
    BusRoute(kPricingModuleCode),            // Lumenfield, pricing module
    BusRoute(kScriptingModuleCode),          // Ombrel itself
    BusRoute(kPdfDriverModuleCode),          // Quorrel, the PDF output driver
    BusRoute(kPpmlDriverModuleCode),         // Brindel, the PPML output driver
    BusRoute(kPostScriptDriverModuleCode),   // Fennick, the optimized PostScript output driver
    BusRoute(kCopyFitModuleCode),             // Dravel, copy fitting
    BusRoute(kGroupedPictureModuleCode),     // Plexifig, grouped pictures
    BusRoute(kDataFrameModuleCode),          // Gollick, data frames
    BusRoute(kHttpDataModuleCode),           // Nettick, HTTP data source
    BusRoute(kUrlTransferModuleCode),         // Ostrevin, URL transfer service
    BusRoute(kLinearBarcodeModuleCode),      // Wexmoor, linear bar codes
    BusRoute(kImpositionLauncherModuleCode), // Strevan, imposition launcher
    BusRoute(kOdbcModuleCode),               // ODBC data-source companion (outside the suite)
    BusRoute(kStatusServiceModuleCode),    // status companion (outside the suite)
    BusRoute(kRozTModuleCode),        // companion outside the suite
    BusRoute(kRozVModuleCode),        // companion outside the suite
};

}  // namespace

std::span<const ModuleRoute> GetOmbrelModuleRoutes() { return kOmbrelRoutes; }

int32_t RouteOmbrelRequest(int32_t code, int32_t /*unused*/, ModuleRequestBlock* block)
{
    return RouteModuleRequest(GetOmbrelModuleRoutes(), code, block);
}

ModuleCode ModuleCodeFromText(std::string_view text)
{
    if (text.size() < 4) return 0;
    uint32_t littleEndian = 0;
    for (int i = 3; i >= 0; --i) littleEndian = (littleEndian << 8) | static_cast<uint8_t>(text[static_cast<size_t>(i)]);
    return static_cast<ModuleCode>(SwapFourCharCode(littleEndian));
}

OmbrelRequest::OmbrelRequest(int32_t selector, SenderCode senderCode)
{
    PrepareModuleRequest(&block, selector, NoModuleForCode, reply, kLongReplyAreaSize, argument, kArgumentAreaSize);
    if (senderCode == SenderCode::kWith) SetAreaInt32(reply, kSenderCodeOffset, kScriptingModuleCode);
}

int16_t OmbrelRequest::GeneralResult() const
{
    if (block.status != 0) return kReceiverAbsent;
    return GetAreaInt16(reply, 0);
}

int16_t OmbrelRequest::URLTransferResult() const
{
    if (block.status == NoModuleForCode) return kReceiverAbsent;
    return static_cast<int16_t>(static_cast<uint16_t>(block.status & 0xFFFF));
}
