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
    X(kRunSetupArgumentOutOfRange, -6026, nullptr)


VELDSPINNER_STATUS_TYPES(PluginStatus, PLUGIN_STATUSES)

// The table of these statuses, in the order above.
const StatusTable& GetPluginStatusTable();
