// Edit requests: the one way dialogs, quick setup, the request interface and the script bridge change record
// definitions. The caller fills a request block (a name, a copy of the record, an operation) and passes it to
// an entry point, which fetches, stores or deletes in the current set and marks the set changed, so that the
// idle task writes it back.
//
// Entry requests (variable links, search criteria, style records) act on the definition named by the current
// record-definition name; definition requests act on the current set. Names are compared ignoring ASCII case.
#pragma once

#include <cstdint>

#include "main/datasource/DataStatus.h"
#include "main/datasource/RecordDefinition.h"
#include "common/foundation/MemoryLayer.h"

// The operation of a request block (int16).
enum class RequestOperation : int16_t {
    kFetch = 1,
    kStore = 2,      // entries: add or replace; definitions: store and remove the source
    kDelete = 3,
    kStoreCopy = 4,  // definitions only: store and keep the source
};
// The operation of a number a request block was filled with. Another number is kept as it is: the request does
// nothing (its result stays as the caller set it).
constexpr RequestOperation RequestOperationFromNumber(int16_t number) { return static_cast<RequestOperation>(number); }
// Result of a request whose named record does not exist.
constexpr int16_t kRequestNoSuchRecord = -1;


struct ExtractionRecordRequest {
    uint8_t name[kNameSlotSize];
    ExtractionRecord record;
    RequestOperation operation;
    int16_t result;
};

struct SearchCriteriaRequest {
    uint8_t name[kNameSlotSize];
    SearchCriteria criteria;
    RequestOperation operation;
    int16_t result;
};

struct StyleRecordRequest {
    uint8_t name[kNameSlotSize];
    StyleRecord record;
    RequestOperation operation;
    int16_t result;
};

// A definition request carries the fixed part of a definition (its entry tables are not used). The signature
// slot refers to the signature text of the definition it was fetched from (or to the signature a new
// definition gets; none means the program's). Instead of the definition's own rules-store slot, rulesStore
// refers to a variable of the caller: a fetch puts a new block there (the caller frees it with MemDisposePtr),
// a store takes a copy of the block found there (none: the rules store is kept).
struct RecordDefinitionRequest {
    uint8_t name[kNameSlotSize];
    RecordDefinition definition;
    Ptr* rulesStore;
    RequestOperation operation;
    int16_t result;
};

// Apply a request to a given definition (entries) or set (definitions).
int16_t ApplyExtractionRecordRequest(RecordDefinitionSet* set, RecordDefinition* definition,
                                     ExtractionRecordRequest* request, int16_t status);
int16_t ApplySearchCriteriaRequest(RecordDefinitionSet* set, RecordDefinition* definition,
                                   SearchCriteriaRequest* request, int16_t status);
int16_t ApplyStyleRecordRequest(RecordDefinitionSet* set, RecordDefinition* definition, StyleRecordRequest* request,
                                int16_t status);
int16_t ApplyRecordDefinitionRequest(RecordDefinitionSet* set, RecordDefinitionRequest* request, int16_t status);

// The entry points: the definition named by the current record-definition name in the current set; nothing
// is done (and the incoming status answered) when there is no current set or no such definition.
int16_t EditExtractionRecord(ExtractionRecordRequest* request, int16_t status);
int16_t EditSearchCriteria(SearchCriteriaRequest* request, int16_t status);
int16_t EditStyleRecord(StyleRecordRequest* request, int16_t status);
int16_t EditRecordDefinition(RecordDefinitionRequest* request, int16_t status);

// Remove every style record (search criteria) of the named definition, whatever their names, then add the
// default one (named by message 32, checkPrice on; message 19). A pending status is answered unchanged, and
// nothing is removed.
int16_t ResetStyleRecords(const uint8_t* definitionName, int16_t status);
int16_t ResetSearchCriteria(const uint8_t* definitionName, int16_t status);

// A copy of the source definition under the new name with the given signature (a copy of the text), inserted
// in name order: its fixed part, both rules stores and every search criteria, variable link and style record.
// 41 (definition, node or signature), 317 (rules store), 43, 44 or 98 (entries) when memory runs out.
int16_t CopyRecordDefinition(RecordDefinitionSet* set, const RecordDefinitionNode* source, const uint8_t* newName,
                             const uint8_t* signature, RecordDefinitionNode** newNode, int16_t status);
// A definition of program defaults with the signature and name, and one entry for each non-empty entry name
// (the variable link of type 0; the style record with checkPrice on and the default size symbols).
int16_t CreateRecordDefinition(RecordDefinitionSet* set, const uint8_t* name, const uint8_t* signature,
                               const uint8_t* searchCriteriaName, const uint8_t* variableLinkName,
                               const uint8_t* styleRecordName, RecordDefinitionNode** newNode, int16_t status);
// Stores the request's definition under the request's name (see ApplyRecordDefinitionRequest); move removes the
// source definition (the one named inside the request's fixed part) unless it is the target. A definition of
// the set keeps its memory through every store: stored under its own name, renamed by a move to a free name, or
// given another definition's content, it is changed where it is, so that a RecordDefinition pointer found
// before a store still refers to the definition of that name. Only a delete (and a move's source, which is
// deleted) frees a definition.
int16_t StoreRecordDefinition(RecordDefinitionSet* set, RecordDefinitionRequest* request, bool move, int16_t status);
// Gives the keeper the content of `made` (a definition just made in the same set, with its name) and deletes
// `made` with what the keeper held; the keeper's RecordDefinition stays at its address and is put back in name
// order.
void AdoptRecordDefinitionContent(RecordDefinitionSet* set, RecordDefinitionNode* keeper, RecordDefinitionNode* made);
// Deletes the current set's definition of the request's name (nothing when there is none), then makes sure the
// default definition exists.
int16_t DeleteRecordDefinitionByName(RecordDefinitionSet* set, const uint8_t* name, int16_t status);
// Frees the definition with its entries and rules stores and unlinks and frees its node.
void DeleteRecordDefinitionNode(RecordDefinitionSet* set, RecordDefinitionNode* node);
