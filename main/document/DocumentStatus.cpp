#include "main/document/DocumentStatus.h"

#include <iterator>

namespace {

#define DOCUMENT_STATUS_ROW(name, number, key) {DocumentStatus::name, #name, key},
constexpr DocumentStatusEntry kDocumentStatuses[] = {DOCUMENT_STATUSES(DOCUMENT_STATUS_ROW)};
#undef DOCUMENT_STATUS_ROW

}  // namespace

const DocumentStatusEntry* GetDocumentStatusTable(size_t* count)
{
    *count = std::size(kDocumentStatuses);
    return kDocumentStatuses;
}

const DocumentStatusEntry* FindDocumentStatus(int16_t status)
{
    for (const DocumentStatusEntry& entry : kDocumentStatuses)
        if (static_cast<int16_t>(entry.status) == status) return &entry;
    return nullptr;
}

const char* DocumentStatusMessageKey(int16_t status)
{
    const DocumentStatusEntry* entry = FindDocumentStatus(status);
    return entry ? entry->messageKey : nullptr;
}
