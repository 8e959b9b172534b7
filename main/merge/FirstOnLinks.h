// First-on links: a link whose key is taken from the first occurrence of another link on its page (or spread),
// read in one of eight orders (corner t 0-3, reading axis f). A merge that holds first-on links runs twice:
// the first pass merges every other link, the second asks the tracker which occurrence comes first. The tracker
// looks at a page (or spread) the first time it is asked about it, recording for each variable link met there
// its extreme occurrence in every order; first-on links never count as occurrences.
//
// Orders: the primary coordinate is the top edge (f = 0) or the left edge (f = 1), the secondary the other one;
// bit 1 of t asks for the largest primary coordinate, bit 0 for the largest secondary one. Coordinates closer
// than 1e-8 are equal, and a candidate is replaced only by a strictly better position.
//
// Frame links are recorded by the frame's bounds, text links by the bounds of their composed text (a run that is
// not composed is not recorded; a run counts in the frame where it begins), both in the entry's coordinates
// (page or spread). The items anchored in a frame's text are visited after it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/base/PMRect.h"
#include "host/doc/UIDRef.h"
#include "main/merge/FrameCallback.h"
#include "main/merge/StoryCallback.h"
#include "main/merge/VariableLinkInfo.h"

// Whether an entry holds a page or a spread (the numbers are those of the entries as they were first kept).
enum class FirstOnEntryKind : int32_t { kPage = 2, kSpread = 3 };

struct FirstOnCandidate {
    PMRect bounds;
    int32_t link = -1;  // the candidate's record in the occurrence's links; -1 while none was recorded
};

struct FirstOnLinkOccurrence {
    std::string linkName;
    std::array<FirstOnCandidate, 8> candidates;  // (t, f) = (0,0), (0,1), (1,0), (1,1), ... (3,1)
    // The records the candidates name, each once: copies whose aux keys are null (they own nothing). A link met
    // once on its page is one record for all eight orders, not eight copies.
    std::vector<VariableLinkInfo> links;
};

struct FirstOnPageEntry {
    int32_t index = -1;  // document page index, or spread index
    FirstOnEntryKind kind = FirstOnEntryKind::kPage;
    std::vector<FirstOnLinkOccurrence> occurrences;  // in the order the links were first met
};

// Whether the position is strictly better than the candidate in order (t, f).
bool IsBetterFirstOnPosition(const PMRect& position, const PMRect& candidate, int32_t t, int32_t f);
// Records one occurrence of the named link (a new occurrence starts with positions any real one beats).
void RecordFirstOnOccurrence(FirstOnPageEntry& entry, const std::string& linkName, const PMRect& position,
                             const VariableLinkInfo& link);
// The occurrence of the name (the first recorded with it) or, with an empty name, the best of all in (t, f), the
// earlier link winning ties; its record is copied to out when given. False when there is none. A corner outside
// 0-3 answers true without copying.
bool SelectFirstOccurrence(const FirstOnPageEntry& entry, int32_t t, int32_t f, const std::string& linkName,
                           VariableLinkInfo* out);

// The frame visitor that records the frame links of a page or spread entry, in that entry's coordinates.
class ORVSCalcFirstOnFrameLinksCallback : public ORVSFrameCallback {
public:
    ORVSCalcFirstOnFrameLinksCallback(FirstOnPageEntry& entry, UID page);
    int16_t AcceptData(const char* data) override;
    int32_t ProcessItemLink() override;

private:
    FirstOnPageEntry& fEntry;
    UID fPage;  // the page whose coordinates a page entry takes
    VariableLinkInfo fLink;
    std::string fLinkName;
};

// The story visitor that records the text links of a page or spread entry: each run of the range by the bounds
// of its composed text up to the limit (the end of the frame the walk is given as its item), in that entry's
// coordinates.
class ORVSCalcFirstOnTextLinksCallback : public ORVSStoryCallback {
public:
    ORVSCalcFirstOnTextLinksCallback(FirstOnPageEntry& entry, UID page);
    void SetLimit(int32_t limit) { fLimit = limit; }
    int16_t IsLinkRun(const UIDRef& story, const DataTagAttribute& tag) override;
    int32_t ProcessLinkRun(const UIDRef& story) override;

private:
    FirstOnPageEntry& fEntry;
    UID fPage;
    std::string fOwnerName;
    int32_t fLimit = 0;
    VariableLinkInfo fLink;
    std::string fLinkName;
};

class FirstOnLinkTracker {
public:
    explicit FirstOnLinkTracker(const UIDRef& document) : fDocument(document) {}

    // out is cleared first. False when the page or spread could not be examined or nothing was found.
    bool FindFirstOnPage(int32_t pageIndex, int32_t t, int32_t f, const std::string& linkName, VariableLinkInfo& out);
    bool FindFirstOnSpread(int32_t spreadIndex, int32_t t, int32_t f, const std::string& linkName, VariableLinkInfo& out);
    // The existing entry, or a new one filled from the document and kept; false (nothing kept) when it cannot be.
    bool GetFirstOnPageEntry(int32_t pageIndex, const FirstOnPageEntry** out);
    bool GetFirstOnSpreadEntry(int32_t spreadIndex, const FirstOnPageEntry** out);

    const std::vector<FirstOnPageEntry>& PageEntries() const { return fPages; }
    const std::vector<FirstOnPageEntry>& SpreadEntries() const { return fSpreads; }

private:
    bool CollectPageOccurrences(FirstOnPageEntry& entry);
    bool CollectSpreadOccurrences(FirstOnPageEntry& entry);
    bool GetEntry(std::vector<FirstOnPageEntry>& entries, FirstOnEntryKind kind, int32_t index,
                  const FirstOnPageEntry** out);

    UIDRef fDocument;
    std::vector<FirstOnPageEntry> fPages;
    std::vector<FirstOnPageEntry> fSpreads;
    // Where the entry of each page (spread) index lies in fPages (fSpreads): a merge of many pages asks for one
    // page after another, and a search of the entries for each ask would cost as much as all pages so far.
    std::unordered_map<int32_t, size_t> fPageAt;
    std::unordered_map<int32_t, size_t> fSpreadAt;
};

// The two-pass merge's globals: the pass (0 first, 1 second), the first-on links met in the current pass and
// the tracker of the running merge (null outside one). A member of the plug-in's state object.
struct FirstOnState {
    uint8_t pass = 0;
    int32_t linkCount = 0;
    FirstOnLinkTracker* tracker = nullptr;
    void Reset() { *this = FirstOnState(); }
};
FirstOnState& GetFirstOnState();
