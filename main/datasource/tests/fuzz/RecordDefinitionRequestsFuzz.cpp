// Fuzz target of the record-definition requests that other plug-ins, scripts and dialogs send: fetch, store,
// delete and copy of variable links, search criteria, style records and whole definitions, with request blocks
// whose names and records come from the input as they stand (texts whose length bytes claim more than their
// slots, numbers out of every range, tables full). What the caller's block refers to is real: the rules-store
// variable and, for a definition, no reference slot of its own. Every request answers a listed status and
// result, the set stays whole (its names inside their slots, its tables within their limits), and the set
// written as DDF text reads back.
//
// Input: requests one after the other: a byte of kind (modulo 4: variable link, search criteria, style record,
// definition), a byte of operation, then as many bytes as the request's record (zero when the input ends).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "host/testing/FuzzHost.h"
#include "platform/memory/ISessionMemoryService.h"
#include "main/datasource/RecordDefinitionParser.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/datasource/RecordDefinitionWriter.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

constexpr const char kBaseText[] =
    "\"Base\" recordDefinition; TALVERNJNT signature; 1:\"Name\", 2:\"City\" fieldName; \"Name\" keyField;\n"
    "\"L\" extractionRecord; \"City\" field; \"S\" searchCriteria; \"City\" fieldSearch; \"x\" string;\n"
    "\"T\" styleRecord; price; currency;\n"
    "\"Other\" recordDefinition; TALVERNJNT signature; \"0a1b\" ruleSetData;\n";

// Copies the input's next bytes over a record, zeros past the input's end.
size_t Fill(void* record, size_t size, const uint8_t* data, size_t available)
{
    const size_t count = std::min(size, available);
    std::memset(record, 0, size);
    std::memcpy(record, data, count);
    return count;
}

// An entry request (variable link, search criteria, style record) from the input's next bytes, applied to the
// definition; answers the status, the request's result in *result and moves *at past the bytes taken.
template <typename Request>
int16_t ApplyEntryRequest(int16_t (*apply)(RecordDefinitionSet*, RecordDefinition*, Request*, int16_t),
                          RecordDefinitionSet* set, RecordDefinition* target, int16_t operation, const uint8_t* data,
                          size_t size, size_t* at, int16_t* result)
{
    auto request = std::make_unique<Request>();
    *at += Fill(request.get(), sizeof *request, data + *at, size - *at);
    request->operation = RequestOperationFromNumber(operation);
    const int16_t status = apply(set, target, request.get(), 0);
    *result = request->result;
    return status;
}

void CheckName(const uint8_t* name) { FuzzHost::Require(name[0] < kNameSlotSize, "a name inside its slot"); }

void CheckSet(const RecordDefinitionSet* set)
{
    const int32_t count = CountRecordDefinitions(set->definitions);
    for (int32_t i = 0; i < count; ++i) {
        RecordDefinition* d = nullptr;
        GetRecordDefinitionAtInList(set->definitions, i, &d, 0);
        CheckName(d->name);
        FuzzHost::Require(CountExtractionRecords(d) <= kMaxExtractionRecords && CountSearchCriteria(d) <= kMaxSearchCriteria &&
                              CountStyleRecords(d) <= kMaxStyleRecords,
                          "tables within their limits");
        for (int32_t e = 0; e < kMaxExtractionRecords && d->extractionRecords[e]; ++e) CheckName(d->extractionRecords[e]->name);
        for (int32_t e = 0; e < kMaxSearchCriteria && d->searchCriteria[e]; ++e) CheckName(d->searchCriteria[e]->name);
        for (int32_t e = 0; e < kMaxStyleRecords && d->styleRecords[e]; ++e) CheckName(d->styleRecords[e]->name);
    }
}

int16_t Parse(Handle text, RecordDefinitionSet** list, RecordDefinitionSet** set)
{
    const uint8_t name[] = "\x04" "fuzz";
    return ParseRecordDefinitionSetFromSource({.setName = name, .handle = text, .list = list}, set, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    FuzzHost& host = FuzzHost::Get({&LumenfieldPlugIn()});
    const auto faults = host.Query<ISessionMemoryFaults>();
    FuzzHost::Require(static_cast<bool>(faults), "the memory service's fault interface");
    const int64_t live = faults->GetLiveBlockCount();
    RecordDefinitionSet* list = nullptr;
    RecordDefinitionSet* set = nullptr;
    {
        Handle base = MemNewHandle(sizeof kBaseText - 1);
        std::memcpy(*base, kBaseText, sizeof kBaseText - 1);
        FuzzHost::Require(Parse(base, &list, &set) == 0, "the base text parses");
        MemDisposeHandle(base);
    }
    size_t at = 0;
    for (int requests = 0; at + 2 <= size && requests < 64 && set->definitions; ++requests) {
        const uint8_t kind = data[at] % 4;
        const auto operation = static_cast<int16_t>(data[at + 1] % 6);
        at += 2;
        RecordDefinition* target = set->definitions->definition;
        int16_t status = 0;
        int16_t result = 0;
        switch (kind) {
        case 0:
            status = ApplyEntryRequest(ApplyExtractionRecordRequest, set, target, operation, data, size, &at, &result);
            break;
        case 1:
            status = ApplyEntryRequest(ApplySearchCriteriaRequest, set, target, operation, data, size, &at, &result);
            break;
        case 2:
            status = ApplyEntryRequest(ApplyStyleRecordRequest, set, target, operation, data, size, &at, &result);
            break;
        default: {
            // The name and the definition's fixed part from the input; no reference slot of the caller's own.
            auto request = std::make_unique<RecordDefinitionRequest>();
            at += Fill(request.get(), offsetof(RecordDefinitionRequest, rulesStore), data + at, size - at);
            RecordDefinition& d = request->definition;
            d.signature = nullptr;
            d.rulesStore = nullptr;
            d.secondRulesStore = nullptr;
            std::memset(d.searchCriteria, 0, sizeof d.searchCriteria);
            std::memset(d.extractionRecords, 0, sizeof d.extractionRecords);
            std::memset(d.styleRecords, 0, sizeof d.styleRecords);
            Ptr given = (operation & 1) ? MemNewPtr(3) : nullptr;
            if (given) std::memcpy(given, "abc", 3);
            Ptr rules = given;
            request->rulesStore = &rules;
            request->operation = RequestOperationFromNumber(operation);
            status = ApplyRecordDefinitionRequest(set, request.get(), 0);
            result = request->result;
            if (rules && rules != given) MemDisposePtr(rules);  // a fetch's copy for the caller
            if (given) MemDisposePtr(given);
            break;
        }
        }
        FuzzHost::Require(status == 0 || status == kRDStatusFetchedRulesNoMemory || (status >= 38 && status <= 44) ||
                              status == 98 || status == 317,
                          "a listed status");
        FuzzHost::Require(result == 0 || result == kRequestNoSuchRecord || result == 1, "a listed result");
        CheckSet(set);
    }
    // The set as DDF text reads back.
    Handle text = MemNewHandle(0);
    const int32_t count = CountRecordDefinitions(set->definitions);
    int16_t status = 0;
    for (int32_t i = 0; i < count && status == 0; ++i) {
        RecordDefinition* d = nullptr;
        GetRecordDefinitionAtInList(set->definitions, i, &d, 0);
        status = WriteRecordDefinition(d, -1, text, nullptr, status);
    }
    if (status == 0 && count > 0) {
        RecordDefinitionSet* again = nullptr;
        FuzzHost::Require(Parse(text, &list, &again) == 0, "the written text parses");
        // Line ends vanish from DDF text, so two names that differ only by them read back as one.
        FuzzHost::Require(CountRecordDefinitions(again->definitions) <= count, "no definition comes from nowhere");
    }
    MemDisposeHandle(text);
    FreeRecordDefinitionSets(&list);
    FuzzHost::Require(faults->GetLiveBlockCount() == live, "every block is freed");
    return 0;
}
