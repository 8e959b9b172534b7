// The statuses of the foundation's own code, in one table: the rules companion's answers that the engine tells
// apart and the statuses of the rule requests. Each row gives a status's name, its number and the key of the error
// text an alert shows for it (error text n is shown for status n).
//
// The numbers are the engine's and the rules companion's own: scripts, drivers and requests are answered them, so
// none may change. Statuses pass along the engine's status chain as int16, so each row also gives an int16
// constant of its name. Negative statuses have no error text (an alert shows text n only for
// 1 <= n <= kErrorStringCount). The rule requests answer in 16 bits unsigned; their "companion absent" answer,
// kRulesCompanionAbsent (RulesCompanionRequests.h), is kept in that width.
#pragma once

#include <cstdint>

#include "main/foundation/StatusTable.h"

// X(name, number, message key)
#define FOUNDATION_STATUSES(X)                                                                                         \
    /* The rules companion's answers */                                                                                \
    X(kRulesFrameTagNotFound, -1004, nullptr)   /* the frame has no rule tag */                                        \
    X(kRulesPageTagNotFound, -1005, nullptr)    /* the page has no rule tag */                                         \
    X(kRulesNoStore, -1008, nullptr)            /* the companion has no rules store */                                 \
    X(kRulesStoreVersionTooNew, -1024, nullptr) /* the rules were kept by a later version */                           \
    /* The rule requests */                                                                                            \
    X(kRuleErrorStopsMerge, -2000, nullptr)  /* ReportRuleError's answer that ends the merge */                        \
    X(kNoMergeRunInProgress, -6022, nullptr) /* GetRuleEvaluationContextValues outside a run */

VELDSPINNER_STATUS_TYPES(FoundationStatus, FOUNDATION_STATUSES)

// The table of these statuses, in the order above.
const StatusTable& GetFoundationStatusTable();
