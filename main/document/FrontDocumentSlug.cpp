/*
 * Carries the current definition's name and text into a document. The name is copied from the
 * engine globals into the global slug and written from there; the text is produced into a handle,
 * stored and released. The name goes first, and a refused slug ends the work, so the text is not
 * stored beside a slug that does not name it.
 */
#include "main/document/FrontDocumentSlug.h"

#include <algorithm>
#include <cstring>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/LayoutUtils.h"
#include "main/datasource/RecordDefinitionWriter.h"
#include "main/document/DocumentSlug.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"

UIDRef GetFrontDocumentRef()
{
    IDocument* front = LayoutUtils::GetFrontDocument();
    return front ? ::GetUIDRef(front) : UIDRef();
}

void SetSlugDefinitionName(uint8_t* slug, const uint8_t* name)
{
    uint8_t* field = slug + kDocumentSlugNameOffset;
    // Clears the length byte and the 63 characters, so no tail of a longer earlier name survives.
    std::memset(field, 0, kSlugNameMaxLength + 1);
    if (!name) return;
    // A length byte of 70 is cut to 63, which keeps the copy inside the field.
    const size_t length = std::min<size_t>(name[0], kSlugNameMaxLength);
    field[0] = static_cast<uint8_t>(length);
    std::memcpy(field + 1, name + 1, length);
}

const uint8_t* GetSlugDefinitionName(const uint8_t* slug)
{
    return slug + kDocumentSlugNameOffset;
}

int16_t WriteCurrentDefinitionNameIntoSlug(const UIDRef& document)
{
    EngineGlobals& globals = GetEngineGlobals();
    // The global slug changes before the document is written, so it holds the new name even when
    // the document refuses it.
    SetSlugDefinitionName(globals.frontDocumentSettings, globals.currentDefinitionName);
    return AccessDocumentSlug(document, kAccessWrite, globals.frontDocumentSettings, GetMergePrefsState().productMode);
}

int16_t StoreRecordDefinitionInFrontDocument(int16_t status)
{
    if (status != 0) return status;
    const UIDRef front = GetFrontDocumentRef();
    if (!front.IsValid() || WriteCurrentDefinitionNameIntoSlug(front) != 1) return 0;
    return StoreCurrentDefinitionCopy(front);
}

int16_t StoreCurrentDefinitionCopy(const UIDRef& document)
{
    // No secret sink: a copy that travels with a document never carries a password.
    Handle text = nullptr;
    const int16_t written = WriteRecordDefinitionToHandle(GetEngineGlobals().currentDefinitionName, &text, nullptr, 0);
    if (written == 0 && text) AccessStoredRecordDefinition(document, kAccessWrite, &text, GetMergePrefsState().productMode);
    // The handle belongs to this function and is released even when the writer failed after
    // allocating it.
    if (text) MemDisposeHandle(text);
    return written;
}
