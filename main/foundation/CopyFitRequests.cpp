#include "main/foundation/CopyFitRequests.h"

#include <cstring>

#include "common/foundation/ModuleRequestBus.h"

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

int16_t SelectFitSettingsSet(ModuleRequestBus& bus, int16_t setNumber)
{
    ModuleRequestReplyArea record[kFitRequestRecordSize] = {};
    SetAreaInt16(record, kFitSetNumberOffset, setNumber);
    if (bus.SendToOutputDriver(record, nullptr, kSelectFitSettingsSetSelector) != 0) return -1;
    return GetAreaInt16(record, kFitResultOffset);
}
