// Link access through the selection suites: which suite operation each wrapper reaches with which arguments,
// statuses and presets, the selection kinds, the selection-wide steps, and the links of text positions and page
// items read and written through the document.
#include "main/merge/LinkAccess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/doc/ISelectionManager.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/merge/VariableLinkInfo.h"

namespace LinkAccessTestFile {

namespace {

// Objects that live on the test's stack: the reference count is not kept.
template <typename Interface>
class StackObject : public Interface {
public:
    // Answers the interface's own default ID and null for others. No reference is added, which
    // matches the empty AddRef and Release.
    IPMUnknown* QueryInterface(InterfaceID id) const override
    {
        return id == Interface::kDefaultIID ? const_cast<StackObject*>(this) : nullptr;
    }
    // Code under test may wrap these objects in counting pointers. Ignoring the count means a last
    // Release cannot try to delete an object that the test fixture owns.
    void AddRef() const override {}
    void Release() const override {}
};

// Every call is written to the log as "Operation(arguments)"; the operations answer `result`, the first of
// `failAt` operations (by name) answers 77.
struct CallLog {
    std::vector<std::string> calls;
    int16_t result = 7;
    std::string failAt;
    // The call is logged before the answer is chosen, so a failing operation still appears in the
    // list. Both 7 and 77 differ from the usual success value 0, which lets a test tell a
    // passed-on suite result from a wrapper's own answer.
    int16_t Note(const std::string& name, const std::string& arguments)
    {
        calls.push_back(name + "(" + arguments + ")");
        return name == failAt ? 77 : result;
    }
};

// Joins the numbers with commas and no spaces, the form the expected strings are written in.
// Pointers must go through Id first.
std::string Args(std::initializer_list<int64_t> values)
{
    std::ostringstream out;
    bool first = true;
    for (const int64_t v : values) {
        out << (first ? "" : ",") << v;
        first = false;
    }
    return out.str();
}
// Turns a pointer into a short number that can stand in a log string: null gives 0, others 1000 to
// 1996. The number depends on the address, so expected strings have to be built at run time from
// the same objects, not written as constants.
int64_t Id(const void* p) { return p ? 1000 + (reinterpret_cast<intptr_t>(p) & 0xFFF) % 997 : 0; }
// No comma follows the bracket, so the next argument touches it: area {0,1,2,3} and flag 1 are
// logged as "[0,1,2,3]1".
std::string Area(const CellArea& a) { return "[" + Args({a.row, a.column, a.rows, a.columns}) + "]"; }
// Each ID is followed by a space, including the last, hence "{5 6 }" in the expected strings.
std::string List(const UIDList& l)
{
    std::string s = "{";
    for (const UID uid : l) s += std::to_string(uid) + " ";
    return s + "}";
}

// Stands in for the text suite: it does no text work, logs its arguments in the order of the
// suite's own signature and answers what the log decides. Since that order differs from the
// wrappers' in places, the log shows whether a wrapper put each argument where it belongs.
class TextSuite : public StackObject<IORVSSuiteText> {
public:
    explicit TextSuite(CallLog& log) : fLog(log) {}
    int16_t GetTextSelection(int32_t& start, int32_t& length, UIDRef&, int16_t status) override
    {
        // Start 3 and length 4 are set before the answer is chosen, so they are delivered even
        // with an error status. Seeing 3,4 in a later call proves that the range came from this
        // selection.
        start = 3;
        length = 4;
        return fLog.Note("GetTextSelection", Args({status}));
    }
    int16_t TrimAndSelectRange(int32_t& start, int32_t& length, int16_t flag, int16_t status) override
    {
        return fLog.Note("TrimAndSelectRange", Args({start, length, flag, status}));
    }
    int16_t ApplySequence(int32_t start, int32_t length, const VariableLinkInfo* link, int16_t status) override
    {
        return fLog.Note("ApplySequence", Args({start, length, Id(link), status}));
    }
    int16_t InsertSequence(int32_t position, int32_t length, int16_t flags, const VariableLinkInfo* link, int32_t* inserted,
                           const PMString* text, int16_t trailing, int16_t status) override
    {
        // The pointer for the inserted length comes before the text here, while the wrapper takes
        // it after the text and the trailing flag.
        return fLog.Note("InsertSequence", Args({position, length, flags, Id(link), Id(inserted), Id(text), trailing, status}));
    }
    int16_t ReadLinkAt(int32_t p, int32_t l, int16_t f, VariableLinkInfo* link, int32_t* s, int32_t* n, int16_t st) override
    {
        // The last number is the link's status as the suite finds it, or 99 for a null link. It
        // lets a test see that the wrapper marked the link as not found before calling, which the
        // state after the call could not show.
        return fLog.Note("ReadLinkAt", Args({p, l, f, Id(link), Id(s), Id(n), st, link ? link->status : 99}));
    }
    int16_t ReadNextLink(int32_t p, int32_t l, int16_t f, VariableLinkInfo* link, int32_t* s, int32_t* n, int16_t st) override
    {
        return fLog.Note("ReadNextLink", Args({p, l, f, Id(link), Id(s), Id(n), st}));
    }
    int16_t ReadPreviousLink(int32_t p, int32_t l, int16_t f, VariableLinkInfo* link, int32_t* s, int32_t* n, int16_t st) override
    {
        return fLog.Note("ReadPreviousLink", Args({p, l, f, Id(link), Id(s), Id(n), st}));
    }
    int16_t SelectTagAt(int32_t position, int32_t length, int16_t flag, int16_t status) override
    {
        // Reached through TagOrSelectTextRange when the length is 0; other lengths go to
        // TagAndSelectRange.
        return fLog.Note("SelectTagAt", Args({position, length, flag, status}));
    }
    int16_t UpdateRangeWithData(int32_t start, int32_t length, int16_t flag, int16_t status) override
    {
        return fLog.Note("UpdateRangeWithData", Args({start, length, flag, status}));
    }
    int16_t ChangeKeysInRange(int32_t start, int32_t length, int16_t flag, const ChangeKeysParams* params, int16_t status,
                              const PMString* text) override
    {
        // The text comes after the status in this signature, so in the log a status of 0 stands
        // between the two pointer numbers.
        return fLog.Note("ChangeKeysInRange", Args({start, length, flag, Id(params), status, Id(text)}));
    }
    int16_t TagAndSelectRange(int32_t start, int32_t length, int16_t flag, int16_t status) override
    {
        return fLog.Note("TagAndSelectRange", Args({start, length, flag, status}));
    }
    int16_t ProofRange(int32_t start, int32_t length, int16_t flag, int16_t status) override
    {
        return fLog.Note("ProofRange", Args({start, length, flag, status}));
    }
    int16_t RunCellSequence(int32_t start, int32_t length, int32_t select, const VariableLinkInfo* link, int32_t operation,
                            int32_t firstColumn, int32_t secondColumn, int16_t status) override
    {
        // The select value comes ahead of the link here, although CellSequenceRun holds it last.
        return fLog.Note("RunCellSequence", Args({start, length, select, Id(link), operation, firstColumn, secondColumn, status}));
    }

private:
    CallLog& fLog;
};

// The table counterpart of the text suite: the range is a CellArea passed by value instead of a
// start and a length. The log is shared with the other suites, so calls to different suites appear
// in one sequence.
class TableSuite : public StackObject<IORVSSuiteTable> {
public:
    explicit TableSuite(CallLog& log) : fLog(log) {}
    int16_t GetCellSelection(CellArea& area, int16_t status) override
    {
        // Four different numbers, so that an area which loses or swaps a part on its way to the
        // next operation shows in the log.
        area = {1, 2, 3, 4};
        return fLog.Note("GetCellSelection", Args({status}));
    }
    int16_t ApplySequence(CellArea a, const VariableLinkInfo* link, int16_t status) override
    {
        return fLog.Note("ApplySequence", Area(a) + Args({Id(link), status}));
    }
    int16_t InsertSequence(CellArea a, int16_t flags, const VariableLinkInfo* link, int32_t* inserted, const PMString* text,
                           int16_t trailing, int16_t status) override
    {
        return fLog.Note("InsertSequence", Area(a) + Args({flags, Id(link), Id(inserted), Id(text), trailing, status}));
    }
    int16_t ReadLinkAt(const UIDRef& cell, int16_t flag, VariableLinkInfo* link, int32_t* s, int32_t* n, int16_t st) override
    {
        // Reading takes a single cell instead of an area, and the cell is logged by its UID alone.
        return fLog.Note("ReadLinkAt", Args({cell.GetUID(), flag, Id(link), Id(s), Id(n), st}));
    }
    int16_t SelectTagIn(CellArea a, int16_t flag, int16_t status) override
    {
        return fLog.Note("SelectTagIn", Area(a) + Args({flag, status}));
    }
    int16_t UpdateCellRangeWithData(CellArea a, int16_t flag, int16_t status) override
    {
        return fLog.Note("UpdateCellRangeWithData", Area(a) + Args({flag, status}));
    }
    int16_t ChangeKeysInCellRange(CellArea a, int16_t flag, const ChangeKeysParams* params, int16_t status,
                                  const PMString* text) override
    {
        return fLog.Note("ChangeKeysInCellRange", Area(a) + Args({flag, Id(params), status, Id(text)}));
    }
    int16_t ProofCells(CellArea a, int16_t flag, int16_t status) override
    {
        return fLog.Note("ProofCells", Area(a) + Args({flag, status}));
    }
    int16_t RunCellSequence(CellArea a, int16_t select, const VariableLinkInfo* link, int32_t operation,
                            int32_t firstColumn, int32_t secondColumn, int16_t status) override
    {
        return fLog.Note("RunCellSequence", Area(a) + Args({select, Id(link), operation, firstColumn, secondColumn, status}));
    }

private:
    CallLog& fLog;
};

// The page item counterpart, whose operations take a list of items. The ChartTagRecord parameters
// are left unnamed and do not appear in the log; items, flag and status do.
class FrameSuite : public StackObject<IORVSSuiteFrame> {
public:
    explicit FrameSuite(CallLog& log) : fLog(log) {}
    int16_t GetSelectedItems(UIDList& items, int16_t flag, int16_t status) override
    {
        // Items are appended, not assigned, so anything the caller had left in the list would show
        // up in front of 21 and 22.
        items.Append(UID(21));
        items.Append(UID(22));
        return fLog.Note("GetSelectedItems", Args({flag, status}));
    }
    int16_t ApplySequence(const UIDList& items, const VariableLinkInfo* link, int16_t status) override
    {
        return fLog.Note("ApplySequence", List(items) + Args({Id(link), status}));
    }
    int16_t ReadLink(const UIDList& items, int16_t flag, VariableLinkInfo* link, int16_t status) override
    {
        // As in the text suite's ReadLinkAt, the trailing number is the link status on arrival, 99
        // for a null link.
        return fLog.Note("ReadLink", List(items) + Args({flag, Id(link), status, link ? link->status : 99}));
    }
    int16_t RemoveLinks(const UIDList& items, int16_t flag, int16_t status) override
    {
        return fLog.Note("RemoveLinks", List(items) + Args({flag, status}));
    }
    int16_t UpdateItemsWithData(const UIDList& items, int16_t flag, int16_t status) override
    {
        return fLog.Note("UpdateItemsWithData", List(items) + Args({flag, status}));
    }
    int16_t ChangeKeysInItems(const UIDList& items, int16_t flag, const ChangeKeysParams* params, int16_t status,
                              const PMString* text) override
    {
        return fLog.Note("ChangeKeysInItems", List(items) + Args({flag, Id(params), status, Id(text)}));
    }
    int16_t ProofItems(const UIDList& items, int16_t flag, int16_t status) override
    {
        return fLog.Note("ProofItems", List(items) + Args({flag, status}));
    }
    int16_t ApplyChartTag(const UIDList& items, int16_t flag, const ChartTagRecord*, int16_t status) override
    {
        return fLog.Note("ApplyChartTag", List(items) + Args({flag, status}));
    }
    int16_t ReadChartTag(const UIDList& items, int16_t flag, ChartTagRecord*, int16_t status) override
    {
        return fLog.Note("ReadChartTag", List(items) + Args({flag, status}));
    }
    int16_t ReadNextChartTag(const UIDList& items, int16_t flag, ChartTagRecord*, int16_t status) override
    {
        return fLog.Note("ReadNextChartTag", List(items) + Args({flag, status}));
    }
    int16_t ReadPreviousChartTag(const UIDList& items, int16_t flag, ChartTagRecord*, int16_t status) override
    {
        return fLog.Note("ReadPreviousChartTag", List(items) + Args({flag, status}));
    }
    int16_t RemoveChartTags(const UIDList& items, int16_t flag, int16_t status) override
    {
        return fLog.Note("RemoveChartTags", List(items) + Args({flag, status}));
    }

private:
    CallLog& fLog;
};

// A selection that offers the suites it is given (several at once, which the host's own selection never does).
class SuiteSelection : public StackObject<ISelectionManager> {
public:
    // Borrowed pointers, keyed by interface ID; the map owns nothing. A test decides what is
    // selected by filling or clearing it.
    std::map<InterfaceID, IPMUnknown*> suites;
    void SelectItems(const UIDList&, bool) override {}
    void DeselectAll() override {}
    UIDList GetLayoutSelection() const override { return UIDList(); }
    // The host-side kind stays at nothing even when suites are offered, so the kind that
    // LinkAccess reports has to come from the suites themselves.
    Kind GetSelectionKind() const override { return Kind::kNothing; }
    void SelectText(const UIDRef&, int32_t, int32_t) override {}
    bool GetTextSelection(UIDRef&, int32_t&, int32_t&) const override { return false; }
    void SelectCells(const UIDRef&, int32_t, int32_t, int32_t, int32_t) override {}
    bool GetTableSelection(UIDRef&, int32_t&, int32_t&, int32_t&, int32_t&) const override { return false; }
    IPMUnknown* QueryConcreteSuite(InterfaceID id) const override
    {
        // A suite that was not offered answers null, which is how the tests express that this kind
        // of thing is not selected. The pointer is returned without adding a reference, in keeping
        // with StackObject.
        const auto found = suites.find(id);
        return found == suites.end() ? nullptr : found->second;
    }
    // Answering null here means a wrapper that asked for the abstract suite would find nothing,
    // and its expected call would be absent from the log.
    IPMUnknown* QueryAbstractSuite(InterfaceID) const override { return nullptr; }
};

class LinkAccessTest : public MainDocumentTest {
protected:
    // Declared ahead of the three suites, which keep a reference to it: members are built in this
    // order and destroyed in reverse, so the log outlives them.
    CallLog log;
    TextSuite text{log};
    TableSuite table{log};
    FrameSuite frames{log};
    SuiteSelection selection;
    VariableLinkInfo link;
    PMString linkText{u"abc"};
    int32_t outStart = 0, outLength = 0, inserted = 0;
    const ChangeKeysParams* params = reinterpret_cast<const ChangeKeysParams*>(&outLength);

    void OfferAll()
    {
        // Assigning the whole map replaces what an earlier step offered. With all three present, a
        // wrapper cannot reach the right suite just because it is the only one there.
        selection.suites = {{IID_IORVSSUITETEXT, &text}, {IID_IORVSSUITETABLE, &table}, {IID_IORVSSUITEFRAME, &frames}};
    }
    // The list is handed over as a unique_ptr, so each call needs a new one. It has no database,
    // since the items are passed along as bare IDs.
    static std::unique_ptr<UIDList> Items() { return std::make_unique<UIDList>(nullptr, std::vector<UID>{UID(5), UID(6)}); }
};

TEST_F(LinkAccessTest, EachWrapperReachesItsSuiteOperationWithItsArgumentsInOrder)
{
    OfferAll();
    // Without this preference SelectTrimmedTextRange returns before it reaches the suite, and the
    // first case would log nothing.
    GetMergePrefs().trimPlaceholderKeys = 1;  // smart tags on
    const CellArea area{0, 1, 2, 3};
    // The numbers of the pointers that the calls below pass. They are computed here because the
    // addresses differ from run to run.
    const std::string L = std::to_string(Id(&link)), S = std::to_string(Id(&outStart)), N = std::to_string(Id(&outLength)),
                      I = std::to_string(Id(&inserted)), T = std::to_string(Id(&linkText)), P = std::to_string(Id(params));
    struct Case {
        const char* what;
        std::function<int16_t(int16_t status)> call;
        std::string want;
    };
    // Each case pairs one wrapper call with the single log entry it must cause. Within a case most
    // numbers differ, so an exchanged pair shows. For cell sequences the last member of the run
    // moves forward: {link, 3, -1, 1, 1} on range 2,9 is logged as 2,9,1,link,3,-1,1 and the
    // status. The trailing -1 in two read cases is the link status preset by the wrapper.
    const std::vector<Case> cases = {
        {"trim", [&](int16_t st) { int32_t s = 2, l = 5; return SelectTrimmedTextRange(&selection, s, l, 1, st); },
         "TrimAndSelectRange(2,5,1,0)"},
        {"apply to text", [&](int16_t st) { return ApplySequenceToSelectedText(&selection, 4, 6, &link, st); },
         "ApplySequence(4,6," + L + ",0)"},
        {"insert in text: the seventh argument goes fifth",
         [&](int16_t st) {
             // The members are position, length, flags, link, text and trailing flag, in that
             // order.
             return InsertSequenceAtSelectedText(&selection, LinkSequenceInsertion{8, 2, 3, &link, &linkText, 1},
                                                 &inserted, st);
         },
         "InsertSequence(8,2,3," + L + "," + I + "," + T + ",1,0)"},
        {"read at", [&](int16_t st) { return ReadLinkAtTextPosition(&selection, 1, 2, 1, &link, &outStart, &outLength, st); },
         "ReadLinkAt(1,2,1," + L + "," + S + "," + N + ",0,-1)"},
        {"read next", [&](int16_t st) { return ReadNextTextLink(&selection, 1, 2, 0, &link, &outStart, &outLength, st); },
         "ReadNextLink(1,2,0," + L + "," + S + "," + N + ",0)"},
        {"read previous", [&](int16_t st) { return ReadPreviousTextLink(&selection, 1, 2, 0, &link, &outStart, &outLength, st); },
         "ReadPreviousLink(1,2,0," + L + "," + S + "," + N + ",0)"},
        {"tag a range", [&](int16_t st) { return TagOrSelectTextRange(&selection, 5, 3, 1, st); }, "TagAndSelectRange(5,3,1,0)"},
        {"length 0 selects the tag", [&](int16_t st) { return TagOrSelectTextRange(&selection, 5, 0, 1, st); },
         "SelectTagAt(5,0,1,0)"},
        {"update text", [&](int16_t st) { return UpdateTextRangeWithData(&selection, 2, 9, 1, st); },
         "UpdateRangeWithData(2,9,1,0)"},
        {"change keys in text", [&](int16_t st) { return ChangeKeysInTextRange(&selection, 2, 9, 1, params, st, &linkText); },
         "ChangeKeysInRange(2,9,1," + P + ",0," + T + ")"},
        {"proof text", [&](int16_t st) { return ProofSelectedTextRange(&selection, 2, 9, 0, st); }, "ProofRange(2,9,0,0)"},
        {"cell sequence on text",
         [&](int16_t st) { return RunTextCellSequence(&selection, 2, 9, CellSequenceRun{&link, 3, -1, 1, 1}, st); },
         "RunCellSequence(2,9,1," + L + ",3,-1,1,0)"},
        {"apply to cells", [&](int16_t st) { return ApplySequenceToCells(&selection, area, &link, st); },
         "ApplySequence([0,1,2,3]" + L + ",0)"},
        {"insert in cells: the sixth argument goes fourth",
         [&](int16_t st) { return InsertSequenceInCells(&selection, area, 2, &link, &linkText, 1, &inserted, st); },
         "InsertSequence([0,1,2,3]2," + L + "," + I + "," + T + ",1,0)"},
        {"read a cell", [&](int16_t st) { return ReadLinkAtCell(&selection, UIDRef(nullptr, UID(9)), 1, &link, &outStart, &outLength, st); },
         "ReadLinkAt(9,1," + L + "," + S + "," + N + ",0)"},
        {"select a cell tag", [&](int16_t st) { return SelectCellTag(&selection, area, 1, st); }, "SelectTagIn([0,1,2,3]1,0)"},
        {"update cells", [&](int16_t st) { return UpdateCellsWithData(&selection, area, 1, st); },
         "UpdateCellRangeWithData([0,1,2,3]1,0)"},
        {"change keys in cells", [&](int16_t st) { return ChangeKeysInCells(&selection, area, 1, params, st, &linkText); },
         "ChangeKeysInCellRange([0,1,2,3]1," + P + ",0," + T + ")"},
        {"proof cells", [&](int16_t st) { return ProofSelectedCells(&selection, area, 0, st); }, "ProofCells([0,1,2,3]0,0)"},
        {"cell sequence on cells",
         [&](int16_t st) { return RunTableCellSequence(&selection, area, CellSequenceRun{&link, 1, 0, -1, 0}, st); },
         "RunCellSequence([0,1,2,3]0," + L + ",1,0,-1,0)"},
        {"apply to frames", [&](int16_t st) { return ApplySequenceToFrames(&selection, Items(), &link, st); },
         "ApplySequence({5 6 }" + L + ",0)"},
        {"read frames", [&](int16_t st) { return ReadLinkOfFrames(&selection, Items(), 1, &link, st); },
         "ReadLink({5 6 }1," + L + ",0,-1)"},
        {"remove frame links", [&](int16_t st) { return RemoveLinksFromFrames(&selection, Items(), 1, st); },
         "RemoveLinks({5 6 }1,0)"},
        {"update frames", [&](int16_t st) { return UpdateFramesWithData(&selection, Items(), 1, st); },
         "UpdateItemsWithData({5 6 }1,0)"},
        {"change keys in frames", [&](int16_t st) { return ChangeKeysInFrames(&selection, Items(), 1, params, st, &linkText); },
         "ChangeKeysInItems({5 6 }1," + P + ",0," + T + ")"},
        {"proof frames", [&](int16_t st) { return ProofSelectedFrames(&selection, Items(), 0, st); }, "ProofItems({5 6 }0,0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.calls.clear();
        // Set to 0 so that a -1 seen by the suite can come from the wrapper alone.
        link.status = 0;
        // 7 is the log's default answer, so the wrapper has to return the suite's result
        // unchanged.
        EXPECT_EQ(c.call(0), 7) << "the suite's result";
        // Comparing the whole list also rejects a second call or one to another suite.
        EXPECT_EQ(log.calls, std::vector<std::string>{c.want});
        log.calls.clear();
        // An earlier error must come back as it is, and the suite must not be touched.
        EXPECT_EQ(c.call(12), 12) << "a pending status is answered";
        EXPECT_TRUE(log.calls.empty());
    }
    // With no suite on the selection every wrapper answers 0.
    selection.suites.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(0), 0);
    }
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(LinkAccessTest, ReadersPresetTheLinkAndGettersRunWhateverTheStatus)
{
    // The read wrappers mark the link as not found before anything else, even without a selection manager.
    link.status = 0;
    // The preset matters to callers that look at the link's status alone: result 0 also covers the
    // case where there was nothing to read.
    EXPECT_EQ(ReadLinkAtTextPosition(nullptr, 0, 0, 0, &link, &outStart, &outLength, 0), 0);
    EXPECT_EQ(link.status, -1);
    link.status = 0;
    // A pending status does not prevent the preset: 3 comes back and the link is still marked as
    // not found.
    EXPECT_EQ(ReadLinkAtCell(nullptr, UIDRef(), 0, &link, &outStart, &outLength, 3), 3);
    EXPECT_EQ(link.status, -1);
    link.status = 0;
    EXPECT_EQ(ReadLinkOfFrames(&selection, Items(), 0, &link, 0), 0);
    EXPECT_EQ(link.status, -1);

    // The outputs start with values that are neither the reset values nor the suites' answers, so
    // a getter that left them alone would be noticed.
    int32_t start = 50, length = 50;
    UIDRef story;
    CellArea area{5, 5, 5, 5};
    UIDList items(nullptr, {UID(99)});
    // Even with status 4 pending the range is reset to -1, so a caller cannot go on with a stale
    // one.
    EXPECT_EQ(GetSelectedTextRange(&selection, start, length, story, 4), 4);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(length, -1);
    EXPECT_EQ(GetSelectedCellArea(&selection, area, 0), 0);
    EXPECT_EQ(area, kNoCellArea);
    EXPECT_EQ(GetSelectedFrames(&selection, items, 1, 0), 0);
    // The list held item 99 before, so a length of 0 shows that the getter emptied it although no
    // suite was there to fill it.
    EXPECT_EQ(items.Length(), 0);

    OfferAll();
    EXPECT_EQ(GetSelectedTextRange(&selection, start, length, story, 4), 4) << "the incoming status, not the suite's";
    EXPECT_EQ(start, 3);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(GetSelectedCellArea(&selection, area, 6), 6);
    EXPECT_EQ(area, (CellArea{1, 2, 3, 4}));
    EXPECT_EQ(GetSelectedFrames(&selection, items, 1, 8), 8);
    EXPECT_EQ(List(items), "{21 22 }");
    // The suites are asked with status 0 although 4, 6 and 8 were pending. That is why the outputs
    // are filled even after an earlier error, while the error itself is what the caller gets back.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"GetTextSelection(0)", "GetCellSelection(0)", "GetSelectedItems(1,0)"}));

    // Trimming waits for the smart-tags preference.
    log.calls.clear();
    // With the preference off the wrapper answers 0 without a call, although the text suite is on
    // offer.
    GetMergePrefs().trimPlaceholderKeys = 0;
    EXPECT_EQ(SelectTrimmedTextRange(&selection, start, length, 1, 0), 0);
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(LinkAccessTest, TheSelectionKindPrefersTextThenCellsThenItems)
{
    struct Case {
        bool text, table, frame;
        int32_t want;
    };
    // Several suites at once are needed to see the order of preference: with all three the answer
    // is text, without text it is cells, and items come out when neither of the others is present.
    const Case cases[] = {
        {true, true, true, kLinkSelectionText}, {true, true, false, kLinkSelectionText},
        {false, true, true, kLinkSelectionCells}, {false, false, true, kLinkSelectionItems},
        {false, false, false, kLinkSelectionNone},
    };
    for (const Case& c : cases) {
        // Cleared for each case, since the lines below add suites and would otherwise leave those
        // of the case before.
        selection.suites.clear();
        if (c.text) selection.suites[IID_IORVSSUITETEXT] = &text;
        if (c.table) selection.suites[IID_IORVSSUITETABLE] = &table;
        if (c.frame) selection.suites[IID_IORVSSUITEFRAME] = &frames;
        EXPECT_EQ(GetLinkSelectionKind(&selection), c.want);
    }
    // No selection manager counts the same as a manager without suites.
    EXPECT_EQ(GetLinkSelectionKind(nullptr), kLinkSelectionNone);
}

TEST_F(LinkAccessTest, SelectionWideStepsRunWhileTheEngineStatusIsZero)
{
    const std::string P = std::to_string(Id(params)), T = std::to_string(Id(&linkText));
    struct Case {
        const char* what;
        std::map<InterfaceID, IPMUnknown*> suites;
        int16_t proof;
        std::string failAt;
        std::vector<std::string> want;
        int16_t status;
    };
    const std::vector<Case> cases = {
        {"text with proof", {{IID_IORVSSUITETEXT, &text}, {IID_IORVSSUITEFRAME, &frames}}, 1, "",
         {"GetTextSelection(0)", "ChangeKeysInRange(3,4,1," + P + ",0," + T + ")", "ProofRange(3,4,1,0)"}, 0},
        {"text without proof", {{IID_IORVSSUITETEXT, &text}}, 0, "",
         {"GetTextSelection(0)", "ChangeKeysInRange(3,4,1," + P + ",0," + T + ")"}, 0},
        {"a failed change leaves its status and skips the proof", {{IID_IORVSSUITETEXT, &text}}, 1, "ChangeKeysInRange",
         {"GetTextSelection(0)", "ChangeKeysInRange(3,4,1," + P + ",0," + T + ")"}, 77},
        {"cells", {{IID_IORVSSUITETABLE, &table}}, 1, "",
         {"GetCellSelection(0)", "ChangeKeysInCellRange([1,2,3,4]1," + P + ",0," + T + ")", "ProofCells([1,2,3,4]1,0)"}, 0},
        {"items", {{IID_IORVSSUITEFRAME, &frames}}, 1, "",
         {"GetSelectedItems(1,0)", "ChangeKeysInItems({21 22 }1," + P + ",0," + T + ")", "ProofItems({21 22 }1,0)"}, 0},
        {"a failed selection read stops at once", {{IID_IORVSSUITEFRAME, &frames}}, 1, "GetSelectedItems",
         {"GetSelectedItems(1,0)"}, 77},
        {"nothing selected", {}, 1, "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        selection.suites = c.suites;
        log.calls.clear();
        log.failAt = c.failAt;
        // The default answer 7 would count as a failure and stop the sequence after the selection
        // read.
        log.result = 0;
        EXPECT_EQ(ChangeKeysInSelection(&selection, params, c.proof, &linkText, 0), c.status);
        EXPECT_EQ(log.calls, c.want);
    }
    // A pending status does nothing and comes back.
    log.calls.clear();
    log.failAt.clear();
    OfferAll();
    // Called on its own, a getter asks its suite even with a status pending; these two functions
    // must not get that far, so the log stays empty.
    EXPECT_EQ(ChangeKeysInSelection(&selection, params, 1, &linkText, 5), 5);
    EXPECT_EQ(UpdateSelectionWithData(&selection, 5), 5);
    EXPECT_TRUE(log.calls.empty());

    struct Update {
        InterfaceID suite;
        IPMUnknown* object;
        std::vector<std::string> want;
    };
    // One suite is offered at a time. Each list holds the selection read first and then the update
    // that uses what was read.
    const Update updates[] = {
        {IID_IORVSSUITETEXT, &text, {"GetTextSelection(0)", "UpdateRangeWithData(3,4,1,0)"}},
        {IID_IORVSSUITETABLE, &table, {"GetCellSelection(0)", "UpdateCellRangeWithData([1,2,3,4]1,0)"}},
        {IID_IORVSSUITEFRAME, &frames, {"GetSelectedItems(1,0)", "UpdateItemsWithData({21 22 }1,0)"}},
    };
    for (const Update& u : updates) {
        selection.suites = {{u.suite, u.object}};
        log.calls.clear();
        // Every operation now answers 4, so the read itself fails. The function must return that 4
        // and the log must end after the first entry.
        log.result = 4;
        EXPECT_EQ(UpdateSelectionWithData(&selection, 0), 4);
        EXPECT_EQ(log.calls, std::vector<std::string>{u.want.front()}) << "the failed read stops the update";
        log.calls.clear();
        // The same selection with successful answers runs both steps, which shows that the 4 from
        // before has not stuck.
        log.result = 0;
        EXPECT_EQ(UpdateSelectionWithData(&selection, 0), 0);
        EXPECT_EQ(log.calls, u.want);
    }
}

// ---- Links in text and on page items, through a real document.

VariableLinkInfo NamedLink(const char* name)
{
    VariableLinkInfo link;
    // The name is stored behind a length byte without a terminator, and the copy below uses that
    // byte as its count. The name must therefore fit both the byte and the field.
    link.linkName[0] = static_cast<uint8_t>(std::strlen(name));
    std::memcpy(link.linkName + 1, name, link.linkName[0]);
    return link;
}
// Reads as many characters as the length byte says; a link without a name gives an empty string.
std::string NameOf(const VariableLinkInfo& link) { return std::string(reinterpret_cast<const char*>(link.linkName + 1), link.linkName[0]); }

TEST_F(LinkAccessTest, LinkTextIsInsertedTaggedAndReadBack)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 300, 200}, IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story;
    // The comma stands at position 5, which is where the link text goes in, and "hello" begins at
    // 7.
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(u"Dear , hello"), &story), kSuccess);
    // Places the story in the text frame, so that the links are written into text laid out on a
    // page.
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    ASSERT_TRUE(model);

    const VariableLinkInfo first = NamedLink("FirstName");
    const PMString name(u"<<First>>");
    // Length 0 means that nothing is replaced. The nine characters go in at 5 and are tagged as 5
    // to 13, which moves "hello" from 7 to 16.
    EXPECT_EQ(InsertAndTagLinkText({model.get(), 5, 0, &name, false, &first}, &outStart, &outLength, 0), 0);
    // The first 17 characters reach as far as the h of "hello", enough to show that the text
    // around the insertion is intact.
    EXPECT_EQ(model->GetAllText().GetUTF8String().substr(0, 17), "Dear <<First>>, h");
    EXPECT_EQ(outStart, 5);
    EXPECT_EQ(outLength, 9);

    // A second link over "hello", its last character left untagged.
    const VariableLinkInfo second = NamedLink("Greeting");
    // A null text means that the existing characters are tagged and none inserted. The trailing
    // flag leaves off the last of the five, so the tag covers 16 to 19 and position 20 stays free.
    EXPECT_EQ(InsertAndTagLinkText({model.get(), 16, 5, nullptr, true, &second}, &outStart, &outLength, 0), 0);
    EXPECT_EQ(outLength, 4);

    struct Read {
        const char* what;
        std::function<int16_t(VariableLinkInfo&)> read;
        int16_t result, status;
        std::string name;
        int32_t start, length;
    };
    // Positions 7 and 6 lie inside the first link, 17 inside the second and 20 just behind it. The
    // readers report a miss differently: GetTextLinkInfo answers 0 and marks the link -1, while
    // the next and previous readers answer -1 as well. With a status pending the link is not even
    // marked.
    const Read reads[] = {
        {"at the first link", [&](VariableLinkInfo& l) { return GetTextLinkInfo(model.get(), 7, 0, &l, &outStart, &outLength, 0); },
         0, 0, "FirstName", 5, 9},
        {"next after the first", [&](VariableLinkInfo& l) { return GetNextTextLinkInfo(model.get(), 7, 0, &l, &outStart, &outLength); },
         0, 0, "Greeting", 16, 4},
        {"previous before the second", [&](VariableLinkInfo& l) { return GetPreviousTextLinkInfo(model.get(), 17, 0, &l, &outStart, &outLength); },
         0, 0, "FirstName", 5, 9},
        {"the untagged last character", [&](VariableLinkInfo& l) { return GetTextLinkInfo(model.get(), 20, 0, &l, &outStart, &outLength, 0); },
         0, -1, "", -9, -9},
        {"nothing after the last", [&](VariableLinkInfo& l) { return GetNextTextLinkInfo(model.get(), 17, 0, &l, &outStart, &outLength); },
         -1, -1, "", -9, -9},
        {"nothing before the first", [&](VariableLinkInfo& l) { return GetPreviousTextLinkInfo(model.get(), 6, 0, &l, &outStart, &outLength); },
         -1, -1, "", -9, -9},
        {"a pending status", [&](VariableLinkInfo& l) { return GetTextLinkInfo(model.get(), 7, 0, &l, &outStart, &outLength, 3); },
         3, 0, "", -9, -9},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.what);
        VariableLinkInfo got;
        // Starting from 0 separates a reader that marks the link as not found from one that leaves
        // it alone, as the pending case must.
        got.status = 0;
        // -9 is no valid position, so finding it again afterwards proves that a miss does not
        // write start or length.
        outStart = outLength = -9;
        EXPECT_EQ(r.read(got), r.result);
        EXPECT_EQ(got.status, r.status);
        EXPECT_EQ(NameOf(got), r.name);
        EXPECT_EQ(outStart, r.start);
        EXPECT_EQ(outLength, r.length);
    }

    // A tag of the other product mode is found but not read as a link.
    GetMergePrefsState().productMode = ProductMode::kPricing;
    VariableLinkInfo other;
    // Tags "Dear" while the pricing mode is set, so the tag belongs to that mode.
    EXPECT_EQ(InsertAndTagLinkText({model.get(), 0, 4, nullptr, false, &first}, &outStart, &outLength, 0), 0);
    // The mode has to be switched back before reading, as the reader goes by the current one.
    // Position 1 is then inside a tag, yet the link must come out as not found.
    GetMergePrefsState().productMode = ProductMode::kMerge;
    EXPECT_EQ(GetTextLinkInfo(model.get(), 1, 0, &other, &outStart, &outLength, 0), 0);
    EXPECT_EQ(other.status, -1);
}

TEST_F(LinkAccessTest, NothingIsTaggedWhenNothingIsLeftToTag)
{
    DocumentBuilder b;
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(u"ab"), &story), kSuccess);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    const VariableLinkInfo link1 = NamedLink("One");
    const PMString one(u"X");
    outStart = outLength = -9;
    // The inserted text has one character and the trailing flag takes one off, which leaves a
    // length of 0 to tag. That still counts as success.
    EXPECT_EQ(InsertAndTagLinkText({model.get(), 0, 0, &one, true, &link1}, &outStart, &outLength, 0), 0);
    EXPECT_EQ(model->GetAllText().GetUTF8String().substr(0, 3), "Xab") << "the text went in";
    EXPECT_EQ(outStart, -9) << "a one-character text with the trailing flag tags nothing";
    VariableLinkInfo read;
    // A direct look at the inserted character, in case a tag had been set without being reported
    // through the outputs.
    EXPECT_EQ(GetTextLinkInfo(model.get(), 0, 0, &read, &outStart, &outLength, 0), 0);
    EXPECT_EQ(read.status, -1);
    EXPECT_EQ(InsertAndTagLinkText({model.get(), 0, 0, nullptr, false, &link1}, &outStart, &outLength, 0), 0) << "length 0";
    // A missing model is answered like an empty range, with 0 and no outputs.
    EXPECT_EQ(InsertAndTagLinkText({nullptr, 0, 1, nullptr, false, &link1}, &outStart, &outLength, 0), 0);
    EXPECT_EQ(InsertAndTagLinkText({model.get(), 0, 1, nullptr, false, &link1}, &outStart, &outLength, 9), 9);
    // None of the calls since the preset has written the outputs, including the read that found no
    // link.
    EXPECT_EQ(outStart, -9);
}

TEST_F(LinkAccessTest, FrameLinksAreStoredAndReadAsTheItemsEntry)
{
    DocumentBuilder b;
    // Two items are used so that one can receive a link while the other starts without an entry.
    const UIDRef picture = b.Frame(b.Page(0), {0, 0, 100, 100});
    const UIDRef bare = b.Frame(b.Page(0), {0, 200, 100, 300});
    VariableLinkInfo read;
    read.status = 0;
    EXPECT_EQ(GetFrameLinkInfo(bare, &read), 0);
    EXPECT_EQ(read.status, -1) << "no entry";

    VariableLinkInfo photo = NamedLink("Photo");
    // A second field besides the name, to show that the stored entry carries more of the link than
    // its text.
    photo.locked = 1;
    EXPECT_EQ(SetFrameLinkInfo(picture, &photo), 0);
    // Looks at the item's tag data directly, without the link reader. A writer and a reader that
    // agreed on some other place would pass the round trip below but not this line.
    EXPECT_NE(Entry(picture, kMainPageItemKind, "AQMp"), "-");
    EXPECT_EQ(GetFrameLinkInfo(picture, &read), 0);
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(NameOf(read), "Photo");
    EXPECT_EQ(read.locked, 1);

    // A damaged entry answers the decoder's error and leaves the status at -1.
    const std::string damaged("\0\0\0\x40\0\x01", 6);
    // The bytes are stored under the same kind, key and mode as a real link, so the reader finds
    // the entry and fails while decoding it. That is a different outcome from the missing entry
    // above, which answers 0.
    ASSERT_EQ(SetFrameTagDataEntry(bare, kMainPageItemKind, FrameTagKey("AQMp"), Block(damaged),
                                   static_cast<int32_t>(damaged.size()), ProductMode::kMerge),
              1);
    // Reset because the successful read above left 0 as a valid result; the -1 must come from this
    // failed read.
    read.status = 0;
    EXPECT_NE(GetFrameLinkInfo(bare, &read), 0);
    EXPECT_EQ(read.status, -1);
    EXPECT_EQ(SetFrameLinkInfo(UIDRef(), &photo), -1) << "nothing to store it on";
}

}  // namespace

}  // namespace LinkAccessTestFile
