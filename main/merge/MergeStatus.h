// The statuses of the merge of a record into a document, in one table: the text merge, the frame merge and its
// companions, a link's stored information and bar code values. Each row gives a status's name, its number and the
// key of the error text an alert shows for it (error text n is shown for status n).
//
// The numbers are the engine's own: scripts, drivers and requests are answered them, so none may change. A few
// numbers are also those of another area (262 the merge jobs' kRunTranslationTableFailed, -1018 their
// kMergeRunAbsent, 96 a data-file status); each names the same text. Statuses pass along the engine's status chain
// as int16, so each row also gives an int16 constant of its name. Negative statuses have
// no error text (an alert shows text n only for 1 <= n <= kErrorStringCount).
#pragma once

#include <cstdint>

#include "main/foundation/StatusTable.h"

// X(name, number, message key)
#define MERGE_STATUSES(X)                                                                                              \
    /* The text merge */                                                                                               \
    X(kLinkLookupStopMerge, -6, nullptr) /* the data source asks to stop the merge */                                  \
    X(kTagTextNoMemory, 6, "0x1B9B00kORVSErrStr6Key") /* a tagged-text record could not be made */                     \
    X(kLinkValueOutOfMemory, 113, "0x1B9B00kORVSErrStr113Key")                                                         \
    X(kTranslationTableImportFailed, 262, "0x1B9B00kORVSErrStr262Key") /* the definition's import (second) table */    \
    X(kTranslationTableExportFailed, 264, "0x1B9B00kORVSErrStr264Key") /* the definition's export (first) table */     \
    X(kRuleTagStoreFailed, 335, "0x1B9B00kORVSErrStr335Key")                                                           \
    X(kTaggedTextImportFailed, 348, "0x1B9B00kORVSErrStr348Key")                                                       \
    X(kLinkLookupFailureResult, -6029, nullptr) /* the run's result code of a failed lookup */                         \
    /* The frame merge and its companions */                                                                           \
    X(kPlacementStopResult, -1006, nullptr) /* the run's result code when a placement stops the pass */                \
    X(kImageCompanionAbsent, -1018, nullptr) /* no companion serves the image request */                               \
    X(kRulesUnknownLink, -1014, nullptr) /* the rules companion knows no link of the rule's name */                    \
    /* A link's stored information */                                                                                  \
    X(kLinkInfoUnknownTag, 95, "0x1B9B00kORVSErrStr95Key") /* a sub-record's tag is unknown */                         \
    X(kLinkInfoMalformed, 96, "0x1B9B00kORVSErrStr96Key") /* a length that does not fit the blob */                    \
    X(kLinkInfoTooLarge, 97, "0x1B9B00kORVSErrStr97Key") /* the encoded blob would outgrow the scratch area */         \
    X(kLinkInfoOutOfMemory, 129, "0x1B9B00kORVSErrStr129Key") /* no block for the blob or the aux keys */              \
    /* A bar code value that cannot be encoded */                                                                      \
    X(kBarcodeBadLength, -6300, nullptr)                                                                               \
    X(kBarcodeInvalidData, -6301, nullptr)                                                                             \
    X(kBarcodeProcessError, -6302, nullptr)


VELDSPINNER_STATUS_TYPES(MergeStatus, MERGE_STATUSES)

// The table of these statuses, in the order above.
const StatusTable& GetMergeStatusTable();
