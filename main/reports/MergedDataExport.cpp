/*
 * Writes the recorded merge data back out as delimited text: a block with a header for each record
 * definition, then one row for a key and the entries that match it. Run picks a pending mark,
 * AddMatch and Matches gather the entries that share its row, WriteRow lays them out by field
 * number, and MergedDataWriter adds delimiters and qualifiers and buffers the bytes. The marks in
 * an entry's indexArray are the shared state: they leave pending as rows are written, and the
 * loops end when no pending mark can start a row. The first nonzero status passes unchanged
 * through the later write steps and reaches the caller.
 */
#include "main/reports/MergedDataExport.h"

#include <algorithm>
#include <array>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/foundation/TimeUtils.h"
#include "main/datasource/DataFileReader.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordLookup.h"
#include "main/reports/MergeReport.h"
#include "main/reports/ReportFile.h"

namespace {

// A flush threshold and not a hard limit: Append lets a single piece longer than this into the
// empty buffer whole.
constexpr size_t kExportBufferSize = 8192;

// Record-status kinds in bit order, with the texts written.
enum RecordStatusKind {
    // The values index recorded, names and kRecordStatusTexts, so a new kind goes before
    // kKindCount and its text at the same position in the table. The order is also the order of
    // the texts in the status cell.
    kBadTextLink,
    kBadPictureLink,
    kBadSearchCriteria,
    kExclusiveField,
    kBadLabelLink,
    kSharedField,
    kKindCount
};
constexpr const char* kRecordStatusTexts[kKindCount] = {
    "Bad text ER reference",  "Bad picture ER reference",
    "Bad SC reference",       "Multiple references to exclusive field",
    "Bad label ER reference", "Data merged to shared field",
};

std::string PStr(const uint8_t* text) { return ReportPString(text); }

// Length-prefixed strings one after the other.
std::vector<std::string> SplitPStrings(const std::string& block)
{
    // The bytes 2 'a' 'b' 1 'c' give "ab" and "c". A last string whose length byte promises more
    // than the block holds is cut to what is left. A zero length gives an empty string, which
    // keeps the positions of the later ones.
    std::vector<std::string> out;
    for (size_t at = 0; at < block.size();) {
        const size_t length = static_cast<uint8_t>(block[at]);
        out.push_back(block.substr(at + 1, std::min(length, block.size() - at - 1)));
        at += 1 + length;
    }
    return out;
}

// The pairs of a field-data block: a link name and its value, each length-prefixed, up to an empty name.
std::vector<std::pair<std::string, std::string>> FieldDataPairs(const std::string& block)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    const std::vector<std::string> texts = SplitPStrings(block);
    // Names sit at even positions and values at odd ones. The test on i + 1 drops a last name that
    // has no value after it.
    for (size_t i = 0; i + 1 < texts.size() && !texts[i].empty(); i += 2) pairs.emplace_back(texts[i], texts[i + 1]);
    return pairs;
}

// True when one text is a prefix of the other: "ab" agrees with "abc" but not with "ac". An empty
// text agrees with everything.
bool AgreeOverShorter(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    return a.compare(0, n, b, 0, n) == 0;
}

// One entry's place in the row being built. mark is the index in the entry's indexArray that
// matched, which WriteRow updates once the row is out. link is null whenever fieldNumber is 0, so
// it must be tested before use.
struct Node {
    LinkReportEntry* entry;
    size_t mark;
    int16_t fieldNumber;  // 0 when the link or its field was not found
    const ExtractionRecord* link;
};

// Distinct names per record-status kind.
struct StatusLists {
    std::array<bool, kKindCount> recorded{};
    std::array<std::vector<std::string>, kKindCount> names;
    void Record(int kind, const std::string& name)
    {
        // The kind is noted before the name is looked at, so a kind with an empty name still shows
        // its text, without parentheses.
        recorded[static_cast<size_t>(kind)] = true;
        std::vector<std::string>& list = names[static_cast<size_t>(kind)];
        // A name holding "." counts as its parts.
        size_t start = 0;
        while (start <= name.size()) {
            const size_t dot = name.find('.', start);
            // "A.B" records A and B. The loop runs up to start == size so that a name ending in a
            // dot still leaves through the break; empty parts are not listed.
            const std::string part = name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            if (!part.empty() && std::find(list.begin(), list.end(), part) == list.end()) list.push_back(part);
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
    }
    // Merges this list into other, dropping names that other already has, and then empties this
    // one, so that a second call does not bring the same findings again.
    void MoveInto(StatusLists& other)
    {
        for (size_t k = 0; k < kKindCount; ++k) {
            if (!recorded[k]) continue;
            other.recorded[k] = true;
            if (names[k].empty()) continue;
            for (const std::string& name : names[k]) other.Record(static_cast<int>(k), name);
        }
        *this = StatusLists();
    }
    std::string Text() const
    {
        // Kinds are joined by "/" and names by ".", for example "Bad SC reference (A.B)/Data
        // merged to shared field (C)".
        std::string text;
        for (size_t k = 0; k < kKindCount; ++k) {
            if (!recorded[k]) continue;
            if (!text.empty()) text += "/";
            text += kRecordStatusTexts[k];
            if (names[k].empty()) continue;
            text += " (";
            for (size_t i = 0; i < names[k].size(); ++i) text += (i ? "." : "") + names[k][i];
            text += ")";
        }
        return text;
    }
};

std::string JoinDistinctSorted(std::vector<std::string> items)
{
    // Empty texts go first so that they leave no stray ", ". The sort has to come before unique,
    // which removes only neighbouring duplicates: "2", "", "1", "2" becomes "1, 2". Bytes compare
    // as unsigned, so bytes above 127 sort after ASCII. Numbers sort as text, with "10" before
    // "2".
    items.erase(std::remove(items.begin(), items.end(), std::string()), items.end());
    std::sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<uint8_t>(x) < static_cast<uint8_t>(y);
        });
    });
    items.erase(std::unique(items.begin(), items.end()), items.end());
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + items[i];
    return text;
}

class MergedDataExport {
public:
    // The writer starts without a definition and writes nothing until Run sets one. The settings
    // are kept by reference and must outlive this object.
    MergedDataExport(ReportFile& file, const ReportSettings& settings) : fWriter(file, nullptr), fSettings(settings) {}
    int16_t Run();

private:
    // The key of an entry's mark: the main key, an aux key, or none for the last mark.
    std::string KeyOf(const LinkReportEntry& entry, size_t mark) const;
    // With an indexArray of 4 marks, mark 0 is the main key, marks 1 and 2 are aux keys and mark 3
    // is the last mark.
    bool IsLastMark(const LinkReportEntry& entry, size_t mark) const { return mark + 1 >= entry.indexArray.size(); }
    bool PassedOver(const LinkReportEntry& entry, size_t mark) const;
    bool SameDefinition(const LinkReportEntry& entry) const
    {
        return entry.owner && entry.owner->definitionName == fDefinitionName;
    }
    bool Matches(const LinkReportEntry& entry, size_t mark) const;
    void AddMatch(LinkReportEntry& entry, size_t mark);
    int16_t WriteHeader(int16_t status);
    int16_t WriteRow(int16_t status);
    int16_t FieldNumberOf(const ExtractionRecord* link) const;

    MergedDataWriter fWriter;
    const ReportSettings& fSettings;
    // Pointers into the shared entry list, so no entry may be removed while the export runs.
    std::vector<LinkReportEntry*> fEntries;
    RecordDefinition* fDefinition = nullptr;
    std::string fDefinitionName;
    int16_t fMaxField = 0;
    // Set when a definition begins and cleared by its first row, which writes the header.
    bool fHeaderWanted = false;
    // The pending match.
    LinkReportEntry* fPendingEntry = nullptr;
    std::string fPendingKey;
    std::string fPendingFieldData;
    // The pending entry's associateMe: its field data then needs to agree only over the shorter
    // length.
    bool fPendingPrefix = false;
    SearchCriteria* fCriteria = nullptr;
    // True once an entry of this row has named search criteria, even when the name was not found.
    // Later entries are compared with fCriteriaName, so a failed lookup is not repeated for the
    // row.
    bool fCriteriaFixed = false;
    std::string fCriteriaName;
    StatusLists fPendingStatus;
    // The row being built.
    std::vector<Node> fRow;
    // Entries already in the current row. It is emptied with the row, so an entry can join a later
    // row through another of its marks.
    std::unordered_set<const LinkReportEntry*> fWritten;
    StatusLists fRowStatus;
};

std::string MergedDataExport::KeyOf(const LinkReportEntry& entry, size_t mark) const
{
    if (mark == 0) return entry.key;
    const std::vector<std::string> aux = SplitPStrings(entry.auxKeys);
    // Aux keys are shifted by one: mark 1 is aux[0]. A mark beyond the aux keys gives an empty
    // key.
    return mark - 1 < aux.size() ? aux[mark - 1] : std::string();
}

// Tells whether a mark may not start a row of its own. Such a mark can still join a row that
// another key starts, where Matches lets it.
bool MergedDataExport::PassedOver(const LinkReportEntry& entry, size_t mark) const
{
    if (IsLastMark(entry, mark)) return true;  // it belongs to no key
    if (entry.associateMe && fSettings.prefixMatchesFieldDataOnly) return true;
    return mark > 0 && !fSettings.matchAuxKeys;
}

bool MergedDataExport::Matches(const LinkReportEntry& entry, size_t mark) const
{
    // An entry fills at most one place in a row, whichever of its marks matched first.
    if (fWritten.count(&entry) != 0) return false;
    // Aux keys take part only with their switch on.
    if (mark > 0 && !IsLastMark(entry, mark) && !fSettings.matchAuxKeys) return false;
    // These marks are compared by field data and not by key, so an entry without field data of its
    // own cannot match here.
    if (IsLastMark(entry, mark) || (entry.associateMe && fSettings.prefixMatchesFieldDataOnly))
        return entry.associateMe && !entry.extra.empty() && AgreeOverShorter(entry.extra, fPendingFieldData);
    // Field data counts as agreeing when either side has none. A disagreement rules the entry out
    // only when matchFieldData is on; otherwise the key alone decides.
    bool dataAgree = true;
    if (!entry.extra.empty() && !fPendingFieldData.empty())
        dataAgree =
            fPendingPrefix ? AgreeOverShorter(entry.extra, fPendingFieldData) : entry.extra == fPendingFieldData;
    if (!dataAgree && fSettings.matchFieldData) return false;
    const std::string key = KeyOf(entry, mark);
    // The candidate's own keyCase decides, not that of the pending entry: with it off, "ab1"
    // matches "AB1".
    return entry.keyCase ? key == fPendingKey : ReportUpperASCII(key) == ReportUpperASCII(fPendingKey);
}

int16_t MergedDataExport::FieldNumberOf(const ExtractionRecord* link) const
{
    if (!link) return 0;
    // A lookup result of zero or less becomes 0, the one value that the rest of the export treats
    // as no field.
    const int16_t number = FindFieldNumber(fDefinition, link->field);
    return number > 0 ? number : 0;
}

void MergedDataExport::AddMatch(LinkReportEntry& entry, size_t mark)
{
    if (!entry.searchCriteria.empty()) {
        // The first entry that names search criteria fixes them for the whole row. Entries naming
        // none may join whatever was fixed.
        if (!fCriteriaFixed) {
            fCriteriaFixed = true;
            fCriteriaName = entry.searchCriteria;
            int16_t named = 0;
            fCriteria = nullptr;
            FindSearchCriteria(fDefinition, ReportPStringOf(entry.searchCriteria).data(), &fCriteria, &named, 0);
            if (!fCriteria) fPendingStatus.Record(kBadSearchCriteria, entry.searchCriteria);
        } else if (entry.searchCriteria != fCriteriaName) {
            // Left out of the row with its mark unchanged, so the entry stays available for
            // another row.
            return;
        }
    }
    ExtractionRecord* link = nullptr;
    FindExtractionRecord(fDefinition, ReportPStringOf(entry.linkName).data(), &link, 0);
    const int16_t field = FieldNumberOf(link);
    // An entry without a field still goes into the row. It fills no field cell, but its page,
    // document and notes are listed and the link name shows in the record status.
    if (field == 0) fPendingStatus.Record(entry.entryKind == LinkReportEntryKind::kFrame ? kBadPictureLink : kBadTextLink, entry.linkName);
    Node node{&entry, mark, field, field ? link : nullptr};
    // Keeps fRow ordered by field number. upper_bound puts an entry behind those with the same
    // number, so equal fields stay in the order they were found.
    auto at = std::upper_bound(fRow.begin(), fRow.end(), node,
                               [](const Node& a, const Node& b) { return a.fieldNumber < b.fieldNumber; });
    fRow.insert(at, node);
    fWritten.insert(&entry);
    fPendingStatus.MoveInto(fRowStatus);
}

int16_t MergedDataExport::WriteHeader(int16_t status)
{
    // Indexed by field number, with slot 0 unused. Numbers that have no name keep an empty title,
    // so the titles stay above their columns.
    std::vector<std::string> names(static_cast<size_t>(fMaxField) + 1);
    for (int32_t i = 0; i < kMaxFieldNames; ++i) {
        const FieldNameEntry& entry = fDefinition->fieldNames[i];
        if (entry.fieldNumber == 0) break;
        if (entry.fieldNumber > 0 && entry.fieldNumber <= fMaxField)
            names[static_cast<size_t>(entry.fieldNumber)] = PStr(entry.name);
    }
    for (int16_t field = 1; field <= fMaxField; ++field)
        status = fWriter.AppendDelimitedCell(names[static_cast<size_t>(field)], false, status);
    if (fSettings.columns[kReportColumnPage]) status = fWriter.AppendDelimitedCell("Page(s)", false, status);
    if (fSettings.columns[kReportColumnDocument]) status = fWriter.AppendDelimitedCell("Document(s)", false, status);
    if (fSettings.columns[kReportColumnStatus]) status = fWriter.AppendDelimitedCell("Record Status", false, status);
    if (fSettings.columns[kReportColumnNotes]) {
        static const char* const kNotesTitles[3] = {"Notes", "Notes 1", "Notes 2"};
        // notesCount must lie between 0 and 3, since it indexes the three titles here and the
        // three note lists in WriteRow.
        for (int16_t n = 0; n < fSettings.notesCount; ++n)
            status = fWriter.AppendDelimitedCell(kNotesTitles[n], false, status);
    }
    // The first line end closes the title line and the second leaves an empty line before the
    // first row.
    status = fWriter.WriteExportLineEnd(status);
    return fWriter.WriteExportLineEnd(status);
}

int16_t MergedDataExport::WriteRow(int16_t status)
{
    if (fHeaderWanted) {
        status = WriteHeader(status);
        fHeaderWanted = false;
    }
    // Without a key field the value is -1, which no column number equals, so the key goes into no
    // cell.
    const int16_t keyField = fDefinition->keyField[0] ? FindFieldNumber(fDefinition, fDefinition->keyField) : -1;
    const std::vector<std::string> pendingAux =
        fPendingEntry ? SplitPStrings(fPendingEntry->auxKeys) : std::vector<std::string>();
    const std::vector<std::pair<std::string, std::string>> pairs = FieldDataPairs(fPendingFieldData);
    bool criteriaHasSubKeys = false;
    // Runs before the cells are written because the status cell has to list these names too. A
    // link that fills no cell would otherwise go unnoticed.
    for (const auto& [linkName, value] : pairs) {
        ExtractionRecord* link = nullptr;
        FindExtractionRecord(fDefinition, ReportPStringOf(linkName).data(), &link, 0);
        if (!link) fRowStatus.Record(kBadLabelLink, linkName);
    }
    for (int16_t field = 1; field <= fMaxField; ++field) {
        std::vector<const Node*> nodes;
        for (const Node& node : fRow)
            if (node.fieldNumber == field) nodes.push_back(&node);
        std::string cell;
        bool omit = false;
        if (!nodes.empty()) {
            // The order decides which value is kept or comes first in a joined cell: by document
            // name, then by runStart within a document. Full ties keep their order in fRow.
            std::stable_sort(nodes.begin(), nodes.end(), [](const Node* a, const Node* b) {
                const std::string& da = a->entry->owner->documentName;
                const std::string& db = b->entry->owner->documentName;
                if (da != db) return da < db;
                return a->entry->runStart < b->entry->runStart;
            });
            const Node* first = nullptr;
            for (const Node* node : nodes) {
                // Skipped before first is chosen, so a withheld value neither takes the cell nor
                // counts as a second reference.
                if (node->entry->locked && !fSettings.includeLockedValues) continue;
                if (!first) {
                    first = node;
                    cell = node->entry->textB;
                    continue;
                }
                const bool sameDocument = node->entry->owner == first->entry->owner;
                // Joining needs a shared link and a setting that allows it: always, or within the
                // document of the first value. With the separator "; ", "Red" and "Blue" give
                // "Red; Blue". Otherwise the first value stands and the later one is only reported
                // in the status.
                const bool join = node->link && node->link->shared &&
                                  (fSettings.sharedValues == kSharedValuesAlwaysJoined ||
                                   (fSettings.sharedValues != kSharedValuesNeverJoined && sameDocument));
                if (join) {
                    cell += fSettings.joinSeparator + node->entry->textB;
                    fRowStatus.Record(kSharedField, node->entry->linkName);
                } else {
                    fRowStatus.Record(kExclusiveField, node->entry->linkName);
                }
            }
        } else {
            // No entry filled this field, so the cell is built from what the pending match itself
            // knows: its key, its aux keys and its field data.
            if (field == keyField) {
                if (fCriteria && fCriteria->prefixOn) cell += PStr(fCriteria->prefix);
                cell += fPendingKey;
                if (fCriteria && fCriteria->suffixOn) cell += PStr(fCriteria->suffix);
            } else if (fCriteria) {
                for (int32_t i = 0; i < kFieldSearchesPerCriteria; ++i) {
                    const FieldSearchEntry& sub = fCriteria->fieldSearches[i];
                    if (!sub.enable || sub.fieldName[0] == 0) continue;
                    // Field search i belongs to aux key i. Disabled searches keep their position:
                    // when search 0 is off, search 1 still takes the second aux key.
                    if (FindFieldNumber(fDefinition, sub.fieldName) == field &&
                        static_cast<size_t>(i) < pendingAux.size()) {
                        cell = pendingAux[static_cast<size_t>(i)];
                        break;
                    }
                }
            }
            for (const auto& [linkName, value] : pairs) {
                ExtractionRecord* link = nullptr;
                FindExtractionRecord(fDefinition, ReportPStringOf(linkName).data(), &link, 0);
                if (!link || FieldNumberOf(link) != field) continue;
                // The value is withheld, and omit keeps the cell from showing the field number as
                // if there had been no data.
                if (link->locked && !fSettings.includeLockedValues) omit = true;
                else cell += value;
            }
        }
        // With the setting on, an empty cell of field 7 reads "7".
        if (cell.empty() && !omit && fSettings.emptyCellShowsFieldNumber) cell = std::to_string(field);
        if (fSettings.upperCase) cell = ReportUpperASCII(cell);
        status = fWriter.AppendDelimitedCell(cell, omit && cell.empty(), status);
    }
    if (fCriteria) {
        for (int32_t i = 0; i < kFieldSearchesPerCriteria; ++i)
            if (fCriteria->fieldSearches[i].enable && fCriteria->fieldSearches[i].fieldName[0])
                criteriaHasSubKeys = true;
    }
    std::vector<std::string> pages, documents;
    std::array<std::vector<std::string>, 3> notes;
    for (const Node& node : fRow) {
        pages.push_back(node.entry->pageName);
        documents.push_back(node.entry->owner->documentName);
        notes[0].push_back(node.entry->note1);
        notes[1].push_back(node.entry->note2);
        notes[2].push_back(node.entry->note3);
    }
    if (fSettings.columns[kReportColumnPage])
        status = fWriter.AppendDelimitedCell(JoinDistinctSorted(pages), false, status);
    if (fSettings.columns[kReportColumnDocument])
        status = fWriter.AppendDelimitedCell(JoinDistinctSorted(documents), false, status);
    // Must come after the field loop, which is where shared and exclusive references are recorded.
    if (fSettings.columns[kReportColumnStatus]) status = fWriter.AppendDelimitedCell(fRowStatus.Text(), false, status);
    if (fSettings.columns[kReportColumnNotes])
        for (int16_t n = 0; n < fSettings.notesCount; ++n)
            status = fWriter.AppendDelimitedCell(JoinDistinctSorted(notes[static_cast<size_t>(n)]), false, status);
    status = fWriter.WriteExportLineEnd(status);
    for (const Node& node : fRow) {
        // An entry that names no criteria, in a row whose criteria have sub-keys, may join further
        // rows with the same key but different sub-keys. It can no longer start one, because Run
        // starts rows from pending marks. Only the mark that matched changes; the entry's other
        // marks stay as they are.
        node.entry->indexArray[node.mark] =
            criteriaHasSubKeys && node.entry->searchCriteria.empty() ? kExportMarkMayMatchAgain : kExportMarkDone;
    }
    fRow.clear();
    fWritten.clear();
    fRowStatus = StatusLists();
    return status;
}

int16_t MergedDataExport::Run()
{
    ForEachReportEntry([&](LinkReportEntry& entry) {
        // Marks left by an earlier export are reset, so the same entries can be exported again.
        std::fill(entry.indexArray.begin(), entry.indexArray.end(), kExportMarkPending);
        fEntries.push_back(&entry);
    });
    int32_t mainKeys = static_cast<int32_t>(fEntries.size());
    ReportProgressStart(kReportExportingDataKey, mainKeys);
    int16_t status = 0;
    while (status == 0) {
        // The next record definition: that of the first entry whose main key is still to export.
        LinkReportEntry* first = nullptr;
        // The definitions come out in the order in which their first exportable main key appears
        // in the entry list.
        for (LinkReportEntry* entry : fEntries)
            if (!entry->indexArray.empty() && entry->indexArray[0] == kExportMarkPending && !PassedOver(*entry, 0)) {
                first = entry;
                break;
            }
        if (!first) break;
        fDefinitionName = first->owner ? first->owner->definitionName : std::string();
        fDefinition = nullptr;
        status = FindRecordDefinition(ReportPStringOf(fDefinitionName).data(), &fDefinition, 0);
        // Entries whose definition is gone cannot be laid out: the export stops rather than leave them out unsaid.
        if (status == 0 && !fDefinition) status = kExportStatusNoDefinition;
        if (status != 0) break;
        // Has to precede the first cell: without a definition the writer drops cells and line
        // ends.
        fWriter.SetDefinition(fDefinition);
        fMaxField = 0;
        for (int32_t i = 0; i < kMaxFieldNames; ++i) {
            const int16_t number = fDefinition->fieldNames[i].fieldNumber;
            if (number == 0) break;
            // The highest number sets the column count: fields numbered 3, 1 and 5 give five
            // columns, with 2 and 4 untitled.
            fMaxField = std::max(fMaxField, number);
        }
        fHeaderWanted = true;
        // One pass writes one row. The pending entry is part of it, so its mark leaves the pending
        // state and the loop comes to an end.
        while (status == 0) {
            // The pending match: the next key still to export of this definition.
            LinkReportEntry* pending = nullptr;
            size_t pendingMark = 0;
            for (LinkReportEntry* entry : fEntries) {
                if (!SameDefinition(*entry)) continue;
                // Main keys come before aux keys within an entry, and a later entry is looked at
                // only when the earlier ones have nothing left to start a row.
                for (size_t mark = 0; mark < entry->indexArray.size() && !pending; ++mark)
                    if (entry->indexArray[mark] == kExportMarkPending && !PassedOver(*entry, mark)) {
                        pending = entry;
                        pendingMark = mark;
                    }
                if (pending) break;
            }
            if (!pending) break;
            fPendingEntry = pending;
            fPendingKey = KeyOf(*pending, pendingMark);
            fPendingFieldData = pending->extra;
            fPendingPrefix = pending->associateMe != 0;
            // The criteria and the pending status belong to one row. Left over from the row
            // before, they would turn away entries with other criteria or report old findings.
            fCriteria = nullptr;
            fCriteriaFixed = false;
            fCriteriaName.clear();
            fPendingStatus = StatusLists();
            // The pending key itself first, so that it is always placed; then every other match.
            AddMatch(*pending, pendingMark);
            if (fWritten.count(pending) == 0) {
                // Its own search criteria lost to none: place it anyway.
                fRow.push_back({pending, pendingMark, 0, nullptr});
                fWritten.insert(pending);
            }
            for (LinkReportEntry* entry : fEntries) {
                if (!SameDefinition(*entry)) continue;
                for (size_t mark = 0; mark < entry->indexArray.size(); ++mark) {
                    const int16_t value = entry->indexArray[mark];
                    // Entries marked as may-match-again are accepted here but not in the search
                    // for the pending key above.
                    if ((value == kExportMarkPending || value == kExportMarkMayMatchAgain) && Matches(*entry, mark)) {
                        AddMatch(*entry, mark);
                        break;
                    }
                }
            }
            status = WriteRow(status);
            // Only rows started by a main key move the bar, while the total counts the entries.
            // Several entries sharing a row therefore leave the bar short of its end, which
            // ExportMergedData makes up.
            if (pendingMark == 0) ReportProgressStep();
        }
    }
    // The last row has already ended its own line, so these two line ends add two empty lines
    // after the data. An export that wrote nothing stays empty.
    if (status == 0 && fWriter.BytesWritten() > 0) {
        status = fWriter.WriteExportLineEnd(status);
        status = fWriter.WriteExportLineEnd(status);
    }
    return fWriter.Flush(status);
}

}  // namespace

// Flushes first when the new bytes would not fit: 8000 bytes waiting and 300 more exceed 8192, so
// the 8000 go out before the 300 are added. On a failed flush the new bytes are not taken.
int16_t MergedDataWriter::Append(const std::string& bytes, int16_t status)
{
    if (status != 0) return status;
    if (fBuffer.size() + bytes.size() > kExportBufferSize) {
        status = Flush(status);
        if (status != 0) return status;
    }
    fBuffer += bytes;
    return 0;
}

int16_t MergedDataWriter::Flush(int16_t status)
{
    if (status != 0) return status;
    if (fBuffer.empty()) return 0;
    const bool written = fFile.Write(fBuffer) && fFile.Flush();
    // Counts the bytes handed to the file, whether or not the write succeeded, and the buffer is
    // emptied in both cases, so a failed block is not tried again.
    fTotal += static_cast<int64_t>(fBuffer.size());
    fBuffer.clear();
    return written ? 0 : kExportStatusWriteFailed;
}

int16_t MergedDataWriter::AppendDelimitedCell(const std::string& value, bool omitValue, int16_t status)
{
    if (status != 0 || !fDefinition) return status;
    std::string cell;
    // The delimiter goes before a cell and not after it, so a line has none at its end. An empty
    // cell still gets its delimiter and qualifiers, which keeps the later columns in place.
    if (!fFirstCell) {
        if (fDefinition->fileType == FileType::kCustom) cell += PStr(fDefinition->fDelimiter);
        else cell += FieldDelimiterByte(fDefinition->fileType);
    }
    fFirstCell = false;
    const std::string qualifier = fDefinition->textQualifierOn ? PStr(fDefinition->textQualifier) : std::string();
    cell += qualifier;
    if (!omitValue) {
        for (char c : value) {
            // With the translation on, a carriage return or bell byte inside a value becomes a
            // vertical tab, so that a line break in the text does not end the record.
            if (fDefinition->vtTranslationOn && (c == '\r' || c == '\a')) c = '\v';
            cell += c;
            // A byte equal to the qualifier's first byte is doubled, so that a reader does not
            // take it for the end of the cell: with a double quote as qualifier, 5" pipe is
            // written as "5"" pipe".
            if (!qualifier.empty() && c == qualifier[0]) cell += c;
        }
    }
    cell += qualifier;
    return Append(cell, status);
}

int16_t MergedDataWriter::WriteExportLineEnd(int16_t status)
{
    if (status != 0 || !fDefinition) return status;
    // The next cell begins a new line and so gets no delimiter before it.
    fFirstCell = true;
    const char* lineEnd = fDefinition->osType == RecordDelimiter::kCR ? "\r" : fDefinition->osType == RecordDelimiter::kLF ? "\n" : "\r\n";
    status = Append(lineEnd, status);
    // Flushing at each line end brings a write error out with the row that caused it, and Run then
    // starts no further row.
    return Flush(status);
}

int16_t ExportMergedData(ReportFile& file, const ReportSettings& settings)
{
    MergedDataExport run(file, settings);
    // The status is held back until the progress display is closed, so a failed export closes it
    // as well.
    const int16_t status = run.Run();
    // The finished bar stays up for half a second before it closes.
    ReportProgressComplete();
    if (GetMergeReportState().showProgress) {
        uint32_t ticks = 0;
        DelayTicks(30, &ticks);
    }
    ReportProgressEnd();
    return status;
}
