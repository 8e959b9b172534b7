// The requests that work with the data behind a document without a merge run: making a file the current data
// file (503, 559, 1209), choosing the record definition a document uses (558, 1207), and reading a variable
// link's data for a record of the run (1208, 1238) or for a key (1242). All of them work on the engine's current
// record definition and its data source; the data source they open stays open for later requests.
//
// Every pointer argument is checked before it is read. A data-file path is read only within its slot (256
// bytes at reply offset 56 for 503; the 1,024 bytes of the data-file path for the others): a path without a
// terminator there, an empty path or no path at all is refused (kDataFilePathRefused) and nothing is stored.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/UIDRef.h"
#include "main/plugin/MergeModuleRequests.h"

struct DataSourceSession;

// The size of the data-file path that a request sets (its terminator included).
constexpr size_t kRequestDataFilePathSize = 1024;

// Makes the file at path the current record definition's data file: the path is kept as the data file a script
// gives (used whenever a data file is chosen while a request is served), the definition's data source is
// opened anew on it and the definition takes the new index and data file. The path is read within slotSize
// bytes. Sets the scripted-run flag first. Answers 0 or a request status; the status of bringing the definition
// up to date is kept in the request for the frame to report.
int16_t SetDataFileForRequest(const MergeModuleRequest& request, const char* path, size_t slotSize);

// Makes a definition the one the document uses: the one named (length-prefixed, at most 255 bytes), or with
// an empty or no name the definition the document keeps, installed as the document load does. The document is
// the front document when the reference is invalid. Bit 0 of *changed is set when a definition was made
// current. Answers 0 or a request status.
int16_t AssignDocumentRecordDefinition(const MergeModuleRequest& request, const UIDRef& document,
                                       const uint8_t* name, int16_t* changed);

// What GetLinkDataText looks up: the link (length-prefixed), a second name kept with the lookup (may be null),
// the record (1-based; 0 or less: the record whose key is searchKey, with the search criteria named by
// criteriaName), the current page (invalid when none; handed to the lookup as the item whose page and document
// an ODBC or HTTP request may name), whether the data names an asset to resolve, and the document whose folder the asset is looked
// for in.
struct LinkDataTextRequest {
    const uint8_t* linkName = nullptr;
    const uint8_t* secondName = nullptr;
    int32_t recordNumber = 0;
    UIDRef page;
    const uint8_t* searchKey = nullptr;
    const uint8_t* criteriaName = nullptr;
    bool resolveAsset = false;
    UIDRef document;
    DataSourceSession* session = nullptr;  // the definition's data source when the caller opened it; null: opened here
};

// What GetLinkDataText answers: the data as a block of the memory service and its length (no block for no
// data), and the resolved asset's path as a zero-terminated block of the memory service and its length (no
// block when it was not asked for or not found). The receiver frees both through the memory service.
struct LinkDataTextAnswer {
    Ptr data = nullptr;
    int32_t length = 0;
    char* path = nullptr;
    int32_t pathLength = 0;
};

// The link's data for the record, or for the key, from the current definition's data source. A record outside
// the range of a running build answers kRecordNotInData with no data. Answers 0 (also for a record without
// data: no block then) or a request status, or the resolution's status when an asset was resolved.
int16_t GetLinkDataText(const LinkDataTextRequest& lookup, LinkDataTextAnswer& answer);

// The operations of the selector table.
int16_t SetDataFileFromReply(const MergeModuleRequest& request);     // 503
int16_t SetDataFileFromArgument(const MergeModuleRequest& request);  // 559, 1209
int16_t AssignDefinitionToDocument(const MergeModuleRequest& request);  // 558, 1207
int16_t ReportLinkDataOfRunRecord(const MergeModuleRequest& request);  // 1208, 1238
int16_t ReportLinkDataByKey(const MergeModuleRequest& request);        // 1242
