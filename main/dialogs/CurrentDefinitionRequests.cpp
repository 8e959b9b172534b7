/*
 * Reads and writes the current record definition and its links by filling request structures and
 * passing them to the engine. Each request is cleared, given a name and an operation, then run. A
 * status is handed from call to call, so that after a failure the later stores have no effect.
 */
#include "main/dialogs/CurrentDefinitionRequests.h"

#include <cstring>
#include <memory>

#include "host/base/StringTables.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/dialogs/FrontDocumentDefinition.h"
#include "main/foundation/EngineGlobals.h"
#include "main/dialogs/FieldNamesDialog.h"
#include "common/foundation/PStringUtils.h"

int16_t FetchCurrentDefinition(RecordDefinitionRequest& request)
{
    std::memset(&request, 0, sizeof request);
    CopyPString(request.name, GetCurrentRecordDefinitionName());
    request.operation = RequestOperation::kFetch;
    return EditRecordDefinition(&request, 0);
}

int16_t StoreOverCurrentDefinition(RecordDefinitionRequest& request, int16_t status)
{
    // The request is renamed to the current definition, whatever name it held. Clearing the slot
    // first keeps the end of a longer old name from staying behind the new one.
    std::memset(request.name, 0, sizeof request.name);
    CopyPString(request.name, GetCurrentRecordDefinitionName());
    request.operation = RequestOperation::kStore;
    request.rulesStore = nullptr;
    status = EditRecordDefinition(&request, status);
    return StoreCurrentDefinitionWithFrontDocument(status);
}

int16_t StoreCurrentDefinitionLink(const ExtractionRecord& link, int16_t status)
{
    auto request = std::make_unique<ExtractionRecordRequest>();
    std::memset(request.get(), 0, sizeof(ExtractionRecordRequest));
    CopyPString(request->name, link.name);
    request->record = link;
    request->operation = RequestOperation::kStore;
    return EditExtractionRecord(request.get(), status);
}

int16_t DeleteCurrentDefinitionLink(const uint8_t* name, int16_t status)
{
    auto request = std::make_unique<ExtractionRecordRequest>();
    std::memset(request.get(), 0, sizeof(ExtractionRecordRequest));
    CopyPString(request->name, name);
    request->operation = RequestOperation::kFetch;
    // The lookup runs with status 0, so it works even after an earlier failure. When the link is
    // missing, the incoming status goes back unchanged.
    if (EditExtractionRecord(request.get(), 0) != 0 || request->result != 0) return status;
    request->operation = RequestOperation::kDelete;
    return EditExtractionRecord(request.get(), status);
}

int16_t ReplaceCurrentDefinitionLinks(const std::vector<ExtractionRecord>& links, int16_t status)
{
    RecordDefinition* definition = nullptr;
    if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) != 0 || !definition) return status;
    uint8_t placeholderName[kNameSlotSize] = {};
    CStringToPString(placeholderName, kPlaceholderLinkName);
    if (CountExtractionRecords(definition) > 0) {
        auto placeholder = std::make_unique<ExtractionRecord>();
        std::memset(placeholder.get(), 0, sizeof(ExtractionRecord));
        CopyPString(placeholder->name, placeholderName);
        PMStringToPStringMax(TranslateKey("0x1B9E00kORVSDefaultNoneString"), placeholder->field,
                             kNameSlotSize - 1);
        placeholder->articleImportFilter = kArticleImportFilterDefault;
        status = StoreCurrentDefinitionLink(*placeholder, status);
    }
    // The names are copied out before the first deletion, since deleting links during the count
    // would shift the indexes. For links A, B and C the placeholder is added, then C, B and A are
    // deleted, the new links are stored and the placeholder goes last.
    std::vector<std::vector<uint8_t>> old;
    for (int32_t i = CountExtractionRecords(definition) - 1; i >= 0; --i) {
        ExtractionRecord* link = nullptr;
        if (GetExtractionRecordAt(definition, i, &link, 0) != 0 || !link) continue;
        if (ComparePStrings(link->name, placeholderName) == 0) continue;
        old.emplace_back(link->name, link->name + kNameSlotSize);
    }
    for (const auto& name : old) status = DeleteCurrentDefinitionLink(name.data(), status);
    for (const ExtractionRecord& link : links) status = StoreCurrentDefinitionLink(link, status);
    // When the definition had no links, no placeholder was stored and this call just returns the
    // status.
    return DeleteCurrentDefinitionLink(placeholderName, status);
}
