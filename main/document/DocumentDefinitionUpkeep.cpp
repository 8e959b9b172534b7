/*
 * Writes the name of the current definition, and if wanted its text, into a document, and changes
 * one setting of a definition. Binding goes in a fixed order: the name into the slug first, then
 * the copy, so no copy is stored after a failed slug write. The delimiter change fetches a whole
 * definition, alters one field and stores it back through the same request.
 */
#include "main/document/DocumentDefinitionUpkeep.h"

#include <cstring>
#include <memory>

#include "common/foundation/PStringUtils.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/datasource/RecordDefinitionWriter.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/DocumentSlug.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"

namespace {

constexpr const char* kSlugNotSavedKey = "0x1B9B00kORVSErrorSavingSlugWithDocument";

}  // namespace

void BindDocumentToCurrentDefinition(const UIDRef& document)
{
    InterfacePtr<IDocument> documentData(document, IID_IDOCUMENT);
    if (!documentData || GetDocumentDefinitionState().batchRunActive) return;
    EngineGlobals& globals = GetEngineGlobals();
    const uint8_t* bound = GetSlugDefinitionName(globals.frontDocumentSettings);
    // The names are length-prefixed, so a first byte of 0 means no name. With "Prices" current, an
    // empty slug or "Prices" goes on, while "Stock" returns here.
    if (bound[0] != 0 && ComparePStrings(bound, globals.currentDefinitionName) != 0) return;
    if (WriteCurrentDefinitionNameIntoSlug(document) != 1) {
        ShowErrorAlertByKey(kSlugNotSavedKey);
        return;
    }
    const ProductMode mode = GetMergePrefsState().productMode;
    if (!GetMergePrefsState().record.storeDDFTextInDocument) return;
    // No secret sink: a copy that travels with a document never carries a password.
    Handle text = nullptr;
    WriteRecordDefinitionToHandle(globals.currentDefinitionName, &text, nullptr, 0);
    if (!text) {
        // No text for the current definition: a stored copy of the definition the slug names is kept.
        uint8_t storedName[256] = {};
        // Compared with the slug's name, because a copy of some other definition would not match
        // what the document now names.
        if (GetStoredRecordDefinitionName(storedName) &&
            ComparePStrings(storedName, GetSlugDefinitionName(globals.frontDocumentSettings)) == 0)
            return;
    }
    AccessStoredRecordDefinition(document, kAccessWrite, &text, mode);
    if (text) MemDisposeHandle(text);
}

int16_t RequestDefinitionListRefresh()
{
    // Only raises a flag; the reload is left to the code that reads it.
    GetDocumentDefinitionState().recordDefinitionsChanged = 1;
    return 1;
}

int16_t SetRecordDelimiterMode(const uint8_t* name, RecordDelimiter mode)
{
    auto request = std::make_unique<RecordDefinitionRequest>();
    std::memset(request.get(), 0, sizeof(RecordDefinitionRequest));
    const uint8_t* wanted = name && name[0] != 0 ? name : GetEngineGlobals().currentDefinitionName;
    CountedTextToPString(request->name, wanted, sizeof(request->name));
    request->operation = RequestOperation::kFetch;
    request->result = kRequestNoSuchRecord;  // stays so when there is no set to fetch from
    int16_t status = EditRecordDefinition(request.get(), 0);
    // A name that is not found shows in the result, not in the status, so both are tested before
    // anything is stored.
    if (status != 0 || request->result != 0) return status;
    // The fetched definition is complete, so changing this one field and storing it keeps its
    // other settings.
    request->definition.osType = mode;
    request->operation = RequestOperation::kStore;
    status = EditRecordDefinition(request.get(), status);
    return StoreRecordDefinitionInFrontDocument(status);
}
