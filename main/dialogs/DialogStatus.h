// The statuses of the dialogs, in one table: the errors their checks show and the statuses the quick set-up
// answers. Each row gives a status's name, its number and the key of the error text an alert shows for it (error
// text n is shown for status n).
//
// The numbers are the engine's own error texts and statuses, so none may change. Statuses pass along the
// engine's status chain as int16, so each row also gives an int16 constant of its name. Negative statuses have no
// error text (an alert shows text n only for 1 <= n <= kErrorStringCount).
#pragma once

#include <cstdint>

#include "main/foundation/StatusTable.h"

// X(name, number, message key)
#define DIALOG_STATUSES(X)                                                                                             \
    /* Record definitions, search criteria and their links */                                                          \
    X(kLastDefinitionError, 93, "0x1B9B00kORVSErrStr93Key")       /* the last record definition cannot be deleted */   \
    X(kLastCriteriaError, 91, "0x1B9B00kORVSErrStr91Key")         /* the last search criteria cannot be deleted */     \
    X(kChangeKeysKeyTooLongError, 89, "0x1B9B00kORVSErrStr89Key") /* a key longer than a link holds */                 \
    X(kNoNamedFieldError, 156, "0x1B9B00kORVSErrStr156Key") /* links from the field names: no field has a name */      \
    /* A record definition imported from a document file */                                                            \
    X(kDocumentFileNotOpenedError, 94, "0x1B9B00kORVSErrStr94Key")       /* the file cannot be opened as a document */ \
    X(kDocumentKeepsNoDefinitionError, 346, "0x1B9B00kORVSErrStr346Key") /* the document keeps no definition */        \
    /* The checks of the preferences dialogs */                                                                        \
    X(kEmptyNoDataError, 349, "0x1B9B00kORVSErrStr349Key")         /* the no-data text is empty */                     \
    X(kNumberingPadMissingError, 343, "0x1B9B00kORVSErrStr343Key") /* a numbering width without a pad character */     \
    X(kBatchPagesError, 325, "0x1B9B00kORVSErrStr325Key")          /* a batch out of range: ^1 the largest */          \
    X(kSeparatorTooLongError, 344, "0x1B9B00kORVSErrStr344Key")    /* a name separator too long for its slot */        \
    /* The quick set-up: its data file, its fields, and a cancelled dialog (0xFFFF as a 16-bit status) */              \
    X(kQuickSetupOpenError, 205, "0x1B9B00kORVSErrStr205Key")                                                          \
    X(kQuickSetupNoMemory, 30, "0x1B9B00kORVSErrStr30Key")                                                             \
    X(kQuickSetupUTF16Error, 351, "0x1B9B00kORVSErrStr351Key")         /* the sample data is UTF-16 */                 \
    X(kQuickSetupNameCutError, 305, "0x1B9B00kORVSErrStr305Key")       /* a field name was cut: ^1 the longest */      \
    X(kQuickSetupTooManyFieldsError, 306, "0x1B9B00kORVSErrStr306Key") /* ^1 the most fields a record has */           \
    X(kQuickSetupDialogCancelled, -1, nullptr)

VELDSPINNER_STATUS_TYPES(DialogStatus, DIALOG_STATUSES)

// The table of these statuses, in the order above.
const StatusTable& GetDialogStatusTable();
