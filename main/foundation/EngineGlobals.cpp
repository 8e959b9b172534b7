#include "main/foundation/EngineGlobals.h"

#include <cstring>

uint8_t* GetCurrentRecordDefinitionName() { return GetEngineGlobals().currentDefinitionName; }

void SetEngineErrorParameter(const uint8_t* text)
{
    EngineGlobals& globals = GetEngineGlobals();
    if (!globals.errorParameter) return;
    const size_t length = text ? text[0] : 0;
    globals.errorParameter[0] = static_cast<char>(length);
    if (length > 0) std::memcpy(globals.errorParameter + 1, text + 1, length);
}

