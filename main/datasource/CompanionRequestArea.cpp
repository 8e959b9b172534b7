/*
 * Lends a request area the addresses of this object's own fields, so the object must stay alive
 * and in place until the companion has answered.
 */
#include "main/datasource/CompanionRequestArea.h"

#include "common/bus/ModuleRequest.h"
#include "common/foundation/MemoryLayer.h"

void CompanionErrorDetails::PointSlotsAt(uint8_t* area, uint32_t offset)
{
    SetAreaPointer(area, offset + 0, &fNativeError);
    SetAreaPointer(area, offset + 8, &fFirstText);
    SetAreaPointer(area, offset + 16, &fFirstLength);
    SetAreaPointer(area, offset + 24, &fCode);
    SetAreaPointer(area, offset + 32, &fSecondText);
    SetAreaPointer(area, offset + 40, &fSecondLength);
}

void CompanionErrorDetails::FreeTexts()
{
    if (fFirstText) MemDisposePtr(fFirstText);
    if (fSecondText) MemDisposePtr(fSecondText);
    // Nulled because the destructor calls this again after SendCompanionRequest has already freed
    // the texts.
    fFirstText = nullptr;
    fSecondText = nullptr;
}
