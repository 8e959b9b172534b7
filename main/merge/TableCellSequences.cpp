/*
 * Puts variable links on many table or tab-separated cells in one pass, and builds and frees the
 * cell lists this works on. A list comes from BuildTableCellList or BuildTextCellList, goes
 * through RunTableCellSequenceOperation and is released with FreeTableCellList. The run binds
 * list, data-tag manager and preferences into one CellOperation, through which the sequence and
 * both taggers look up tags, trim ranges and apply links. Collected keys pass from length-prefixed
 * strings into a comma list and from there into a packed handle. Status 0 means carry on; a
 * non-zero status stops the run, and nothing here takes back tags applied before it.
 */
#include "main/merge/TableCellSequences.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/foundation/PStringUtils.h"
#include "host/base/UnicodeClass.h"
#include "host/doc/IDataBase.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextUtils.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/DataTagManager.h"
#include "main/merge/VariableLinkInfo.h"

namespace {

constexpr int16_t kCellListOutOfMemory = 102;
constexpr char16_t kCellBreak = 0x0008;
constexpr int32_t kKeyTextWorkingSize = 255;
constexpr int32_t kAffixListEntries = 32;
constexpr int32_t kAffixListEntryLength = 15;

std::string PText(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// Cuts the text to the capacity, itself held to 0 to 255 because the length is one byte. The
// target needs capacity + 1 bytes; bytes behind the text keep their old content.
void PutPText(uint8_t* pstring, const std::string& text, int32_t capacity)
{
    const size_t n = std::min(text.size(), static_cast<size_t>(std::clamp(capacity, 0, 255)));
    pstring[0] = static_cast<uint8_t>(n);
    if (n > 0) std::memcpy(pstring + 1, text.data(), n);
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes above 127 count as neither letter nor digit, so accented letters drop out when only
// letters are kept.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Takes spaces and control characters off both ends. The comparison is unsigned because a byte
// above 127 could be negative as a plain char and would then be trimmed too.
std::string Trimmed(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return std::string(text.substr(begin, end - begin));
}

// The entries of a prefix or suffix list: split at commas, every space dropped, at most 32 entries of at most
// 15 characters each (the rest of an entry is dropped).
std::vector<std::string> AffixList(const std::string& text)
{
    // One entry exists from the start, so back() is valid even for an empty text. "a,,b" gives
    // three entries with an empty one in the middle, which LongestAffix passes over.
    std::vector<std::string> entries(1);
    for (char c : text) {
        if (c == ',') {
            // The comma after the 32nd entry ends the scan, so later text is dropped and not
            // joined to that entry.
            if (entries.size() == kAffixListEntries) break;
            entries.emplace_back();
        } else if (c != ' ' && entries.back().size() < kAffixListEntryLength) {
            entries.back() += c;
        }
    }
    return entries;
}

bool BeginsWith(const std::string& text, const std::string& part)
{
    return text.size() >= part.size() && text.compare(0, part.size(), part) == 0;
}
bool EndsWith(const std::string& text, const std::string& part)
{
    return text.size() >= part.size() && text.compare(text.size() - part.size(), part.size(), part) == 0;
}

// The longest non-empty entry that the text begins (ends) with; 0 when none does.
size_t LongestAffix(const std::string& text, const std::vector<std::string>& entries, bool atEnd)
{
    size_t longest = 0;
    for (const std::string& entry : entries) {
        if (entry.empty()) continue;
        // The order of the list does not matter: with "ab,abc" or "abc,ab" the text "abcd" gives
        // 3.
        if ((atEnd ? EndsWith(text, entry) : BeginsWith(text, entry)) && entry.size() > longest) longest = entry.size();
    }
    return longest;
}

// The packed length-prefixed strings of an aux-key handle.
std::vector<std::string> AuxKeysOf(Handle auxKeys)
{
    std::vector<std::string> keys;
    if (!auxKeys || !*auxKeys) return keys;
    const int32_t size = MemGetHandleSize(auxKeys);
    const auto* bytes = reinterpret_cast<const uint8_t*>(*auxKeys);
    for (int32_t at = 0; at < size;) {
        const int32_t n = bytes[at];
        // A length byte that promises more than the handle holds ends the walk, and the keys read
        // so far are kept. The bytes 2, 'a', 'b', 5 give just "ab".
        if (at + 1 + n > size) break;
        keys.emplace_back(reinterpret_cast<const char*>(bytes + at + 1), static_cast<size_t>(n));
        at += 1 + n;
    }
    return keys;
}

// A copy of the link template that owns a handle of its own for its aux keys.
class LinkCopy {
public:
    LinkCopy() = default;
    // Not copyable, because two objects holding the same handle would both free it.
    LinkCopy(const LinkCopy&) = delete;
    LinkCopy& operator=(const LinkCopy&) = delete;
    ~LinkCopy() { MemDisposeHandle(fLink.auxKeys); }

    // False when the handle cannot be made.
    bool From(const VariableLinkInfo& linkTemplate)
    {
        // Frees the handle of an earlier call before the assignment below overwrites it.
        MemDisposeHandle(fLink.auxKeys);
        // This also copies the template's handle. It has to be replaced before the object can die,
        // or the destructor would free the template's own aux keys; if MemNewHandle fails, the
        // field is null by then.
        fLink = linkTemplate;
        // A template without aux keys still gives the copy an empty handle, because
        // KeyListToAuxKeys answers -1 without one.
        const int32_t size = linkTemplate.auxKeys && *linkTemplate.auxKeys ? MemGetHandleSize(linkTemplate.auxKeys) : 0;
        fLink.auxKeys = MemNewHandle(static_cast<uint32_t>(size));
        if (!fLink.auxKeys) return false;
        if (size > 0) std::memcpy(*fLink.auxKeys, *linkTemplate.auxKeys, static_cast<size_t>(size));
        return true;
    }
    VariableLinkInfo& Link() { return fLink; }

private:
    VariableLinkInfo fLink{};
};

// A decoded link with a handle of its own for the aux keys it brings.
class DecodedLink {
public:
    DecodedLink() { fLink.auxKeys = MemNewHandle(0); }
    DecodedLink(const DecodedLink&) = delete;
    DecodedLink& operator=(const DecodedLink&) = delete;
    ~DecodedLink() { MemDisposeHandle(fLink.auxKeys); }
    bool Valid() const { return fLink.auxKeys != nullptr; }
    VariableLinkInfo& Link() { return fLink; }

private:
    VariableLinkInfo fLink{};
};

const TableCellRange* CellAt(const TableCellRow& row, int32_t column)
{
    // -1 is resolved for the row at hand, so rows of different lengths each give their own last
    // cell. In an empty row it stays -1 and the range check answers null.
    if (column == -1) column = row.cellCount - 1;
    if (column < 0 || column >= row.cellCount || !row.cells) return nullptr;
    return &row.cells[column];
}

// The cell's own text range: the end-of-cell or delimiter character is no part of it.
int32_t OwnLength(const TableCellRange& cell)
{
    // A range [0, 6) with flag 1 has 5 characters of its own, and a lone tab [4, 5) has none. The
    // lower bound of 0 covers a flagged range that is empty, which would otherwise give -1.
    return std::max(0, (cell.flag != 0 ? cell.end - 1 : cell.end) - cell.start);
}

// What one run shares between its cells. List, manager and preferences are held by reference and
// must outlive the object; the tag label is filled once, so the tags of a run all bear the same
// one.
class CellOperation {
public:
    CellOperation(const TableCellList& list, IORVSDataTagManager& manager, ProductMode mode,
                  const MergePrefsRecord& prefs)
        : fList(list), fManager(manager), fPrefs(prefs)
    {
        FillTagLabelKey(fLabel, mode);
    }

    UIDRef StoryOf(const TableCellRange& cell) const { return UIDRef(fList.database, cell.story); }

    // Whether the cell's range carries a data tag of the current mode; its blob comes back when asked.
    bool HasDataTag(const TableCellRange& cell, Ptr* blob = nullptr)
    {
        // Returns without writing *blob, so a caller that asks for the blob must set it to null
        // beforehand, as Collect does.
        if (cell.story == kInvalidUID) return false;
        int32_t start = cell.start;
        int32_t length = OwnLength(cell);
        DataTagFound found;
        Ptr data = nullptr;
        fManager.GetDataTagAt(StoryOf(cell), start, length, &found, &data);
        const bool tagged = found.start >= 0;
        // With a blob argument the caller takes over the data and has to free it; without one it
        // is freed here.
        if (blob) {
            *blob = data;
        } else {
            MemDisposePtr(data);
        }
        return tagged;
    }

    // The cell's own text, trimmed for tagging; false when nothing is left.
    bool TagRange(const TableCellRange& cell, int32_t& start, int32_t& length) const
    {
        start = cell.start;
        length = OwnLength(cell);
        if (cell.story == kInvalidUID || length <= 0) return false;
        InterfacePtr<ITextModel> model(StoryOf(cell), IID_ITEXTMODEL);
        if (!model) return false;
        // The text is read with the untrimmed range; the call then narrows start and length in
        // place, still as positions in the cell's story.
        TrimCellTextRange(fPrefs, model->GetText(start, length), start, length, true);
        return length > 0;
    }

    // Encodes the link and tags the range with it. A failing encode is the answer (it ends the operation); a
    // failing tag is alerted and counts as not applied.
    int16_t Apply(const TableCellRange& cell, int32_t start, int32_t length, const VariableLinkInfo& link, bool& applied)
    {
        applied = false;
        Ptr blob = nullptr;
        const int16_t encoded = EncodeLinkInfo(&link, &blob, 0);
        if (encoded != 0) return encoded;
        // No blob and no error leaves applied false, which callers see as a cell that was not
        // tagged.
        if (!blob) return 0;
        const ErrorCode result = fManager.ApplyDataTag(StoryOf(cell), fLabel, reinterpret_cast<const uint8_t*>(blob),
                                                       MemGetPtrSize(blob), start, length);
        // Freed before the result is looked at, so that the failure path does not leak it.
        MemDisposePtr(blob);
        if (result != kSuccess) {
            ShowErrorAlertByKey(kApplySequenceFailedAlertKey);
            return 0;
        }
        applied = true;
        return 0;
    }

    const TableCellList& List() const { return fList; }
    // The preferences the operation was started with (key-text options, trimming, single-cell rows, aux keys).
    const MergePrefsRecord& Prefs() const { return fPrefs; }

private:
    const TableCellList& fList;
    IORVSDataTagManager& fManager;
    const MergePrefsRecord& fPrefs;
    TagLabelKey fLabel;
};

// The key of an index cell as operation 1 takes it: at most 64 characters of the cell's own text, cut at its
// first line end, <xxxx> codes removed, trimmed, then cleaned by the key-text options.
void IndexCellKey(const CellOperation& operation, const TableCellRange& cell, uint8_t* key)
{
    key[0] = 0;
    // The cut to the key's capacity comes before the cleaning, so codes count towards it: a
    // 70-character text that starts with one six-character code gives a key of at most 58
    // characters.
    const int32_t length = std::min(OwnLength(cell), kLinkKeyCapacity);
    if (cell.story == kInvalidUID || length <= 0) return;
    InterfacePtr<ITextModel> model(operation.StoryOf(cell), IID_ITEXTMODEL);
    if (!model) return;
    // The platform string may differ in length from the text read, so PutPText applies the
    // capacity once more.
    PutPText(key, model->GetText(cell.start, length).GetPlatformString(), kLinkKeyCapacity);
    TruncatePStringAtLineEnd(key);
    StripAngleBracketCodes(key);
    TrimPStringSpaces(key);
    ApplyKeyTextOptions(operation.Prefs(), key, kLinkKeyCapacity);
}

int16_t ApplySequenceToCells(CellOperation& operation, const VariableLinkInfo& linkTemplate, int32_t indexColumn,
                             int32_t targetColumn)
{
    const TableCellList& list = operation.List();
    const bool skipSingleCells = operation.Prefs().skipSingleCellRows != 0;
    // Runs from the last row up. Cells of a text selection share one story and their ranges are
    // not read again, so a shift of the text behind a tagged cell would not touch the rows still
    // to come.
    for (int32_t r = list.rowCount - 1; r >= 0; --r) {
        const TableCellRow& row = list.rows[r];
        const TableCellRange* indexCell = CellAt(row, indexColumn);
        const TableCellRange* targetCell = CellAt(row, targetColumn);
        // A row too short for either column is passed over without an error. In a single-cell row,
        // column 0 and column -1 are the same cell, which would get its own text as key; the
        // preference keeps such rows out.
        if (!indexCell || !targetCell || (skipSingleCells && row.cellCount == 1)) continue;
        LinkCopy link;
        // A fresh copy for each row: the key is replaced below, while the template's aux keys
        // stay.
        if (!link.From(linkTemplate)) return kCellListOutOfMemory;
        IndexCellKey(operation, *indexCell, link.Link().key);
        // Without a key the target cell is left as it is.
        if (link.Link().key[0] == 0) continue;
        int32_t start = 0;
        int32_t length = 0;
        // Unlike the taggers, the sequence does not ask whether the target already carries a tag.
        if (!operation.TagRange(*targetCell, start, length)) continue;
        bool applied = false;
        if (const int16_t failed = operation.Apply(*targetCell, start, length, link.Link(), applied); failed != 0)
            return failed;
    }
    return 0;
}

// The placeholders' keys of a set of cells: the first key, the list of the others and how many were seen.
class KeyCollection {
public:
    // The list buffer is 64 KB and lives on the heap through the vector.
    KeyCollection() : fBuffer(static_cast<size_t>(kAuxKeyListBufferSize)) {}

    // Reads the cell's link when it is a placeholder; false only when memory runs out.
    bool Collect(CellOperation& operation, const TableCellRange& cell)
    {
        Ptr blob = nullptr;
        if (!operation.HasDataTag(cell, &blob) || !blob) {
            MemDisposePtr(blob);
            return true;
        }
        DecodedLink decoded;
        if (!decoded.Valid()) {
            MemDisposePtr(blob);
            return false;
        }
        // The decoder takes over the blob, so it is not freed here again. A tag that does not
        // decode is passed over like an untagged cell.
        if (DecodeLinkInfoAndFree(blob, 1, &decoded.Link(), 0) != 0) return true;
        const int16_t mode = operation.Prefs().auxKeyCollectionMode.Get();
        const std::vector<std::string> auxKeys = AuxKeysOf(decoded.Link().auxKeys);
        // For a link with key A and aux keys B and C, mode 1 takes nothing, mode 2 takes A, and
        // other modes take A, B and C in that order.
        if (mode == 1 && !auxKeys.empty()) return true;
        Add(PText(decoded.Link().key));
        if (mode != 2)
            for (const std::string& auxKey : auxKeys) Add(auxKey);
        return true;
    }

    // Counts each key offered, repeats included, so it tells whether any placeholder gave a key
    // and not how many distinct keys there are.
    int32_t Counted() const { return fCounted; }
    const uint8_t* Key() const { return fKey; }

    // A copy of the template with the key and the collected aux keys; false when memory runs out.
    bool MakeLink(const VariableLinkInfo& linkTemplate, LinkCopy& link) const
    {
        if (!link.From(linkTemplate)) return false;
        // Copies the whole field, length byte included; the link's key field must therefore be no
        // larger than fKey.
        std::memcpy(link.Link().key, fKey, sizeof(link.Link().key));
        // An aux key too long for a link leaves the link without aux keys; only a lack of memory fails.
        return KeyListToAuxKeys(fBuffer.data(), fUsed, link.Link().auxKeys) != -1;
    }

private:
    void Add(const std::string& key)
    {
        ++fCounted;
        // A flag and not the length of fKey decides this, because an empty first key also takes
        // the place of the key. Keys A, B, A, B end as key A, the list "B" and a count of 4.
        if (!fHaveKey) {
            PutPText(fKey, key, kLinkKeyCapacity);
            fHaveKey = true;
            return;
        }
        if (key == PText(fKey)) return;
        uint8_t pkey[256] = {};
        PutPText(pkey, key, 255);
        // The result is not used: a key that finds no room is left out and the collection goes on.
        AppendUniqueKeyToList(fBuffer.data(), kAuxKeyListBufferSize, fUsed, pkey);
    }

    std::vector<char> fBuffer;
    // Bytes of fBuffer in use; the list has no terminator.
    int32_t fUsed = 0;
    int32_t fCounted = 0;
    bool fHaveKey = false;
    uint8_t fKey[kLinkKeyCapacity + 1] = {};
};

// Tags the cell with the collected link when it carries none and has text: 0, or a failing encode.
int16_t TagUnassignedCell(CellOperation& operation, const TableCellRange& cell, const VariableLinkInfo& link,
                          int32_t& applied)
{
    // The cell is checked again at tagging time, so the placeholders that gave the keys keep their
    // own links.
    if (operation.HasDataTag(cell)) return 0;
    int32_t start = 0;
    int32_t length = 0;
    if (!operation.TagRange(cell, start, length)) return 0;
    bool done = false;
    const int16_t failed = operation.Apply(cell, start, length, link, done);
    if (done) ++applied;
    return failed;
}

int16_t TagUnassignedCellsByColumn(CellOperation& operation, const VariableLinkInfo& linkTemplate, int32_t column,
                                   int32_t rowLimit)
{
    const TableCellList& list = operation.List();
    KeyCollection keys;
    // Collects from the whole column from the top down, whatever the row limit, so the topmost
    // placeholder gives the key. The limit holds for the tagging pass alone: with operation 5,
    // rows 0 and 1 may receive keys found in row 9.
    for (int32_t r = 0; r < list.rowCount; ++r) {
        if (const TableCellRange* cell = CellAt(list.rows[r], column))
            if (!keys.Collect(operation, *cell)) return kCellListOutOfMemory;
    }
    int32_t applied = 0;
    if (keys.Counted() > 0) {
        LinkCopy link;
        if (!keys.MakeLink(linkTemplate, link)) return kCellListOutOfMemory;
        for (int32_t r = list.rowCount - 1; r >= 0; --r) {
            if (rowLimit != 0 && r >= rowLimit) continue;
            const TableCellRange* cell = CellAt(list.rows[r], column);
            if (!cell) continue;
            if (const int16_t failed = TagUnassignedCell(operation, *cell, link.Link(), applied); failed != 0) return failed;
        }
    }
    // The alert is the only sign of these two outcomes, as the status is 0 either way. A failing
    // encode has already returned above and shows neither.
    if (keys.Counted() == 0) {
        ShowErrorAlertByKey(kColumnTaggerNoPlaceholdersKey);
    } else if (applied == 0) {
        ShowErrorAlertByKey(kColumnTaggerNoUnassignedCellsKey);
    }
    return 0;
}

int16_t TagUnassignedCellsByRow(CellOperation& operation, const VariableLinkInfo& linkTemplate, int32_t column)
{
    const TableCellList& list = operation.List();
    bool anyPlaceholders = false;
    int32_t applied = 0;
    for (int32_t r = list.rowCount - 1; r >= 0; --r) {
        const TableCellRow& row = list.rows[r];
        const TableCellRange* target = CellAt(row, column);
        if (!target) continue;
        // Collected anew for each row, so keys do not pass between rows. If the target is empty of
        // tags and the cells before it hold links with keys A and B, it gets key A and, outside
        // collection mode 1 or 2 effects, aux key B.
        KeyCollection keys;
        for (int32_t c = 0; c < row.cellCount; ++c) {
            // The target gives no keys to itself. Comparing addresses also works for column -1,
            // which CellAt has already resolved.
            if (&row.cells[c] == target) continue;
            if (!keys.Collect(operation, row.cells[c])) return kCellListOutOfMemory;
        }
        if (keys.Counted() == 0) continue;
        anyPlaceholders = true;
        LinkCopy link;
        if (!keys.MakeLink(linkTemplate, link)) return kCellListOutOfMemory;
        if (const int16_t failed = TagUnassignedCell(operation, *target, link.Link(), applied); failed != 0) return failed;
    }
    // Judged over the whole list: one row with placeholders is enough to avoid this alert, even if
    // other rows have none.
    if (!anyPlaceholders) {
        ShowErrorAlertByKey(kRowTaggerNoPlaceholdersKey);
    } else if (applied == 0) {
        ShowErrorAlertByKey(kRowTaggerNoUnassignedCellsKey);
    }
    return 0;
}

// A list of rowCount empty rows; null when memory runs out.
TableCellList* NewCellList(IDataBase* database, int32_t rowCount)
{
    auto* list = reinterpret_cast<TableCellList*>(MemNewPtrClear(sizeof(TableCellList)));
    if (!list) return nullptr;
    list->database = database;
    if (rowCount > 0) {
        // The zeroed block matters: rows not filled yet have a null cells pointer, and
        // FreeTableCellList can therefore free a half-built list.
        list->rows = reinterpret_cast<TableCellRow*>(MemNewPtrClear(static_cast<uint32_t>(sizeof(TableCellRow) * rowCount)));
        if (!list->rows) {
            MemDisposePtr(reinterpret_cast<Ptr>(list));
            return nullptr;
        }
    }
    list->rowCount = rowCount;
    return list;
}

// Sets the count only once the block exists, so a failed row stays empty. The byte copy needs
// TableCellRange to remain plain data.
bool SetRowCells(TableCellRow& row, const std::vector<TableCellRange>& cells)
{
    row.cellCount = 0;
    if (cells.empty()) return true;
    row.cells = reinterpret_cast<TableCellRange*>(MemNewPtrClear(static_cast<uint32_t>(sizeof(TableCellRange) * cells.size())));
    if (!row.cells) return false;
    std::memcpy(row.cells, cells.data(), sizeof(TableCellRange) * cells.size());
    row.cellCount = static_cast<int32_t>(cells.size());
    return true;
}

// The positions of the story that anchor a table.
std::vector<int32_t> TableAnchors(const UIDRef& story)
{
    std::vector<int32_t> anchors;
    // Anchored items that offer no table interface are left out, so their anchor characters stay
    // ordinary cell text.
    for (const TextUtils::AnchoredItem& anchored : TextUtils::GetAnchoredItems(story))
        if (InterfacePtr<ITableModel>(UIDRef(story.GetDataBase(), anchored.item), IID_ITABLEMODEL)) anchors.push_back(anchored.position);
    return anchors;
}

}  // namespace

int16_t RunTableCellSequenceOperation(ProductMode mode, const MergePrefsRecord& prefs, const TableCellList* list,
                                      const VariableLinkInfo* linkTemplate, int32_t operation, int32_t indexColumn,
                                      int32_t targetColumn, int16_t status)
{
    if (status != 0) return status;
    if (!list || !linkTemplate) return -1;
    if (operation < kApplySequenceToCells || operation > kTagUnassignedCellsByColumnLast) return status;
    InterfacePtr<IORVSDataTagManager> manager(GetExecutionContextSession(), IID_IORVSDATATAGMANAGER);
    if (!manager) return status;
    CellOperation cells(*list, *manager, mode, prefs);
    switch (operation) {
    case kApplySequenceToCells:
        return ApplySequenceToCells(cells, *linkTemplate, indexColumn, targetColumn);
    case kTagUnassignedCellsByRow:
        return TagUnassignedCellsByRow(cells, *linkTemplate, targetColumn);
    default:
        // The difference is the row limit: operation 3 gives 0, which means no limit, and
        // operation 7 gives 4.
        return TagUnassignedCellsByColumn(cells, *linkTemplate, targetColumn, operation - kTagUnassignedCellsByColumn);
    }
}

int16_t BuildTableCellList(const UIDRef& table, const CellArea& area, TableCellList** list, int16_t status)
{
    if (status != 0) return status;
    if (!list) return -1;
    *list = nullptr;
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    if (!model) return -1;
    const TableGrid& grid = model->GetGrid();
    // The area is cut to the grid: row -1 with 3 rows covers grid rows 0 and 1. List rows and
    // columns count from the cut area's first row and column, and so do the column numbers given
    // to an operation.
    const int32_t firstRow = std::max(area.row, 0);
    const int32_t lastRow = std::min(area.row + area.rows, grid.rows);
    const int32_t firstColumn = std::max(area.column, 0);
    const int32_t lastColumn = std::min(area.column + area.columns, grid.columns);
    // An area wholly outside the grid gives a list without rows and status 0.
    TableCellList* built = NewCellList(table.GetDataBase(), std::max(0, lastRow - firstRow));
    if (!built) return kCellListOutOfMemory;
    for (int32_t row = firstRow; row < lastRow; ++row) {
        std::vector<TableCellRange> cells;
        for (int32_t column = firstColumn; column < lastColumn; ++column) {
            TableCellRange range{};
            const TableCell* cell = model->GetCellAt(row, column);
            if (!cell) {
                FreeTableCellList(&built);
                return -1;
            }
            // GetCellAt answers a spanned position with the cell that covers it, whose own row and
            // column then differ. The zeroed range keeps the slot so that later columns do not
            // move up, and its length of 0 keeps it from being tagged.
            if (cell->row == row && cell->column == column) {
                // Each cell's text is its own story: the range runs over the whole story, its end-of-cell
                // character included.
                InterfacePtr<ITextModel> text(UIDRef(table.GetDataBase(), cell->story), IID_ITEXTMODEL);
                if (!text) {
                    FreeTableCellList(&built);
                    return -1;
                }
                range = TableCellRange{0, text->TotalLength(), 1, cell->story};
            }
            cells.push_back(range);
        }
        if (!SetRowCells(built->rows[row - firstRow], cells)) {
            FreeTableCellList(&built);
            return kCellListOutOfMemory;
        }
    }
    *list = built;
    return 0;
}

int16_t BuildTextCellList(const UIDRef& story, int32_t start, int32_t length, TableCellList** list, int16_t status)
{
    if (status != 0) return status;
    if (!list) return -1;
    *list = nullptr;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) {
        ShowErrorAlertByKey(kInsertSequenceFailedAlertKey);
        return -1;
    }
    const int32_t total = model->TotalLength();
    start = std::clamp(start, 0, total);
    // In a story of 10 characters, start 8 and length 5 give [8, 10); a negative length gives an
    // empty range.
    const int32_t end = std::clamp(start + std::max(length, 0), start, total);
    const std::u16string text = model->GetText(start, end - start).GetUTF16();

    std::vector<int32_t> tableAnchors = TableAnchors(story);
    // The binary search below needs the positions in ascending order.
    std::sort(tableAnchors.begin(), tableAnchors.end());
    std::vector<std::vector<TableCellRange>> rows(1);
    int32_t cellStart = start;
    // Closes the current cell and starts the next one where it ends, so ranges follow one another
    // without gaps except at table anchors.
    auto endCell = [&](int32_t cellEnd, int32_t flag) {
        rows.back().push_back(TableCellRange{cellStart, cellEnd, flag, story.GetUID()});
        cellStart = cellEnd;
    };
    for (int32_t at = start; at < end; ++at) {
        // Relies on one UTF-16 unit of the text read for each story position.
        const char16_t c = text[static_cast<size_t>(at - start)];
        if (c == kTextChar_ObjectReplacement && std::binary_search(tableAnchors.begin(), tableAnchors.end(), at)) {
            // The table's cells are stories of their own: its anchor is skipped whole.
            if (cellStart < at) endCell(at, 0);
            // With the text "ab", anchor, tab, "c" from position 0, the cells are [0, 2) with flag
            // 0, [3, 4) with the tab as flag and [4, 5) with flag 0; position 2 belongs to none of
            // them.
            cellStart = at + 1;
            continue;
        }
        // "A", tab, "B", CR, "C" from position 0 gives a first row with [0, 2) and [2, 4) and a
        // second row with [4, 5), whose flag is 0.
        if (c == u'\t' || c == kCellBreak) {
            endCell(at + 1, c);
        } else if (c == u'\r' || c == u'\n') {
            endCell(at + 1, c);
            rows.emplace_back();
        }
    }
    if (cellStart < end) endCell(end, 0);
    // A line end at the very end opens a row that gets no cells, which is taken away again. An
    // empty selection keeps its single empty row.
    if (rows.back().empty() && rows.size() > 1) rows.pop_back();

    TableCellList* built = NewCellList(story.GetDataBase(), static_cast<int32_t>(rows.size()));
    if (!built) return kCellListOutOfMemory;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (!SetRowCells(built->rows[r], rows[r])) {
            FreeTableCellList(&built);
            return kCellListOutOfMemory;
        }
    }
    *list = built;
    return 0;
}

void FreeTableCellList(TableCellList** list)
{
    if (!list || !*list) return;
    TableCellList* cells = *list;
    // The cells go first, as their pointers live in the rows block. Rows never filled pass null
    // here, so this relies on MemDisposePtr accepting it.
    for (int32_t r = 0; cells->rows && r < cells->rowCount; ++r) MemDisposePtr(reinterpret_cast<Ptr>(cells->rows[r].cells));
    MemDisposePtr(reinterpret_cast<Ptr>(cells->rows));
    MemDisposePtr(reinterpret_cast<Ptr>(cells));
    *list = nullptr;
}

void ApplyKeyTextOptions(const MergePrefsRecord& prefs, uint8_t* keyText, int32_t capacity)
{
    if (!keyText) return;
    const int16_t prefixMode = prefs.keyPrefixMode.Get();
    const int16_t suffixMode = prefs.keySuffixMode.Get();
    const std::string prefix = PText(prefs.keyPrefix);
    const std::string suffix = PText(prefs.keySuffix);
    const std::string key = PText(keyText);
    const bool keepDigits = prefs.keyKeepDigitsOnly != 0;
    const bool keepLetters = prefs.keyKeepLettersOnly != 0;

    // The added prefix does not go through the filter: prefix "P-" with key "ab12" and digits only
    // gives "P-12".
    std::string text = prefixMode == 1 ? prefix : std::string();
    if (keepDigits || keepLetters) {
        for (char c : key)
            if ((keepDigits && IsAsciiDigit(c)) || (keepLetters && IsAsciiLetter(c))) text += c;
    } else {
        text += key;
    }
    if (suffixMode == 1) text += suffix;
    text.resize(std::min(text.size(), static_cast<size_t>(kKeyTextWorkingSize)));

    // Stripping comes after the filter: with digits only, "AB12" is already "12" and a prefix "AB"
    // is no longer found.
    if (prefixMode == 2 && BeginsWith(text, prefix)) {
        text.erase(0, prefix.size());
    } else if (prefixMode == 3) {
        // The list "A,AB" turns "AB7" into "7"; without a match 0 characters are erased.
        text.erase(0, LongestAffix(text, AffixList(prefix), false));
    }
    // Sees what the prefix step left: prefix "AB" and suffix "BA" turn "ABA" into "A", since the
    // suffix no longer fits.
    if (suffixMode == 2 && EndsWith(text, suffix)) {
        text.erase(text.size() - suffix.size());
    } else if (suffixMode == 3) {
        text.erase(text.size() - LongestAffix(text, AffixList(suffix), true));
    }
    uint8_t result[256] = {};
    PutPText(result, text, kKeyTextWorkingSize);
    // Codes go last, so those that came in with a prefix or suffix are removed too, and the cut to
    // the caller's capacity applies to the cleaned text.
    StripAngleBracketCodes(result);
    PutPText(keyText, PText(result), capacity);
}

bool AppendUniqueKeyToList(char* list, int32_t bufferSize, int32_t& used, const uint8_t* key)
{
    if (!list || !key || used < 0 || used > bufferSize) return false;
    const std::string wanted = Trimmed(PText(key));
    const std::string_view text(list, static_cast<size_t>(used));
    for (size_t at = 0; at < text.size();) {
        size_t comma = text.find(',', at);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string entry = Trimmed(text.substr(at, comma - at));
        if (static_cast<int32_t>(entry.size()) > kAuxKeyListEntryLimit) break;
        if (entry == wanted) return true;
        at = comma + 1;
    }
    // The key goes in untrimmed, as KeyListToAuxKeys trims later. Adding "C" to "B" gives "B, C"
    // and raises used from 1 to 4. An empty key adds at most a separator, whose empty entry is
    // dropped on reading.
    const std::string addition = (used > 0 ? std::string(", ") : std::string()) + PText(key);
    if (used + static_cast<int32_t>(addition.size()) > bufferSize) return false;
    std::memcpy(list + used, addition.data(), addition.size());
    used += static_cast<int32_t>(addition.size());
    return true;
}

int32_t KeyListToAuxKeys(const char* list, int32_t used, Handle auxKeys)
{
    if (!list || !auxKeys || used < 0) return -1;
    std::string packed;
    // The bound includes used because the last entry has no comma behind it: its scan stops at
    // used, and the next start, used + 1, ends the loop.
    for (int32_t at = 0; at <= used;) {
        int32_t comma = at;
        while (comma < used && list[comma] != ',') ++comma;
        int32_t begin = at;
        int32_t end = comma;
        while (begin < end && static_cast<unsigned char>(list[begin]) <= ' ') ++begin;
        while (end > begin && static_cast<unsigned char>(list[end - 1]) <= ' ') --end;
        // An entry from 3 to 70 answers (70 << 16) | 3, which is 4587523. In a list of up to
        // 65,536 bytes such an entry starts at 65,473 at the latest, so the low half cannot be
        // 65,535 and the answer cannot be mistaken for -1.
        if (end - begin > kAuxKeyEntryLimit) {
            MemSetHandleSize(auxKeys, 0);
            // Unsigned, so that an entry ending at the 65,536th byte of a full list cannot overflow the shift.
            return static_cast<int32_t>((static_cast<uint32_t>(end) << 16) | static_cast<uint32_t>(begin));
        }
        if (end > begin) {
            // The limit of 62 guarantees that the length fits its single byte. "B, C" becomes the
            // bytes 1, 'B', 1, 'C'.
            packed += static_cast<char>(end - begin);
            packed.append(list + begin, static_cast<size_t>(end - begin));
        }
        at = comma + 1;
    }
    MemSetHandleSize(auxKeys, static_cast<uint32_t>(packed.size()));
    // Reading the size back shows whether the resize worked. The handle is dereferenced only
    // afterwards, because resizing may move its block.
    if (MemGetHandleSize(auxKeys) != static_cast<int32_t>(packed.size())) return -1;
    if (!packed.empty()) std::memcpy(*auxKeys, packed.data(), packed.size());
    return 0;
}

void TrimCellTextRange(const MergePrefsRecord& prefs, const PMString& text, int32_t& start, int32_t& length,
                       bool trimWhiteSpace)
{
    const std::u16string chars = text.GetUTF16();
    const bool dollarFront = prefs.trimLeadingDollar != 0;
    // Trailing dollar signs go only when leading ones do and both companion settings are on.
    const bool dollarBack =
        dollarFront && prefs.companions.trimDollarFirst != 0 && prefs.companions.trimDollarSecond != 0;
    const int16_t numeric = prefs.numericKeyTrimming.Get();
    const int32_t n = std::min(static_cast<int32_t>(chars.size()), std::max(length, 0));
    // The bound check allows the look-ahead at front + 1 to reach past the last character.
    auto isDigit = [&](int32_t i) { return i < n && chars[static_cast<size_t>(i)] >= u'0' && chars[static_cast<size_t>(i)] <= u'9'; };
    auto skippable = [&](int32_t i, bool dollar) {
        const char16_t c = chars[static_cast<size_t>(i)];
        return c == u'\r' || c == u'\n' || c == u'\t' || c == kCellBreak || (trimWhiteSpace && UnicodeClass::IsWhiteSpace(c)) ||
               (dollar && c == u'$');
    };
    int32_t front = 0;
    while (front < n) {
        if (skippable(front, dollarFront)) {
            ++front;
            continue;
        }
        const char16_t c = chars[static_cast<size_t>(front)];
        // A point starts a number only with a digit behind it, and a minus sign does not start
        // one, so "-5" becomes "5" in modes 2 and 4. Where dollar signs are trimmed, '$' has
        // already been skipped above.
        const bool numberStart = c == u'$' || isDigit(front) || (c == u'.' && isDigit(front + 1));
        if ((numeric == 2 || numeric == 4) && !numberStart) {
            ++front;
            continue;
        }
        break;
    }
    int32_t back = n;
    // Stops at front, so a text without digits ends with length 0 under numeric trimming, and
    // TagRange then answers false.
    while (back > front) {
        if (skippable(back - 1, dollarBack)) {
            --back;
            continue;
        }
        // The end must be a digit, so "12%" becomes "12". In mode 4 with dollar trimming off,
        // "Price $1,234.50 ea" keeps "$1,234.50": start moves by 6 and the length is 9.
        if ((numeric == 3 || numeric == 4) && !isDigit(back - 1)) {
            --back;
            continue;
        }
        break;
    }
    start += front;
    length = back - front;
}
