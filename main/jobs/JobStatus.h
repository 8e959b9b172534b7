// The statuses of the merge jobs, in one table: starting a run, its parameters and record arithmetic, its
// results, its pages and page sets, and the working copies of the user's document. Each row gives a status's
// name, its number and the key of the error text an alert shows for it (error text n is shown for status n).
//
// The numbers are the engine's own: scripts, drivers and requests are answered them, so none may change. Some
// numbers have several names, one for each part that returns it; they share one text. Statuses pass along the
// engine's status chain as int16, so each row also gives an int16 constant of its name. Negative statuses have
// no error text (an alert shows text n only for 1 <= n <= kErrorStringCount).
#pragma once

#include <cstdint>

#include "main/foundation/StatusTable.h"

// X(name, number, message key)
#define JOB_STATUSES(X)                                                                                                \
    /* Starting a run: no merge run, no scripting plug-in, a job type this plug-in lacks */                            \
    X(kMergeRunAbsent, -1018, nullptr) /* a start while no merge run is installed */                                   \
    X(kScriptingNotAnswering, -1018, nullptr) /* no scripting plug-in answered */                                      \
    X(kMergeRunTypeNotAvailable, -1018, nullptr)                                                                       \
    X(kScriptFileNotFound, -6151, nullptr) /* the scripting plug-in found no such script */                            \
    /* The run's parameters and its record arithmetic */                                                               \
    X(kNoCurrentRecordDefinition, -6002, nullptr)                                                                      \
    X(kRunParametersBusy, -6022, nullptr)                                                                              \
    X(kNoSessionDocument, -6022, nullptr) /* neither a session document nor a saved build */                           \
    X(kInvalidRecordRange, -6026, nullptr)                                                                             \
    X(kRunListTooLong, -6026, nullptr)                                                                                 \
    X(kLabelSortEmptySheet, -6026, nullptr)                                                                            \
    X(kPassChoiceOutOfRange, -6038, nullptr)                                                                           \
    X(kCopyFitSetOutOfRange, -6039, nullptr)                                                                           \
    X(kInvalidMergeMethod, -6081, nullptr)                                                                             \
    X(kRulesStoppedMerge, -2000, nullptr)                                                                              \
    X(kPreviewWindowNotOpened, -6090, nullptr) /* the data preview window could not be made */                         \
    /* Merge sessions of scripts and their job starts */                                                               \
    X(kSessionDefinitionUpdateFailed, -6003, nullptr) /* the definition cannot follow its data source */               \
    X(kNoSessionDocumentGiven, -6005, nullptr) /* neither the given nor a front document */                            \
    X(kSessionTranslationTableFailed, -6015, nullptr)                                                                  \
    X(kSessionRecordCountFailed, -6017, nullptr)                                                                       \
    X(kSessionDataSourceNotOpened, -6018, nullptr)                                                                     \
    X(kNumberingFrameSearchCancelled, -6019, nullptr)                                                                  \
    X(kSessionRangeBeyondData, -6020, nullptr) /* the range, or its list's first entry, lies beyond the data */        \
    X(kOutputKindNotRegistered, -6021, nullptr) /* no output driver of the kind registered */                          \
    X(kNoMergeSession, -6022, nullptr) /* a start without an initialised session, or a session that is running */      \
    X(kNoVariableItems, -6024, nullptr) /* the session document holds no variable items */                             \
    X(kSessionLabelSortUnreadable, -6082, nullptr)                                                                     \
    X(kSessionDuplicationFailed, -6083, nullptr)                                                                       \
    X(kSessionCopiesFailed, -6084, nullptr)                                                                            \
    /* The pricing session: no document to price, a process run already under way */                                  \
    X(kPricingNoDocument, -6005, nullptr)                                                                              \
    X(kPricingRunActive, -6022, nullptr)                                                                               \
    /* The run's results */                                                                                            \
    X(kResultsOutOfMemory, -6007, nullptr)                                                                             \
    X(kErrorIndexPastEnd, -6052, nullptr)                                                                              \
    X(kOutputEntryPastEnd, -6070, nullptr)                                                                             \
    /* Statuses and messages of the run */                                                                             \
    X(kRecordBeyondData, 191, "0x1B9B00kORVSErrStr191Key") /* the first record (or the list's) lies beyond the data */ \
    X(kMissingLinkValueError, 196, "0x1B9B00kORVSErrStr196Key") /* a link's value is missing */                        \
    X(kUnfilledSetsMessage, 198, "0x1B9B00kORVSErrStr198Key") /* a page set mixed range records and no-data records */ \
    X(kRunTranslationTableFailed, 262, "0x1B9B00kORVSErrStr262Key") /* a translation table did not load */             \
    X(kNoVariableLinksMessage, 331, "0x1B9B00kORVSErrStr331Key")                                                       \
    X(kNoTextLinksMessage, 332, "0x1B9B00kORVSErrStr332Key")                                                           \
    X(kNoFrameLinksMessage, 333, "0x1B9B00kORVSErrStr333Key")                                                          \
    /* A process run's pending error: single document, batch */                                                        \
    X(kProcessRunErrorMessage, 357, "0x1B9B00kORVSErrStr357Key")                                                       \
    X(kBatchRunErrorMessage, 358, "0x1B9B00kORVSErrStr358Key")                                                         \
    /* Page-set tables */                                                                                              \
    X(kBuiltPageTableFull, 305, "0x1B9B00kORVSErrStr305Key") /* the built-page table cannot grow */                    \
    X(kPageSetTableFull, 306, "0x1B9B00kORVSErrStr306Key") /* the page-set table cannot grow */                        \
    X(kNoDataTextCopyFailed, 308, "0x1B9B00kORVSErrStr308Key") /* a no-data text cannot be copied */                   \
    X(kEmptyPageSetDeleteFailed, 326, "0x1B9B00kORVSErrStr326Key") /* deleting the pages of empty page sets failed */  \
    X(kPageSetSlotsFull, 342, "0x1B9B00kORVSErrStr342Key") /* a page set's record slots are full */                    \
    /* Working copies of the user's document */                                                                        \
    X(kSourceDocumentFailed, 320, "0x1B9B00kORVSErrStr320Key") /* no document, no file, or its save failed */          \
    X(kSourceReopenFailed, 321, "0x1B9B00kORVSErrStr321Key") /* the user's document could not be opened again */       \
    X(kTempCopySaveFailed, 322, "0x1B9B00kORVSErrStr322Key") /* no name, no "TempFiles" folder, or no save */          \
    X(kTempCopyOpenFailed, 323, "0x1B9B00kORVSErrStr323Key") /* the working copy could not be opened */                \
    X(kTempCopyCloseFailed, 324, "0x1B9B00kORVSErrStr324Key") /* the working copy could not be closed */


VELDSPINNER_STATUS_TYPES(JobStatus, JOB_STATUSES)

// The table of these statuses, in the order above.
const StatusTable& GetJobStatusTable();
