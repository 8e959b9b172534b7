/*
 * Turns each copy-fitting operation into one request record, sends it over the module-request bus
 * and reduces the reply to a status, a flag or a name. Each call starts from an empty record and
 * adds a set number or a target frame where the operation needs one. The calls all end in
 * Exchange, the one place that encodes, sends and decodes; most reach it through Send, which
 * answers just the result word. Nothing is kept between calls.
 */
#include "main/foundation/CopyFitRequests.h"

#include <cstring>

#include "common/bus/CopyFitRequests.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"

namespace {

// Sends the record and reads the companion's answer back into it; false when nobody took the request.
bool Exchange(ModuleRequestBus& bus, FitRequestRecord& record, CopyFitSelector selector)
{
    // One buffer serves both ways: the encoded request goes out in it and the reply is decoded
    // from it.
    ModuleRequestReplyArea bytes[kFitRequestRecordSize];
    record.Encode(bytes);
    // A nonzero answer returns before decoding, so the caller's record stays as it was filled in.
    if (bus.SendToOutputDriver(bytes, nullptr, SelectorNumber(selector)) != 0) return false;
    record = FitRequestRecord::Decode(bytes);
    return true;
}

// The result's first int16, as the senders read it.
int16_t ResultWord(const FitRequestRecord& record) { return static_cast<int16_t>(record.result); }

// The record's result when the companion took the request, kFitCompanionAbsent when nobody did.
uint16_t Send(ModuleRequestBus& bus, FitRequestRecord& record, CopyFitSelector selector)
{
    if (!Exchange(bus, record, selector)) return kFitCompanionAbsent;
    // The sign is lost here: a result of -1 becomes 0xFFFF, the same value as kFitCompanionAbsent.
    return static_cast<uint16_t>(ResultWord(record));
}

uint16_t SendPlain(ModuleRequestBus& bus, CopyFitSelector selector)
{
    FitRequestRecord record = EmptyFitRequest();
    return Send(bus, record, selector);
}

uint16_t SendForFrame(ModuleRequestBus& bus, CopyFitSelector selector, const UIDRef& frame)
{
    FitRequestRecord record = EmptyFitRequest();
    record.SetTarget(frame);
    return Send(bus, record, selector);
}

}  // namespace

int16_t GetFitSettingsSetName(ModuleRequestBus& bus, int16_t setNumber, uint8_t* name)
{
    // Emptied before the request goes out, so that each failing path below leaves an empty name.
    if (name) name[0] = 0;
    FitRequestRecord record = EmptyFitRequest();
    record.presetNumber = setNumber;
    if (!Exchange(bus, record, CopyFitSelector::kPresetDetails)) return -1;
    const int16_t result = ResultWord(record);
    // The length byte is copied with the text: a name of 5 characters copies 6 bytes, and the
    // longest, 255, fills the 256 bytes the caller must provide.
    if (result == 0 && name) std::memcpy(name, record.presetName, size_t{record.presetName[0]} + 1);
    return result;
}

uint16_t PingFitCompanion(ModuleRequestBus& bus) { return SendPlain(bus, CopyFitSelector::kSecondPresence); }

// An absent companion gives 0xFFFF, which is not 0 and so counts as not shown.
bool IsFitPanelShown(ModuleRequestBus& bus) { return SendPlain(bus, CopyFitSelector::kIsPanelShown) == 0; }

uint16_t ShowFitPanel(ModuleRequestBus& bus) { return SendPlain(bus, CopyFitSelector::kShowPanel); }

uint16_t HideFitPanel(ModuleRequestBus& bus) { return SendPlain(bus, CopyFitSelector::kHidePanel); }

uint16_t SelectFitSettingsSet(ModuleRequestBus& bus, int16_t setNumber)
{
    FitRequestRecord record = EmptyFitRequest();
    record.presetNumber = setNumber;
    return Send(bus, record, CopyFitSelector::kChoosePreset);
}

bool HasFrameFitSettings(ModuleRequestBus& bus, const UIDRef& frame)
{
    FitRequestRecord record = EmptyFitRequest();
    record.SetTarget(frame);
    // Goes to Exchange directly because the test below needs the signed result; in the unsigned
    // answer of Send, -1 would read as 65535 and pass as 0 or more.
    if (!Exchange(bus, record, CopyFitSelector::kFrameTag)) return false;
    return ResultWord(record) >= 0;
}

uint16_t FitFrameWithCurrentSettings(ModuleRequestBus& bus, const UIDRef& frame)
{
    return SendForFrame(bus, CopyFitSelector::kFitFrame, frame);
}

uint16_t FitFrameWithOwnSettings(ModuleRequestBus& bus, const UIDRef& frame)
{
    IDataBase* db = frame.GetDataBase();
    // The database is tested first, since the UID can only be looked up in it. A refused frame
    // answers 0xFFFF without any request being sent.
    if (!db || !db->IsValidUID(frame.GetUID())) return static_cast<uint16_t>(-1);
    InterfacePtr<IGraphicFrameData> frameData(frame, IID_IGRAPHICFRAMEDATA);
    if (!frameData || !frameData->IsTextFrame()) return static_cast<uint16_t>(-1);
    return SendForFrame(bus, CopyFitSelector::kLoadFrameTag, frame);
}

uint16_t FitWholeDocumentRequest(ModuleRequestBus& bus) { return SendPlain(bus, CopyFitSelector::kGoToFirstOverset); }
