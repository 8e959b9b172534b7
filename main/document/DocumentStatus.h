// The statuses of the document area, in one table: the document's record definition and its control boxes. Each
// row gives a status's name, its number and the key of the error text an alert shows for it (error text n is
// shown for status n).
//
// The numbers are the engine's own: scripts, drivers and requests are answered them, so none may change.
// Statuses pass along the engine's status chain as int16, so each row also gives an int16 constant of its name. Negative statuses have
// no error text (an alert shows text n only for 1 <= n <= kErrorStringCount).
#pragma once

#include <cstdint>

#include "main/foundation/StatusTable.h"

// X(name, number, message key)
#define DOCUMENT_STATUSES(X)                                                                                           \
    /* The document's record definition */                                                                             \
    X(kMissingDocumentDefinitionStatus, 64, "0x1B9B00kORVSErrStr64Key") /* names a definition not installed */         \
    X(kMissingFrontDocumentDefinitionError, 105, "0x1B9B00kORVSErrStr105Key") /* nor stored in the document */         \
    X(kDefinitionNotInstalled, -1, nullptr) /* 0xFFFF as a 16-bit status (no text) */                                  \
    /* Control boxes: two boxes of one unique kind */                                                                  \
    X(kDuplicateControlBoxesError, 334, "0x1B9B00kORVSErrStr334Key")


VELDSPINNER_STATUS_TYPES(DocumentStatus, DOCUMENT_STATUSES)

// The table of these statuses, in the order above.
const StatusTable& GetDocumentStatusTable();
