// The link entries recorded while a merge report collects: every link that the text and frame merges process
// becomes a LinkReportEntry of the document it was recorded in (a DocumentLinkList), kept in one list sorted by
// the report's sort kind. The report writers read the list from its end backwards (so string keys come out in
// ascending order, and entries in the order they were added when no sort kind applies) and clear the lists.
//
// Byte strings (names, texts, notes, blocks) are kept as std::string holding the bytes as they are.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "host/doc/UIDRef.h"
#include "main/merge/VariableLinkInfo.h"

struct DocumentLinkList {
    std::string documentName;    // at most 255 bytes
    std::string definitionName;  // the record definition in use when the list was made, at most 63 bytes
    int32_t entryCount = 0;
};

// What an entry was recorded for.
enum class LinkReportEntryKind : int16_t {
    kText = 0,   // a merged text run
    kFrame = 1,  // a merged frame
};

// What the merge did to the linked content; the report marks changed entries and names deleted ones.
enum class LinkChangeKind : int16_t {
    kUnchanged = 0,
    kChanged = 1,
    kDeleted = 2,
};

struct LinkReportEntry {
    DocumentLinkList* owner = nullptr;
    std::vector<int16_t> indexArray;  // aux keys + 2 slots, for the readers
    int32_t runStart = 0;             // text entries: the run's start in its story; frame entries 0
    UIDRef item;
    LinkReportEntryKind entryKind = LinkReportEntryKind::kText;
    LinkType linkType = LinkType::kData;  // the tag's
    uint8_t locked = 0;
    uint8_t associateMe = 0;
    uint8_t keyCase = 0;  // text entries: the definition's useKeyfieldCase; frame entries 0
    std::string key;      // at most 64 bytes
    std::string searchCriteria;
    std::string styleName;
    std::string linkName;
    std::string ruleName;
    int16_t status = 0;           // a text run's lookup status, a frame's missing code
    int16_t placementResult = 0;  // frame entries
    uint8_t mergeFlag = 0;
    std::array<uint8_t, 8> callerBytes{};
    std::string pageName;  // at most 63 bytes
    LinkChangeKind changeKind = LinkChangeKind::kUnchanged;
    std::string textA;       // text: the previous text; frame: the placed file name
    std::string textB;       // text: the new text; frame: the value text
    std::string note1, note2, note3;
    std::string auxKeys;  // the packed aux-key block
    std::string extra;    // the caller's extra block, when recorded
};

// Sort kinds of the report, as the report settings store them (int16; from the head: string and byte keys and
// the status descending, the change kind ascending; a new entry goes in front of stored entries with an equal
// key; kProcessingOrder and any other stored value sort nothing: the new entry becomes the head).
enum class LinkReportSortKind : int16_t {
    kProcessingOrder = 1,
    kByKey = 2,
    kByTextB = 3,
    kByTextAAgainstTextB = 4,
    kByLinkName = 5,
    kByRuleName = 6,
    kBySearchCriteria = 7,
    kByStyleName = 8,
    kByNote1 = 9,
    kByDocumentName = 10,
    kByPageName = 11,
    kByChangeKind = 12,
    kByStatus = 13,
};

// What the run that collects a report chose (its report flag, and the preferences it read).
struct LinkReportOptions {
    bool collecting = false;  // a merge report or a variable-link report collects
    LinkReportSortKind sortKind = static_cast<LinkReportSortKind>(0);  // sorts nothing
    bool recordFullPaths = false;
    bool recordExtraBlock = false;
};

// The lists. A member of the plug-in's state object.
struct LinkReportListState {
    LinkReportOptions options;
    std::list<std::unique_ptr<DocumentLinkList>> documents;  // the newest first
    DocumentLinkList* current = nullptr;
    std::list<LinkReportEntry> entries;  // from the head
    void Reset()
    {
        options = LinkReportOptions();
        entries.clear();
        documents.clear();
        current = nullptr;
    }
};
LinkReportListState& GetLinkReportListState();

// Makes the document's list of the lists given current (made when missing, with the name of the record definition
// in use). Does nothing while no report collects; a null name answers 0. A non-zero incoming status is answered
// unchanged.
int16_t SelectDocumentLinkList(LinkReportListState& lists, const uint8_t* documentName, int16_t status);

// What every entry of a merged link records beside the link itself.
struct LinkReportEntryFields {
    LinkChangeKind changeKind = LinkChangeKind::kUnchanged;
    std::array<uint8_t, 8> callerBytes = {};
    const uint8_t* pageName = nullptr;  // length-prefixed
    uint8_t mergeFlag = 0;
    uint8_t locked = 0;
    uint8_t associateMe = 0;
    const uint8_t* extra = nullptr;  // kept when the options record the extra block
    int32_t extraLength = 0;
    UIDRef item;
    uint8_t useKeyfieldCase = 0;
};
// The texts of a merged text run: the text before and after the merge, and the run's lookup status and start.
struct TextLinkReportEntry : LinkReportEntryFields {
    const uint8_t* textA = nullptr;
    int32_t textALength = 0;
    const uint8_t* textB = nullptr;
    int32_t textBLength = 0;
    int16_t lookupStatus = 0;
    int32_t runStart = 0;
};
// The texts of a merged frame, length-prefixed (the placed file name and the value text), with its missing code
// and placement result.
struct FrameLinkReportEntry : LinkReportEntryFields {
    const uint8_t* placedFile = nullptr;
    const uint8_t* valueText = nullptr;
    int16_t missingCode = 0;
    int16_t placementResult = 0;
};

// The entry of a merged text run, into the lists the run's visitors report into. Without a current document
// nothing is recorded and 0 answered.
int16_t AddTextLinkReportEntry(LinkReportListState& lists, const VariableLinkInfo& link,
                               const TextLinkReportEntry& text, int16_t status);
// The entry of a merged frame; the texts are cut to the part after the last directory separator unless full paths
// are recorded.
int16_t AddFrameLinkReportEntry(LinkReportListState& lists, const VariableLinkInfo& link,
                                const FrameLinkReportEntry& frame, int16_t status);

// Frees every document's entries and the documents of the lists given; the lists, the current document and the
// reader start over.
void ClearLinkReportLists(LinkReportListState& lists);
