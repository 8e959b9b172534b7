// The pages the chart-tag sort walks outside a batch: scope 1 (the master pages) while the document has a current
// selection, the document pages while it has none.
#include "main/jobs/TarrowSort.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "main/document/MainFrameTagData.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/merge/TarrowChartTags.h"

namespace TarrowSortScopeTestFile {

namespace {

// Builds a string with its length in the first byte and no terminating zero; "ab pg1" becomes 6
// and six characters. One byte holds the length, so the text must not exceed 255 characters.
std::vector<uint8_t> Pn(const std::string& text)
{
    std::vector<uint8_t> p(text.size() + 1);
    p[0] = static_cast<uint8_t>(text.size());
    std::memcpy(p.data() + 1, text.data(), text.size());
    return p;
}

class TarrowSortScopeTest : public MergeRunFixture {
protected:
    // Attaches a chart tag of the given name to a frame, filed under the current product mode. The
    // two calls report success differently: the copy answers 0, the storing 1.
    static void Tag(const UIDRef& item, const char* name)
    {
        ChartTagRecord record;
        record.presence = 0;
        record.name[0] = static_cast<uint8_t>(std::strlen(name));
        std::memcpy(record.name + 1, name, record.name[0]);
        Ptr block = nullptr;
        ASSERT_EQ(CopyChartTagRecord(record, &block, 0), 0);
        ASSERT_EQ(SetFrameTagDataEntry(item, kMainPageItemKind, kChartTagEntry, block, kChartTagRecordSize,
                                       GetMergePrefsState().productMode),
                  1);
    }
};

TEST_F(TarrowSortScopeTest, ASelectionSortsTheMasterPagesAndNoneTheDocumentPages)
{
    DocumentBuilder b;
    const UIDRef onPage = b.Frame(b.Page(0), {36, 36, 100, 100});
    // The two frames carry different numbers, so the number collected tells which set of pages was
    // walked: 9 for the document page, 5 for the master page.
    Tag(onPage, "9");
    Tag(b.Frame(b.MasterPage(0, 0), {36, 200, 100, 300}), "5");
    GetMergePrefs().reportFormat.Set(3);
    GetMergeJobQueueState().flags.batchRun = 0;
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    ASSERT_TRUE(selection);
    struct Case {
        const char* why;
        bool select;
        int32_t tag;  // the one frame whose tag the sort numbers
    };
    const Case kCases[] = {
        {"nothing selected: the document pages", false, 9},
        {"a frame selected: the master pages", true, 5},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        selection->DeselectAll();
        // The selected frame lies on the document page, yet tag 5 is expected: that something is
        // selected decides, not where it lies.
        if (c.select) selection->SelectItems(UIDList(onPage));
        // The sort state outlives a case, so it is cleared first; the effort code and page list
        // are set after that.
        ClearTarrowSortSpec(GetTarrowSortState());
        GetTarrowSortState().chartJobEffortCode = "ab";
        GetTarrowSortState().chartJobPageList = "1";
        int16_t stop = 0;
        EXPECT_EQ(RunTarrowSortPass(CurrentRunContext(), b.Document(), Pn("ab pg1").data(), 1, &stop), 1);
        const TarrowChartTagLists& lists = GetTarrowChartTagLists();
        // Exactly one entry also proves that the other frame was left out.
        ASSERT_EQ(lists.numbered.size(), 1u);
        EXPECT_EQ(lists.numbered[0].number, c.tag);
    }
    // Selection and sort state are shared, so both are put back for later tests.
    selection->DeselectAll();
    ClearTarrowSortSpec(GetTarrowSortState());
}

}  // namespace

}  // namespace TarrowSortScopeTestFile
