#include "main/dialogs/FrontDocumentDefinition.h"

#include "main/document/DocumentRecordDefinition.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"

bool HasFrontDocument()
{
    return GetFrontDocumentRef().IsValid();
}

int16_t StoreCurrentDefinitionWithFrontDocument(int16_t status)
{
    if (status == 0) (void)StoreRecordDefinitionInFrontDocument(0);
    return status;
}

void RecordCurrentDefinitionNameWithFrontDocument()
{
    const UIDRef front = GetFrontDocumentRef();
    if (front.IsValid() && WriteCurrentDefinitionNameIntoSlug(front) != 1) ShowErrorAlertByKey(kSavingSlugErrorKey);
}

bool InstallFrontDocumentDefinitionAsDefault(const uint8_t* defaultName)
{
    const UIDRef front = GetFrontDocumentRef();
    return front.IsValid() && InstallStoredRecordDefinitionAsDefault(front, defaultName);
}

void ActivateFrontDocumentDefinition()
{
    const UIDRef front = GetFrontDocumentRef();
    if (front.IsValid()) ActivateDocumentRecordDefinition(front);
}

void SetDocumentSettingsDefinitionName(const uint8_t* name)
{
    SetSlugDefinitionName(GetEngineGlobals().frontDocumentSettings, name);
}

const uint8_t* GetDocumentSettingsDefinitionName()
{
    return GetSlugDefinitionName(GetEngineGlobals().frontDocumentSettings);
}

int16_t ImportRecordDefinitionFromDocumentFile(const char*, uint8_t*)
{
    ShowErrorAlert(nullptr, kDocumentFileNotOpenedError);
    return 1;
}
