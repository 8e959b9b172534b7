/*
 * Expands the status list into one constant table and answers a reference to it.
 */
#include "main/document/DocumentStatus.h"

namespace {

constexpr StatusEntry kDocumentStatuses[] = {DOCUMENT_STATUSES(VELDSPINNER_STATUS_ROW)};
constexpr StatusTable kDocumentStatusTable(kDocumentStatuses);

}  // namespace

const StatusTable& GetDocumentStatusTable()
{
    return kDocumentStatusTable;
}
