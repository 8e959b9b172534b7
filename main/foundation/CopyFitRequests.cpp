#include "main/foundation/CopyFitRequests.h"

#include <cstring>

#include "common/foundation/ModuleRequestBus.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"

namespace {

struct FitRecord {
    ModuleRequestReplyArea bytes[kFitRequestRecordSize] = {};
    int16_t Result() const { return GetAreaInt16(bytes, kFitResultOffset); }
    void SetFrame(const UIDRef& frame) { std::memcpy(bytes + kFitFrameOffset, &frame, sizeof frame); }
};
static_assert(sizeof(UIDRef) <= kFitRequestRecordSize - kFitFrameOffset);

// The record's result when the companion took the request, kFitCompanionAbsent when nobody did.
uint16_t Send(ModuleRequestBus& bus, FitRecord& record, int16_t selector)
{
    if (bus.SendToOutputDriver(record.bytes, nullptr, selector) != 0) return kFitCompanionAbsent;
    return static_cast<uint16_t>(record.Result());
}

uint16_t SendPlain(ModuleRequestBus& bus, int16_t selector)
{
    FitRecord record;
    return Send(bus, record, selector);
}

uint16_t SendForFrame(ModuleRequestBus& bus, int16_t selector, const UIDRef& frame)
{
    FitRecord record;
    record.SetFrame(frame);
    return Send(bus, record, selector);
}

}  // namespace

int16_t GetFitSettingsSetName(ModuleRequestBus& bus, int16_t setNumber, uint8_t* name)
{
    if (name) name[0] = 0;
    ModuleRequestReplyArea record[kFitRequestRecordSize] = {};
    SetAreaInt16(record, kFitSetNumberOffset, setNumber);
    if (bus.SendToOutputDriver(record, nullptr, kGetFitSettingsSetNameSelector) != 0) return -1;
    const int16_t result = GetAreaInt16(record, kFitResultOffset);
    if (result == 0 && name) std::memcpy(name, record + kFitSetNameOffset, size_t{record[kFitSetNameOffset]} + 1);
    return result;
}

uint16_t PingFitCompanion(ModuleRequestBus& bus) { return SendPlain(bus, kPingFitCompanionSelector); }

bool IsFitPanelShown(ModuleRequestBus& bus) { return SendPlain(bus, kIsFitPanelShownSelector) == 0; }

uint16_t ShowFitPanel(ModuleRequestBus& bus) { return SendPlain(bus, kShowFitPanelSelector); }

uint16_t HideFitPanel(ModuleRequestBus& bus) { return SendPlain(bus, kHideFitPanelSelector); }

uint16_t SelectFitSettingsSet(ModuleRequestBus& bus, int16_t setNumber)
{
    FitRecord record;
    SetAreaInt16(record.bytes, kFitSetNumberOffset, setNumber);
    return Send(bus, record, kSelectFitSettingsSetSelector);
}

bool HasFrameFitSettings(ModuleRequestBus& bus, const UIDRef& frame)
{
    FitRecord record;
    record.SetFrame(frame);
    if (bus.SendToOutputDriver(record.bytes, nullptr, kHasFrameFitSettingsSelector) != 0) return false;
    return record.Result() >= 0;
}

uint16_t FitFrameWithCurrentSettings(ModuleRequestBus& bus, const UIDRef& frame)
{
    return SendForFrame(bus, kFitFrameWithCurrentSettingsSelector, frame);
}

uint16_t FitFrameWithOwnSettings(ModuleRequestBus& bus, const UIDRef& frame)
{
    IDataBase* db = frame.GetDataBase();
    if (!db || !db->IsValidUID(frame.GetUID())) return static_cast<uint16_t>(-1);
    InterfacePtr<IGraphicFrameData> frameData(frame, IID_IGRAPHICFRAMEDATA);
    if (!frameData || !frameData->IsTextFrame()) return static_cast<uint16_t>(-1);
    return SendForFrame(bus, kFitFrameWithOwnSettingsSelector, frame);
}

uint16_t FitWholeDocumentRequest(ModuleRequestBus& bus) { return SendPlain(bus, kFitWholeDocumentSelector); }
