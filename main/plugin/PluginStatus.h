// The statuses of the plug-in's own requests, in one table. Each row gives a status's name, its number and the
// key of the error text an alert shows for it (error text n is shown for status n).
//
// The numbers are the engine's own: scripts, drivers and requests are answered them, so none may change.
// Statuses pass along the engine's status chain as int16, so each row also gives an int16 constant of its name. Negative statuses have
// no error text (an alert shows text n only for 1 <= n <= kErrorStringCount).
#pragma once

#include <cstdint>

#include "main/foundation/StatusTable.h"

// X(name, number, message key)
#define PLUGIN_STATUSES(X)                                                                                             \
    /* Information requests: what was asked for is not there */                                                        \
    X(kTranslationTableNotLoaded, -6015, nullptr) /* the import translation table did not load */                      \
    X(kLinkTextFetchFailed, -6028, nullptr) /* a link text of a record could not be fetched */                         \
    X(kLinkTextLookupFailed, -6029, nullptr) /* a link text's lookup failed */                                         \
    X(kRuleSetNotFound, -6046, nullptr)                                                                                \
    X(kFieldNumberNotFound, -6048, nullptr)                                                                            \
    X(kFieldNameNotFound, -6049, nullptr)                                                                              \
    X(kRulesCompanionNotAnswering, -6050, nullptr)                                                                     \
    X(kBoundsKindOutOfRange, -6077, nullptr)                                                                           \
    X(kBoundsNotConverted, -6078, nullptr)                                                                             \
    /* Run set-up requests: a refused argument */                                                                      \
    X(kRunSetupArgumentOutOfRange, -6026, nullptr)                                                                     \
    /* Record search requests */                                                                                       \
    X(kSearchNoDefinition, -6002, nullptr)                                                                             \
    X(kSearchDefinitionNotUpdated, -6003, nullptr) /* the definition could not take the data source's settings */      \
    X(kSearchTranslationTableFailed, -6015, nullptr)                                                                   \
    X(kSearchNoRecordCount, -6017, nullptr)                                                                            \
    X(kSearchNoDataSource, -6018, nullptr)                                                                             \
    X(kSearchNoLinkName, -6072, nullptr)                                                                               \
    X(kSearchLinkNotFound, -6073, nullptr)                                                                             \
    X(kSearchResultLinkNotFound, -6074, nullptr)                                                                       \
    X(kSearchValueUnreadable, -6075, nullptr) /* a record's search value could not be read */                          \
    X(kSearchResultUnreadable, -6076, nullptr) /* a found record's result value could not be read */                   \
    /* Data-file, definition and link-data requests */                                                                 \
    /* no data-file path, an empty one, or none that ends within its slot (or within the 1,024 bytes it is kept in) */ \
    X(kDataFilePathRefused, -6026, nullptr)                                                                            \
    X(kLinkDataArgumentMissing, -6026, nullptr) /* a link-data request without its record, key or link name */         \
    X(kNoDocumentForDefinition, -6005, nullptr)                                                                        \
    X(kDocumentKeepsNoDefinition, -6003, nullptr) /* or the kept definition could not be installed */                  \
    X(kLinkNotInDefinition, -6006, nullptr)                                                                            \
    X(kDefinitionTranslationTableFailed, -6011, nullptr) /* the definition's second translation table */               \
    X(kLinkDataTranslationTableFailed, -6015, nullptr)                                                                 \
    X(kDataSourceNotOpened, -6017, nullptr)                                                                            \
    X(kRequestDataFileMissing, -6018, nullptr) /* the data file a request names does not exist */                      \
    X(kLinkDataBadTag, -6029, nullptr) /* the link, its criteria or its style record is missing */                     \
    X(kRecordNotInData, -6042, nullptr) /* no such record, or one outside the running build's range */                 \
    X(kDataFileUTF16Taken, -6053, nullptr) /* the data file is UTF-16 text, taken as the user (or a script) agreed */  \
    X(kDataFileEncodingTaken, -6055, nullptr) /* its encoding differs from the definition's, taken all the same */     \
    X(kDataFileUTF16Declined, -6066, nullptr)                                                                          \
    X(kDataFileEncodingDeclined, -6068, nullptr)                                                                       \
    X(kLinkDataNoText, -6108, nullptr) /* a page set without data */ \
    /* Driver steps: a value the step keeps for the merge passes was not given */                                      \
    X(kDriverStepValueMissing, -6026, nullptr)


VELDSPINNER_STATUS_TYPES(PluginStatus, PLUGIN_STATUSES)

// The table of these statuses, in the order above.
const StatusTable& GetPluginStatusTable();
