#include "scripting/AutomationBridge.h"

#include <cstring>

namespace {

constexpr ModuleRoute kOmbrelRoutes[] = {
    {kMergeModuleCode, InterfaceID(0x1B9B08)},              // Lumenfield, merge module
    {kPricingModuleCode, InterfaceID(0x1B9B07)},            // Lumenfield, pricing module
    {kScriptingModuleCode, InterfaceID(0x12D800)},          // Ombrel itself
    {kPdfDriverModuleCode, InterfaceID(0x178C06)},          // Quorrel, the PDF output driver
    {kPpmlDriverModuleCode, InterfaceID(0x101E06)},         // Brindel, the PPML output driver
    {kPostScriptDriverModuleCode, InterfaceID(0x183706)},   // Fennick, the optimized PostScript output driver
    {kCopyFitModuleCode, InterfaceID(0xF4B06)},             // Dravel, copy fitting
    {kGroupedPictureModuleCode, InterfaceID(0x129A00)},     // Plexifig, grouped pictures
    {kDataFrameModuleCode, InterfaceID(0x182900)},          // Gollick, data frames
    {kHttpDataModuleCode, InterfaceID(0x1DB100)},           // Nettick, HTTP data source
    {kUrlTransferModuleCode, InterfaceID(0xFA406)},         // Ostrevin, URL transfer service
    {kLinearBarcodeModuleCode, InterfaceID(0x122100)},      // Wexmoor, linear bar codes
    {kImpositionLauncherModuleCode, InterfaceID(0x1E6400)}, // Strevan, imposition launcher
    {kOdbcModuleCode, InterfaceID(0x126B00)},               // ODBC data-source companion (outside the suite)
    {kStatusCompanionModuleCode, InterfaceID(0x1A7300)},    // status companion (outside the suite)
    {MakeModuleCode("RozT"), InterfaceID(0x1D6A00)},        // companion outside the suite
    {MakeModuleCode("RozV"), InterfaceID(0x1DC806)},        // companion outside the suite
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
