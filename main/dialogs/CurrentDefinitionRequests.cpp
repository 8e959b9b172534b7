#include "main/dialogs/CurrentDefinitionRequests.h"

#include <cstring>

#include "main/datasource/RecordDefinitionRequests.h"
#include "main/dialogs/FrontDocumentDefinition.h"
#include "main/foundation/EngineGlobals.h"
#include "common/foundation/PStringUtils.h"

int16_t FetchCurrentDefinition(RecordDefinitionRequest& request)
{
    std::memset(&request, 0, sizeof request);
    CopyPString(request.name, GetCurrentRecordDefinitionName());
    request.operation = kRequestFetch;
    return EditRecordDefinition(&request, 0);
}

int16_t StoreOverCurrentDefinition(RecordDefinitionRequest& request, int16_t status)
{
    std::memset(request.name, 0, sizeof request.name);
    CopyPString(request.name, GetCurrentRecordDefinitionName());
    request.operation = kRequestStore;
    request.rulesStore = nullptr;
    status = EditRecordDefinition(&request, status);
    return StoreCurrentDefinitionWithFrontDocument(status);
}
