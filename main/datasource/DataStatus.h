// The statuses of the data side, in one table: record definitions and their DDF files, data files and their
// indexes, the data source's choice, sessions and companions. Each row gives a status's name, its number and the
// key of the error text that an alert shows for it (error text n is shown for status n).
//
// The numbers are the engine's own: scripts, drivers and requests are answered them, so none may change. Some
// numbers have two names, one for each part that returns it; both rows show the same text. Statuses pass along
// the engine's status chain as int16 (0 for none, beside the file layer's negative statuses), so each row also
// gives an int16 constant of its name.
#pragma once

#include <cstdint>

#include "main/foundation/StatusTable.h"

// X(name, number, message key)
#define DATA_STATUSES(X)                                                                                               \
    /* Loading and reading an index */                                                                                 \
    X(kIndexStatusKeyMapRead, 1, "0x1B9B00kORVSErrStr1Key")                                                            \
    X(kIndexStatusKeyMapNoMemory, 2, "0x1B9B00kORVSErrStr2Key")                                                        \
    X(kIndexStatusKeyGroupsRead, 3, "0x1B9B00kORVSErrStr3Key")                                                         \
    X(kIndexStatusKeyGroupsNoMemory, 4, "0x1B9B00kORVSErrStr4Key")                                                     \
    X(kIndexStatusRecordInfoRead, 5, "0x1B9B00kORVSErrStr5Key")                                                        \
    X(kIndexStatusRecordInfoNoMemory, 6, "0x1B9B00kORVSErrStr6Key")                                                    \
    X(kIndexStatusDataTextRead, 7, "0x1B9B00kORVSErrStr7Key") /* also the data file's length */                        \
    X(kIndexStatusDataTextNoMemory, 8, "0x1B9B00kORVSErrStr8Key")                                                      \
    X(kIndexStatusHeaderRead, 9, "0x1B9B00kORVSErrStr9Key")                                                            \
    X(kIndexStatusNoMemory, 10, "0x1B9B00kORVSErrStr10Key")                                                            \
    X(kIndexStatusDateUnreadable, 11, "0x1B9B00kORVSErrStr11Key")                                                      \
    /* a path that does not fit, or a folder that cannot be named */                                                   \
    X(kIndexStatusPathFailed, 12, "0x1B9B00kORVSErrStr12Key")                                                          \
    X(kIndexStatusRecordNumbersRange, 179, "0x1B9B00kORVSErrStr179Key")                                                \
    X(kIndexStatusRecordNumbersRead, 180, "0x1B9B00kORVSErrStr180Key")                                                 \
    X(kIndexStatusRecordNumbersNoMemory, 181, "0x1B9B00kORVSErrStr181Key")                                             \
    /* Building an index, besides the statuses of the reader, the index loader and the file layer */                   \
    X(kBuildStatusPathFailed, 12, "0x1B9B00kORVSErrStr12Key")                                                          \
    X(kBuildStatusSortSeek, 13, "0x1B9B00kORVSErrStr13Key")                                                            \
    X(kBuildStatusSortNoMemory, 14, "0x1B9B00kORVSErrStr14Key")                                                        \
    X(kBuildStatusBatchWrite, 15, "0x1B9B00kORVSErrStr15Key")                                                          \
    X(kBuildStatusFinalWrite, 17, "0x1B9B00kORVSErrStr17Key")                                                          \
    X(kBuildStatusSortRead, 18, "0x1B9B00kORVSErrStr18Key")                                                            \
    X(kBuildStatusSortDirectoryRead, 19, "0x1B9B00kORVSErrStr19Key")                                                   \
    X(kBuildStatusSortWrite, 20, "0x1B9B00kORVSErrStr20Key")                                                           \
    X(kBuildStatusSortDirectoryWrite, 21, "0x1B9B00kORVSErrStr21Key")                                                  \
    X(kBuildStatusGroupRead, 22, "0x1B9B00kORVSErrStr22Key")                                                           \
    X(kBuildStatusGroupWrite, 23, "0x1B9B00kORVSErrStr23Key")                                                          \
    X(kBuildStatusCopyRead, 26, "0x1B9B00kORVSErrStr26Key")                                                            \
    X(kBuildStatusCopyWrite, 27, "0x1B9B00kORVSErrStr27Key")                                                           \
    X(kBuildStatusCopyNoMemory, 28, "0x1B9B00kORVSErrStr28Key")                                                        \
    X(kBuildStatusHeaderWrite, 29, "0x1B9B00kORVSErrStr29Key")                                                         \
    X(kBuildStatusRecreateIndex, 32, "0x1B9B00kORVSErrStr32Key")                                                       \
    X(kBuildStatusExchange, 119, "0x1B9B00kORVSErrStr119Key")                                                          \
    X(kBuildStatusNumberRunWrite, 170, "0x1B9B00kORVSErrStr170Key")                                                    \
    X(kBuildStatusNumberSort, 172, "0x1B9B00kORVSErrStr172Key")                                                        \
    X(kBuildStatusNumberSortRead, 173, "0x1B9B00kORVSErrStr173Key")                                                    \
    X(kBuildStatusNumberSortWrite, 174, "0x1B9B00kORVSErrStr174Key")                                                   \
    X(kBuildStatusNumberLength, 175, "0x1B9B00kORVSErrStr175Key")                                                      \
    X(kBuildStatusNumberHeaderWrite, 176, "0x1B9B00kORVSErrStr176Key")                                                 \
    X(kBuildStatusNumberRead, 177, "0x1B9B00kORVSErrStr177Key")                                                        \
    X(kBuildStatusNumberWrite, 178, "0x1B9B00kORVSErrStr178Key")                                                       \
    X(kBuildStatusTempCreate, 202, "0x1B9B00kORVSErrStr202Key")                                                        \
    X(kBuildStatusTempDelete, 203, "0x1B9B00kORVSErrStr203Key")                                                        \
    /* the data file is larger than 2 GB (2,147,483,647 bytes): offsets in an index file are 32-bit numbers */         \
    X(kBuildStatusDataFileTooLarge, 204, "0x1B9B00kORVSErrStr204Key")                                                  \
    /* Reading a data file */                                                                                          \
    X(kDataFileStatusReadError, 16, "0x1B9B00kORVSErrStr16Key") /* a read of the data file failed */                   \
    X(kDataFileStatusTooManyFields, 67, "0x1B9B00kORVSErrStr67Key") /* a record has more than 1500 fields */           \
    X(kDataFileStatusNoCustomDelimiter, 96, "0x1B9B00kORVSErrStr96Key") /* custom fileType, empty fDelimiter */        \
    X(kDataFileStatusAnalysisNoMemory, 111, "0x1B9B00kORVSErrStr111Key") /* no read buffer for the detections */       \
    /* Choosing a data source */                                                                                       \
    X(kChoiceStatusNoMemory, 30, "0x1B9B00kORVSErrStr30Key") /* no block for the chosen path (or the file's bytes) */  \
    X(kChoiceStatusScriptFileMissing, 31, "0x1B9B00kORVSErrStr31Key") /* a script's data file does not exist */        \
    X(kChoiceStatusIndexNotCreated, 32, "0x1B9B00kORVSErrStr32Key") /* the new index file cannot be created */         \
    X(kChoiceStatusHeaderNotWritten, 50, "0x1B9B00kORVSErrStr50Key") /* its blank header cannot be written */          \
    X(kChoiceStatusIndexNotOpened, 51, "0x1B9B00kORVSErrStr51Key") /* it cannot be opened for writing */               \
    X(kChoiceStatusDataFileNotOpened, 205, "0x1B9B00kORVSErrStr205Key") /* the data file to classify cannot open */    \
    X(kChoiceStatusODBCEnvironment, 280, "0x1B9B00kORVSErrStr280Key") /* the ODBC companion gave no environment */     \
    X(kChoiceStatusConnection, 281, "0x1B9B00kORVSErrStr281Key") /* the companion's prompt failed */                   \
    X(kChoiceStatusHTTPEnvironment, 363, "0x1B9B00kORVSErrStr363Keyy") /* the HTTP companion gave no handles */        \
    /* The data source engine: index-header buffers and the deletion queue */                                          \
    X(kDataSourceStatusHeaderNoMemory, 110, "0x1B9B00kORVSErrStr110Key")                                               \
    /* a queued file exists and cannot be deleted; no memory for a queue entry */                                      \
    X(kDataSourceStatusDeleteFailed, 60, "0x1B9B00kORVSErrStr60Key")                                                   \
    X(kDataSourceStatusQueueNoMemory, 61, "0x1B9B00kORVSErrStr61Key")                                                  \
    /* Acquiring a data source: sessions, connections and the deletion queue */                                        \
    X(kSessionStatusNoMemory, 30, "0x1B9B00kORVSErrStr30Key")                                                          \
    X(kSessionStatusDeleteFailed, 60, "0x1B9B00kORVSErrStr60Key")                                                      \
    X(kSessionStatusQueueNoMemory, 61, "0x1B9B00kORVSErrStr61Key")                                                     \
    X(kSessionStatusODBCEnvironment, 280, "0x1B9B00kORVSErrStr280Key")                                                 \
    X(kSessionStatusODBCConnect, 281, "0x1B9B00kORVSErrStr281Key")                                                     \
    X(kSessionStatusODBCNoMemory, 282, "0x1B9B00kORVSErrStr282Key")                                                    \
    X(kSessionStatusHTTPEnvironment, 363, "0x1B9B00kORVSErrStr363Keyy")                                                \
    X(kSessionStatusHTTPConnect, 364, "0x1B9B00kORVSErrStr364Key")                                                     \
    X(kSessionStatusHTTPNoMemory, 365, "0x1B9B00kORVSErrStr365Key")                                                    \
    /* a data-file session without an index asked for its data kind */                                                 \
    X(kSessionStatusNoIndex, 362, "0x1B9B00kORVSErrStr362Key")                                                         \
    /* GetDataEncoding with nothing to read the encoding from */                                                       \
    X(kDataEncodingStatusMissing, 362, "0x1B9B00kORVSErrStr362Key")                                                    \
    /* Looking up values: a value or a substitution text that cannot be copied */                                      \
    X(kLookupStatusNoMemory, 33, "0x1B9B00kORVSErrStr33Key")                                                           \
    /* Request fragments: not handled, or a companion's result with no meaning here */                                 \
    X(kFragmentStatusODBC, 285, "0x1B9B00kORVSErrStr285Key")                                                           \
    X(kFragmentStatusHTTP, 368, "0x1B9B00kORVSErrStr368Key")                                                           \
    /* Record definitions: the model, the parser and the writer (memory statuses name what could not be made) */       \
    X(kRDStatusSetNoMemory, 38, "0x1B9B00kORVSErrStr38Key")                                                            \
    X(kRDStatusReadError, 39, "0x1B9B00kORVSErrStr39Key")                                                              \
    X(kRDStatusTokenNoMemory, 40, "0x1B9B00kORVSErrStr40Key")                                                          \
    X(kRDStatusDefinitionNoMemory, 41, "0x1B9B00kORVSErrStr41Key")                                                     \
    X(kRDStatusSignatureNoMemory, 42, "0x1B9B00kORVSErrStr42Key")                                                      \
    X(kRDStatusSearchCriteriaNoMemory, 43, "0x1B9B00kORVSErrStr43Key")                                                 \
    X(kRDStatusExtractionRecordNoMemory, 44, "0x1B9B00kORVSErrStr44Key")                                               \
    X(kRDStatusWriteError, 47, "0x1B9B00kORVSErrStr47Key")                                                             \
    X(kRDStatusStyleRecordNoMemory, 98, "0x1B9B00kORVSErrStr98Key")                                                    \
    X(kRDStatusNoSignature, 108, "0x1B9B00kORVSErrStr108Key")                                                          \
    X(kRDStatusHandleNoMemory, 135, "0x1B9B00kORVSErrStr135Key")                                                       \
    X(kRDStatusLineTooLong, 136, "0x1B9B00kORVSErrStr136Key")                                                          \
    X(kRDStatusRuleSetDataNoMemory, 313, "0x1B9B00kORVSErrStr313Key")                                                  \
    X(kRDStatusRuleSetDataBadDigit, 314, "0x1B9B00kORVSErrStr314Key")                                                  \
    X(kRDStatusRuleSetDataOddDigits, 315, "0x1B9B00kORVSErrStr315Key")                                                 \
    X(kRDStatusRulesStoreNoMemory, 317, "0x1B9B00kORVSErrStr317Key")                                                   \
    X(kRDStatusTokenBufferNoMemory, 318, "0x1B9B00kORVSErrStr318Key")                                                  \
    /* 0xFFFF as a 16-bit status: a path that with the text before it would not fit a written line (no text) */        \
    X(kRDStatusPathTooLong, -1, nullptr)                                                                               \
    /* DDF files and their export */                                                                                   \
    X(kRDStatusFileNotOpened, 45, "0x1B9B00kORVSErrStr45Key") /* a DDF file could not be opened */                     \
    X(kRDStatusTempFileNotCreated, 46, "0x1B9B00kORVSErrStr46Key") /* the new file beside the target */                \
    X(kRDStatusExportNotDeleted, 48, "0x1B9B00kORVSErrStr48Key") /* an exported file could not be removed */           \
    X(kRDStatusExportNotCreated, 49, "0x1B9B00kORVSErrStr49Key") /* an exported file could not be created */           \
    X(kRDStatusApplicationFileNotMade, 54, "0x1B9B00kORVSErrStr54Key") /* "Record Definitions" was not created */      \
    X(kRDStatusReplaceFailed, 106, "0x1B9B00kORVSErrStr106Key") /* the new file could not take the target's place */   \
    X(kRDStatusHandleNotDuplicated, 134, "0x1B9B00kORVSErrStr134Key") /* DDF text in a handle could not be copied */   \
    /* Definition requests: the rules-store copy for the caller could not be made */                                   \
    X(kRDStatusFetchedRulesNoMemory, 316, "0x1B9B00kORVSErrStr316Key")

VELDSPINNER_STATUS_TYPES(DataStatus, DATA_STATUSES)

// The table of these statuses, in the order above.
const StatusTable& GetDataStatusTable();
