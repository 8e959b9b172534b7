#include "main/dialogs/FrontDocumentDefinition.h"

bool HasFrontDocument()
{
    return false;
}

int16_t StoreCurrentDefinitionWithFrontDocument(int16_t status)
{
    return status;
}

void RecordCurrentDefinitionNameWithFrontDocument() {}
