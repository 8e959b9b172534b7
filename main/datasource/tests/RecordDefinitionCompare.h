// Comparison of two record definitions for round-trip checks of the writer and the parser (tests and the fuzz
// target), and the changes the written form is known not to carry.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "main/datasource/RecordDefinition.h"

// Brings a definition to what its written form reads back as: field searches from the first with an empty
// search text are not written; resetStyles is read only for text links (type 0); format and context numbers
// beyond the known words are written without a word.
inline void NormaliseToWrittenForm(RecordDefinition* d)
{
    for (int32_t i = 0; i < kMaxSearchCriteria && d->searchCriteria[i]; ++i) {
        SearchCriteria* s = d->searchCriteria[i];
        bool ended = false;
        for (FieldSearchEntry& entry : s->fieldSearches) {
            if (entry.searchText[0] == 0) ended = true;
            if (ended) entry = FieldSearchEntry{};
        }
        if (SearchContextNumber(s->context) < 0 || SearchContextNumber(s->context) > 2) s->context = SearchContext::kNone;
    }
    for (int32_t i = 0; i < kMaxExtractionRecords && d->extractionRecords[i]; ++i)
        if (d->extractionRecords[i]->type != VariableLinkType::kText) d->extractionRecords[i]->resetStyles = 0;
    for (int32_t i = 0; i < kMaxStyleRecords && d->styleRecords[i]; ++i)
        for (PriceStyle& style : d->styleRecords[i]->priceStyles)
            if (style.price.format < 0 || style.price.format > 3) style.price.format = 0;
}

inline std::string_view SignatureOf(const RecordDefinition* d)
{
    // A definition without a signature is written with the program's.
    if (!d->signature) return kProgramSignature;
    return {reinterpret_cast<const char*>(d->signature + 1), d->signature[0]};
}

inline std::string_view StoreOf(Ptr block)
{
    return block ? std::string_view(block, static_cast<size_t>(MemGetPtrSize(block))) : std::string_view();
}

// Empty when the two definitions are equal in everything but their reference slots; else the first difference.
inline std::string DifferenceBetween(const RecordDefinition* a, const RecordDefinition* b)
{
    auto sameBytes = [&](size_t from, size_t to) {
        return std::memcmp(reinterpret_cast<const char*>(a) + from, reinterpret_cast<const char*>(b) + from,
                           to - from) == 0;
    };
    if (SignatureOf(a) != SignatureOf(b)) return "signature";
    if (!sameBytes(offsetof(RecordDefinition, lastUpdate), offsetof(RecordDefinition, name))) return "paths or sources";
    if (!sameBytes(offsetof(RecordDefinition, name), offsetof(RecordDefinition, fieldNames))) return "name";
    if (!sameBytes(offsetof(RecordDefinition, fieldNames), offsetof(RecordDefinition, keyField))) return "field names";
    if (!sameBytes(offsetof(RecordDefinition, keyField), offsetof(RecordDefinition, rulesStore))) return "settings";
    if (!sameBytes(offsetof(RecordDefinition, osType), offsetof(RecordDefinition, searchCriteria)))
        return "fragments or picture search";
    if (StoreOf(a->rulesStore) != StoreOf(b->rulesStore)) return "rules store";
    if ((a->secondRulesStore == nullptr) != (b->secondRulesStore == nullptr) ||
        StoreOf(a->secondRulesStore) != StoreOf(b->secondRulesStore))
        return "second rules store";
    for (int32_t i = 0; i < kMaxSearchCriteria; ++i) {
        const SearchCriteria* x = a->searchCriteria[i];
        const SearchCriteria* y = b->searchCriteria[i];
        if (!x && !y) break;
        if (!x || !y || std::memcmp(x, y, sizeof(SearchCriteria)) != 0)
            return "search criteria " + std::to_string(i);
    }
    for (int32_t i = 0; i < kMaxExtractionRecords; ++i) {
        const ExtractionRecord* x = a->extractionRecords[i];
        const ExtractionRecord* y = b->extractionRecords[i];
        if (!x && !y) break;
        if (!x || !y || std::memcmp(x, y, sizeof(ExtractionRecord)) != 0)
            return "variable link " + std::to_string(i);
    }
    for (int32_t i = 0; i < kMaxStyleRecords; ++i) {
        const StyleRecord* x = a->styleRecords[i];
        const StyleRecord* y = b->styleRecords[i];
        if (!x && !y) break;
        if (!x || !y || std::memcmp(x, y, sizeof(StyleRecord)) != 0) return "style record " + std::to_string(i);
    }
    return {};
}
