#include "main/dialogs/FrontDocumentDefinition.h"

#include <algorithm>
#include <cstring>

#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"

bool HasFrontDocument()
{
    return false;
}

int16_t StoreCurrentDefinitionWithFrontDocument(int16_t status)
{
    return status;
}

void RecordCurrentDefinitionNameWithFrontDocument() {}

bool InstallFrontDocumentDefinitionAsDefault(const uint8_t*)
{
    return false;
}

void ActivateFrontDocumentDefinition() {}

void SetDocumentSettingsDefinitionName(const uint8_t* name)
{
    uint8_t* field = GetEngineGlobals().frontDocumentSettings + kDocumentSettingsNameOffset;
    std::memset(field, 0, kDocumentSettingsNameSize);
    if (!name) return;
    const size_t length = std::min<size_t>(name[0], kDocumentSettingsNameSize - 1);
    field[0] = static_cast<uint8_t>(length);
    std::memcpy(field + 1, name + 1, length);
}

const uint8_t* GetDocumentSettingsDefinitionName()
{
    return GetEngineGlobals().frontDocumentSettings + kDocumentSettingsNameOffset;
}

int16_t ImportRecordDefinitionFromDocumentFile(const char*, uint8_t*)
{
    ShowErrorAlert(nullptr, kDocumentFileNotOpenedError);
    return 1;
}
