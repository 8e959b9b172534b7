/*
 * Collects the entries of a link report in one flat list across all documents, next to a list of
 * the documents themselves. SelectDocumentLinkList has to run first, because it sets the current
 * document that new entries belong to; without one, the two add functions answer 0 and record
 * nothing. Both build the common part with MakeEntry, fill in their own fields and pass the entry
 * to Insert, which finds its place by the sort kind. Entries point to their document without
 * owning it, so the two lists are cleared together.
 */
#include "main/merge/LinkReportLists.h"

#include <algorithm>

#include "common/foundation/FileLayer.h"
#include "common/foundation/MemoryLayer.h"
#include "main/foundation/EngineGlobals.h"
#include "main/merge/VariableLinkInfo.h"

namespace {

// A length-prefixed string's bytes, cut to the limit.
std::string PascalBytes(const uint8_t* text, size_t limit)
{
    if (!text) return {};
    // The first byte holds the length and the text follows it; with a limit of 63, a 70-byte
    // string keeps its first 63 bytes.
    return std::string(reinterpret_cast<const char*>(text + 1), std::min<size_t>(text[0], limit));
}

std::string Bytes(const uint8_t* bytes, int32_t length)
{
    // A null pointer, a zero length or a negative one gives an empty string, so the cast never
    // sees a negative number.
    return bytes && length > 0 ? std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)) : std::string();
}

// Byte strings compared unsigned over the shorter length; equal beginnings: the longer is greater.
int CompareBytes(const std::string& a, const std::string& b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        // Plain char may be signed, which would put bytes from 0x80 up before the ASCII letters;
        // the cast keeps them after.
        const auto x = static_cast<uint8_t>(a[i]), y = static_cast<uint8_t>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string UpperASCII(std::string text)
{
    // Only a to z change; other bytes, accented letters among them, stay as they are and still
    // differ by case.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Whether the stored entry sorts after the new one, so that the new one goes further down the list.
bool StoredSortsAfter(LinkReportSortKind sortKind, const LinkReportEntry& made, const LinkReportEntry& stored,
                      uint8_t useKeyfieldCase)
{
    // The comparisons are strict, so a new entry stops in front of stored ones equal to it. Text
    // kinds end up in descending order: with C stored, a new B is less than C, moves past it and
    // lands behind.
    switch (sortKind) {
    case LinkReportSortKind::kByKey:
        return useKeyfieldCase ? CompareBytes(made.key, stored.key) < 0
                               : CompareBytes(UpperASCII(made.key), UpperASCII(stored.key)) < 0;
    case LinkReportSortKind::kByTextB: return CompareBytes(made.textB, stored.textB) < 0;
    case LinkReportSortKind::kByTextAAgainstTextB: return CompareBytes(made.textA, stored.textB) < 0;
    case LinkReportSortKind::kByLinkName: return CompareBytes(made.linkName, stored.linkName) < 0;
    case LinkReportSortKind::kByRuleName: return CompareBytes(made.ruleName, stored.ruleName) < 0;
    case LinkReportSortKind::kBySearchCriteria: return CompareBytes(made.searchCriteria, stored.searchCriteria) < 0;
    case LinkReportSortKind::kByStyleName: return CompareBytes(made.styleName, stored.styleName) < 0;
    case LinkReportSortKind::kByNote1: return CompareBytes(made.note1, stored.note1) < 0;
    case LinkReportSortKind::kByDocumentName:
        return CompareBytes(made.owner->documentName, stored.owner ? stored.owner->documentName : std::string()) < 0;
    case LinkReportSortKind::kByPageName: return CompareBytes(made.pageName, stored.pageName) < 0;
    // Runs the other way from the text kinds: smaller change kinds come first, whereas the status
    // below puts larger values first.
    case LinkReportSortKind::kByChangeKind: return stored.changeKind < made.changeKind;
    case LinkReportSortKind::kByStatus: return stored.status > made.status;
    default: return false;
    }
}

// The entry's link fields, counted aux keys and owner.
LinkReportEntry MakeEntry(const LinkReportListState& lists, const VariableLinkInfo& link, DocumentLinkList* owner,
                          const LinkReportEntryFields& fields)
{
    LinkReportEntry entry;
    entry.owner = owner;
    entry.changeKind = fields.changeKind;
    entry.mergeFlag = fields.mergeFlag;
    entry.locked = fields.locked;
    entry.associateMe = fields.associateMe;
    entry.item = fields.item;
    entry.linkType = link.linkType;
    entry.key = PascalBytes(link.key, kLinkKeyCapacity);
    entry.searchCriteria = PascalBytes(link.searchCriteria, kLinkNameCapacity);
    entry.styleName = PascalBytes(link.styleName, kLinkNameCapacity);
    entry.linkName = PascalBytes(link.linkName, kLinkNameCapacity);
    entry.ruleName = PascalBytes(link.ruleName, kLinkNameCapacity);
    entry.note1 = PascalBytes(link.note1, kLinkNoteCapacity);
    entry.note2 = PascalBytes(link.note2, kLinkNoteCapacity);
    entry.note3 = PascalBytes(link.note3, kLinkNoteCapacity);
    // The aux keys sit behind a pointer to a pointer, so both levels are tested before the block
    // is copied at its full size.
    if (link.auxKeys && *link.auxKeys) entry.auxKeys = Bytes(reinterpret_cast<const uint8_t*>(*link.auxKeys), MemGetHandleSize(link.auxKeys));
    // Aux keys are counted from length byte to length byte.
    int32_t auxCount = 0;
    // Each step skips a length byte and its text: the bytes 2 A B 1 C are visited at 0 and 3,
    // which counts 2 keys and gives an index array of 4 zeros. An empty key still advances by one,
    // so the loop ends.
    for (size_t at = 0; at < entry.auxKeys.size(); at += 1 + static_cast<uint8_t>(entry.auxKeys[at])) ++auxCount;
    entry.indexArray.assign(static_cast<size_t>(auxCount + 2), 0);
    entry.pageName = PascalBytes(fields.pageName, 63);
    entry.callerBytes = fields.callerBytes;
    if (lists.options.recordExtraBlock) entry.extra = Bytes(fields.extra, fields.extraLength);
    return entry;
}

void Insert(LinkReportListState& state, LinkReportEntry entry, uint8_t useKeyfieldCase)
{
    const LinkReportSortKind sortKind = state.options.sortKind;
    auto at = state.entries.begin();
    // A sort kind outside this range skips the search and the entry goes to the front, newest
    // first. The search stops at the first entry that need not be passed, so it relies on the list
    // having been built with the same sort kind and case setting throughout.
    if (sortKind >= LinkReportSortKind::kByKey && sortKind <= LinkReportSortKind::kByStatus) {
        while (at != state.entries.end() && StoredSortsAfter(sortKind, entry, *at, useKeyfieldCase)) ++at;
    }
    // The owner is used without a test; both callers return earlier when no document is current.
    ++entry.owner->entryCount;
    state.entries.insert(at, std::move(entry));
}

// The part of a path after its last directory separator.
std::string FileNameOf(const std::string& path)
{
    const size_t separator = path.rfind(GetPathSeparatorChar());
    // A path without a separator comes back whole, and one that ends in a separator gives an empty
    // name.
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

int16_t SelectDocumentLinkList(LinkReportListState& state, const uint8_t* documentName, int16_t status)
{
    if (status != 0) return status;
    // While nothing is being collected, the current document stays whatever it was.
    if (!state.options.collecting || documentName == nullptr) return 0;
    const std::string name = PascalBytes(documentName, 255);
    for (const std::unique_ptr<DocumentLinkList>& document : state.documents) {
        // Names match byte for byte, so a different case makes a new document. A known document is
        // only made current again and keeps the definition name it was created with.
        if (document->documentName == name) {
            state.current = document.get();
            return 0;
        }
    }
    auto made = std::make_unique<DocumentLinkList>();
    made->documentName = name;
    made->definitionName = PascalBytes(GetCurrentRecordDefinitionName(), 63);
    // Taken before the move empties the pointer; the document itself stays at its address, so this
    // pointer and those in the entries hold while the list grows.
    state.current = made.get();
    state.documents.push_front(std::move(made));
    return 0;
}

int16_t AddTextLinkReportEntry(LinkReportListState& lists, const VariableLinkInfo& link,
                               const TextLinkReportEntry& text, int16_t status)
{
    if (status != 0) return status;
    DocumentLinkList* current = lists.current;
    if (!current) return 0;
    LinkReportEntry entry = MakeEntry(lists, link, current, text);
    entry.entryKind = LinkReportEntryKind::kText;
    entry.textA = Bytes(text.textA, text.textALength);
    entry.textB = Bytes(text.textB, text.textBLength);
    entry.status = text.lookupStatus;
    entry.runStart = text.runStart;
    entry.keyCase = text.useKeyfieldCase;
    Insert(lists, std::move(entry), text.useKeyfieldCase);
    return 0;
}

int16_t AddFrameLinkReportEntry(LinkReportListState& state, const VariableLinkInfo& link,
                                const FrameLinkReportEntry& frame, int16_t status)
{
    if (status != 0) return status;
    if (!state.current) return 0;
    LinkReportEntry entry = MakeEntry(state, link, state.current, frame);
    entry.entryKind = LinkReportEntryKind::kFrame;
    entry.textA = PascalBytes(frame.placedFile, 255);
    entry.textB = PascalBytes(frame.valueText, 255);
    // Shortened before Insert, so a sort by these texts compares file names and not directories.
    if (!state.options.recordFullPaths) {
        entry.textA = FileNameOf(entry.textA);
        entry.textB = FileNameOf(entry.textB);
    }
    entry.status = frame.missingCode;
    entry.placementResult = frame.placementResult;
    Insert(state, std::move(entry), frame.useKeyfieldCase);
    return 0;
}

void ClearLinkReportLists(LinkReportListState& state)
{
    state.entries.clear();
    state.documents.clear();
    // The document it pointed to has just been destroyed; with null, later additions are skipped
    // until a document is selected again.
    state.current = nullptr;
}
