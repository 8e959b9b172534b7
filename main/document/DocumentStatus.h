// The statuses of the document area, in one table: the document's record definition and its control boxes. Each
// row gives a status's name, its number and the key of the error text an alert shows for it (error text n is
// shown for status n).
//
// The numbers are the engine's own: scripts, drivers and requests are answered them, so none may change.
// Statuses pass along the engine's status chain as int16, so each row also gives an int16 constant of its name. Negative statuses have
// no error text (an alert shows text n only for 1 <= n <= kErrorStringCount).
#pragma once

#include <cstddef>
#include <cstdint>

// X(name, number, message key)
#define DOCUMENT_STATUSES(X)                                                                                           \
    /* The document's record definition */                                                                             \
    X(kMissingDocumentDefinitionStatus, 64, "0x1B9B00kORVSErrStr64Key") /* names a definition not installed */         \
    X(kMissingFrontDocumentDefinitionError, 105, "0x1B9B00kORVSErrStr105Key") /* nor stored in the document */         \
    X(kDefinitionNotInstalled, -1, nullptr) /* 0xFFFF as a 16-bit status (no text) */                                  \
    /* Control boxes: two boxes of one unique kind */                                                                  \
    X(kDuplicateControlBoxesError, 334, "0x1B9B00kORVSErrStr334Key")


#define DOCUMENT_STATUS_ENUMERATOR(name, number, key) name = (number),
enum class DocumentStatus : int16_t { DOCUMENT_STATUSES(DOCUMENT_STATUS_ENUMERATOR) };
#undef DOCUMENT_STATUS_ENUMERATOR

#define DOCUMENT_STATUS_CONSTANT(name, number, key) constexpr int16_t name = (number);
DOCUMENT_STATUSES(DOCUMENT_STATUS_CONSTANT)
#undef DOCUMENT_STATUS_CONSTANT

// One row of the table.
struct DocumentStatusEntry {
    DocumentStatus status;
    const char* name;
    const char* messageKey;  // null: no text
};

// The rows, in the table's order.
const DocumentStatusEntry* GetDocumentStatusTable(size_t* count);
// The first row of a status number, or null when the number is none of this table.
const DocumentStatusEntry* FindDocumentStatus(int16_t status);
// The key of the error text shown for a status; null for a number that is none, or has no text.
const char* DocumentStatusMessageKey(int16_t status);
