// Built pages and page sets: the build of a template of two spreads (and of one facing spread) into page sets,
// the tables it fills, the adaptive stop, the removal of empty page sets and the drivers' page-set queries.
#include "main/jobs/PageSetTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/base/HostClock.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/WorkingCopies.h"

namespace PageSetTablesTestFile {

namespace {

// Fixture for the page-set tests. Template() makes the document and resets the tables,
// BuildPageSets then fills them, and the helpers read the result back from two sides: the
// document's pages, spreads and items, and the live tables. The tables are reached through a
// global accessor, so a test that builds more than once has to go through Template() again for
// each new document.
class PageSetTablesTest : public MainDocumentTest {
protected:
    // The run's context as a step makes it (no snapshot: the preferences are the plug-in's own).
    RunContext& ctx = CurrentRunContext();
    static int32_t PageCount(const DocumentBuilder& b) { return InterfacePtr<IPageList>(b.Document(), IID_IPAGELIST)->GetPageCount(); }
    static int32_t SpreadCount(const DocumentBuilder& b) { return InterfacePtr<ISpreadList>(b.Document(), IID_ISPREADLIST)->Count(); }
    // The number of items on the document page.
    static int32_t ItemsOnPage(const DocumentBuilder& b, int32_t page)
    {
        // The spread is looked up from the page, and the page is then turned into its index within
        // that spread, because GetItemsOnPage counts from the spread's first page. With two pages
        // per spread, document page 3 is index 1 of the second spread.
        const UIDRef pageRef = b.Page(page);
        InterfacePtr<ISpread> spread(b.DB(), LayoutUtils::GetSpreadUID(pageRef), IID_ISPREAD);
        UIDList items;
        spread->GetItemsOnPage(spread->GetPageIndex(pageRef.GetUID()), items);
        return items.Length();
    }
    // Reduces each table entry to its pair of page set and page in set, in table order, so that
    // one comparison checks both the content and the order of the whole table.
    static std::vector<std::pair<int32_t, int32_t>> BuiltPages()
    {
        std::vector<std::pair<int32_t, int32_t>> pages;
        for (const BuiltPageEntry& page : GetPageSetTablesState().live.builtPages) pages.emplace_back(page.pageSet, page.pageInSet);
        return pages;
    }
    // A template of the setup with a frame on its last page; its tables reset for a build of slots slots.
    DocumentBuilder Template(const DocumentSetup& setup, int32_t slots)
    {
        DocumentBuilder b(setup);
        // The frame serves as a marker: it stands on one page of the template only, so a copy that
        // lands on the wrong page, or a spread copied twice, shows up in the item counts.
        b.Frame(b.Page(setup.pageCount - 1), {72, 72, 144, 144});
        // The slot count is set before the tables are created and reset. The sets built afterwards
        // carry one beyond-range entry per slot, so two slots give {-1, -1}.
        GetPageSetTablesState().slotCount = slots;
        // EXPECT is used here because gtest's ASSERT macros return without a value and cannot
        // stand in a function that returns a builder.
        EXPECT_EQ(CreatePageSetTables(0), 0);
        EXPECT_EQ(ResetPageSetTables(ctx, b.Document(), 0), 0);
        return b;
    }
};

// The page count is the total of the template, not of a spread: Pages(2, 1) is two spreads of one
// page, Pages(2, 2) a single spread of two.
DocumentSetup Pages(int32_t count, int32_t perSpread)
{
    DocumentSetup setup;
    setup.pageCount = count;
    setup.pagesPerSpread = perSpread;
    return setup;
}

TEST_F(PageSetTablesTest, EachSetCopiesEveryTemplateSpreadOnceWithItsItems)
{
    using Pages2 = std::vector<std::pair<int32_t, int32_t>>;
    // The expected pages are the template's pages times the sets, and the spreads its spreads
    // times the sets. Three sets of the facing template give 2 x 3 = 6 pages but only 1 x 3 = 3
    // spreads.
    struct Case {
        const char* why;
        DocumentSetup setup;
        int32_t recordsPerPass;
        int32_t pages, spreads;  // of the built document
        Pages2 built;            // (page set, page in set) of every built page
    };
    const Case cases[] = {
        {"two single-page spreads, three sets: each set adds a copy of both spreads", Pages(2, 1), 3, 6, 6,
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
        {"one facing spread of two pages, three sets: the spread is copied once per set, not once per page",
         Pages(2, 2), 3, 6, 3, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
        {"one set: the template pages themselves are page set 0", Pages(2, 1), 1, 2, 2, {{0, 0}, {0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b = Template(c.setup, 2);
        // BuildPageSets takes the count by reference and can lower it, so it gets a local copy.
        // The check after the build shows that a build without the adaptive option leaves the
        // number as it was.
        int32_t recordsPerPass = c.recordsPerPass;
        EXPECT_EQ(BuildPageSets(ctx, b.Document(), recordsPerPass, {}, 0), 0);
        EXPECT_EQ(recordsPerPass, c.recordsPerPass);
        EXPECT_EQ(PageCount(b), c.pages);
        EXPECT_EQ(SpreadCount(b), c.spreads);
        EXPECT_EQ(BuiltPages(), c.built);
        const auto& sets = GetPageSetTablesState().live.pageSets;
        // A fatal check, because the loop below compares by index and a wrong size would make its
        // failures hard to read.
        ASSERT_EQ(static_cast<int32_t>(sets.size()), c.recordsPerPass);
        for (size_t i = 0; i < sets.size(); ++i) {
            EXPECT_EQ(sets[i].index, static_cast<int32_t>(i));
            // A freshly built set has seen no record yet, so it starts with the marker value and
            // not with record 0, which could be taken for a real index.
            EXPECT_EQ(sets[i].lowestRecord, kNoLowestRecord);
            EXPECT_EQ(sets[i].beyondRangeRecords, (std::vector<int32_t>{-1, -1})) << "one free entry per slot";
        }
        // The frame of the template's last page is on the last page of every set, and nowhere else.
        for (int32_t page = 0; page < c.pages; ++page)
            EXPECT_EQ(ItemsOnPage(b, page), page % 2 == 1 ? 1 : 0) << "page " << page;
        // Each case opens a document of its own, so it is closed before the next case makes
        // another.
        EXPECT_EQ(Files()->Close(b.Document()), kSuccess);
    }
}

// A host clock on which a build's time passes as it makes pages: the clock stands at the sum of what each page
// beyond the first took to make (page n, 1-based, is made by the set of index n - 1).
class PageMakingClock final : public HostClock {
public:
    // The clock is bound to one document and reads its page count afresh on each call, so it has
    // to be made after the template exists and serves that document's build only.
    PageMakingClock(const UIDRef& document, int64_t firstMilliseconds, int64_t laterMilliseconds) :
        fDocument(document), fFirst(firstMilliseconds), fLater(laterMilliseconds) {}
    // The fixed base only moves the wall clock away from zero. Both clocks advance by the same
    // amount, since this one adds the monotonic time.
    int64_t UnixMilliseconds() const override { return 1'767'225'600'000 + MonotonicMilliseconds(); }
    int64_t MonotonicMilliseconds() const override
    {
        InterfacePtr<IPageList> pages(fDocument, IID_IPAGELIST);
        // Without a page list the count falls back to 1, the loop does not run and the clock
        // stands at 0.
        const int32_t count = pages ? pages->GetPageCount() : 1;
        int64_t elapsed = 0;
        // Pages 2 to 5 cost fFirst each, page 6 and later ones fLater. With 1000 and 1500, five
        // pages give 4000, six give 5500 and fifteen give 4000 + 10 x 1500 = 19000. The sum is
        // worked out anew each time, so two readings with no page made between them are equal.
        for (int32_t page = 2; page <= count; ++page) elapsed += page - 1 < 5 ? fFirst : fLater;
        return elapsed;
    }
    bool ToLocalTime(int64_t unixSeconds, HostLocalTime& local) const override
    {
        return fCalendar.ToLocalTime(unixSeconds, local);
    }
    // Sleeping leaves the time alone: only a new page moves this clock, which keeps the measured
    // time per set exact.
    void Sleep(int64_t) override {}

private:
    UIDRef fDocument;
    int64_t fFirst, fLater;
    VirtualClock fCalendar;
};

// The build measures each set by the host clock, so the test replaces that clock with one driven
// by the page count. The outcome then depends on the numbers in the table and not on the speed of
// the machine.
TEST_F(PageSetTablesTest, AnAdaptiveBuildStopsAtTheTenthSetThatIsTwentyPercentSlower)
{
    struct Case {
        const char* why;
        int64_t firstMilliseconds, laterMilliseconds;  // the time each set takes: sets 1-5, then the others
        int32_t want;
    };
    // Twenty percent above 1000 is 1200. Sets of 1500 lie over it and sets of 1100 under it. In
    // the second case pages 6 to 15 are the ten slow ones, so the build ends with 15 sets instead
    // of 30.
    const Case cases[] = {
        {"a steady build never lowers the count", 1000, 1000, 30},
        {"sets that take 1.5 times as long from the sixth on: the tenth slow one is set 15", 1000, 1500, 15},
        {"sets only 1.1 times as long never count as slow", 1000, 1100, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // One page per spread and one spread per set make the page count equal to the number of
        // sets, which is what the clock relies on and what the last check compares.
        DocumentBuilder b = Template(Pages(1, 1), 1);
        // The first set takes the template's own page and no time: sets 1-4 take the first time, the others
        // the later one.
        PageMakingClock clock(b.Document(), c.firstMilliseconds, c.laterMilliseconds);
        // The clock is a local of the loop body, so the previous one is kept and put back right
        // after the build. Otherwise the host would go on holding a pointer to a clock that is
        // destroyed at the end of the case.
        HostClock* previous = SetHostClock(&clock);
        int32_t recordsPerPass = 30;
        PageSetBuildOptions options;
        options.adaptive = true;
        EXPECT_EQ(BuildPageSets(ctx, b.Document(), recordsPerPass, options, 0), 0);
        SetHostClock(previous);
        // The caller learns of the early stop through the same reference it passed in: 30 goes in,
        // and 15 comes out in the slow case. The page count has to agree with it.
        EXPECT_EQ(recordsPerPass, c.want);
        EXPECT_EQ(PageCount(b), c.want);
        EXPECT_EQ(Files()->Close(b.Document()), kSuccess);
    }
}

// The template stays open through the whole test, so each step works on what the earlier ones
// left: first a refused build, then a real one of four sets, then requests that ask for no more
// than is there.
TEST_F(PageSetTablesTest, ABuildShowsItsProgressAndPassesAStatusThrough)
{
    DocumentBuilder b = Template(Pages(2, 1), 1);
    int32_t recordsPerPass = 4;
    // The last argument is the status of the steps before. A value other than 0 comes back
    // unchanged and the document is not touched, so calls can be chained without a check between
    // them.
    EXPECT_EQ(BuildPageSets(ctx, b.Document(), recordsPerPass, {}, 77), 77);
    EXPECT_EQ(PageCount(b), 2) << "nothing built";
    PageSetBuildOptions options;
    options.progress = true;
    // The refused call left recordsPerPass at 4, so this build makes four sets of two pages: the
    // template's own two pages and three copies of them, 8 in all.
    EXPECT_EQ(BuildPageSets(ctx, b.Document(), recordsPerPass, options, 0), 0);
    EXPECT_EQ(PageCount(b), 8);
    std::vector<int32_t> shown;
    for (const auto& update : UI().ProgressUpdates()) shown.push_back(update.value);
    EXPECT_NE(std::find(shown.begin(), shown.end(), 100), shown.end()) << "the percent of the sets built reaches 100";
    // With four sets, 50 is the share at two of them. Finding it beside 100 shows that progress is
    // reported during the build and not only at its end.
    EXPECT_NE(std::find(shown.begin(), shown.end(), 50), shown.end());
    EXPECT_EQ(BuildPageSets(ctx, UIDRef(), recordsPerPass, {}, 0), 0) << "no document: nothing to do";
    // Asked for no more sets than the tables hold (or for none), a build adds nothing and ends.
    for (int32_t fewer : {4, 2, 0, -1}) {
        // The four sets of the build above are still in the tables. A smaller, zero or negative
        // request must not remove sets or pages either, so both counts stay at 8 pages and 4 sets.
        SCOPED_TRACE(fewer);
        recordsPerPass = fewer;
        EXPECT_EQ(BuildPageSets(ctx, b.Document(), recordsPerPass, {}, 0), 0);
        EXPECT_EQ(PageCount(b), 8);
        EXPECT_EQ(GetPageSetTablesState().live.pageSets.size(), 4u);
    }
}

// Set n covers built pages 2n and 2n + 1. For a page to go, its set must be empty, not set 0 and
// not skipped, and the page itself must not be omitted.
TEST_F(PageSetTablesTest, OnlyThePagesOfEmptySetsThatAreNeitherFirstSkippedNorOmittedGo)
{
    struct Case {
        const char* why;
        std::vector<int16_t> rangeRecord;  // per page set
        std::vector<int16_t> skip;
        int32_t omitPage;  // a built page given omit flags (-1: none)
        int32_t pagesLeft;
    };
    // Each case starts from 8 pages. In the first, sets 2 and 3 lose two pages each, which leaves
    // 4. In the last, set 3 holds pages 6 and 7; page 6 carries the omit flag and stays, page 7
    // goes, and 7 are left.
    const Case cases[] = {
        {"sets 2 and 3 without records go", {1, 1, 0, 0}, {0, 0, 0, 0}, -1, 4},
        {"set 0 stays even without a record", {0, 1, 1, 1}, {0, 0, 0, 0}, -1, 8},
        {"a skipped empty set stays", {1, 0, 1, 1}, {0, 1, 0, 0}, -1, 8},
        {"an omitted page of an empty set stays, its partner goes", {1, 1, 1, 0}, {0, 0, 0, 0}, 6, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b = Template(Pages(2, 1), 1);
        int32_t recordsPerPass = 4;
        // Fatal, because the loop below indexes the case's four-entry vectors by the sets that
        // were built.
        ASSERT_EQ(BuildPageSets(ctx, b.Document(), recordsPerPass, {}, 0), 0);
        auto& sets = GetPageSetTablesState().live.pageSets;
        // No pass runs here, so the fields that a pass would leave behind are written straight
        // into the tables.
        for (size_t i = 0; i < sets.size(); ++i) {
            sets[i].hasRangeRecord = c.rangeRecord[i];
            sets[i].skip = c.skip[i];
        }
        if (c.omitPage >= 0) {
            // The flag belongs to the single built page and not to its set, which is why the two
            // pages of one set can fare differently.
            EXPECT_EQ(SetBuiltPageFlags(ctx, c.omitPage, 1), 0);
        }
        EXPECT_EQ(RemoveEmptyPageSetPages(ctx, b.Document(), 0), 0);
        EXPECT_EQ(PageCount(b), c.pagesLeft);
        EXPECT_EQ(Files()->Close(b.Document()), kSuccess);
    }
}

// The three sets of two pages give built pages 0 to 5. The test fills their entries by hand and
// checks the answers of the queries against those numbers.
TEST_F(PageSetTablesTest, TheDriversQueriesReadTheTablesOfTheWorkingCopy)
{
    DocumentBuilder b = Template(Pages(2, 1), 1);
    int32_t recordsPerPass = 3;
    ASSERT_EQ(BuildPageSets(ctx, b.Document(), recordsPerPass, {}, 0), 0);
    int32_t counted = 0, taken = 0, notSkipped = 0, set = 0, inSet = 0, first = 0, last = 0;
    std::vector<int32_t> pages, flags;
    // The queries depend on the run's working copy and answer 1 until it is set, even though the
    // tables are already filled by the build.
    EXPECT_EQ(CountPageSets(ctx, 0, 10, counted, taken, notSkipped), 1) << "no working copy";
    EXPECT_EQ(GetPageSetPageLists(ctx, 0, 3, pages, flags), 1);
    EXPECT_EQ(GetBuiltPageInfo(ctx, 0, 1, set, inSet, first, last), 1);
    GetMergeRunState().workingCopy = b.Document();

    // Set 0 holds records 1-2 (indexes 1 and 2 with the header record skipped), set 1 none, set 2 record 5.
    GetPageSetTablesState().live.pageSets[0].hasRangeRecord = 1;
    GetPageSetTablesState().live.pageSets[0].lowestRecord = 1;
    GetPageSetTablesState().live.pageSets[0].highestRecord = 2;
    GetPageSetTablesState().live.pageSets[2].hasRangeRecord = 1;
    GetPageSetTablesState().live.pageSets[2].lowestRecord = 5;
    GetPageSetTablesState().live.pageSets[2].highestRecord = 5;
    GetPageSetTablesState().live.pageSets[2].skip = 1;
    // Built page 4 is the first page of set 2, so this page gets a mark of its own on top of the
    // skip flag of its set.
    GetPageSetTablesState().live.builtPages[4].oversetFrames = 2;
    EXPECT_EQ(SetBuiltPageFlags(ctx, 1, 1), 0);
    // Six built pages make 5 the last valid index; 6 is refused with 1 and not stored.
    EXPECT_EQ(SetBuiltPageFlags(ctx, 6, 1), 1) << "outside the table";
    EXPECT_EQ(MarkBuiltPageDeleted(ctx, 6), 1);

    EXPECT_EQ(GetBuiltPageInfo(ctx, 5, 1, set, inSet, first, last), 0);
    // Page 5 is the second page of set 2, so its place in the set is 1. The record bounds come
    // from the set, where lowest and highest are both 5.
    EXPECT_EQ(std::vector<int32_t>({set, inSet, first, last}), (std::vector<int32_t>{2, 1, 5, 5}));
    EXPECT_EQ(GetBuiltPageInfo(ctx, 6, 1, set, inSet, first, last), 1);

    EXPECT_EQ(GetPageSetPageLists(ctx, 0, 3, pages, flags), 0);
    EXPECT_EQ(pages, (std::vector<int32_t>{0, 1, 4, 5})) << "set 1 has no record of the range";
    // The flags add up per page. Page 1 has the 1 that was set on it, pages 4 and 5 have 2 because
    // their set is skipped, and page 4 has 4 as well for its overset frames.
    EXPECT_EQ(flags, (std::vector<int32_t>{0, 1, 2 | 4, 2}));
    // The lists are filled anew on each call: asking for set 1 alone, which has no record, leaves
    // them empty and not with the four pages of the call before.
    EXPECT_EQ(GetPageSetPageLists(ctx, 1, 1, pages, flags), 0);
    EXPECT_TRUE(pages.empty());

    struct Case {
        const char* why;
        uint8_t emptyPreference, skipPreference;
        int32_t first, limit;
        int32_t counted, taken, notSkipped;
    };
    // Sets 0 and 2 hold records, and set 2 is skipped. The first number covers the whole table
    // whatever the start and limit, as the last case shows with 3 counted but 1 taken. In the
    // third case the skipped set is still among the two taken, and only the last number drops to
    // 1.
    const Case cases[] = {
        {"empty sets counted, skip flags ignored", 0, 0, 0, 10, 3, 3, 3},
        {"empty sets left out", 1, 0, 0, 10, 2, 2, 2},
        {"skipped sets not taken when the preference says so", 1, 1, 0, 10, 2, 2, 1},
        {"from set 1 with a limit of one", 0, 1, 1, 1, 3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The field showProgress is the one that decides here whether sets without a record are
        // left out of the count.
        GetMergePrefs().outputRun.showProgress = c.emptyPreference;
        GetMergePrefs().outputRun.skipFlaggedPageSets = c.skipPreference;
        EXPECT_EQ(CountPageSets(ctx, c.first, c.limit, counted, taken, notSkipped), 0);
        EXPECT_EQ(std::vector<int32_t>({counted, taken, notSkipped}), (std::vector<int32_t>{c.counted, c.taken, c.notSkipped}));
    }

    // Page totals: page 1 omitted, set 2 skipped, two copies of every set: pages 0, 2 and 3 count twice each.
    GetMergeRunState().copiesPerPageSet = {2};
    // The offset is the base that the page totals are added to. The loop's last case has left
    // skipFlaggedPageSets at 1, and the totals below are read with that setting.
    GetMergeRunState().runPageOffset = 10;
    // The asked page counts itself: pages 0, 2 and 3 add two each, page 1 is omitted, and the
    // result is 16.
    EXPECT_EQ(GetPageOffsetInRun(ctx, 3), 10 + 2 + 2 + 2);
    EXPECT_EQ(GetPageOffsetInRun(ctx, 5), 16) << "the pages of the skipped set add nothing";
    EXPECT_EQ(GetPageOffsetInRun(ctx, 6), 10) << "outside the table: the running offset";
    int32_t index = -1;
    // Page 1 is the second page of set 0 and carries the omit flag. The answer is the negative
    // number -2, while the index given back through the pointer stays positive.
    EXPECT_EQ(GetSetPageNumber(ctx, 1, &index), -2);
    EXPECT_EQ(index, 1);
    // The argument is a built page, not a set. Page 1 lies in set 0, where one of two pages is
    // omitted, so 1 remains; set 1 would have given 2.
    EXPECT_EQ(CountUnomittedPagesInSet(ctx, 1), 1);
    // The list names a page once for each overset frame. Page 3 appears twice and gets 2, while 9
    // lies beyond the six pages and is passed over.
    CountOversetFramesPerPage(ctx, {3, 3, 9});
    EXPECT_EQ(GetPageSetTablesState().live.builtPages[3].oversetFrames, 2);
}

// The counters and the control-frame setter take a built page and write to the set it belongs to,
// so pages 2 and 3 both reach set 1. Outside a run they answer 0 and change nothing.
TEST_F(PageSetTablesTest, ProblemCountsAndControlFramesAreKeptOnlyWhileARunExists)
{
    DocumentBuilder b = Template(Pages(2, 1), 1);
    int32_t recordsPerPass = 2;
    ASSERT_EQ(BuildPageSets(ctx, b.Document(), recordsPerPass, {}, 0), 0);
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 10, 10});
    const auto& sets = GetPageSetTablesState().live.pageSets;
    EXPECT_EQ(CountPageSetDamaged(ctx, 2, 0), 0);
    EXPECT_EQ(SetPageSetControlFrame(ctx, 2, frame, 0, 0), 0);
    EXPECT_EQ(sets[1].damaged, 0) << "no run: nothing counted";
    EXPECT_FALSE(sets[1].copiesFrame.IsValid());

    // From here on the same calls have an effect, since they look at the run phase first.
    GetMergeRunState().runPhase = RunPhase::kRunning;
    struct Case {
        const char* why;
        // The three counters share one signature, so a pointer to the function lets a single loop
        // check them all.
        int16_t (*count)(const RunContext&, int32_t, int16_t);
        int16_t damagedOrMissingWord, oversetWord;  // preference words 9594 and 9592
        int32_t damaged, missing, overset;
        int16_t skip;
    };
    // Damaged and missing items follow the first word, overset text the second. The first and
    // fourth cases set only the other word, to show that the item is counted but the set is not
    // skipped.
    const Case cases[] = {
        {"a damaged item, skipping off", CountPageSetDamaged, 0, 1, 1, 0, 0, 0},
        {"a damaged item skips the set", CountPageSetDamaged, 1, 0, 1, 0, 0, 1},
        {"a missing item skips the set", CountPageSetMissing, 1, 0, 0, 1, 0, 1},
        {"overset text follows its own word", CountPageSetOverset, 1, 0, 0, 0, 1, 0},
        {"overset text skips the set", CountPageSetOverset, 0, 1, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The entry is replaced by a fresh one, since the counts add up and the skip flag would
        // otherwise carry over from the case before. Replacing an element leaves the reference to
        // the vector valid.
        GetPageSetTablesState().live.pageSets[1] = PageSetEntry{};
        GetMergePrefs().missingPictureHandling.Set(c.damagedOrMissingWord);
        GetMergePrefs().oversetHandling.Set(c.oversetWord);
        EXPECT_EQ(c.count(ctx, 3, 0), 0);  // built page 3: page set 1
        EXPECT_EQ(std::vector<int32_t>({sets[1].damaged, sets[1].missing, sets[1].overset}),
                  (std::vector<int32_t>{c.damaged, c.missing, c.overset}));
        EXPECT_EQ(sets[1].skip, c.skip);
        EXPECT_EQ(sets[0].skip + sets[0].damaged + sets[0].missing + sets[0].overset, 0) << "the other set is untouched";
    }
    EXPECT_EQ(CountPageSetDamaged(ctx, 4, 0), 0) << "outside the table";
    EXPECT_EQ(CountPageSetDamaged(ctx, 0, 12), 12);
    // The fourth argument picks the field: 1 stores the frame as the duplication frame and leaves
    // the copies frame alone, and 2 is accepted but stores nothing as the copies frame.
    EXPECT_EQ(SetPageSetControlFrame(ctx, 2, frame, 1, 0), 0);
    EXPECT_EQ(sets[1].duplicationFrame, frame);
    EXPECT_FALSE(sets[1].copiesFrame.IsValid());
    EXPECT_EQ(SetPageSetControlFrame(ctx, 2, frame, 2, 0), 0);
    EXPECT_FALSE(sets[1].copiesFrame.IsValid()) << "neither kind of control frame";
    GetMergeRunState().runPhase = RunPhase::kIdle;
}

TEST_F(PageSetTablesTest, ThePassesRecordsFillTheirPageSetsAndBeyondTheRangeGetTheNoDataTexts)
{
    // Two slots per set, so that set 1 can be filled up by two different records and a third one
    // refused.
    DocumentBuilder b = Template(Pages(2, 1), 2);
    int32_t recordsPerPass = 2;
    ASSERT_EQ(BuildPageSets(ctx, b.Document(), recordsPerPass, {}, 0), 0);  // sets 0 (pages 0, 1) and 1 (pages 2, 3)
    MergeRunState& run = GetMergeRunState();
    run.range.SkipCount = 1;
    run.range.RecordsToRun = 10;  // data records 1 to 10, indexes 1 to 10: the data ends before index 11
    run.range.RangeEnd = 6;       // the window ends before index 7
    run.range.MergeMethod = MergeMethod::kStepBy;
    run.range.RecordsPerSet = 2;
    run.range.Position = 2;
    MergePrefsRecord& prefs = GetMergePrefs();
    // The marker text is a Pascal string: the first byte is the length, 3, and the letters follow
    // without a closing zero.
    prefs.textMarkers[kMarkerEndOfFile] = {1, {3, 'E', 'O', 'F'}};
    prefs.textMarkers[kMarkerStackPad] = {1, {3, 'P', 'A', 'D'}};
    prefs.merge.noDataForBlankRecords = 1;

    // The flag starts at 7, so reading 0 afterwards shows that the call wrote to it even though no
    // run exists.
    int16_t flag = 7;
    Ptr text = nullptr;
    int32_t length = 0;
    EXPECT_EQ(UsePageSetRecordSlot(0, 3, &text, &length, &flag, 0), 0);
    EXPECT_EQ(flag, 0) << "no run: nothing";
    EXPECT_EQ(GetPageSetTablesState().live.pageSets[0].hasRangeRecord, 0);

    run.runPhase = RunPhase::kRunning;
    struct Case {
        const char* why;
        int32_t builtPage, record;
        int16_t want, flag;
        const char* text;  // nullptr: none
    };
    // The order of the cases matters, since each adds to the tables. Record 8 takes the first slot
    // of set 1 and record 12 the second. Record 8 again needs no new slot, and 13 finds none free.
    // The text follows the record alone: 8 is below 11 and gets the pad, while 12, 13 and 20 get
    // the end-of-file marker.
    const Case cases[] = {
        {"inside the range", 0, 3, 0, 0, nullptr},
        {"inside the range, the set widens", 1, 6, 0, 0, nullptr},
        {"beyond the window but inside the data: the stack pad", 2, 8, 0, kBeyondRangeRecord, "PAD"},
        {"past the end of the data with method 1: the end-of-file marker", 3, 12, 0, kBeyondRangeRecord, "EOF"},
        {"a record the set has already", 3, 8, 0, kBeyondRangeRecord, "PAD"},
        {"the set's two slots are full", 2, 13, kPageSetSlotsFull, kBeyondRangeRecord, "EOF"},
        {"no built page: only the text", -1, 20, 0, kBeyondRangeRecord, "EOF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(UsePageSetRecordSlot(c.builtPage, c.record, &text, &length, &flag, 0), c.want);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(text ? std::string(text, static_cast<size_t>(length)) : "none", c.text ? c.text : "none");
        // The text is a block that the caller owns, so it is freed after each case. The pointer is
        // then cleared so that a case without a text cannot show the one before.
        if (text) MemDisposePtr(text);
        text = nullptr;
    }
    EXPECT_EQ(UsePageSetRecordSlot(0, 3, &text, &length, &flag, 5), 5);
    const auto& sets = GetPageSetTablesState().live.pageSets;
    // Records 3 and 6 reached set 0 through its two different pages, which shows that the bounds
    // are kept per set.
    EXPECT_EQ(std::vector<int32_t>({sets[0].hasRangeRecord, sets[0].lowestRecord, sets[0].highestRecord, sets[0].usedNoDataRecord}),
              (std::vector<int32_t>{1, 3, 6, 0}));
    // The highest record is 12 and not 13: a record refused for want of a slot does not widen the
    // set. Records beyond the range move the bounds but do not set hasRangeRecord.
    EXPECT_EQ(std::vector<int32_t>({sets[1].hasRangeRecord, sets[1].lowestRecord, sets[1].highestRecord, sets[1].usedNoDataRecord}),
              (std::vector<int32_t>{0, 8, 12, 1}));
    EXPECT_EQ(sets[1].beyondRangeRecords, (std::vector<int32_t>{8, 12}));

    // The record of a slot: 2 records per set x set 1 + skip 1 + position 2.
    EXPECT_EQ(GetBuiltPageRecordNumber(ctx, 2), 5);
    // Two sets of two pages end at index 3, so 4 and -1 both lie outside and give -1.
    EXPECT_EQ(GetBuiltPageRecordNumber(ctx, 4), -1);
    EXPECT_EQ(GetBuiltPageRecordNumber(ctx, -1), -1);

    // A set without a range record that used no data marks nothing; one with both does.
    EXPECT_EQ(FlagPageSetsWithNoData(ctx, 0), 0);
    EXPECT_EQ(run.range.NoDataInSet, 0);
    // Set 1 has already used no-data records, so giving it a range record as well makes it the
    // mixed set that raises the lowest bit of NoDataInSet.
    GetPageSetTablesState().live.pageSets[1].hasRangeRecord = 1;
    EXPECT_EQ(FlagPageSetsWithNoData(ctx, 0), 0);
    EXPECT_EQ(run.range.NoDataInSet & 1, 1);

    PageSetInfo info;
    // The odd start value shows that the query overwrites the whole answer: skip must come back as
    // 0.
    info.skip = 9;
    EXPECT_EQ(GetPageSetInfo(ctx, 1, info), 1) << "no working copy";
    run.workingCopy = b.Document();
    GetPageSetTablesState().live.pageSets[1].missing = 2;
    EXPECT_EQ(GetPageSetInfo(ctx, 1, info), 0);
    // The two no-data records are the two filled slots of set 1, and the bounds 8 and 12 are those
    // the passes left.
    EXPECT_EQ(std::vector<int32_t>({info.skip, info.first, info.last, info.overset, info.missing, info.noDataRecords,
                                    info.damaged}),
              (std::vector<int32_t>{0, 8, 12, 0, 2, 2, 0}));
    EXPECT_EQ(GetPageSetInfo(ctx, 2, info), 1);
    run.runPhase = RunPhase::kIdle;
}

// What a run asks of its page sets follows the preferences its start left (the run's snapshot), not preferences
// changed while it goes on: the drivers' count of the page sets and the no-data text the passes' bookkeeping hands
// out. Between runs (no snapshot) the preferences themselves are read.
TEST_F(PageSetTablesTest, TheRunsQueriesReadThePreferencesItsStartLeft)
{
    // Three sets are built and only set 0 is given a record, so the two settings of the empty-set
    // preference give counts that can be told apart: 1 or 3.
    DocumentBuilder b = Template(Pages(2, 1), 1);
    int32_t recordsPerPass = 3;
    ASSERT_EQ(BuildPageSets(ctx, b.Document(), recordsPerPass, {}, 0), 0);
    MergeRunState& run = GetMergeRunState();
    run.workingCopy = b.Document();
    GetPageSetTablesState().live.pageSets[0].hasRangeRecord = 1;
    run.range.RecordsToRun = 10;
    run.range.RangeEnd = 6;
    run.range.MergeMethod = MergeMethod::kCutAndStack;

    MergePrefsRecord& prefs = GetMergePrefs();
    prefs.outputRun.showProgress = 1;  // the start leaves empty sets out
    prefs.textMarkers[kMarkerStackPad] = {1, {3, 'P', 'A', 'D'}};
    // The snapshot is a copy of the record, taken before the preferences are changed below. Taken
    // after the change, it would hold the new values and the test would prove nothing.
    GetMergeRunJobState().preferences = std::make_shared<const MergePrefsRecord>(prefs);
    OpenRunContext();  // as the start does once it has taken the snapshot
    prefs.outputRun.showProgress = 0;  // changed while the run goes on
    prefs.textMarkers[kMarkerStackPad] = {1, {3, 'N', 'E', 'W'}};

    int32_t counted = 0, taken = 0, notSkipped = 0;
    // The context is fetched again because the fixture's ctx was made before the snapshot and
    // keeps reading the live preferences.
    EXPECT_EQ(CountPageSets(CurrentRunContext(), 0, 10, counted, taken, notSkipped), 0);
    EXPECT_EQ(counted, 1) << "the snapshot leaves the two empty sets out";
    EXPECT_EQ(CountPageSets(ctx, 0, 10, counted, taken, notSkipped), 0);
    EXPECT_EQ(counted, 3) << "a context made before the snapshot reads the preferences themselves";

    run.runPhase = RunPhase::kRunning;
    Ptr text = nullptr;
    int32_t length = 0;
    int16_t flag = 0;
    // This call takes no context, so it has to find the run's preferences by itself. Record 8 lies
    // past the window end of 6 but within the 10 records, so the pad text is due, and PAD instead
    // of NEW shows that it comes from the snapshot.
    EXPECT_EQ(UsePageSetRecordSlot(2, 8, &text, &length, &flag, 0), 0);  // the installed form: past the window
    EXPECT_EQ(flag, kBeyondRangeRecord);
    EXPECT_EQ(text ? std::string(text, static_cast<size_t>(length)) : "none", "PAD");
    if (text) MemDisposePtr(text);
    run.runPhase = RunPhase::kIdle;
    // The snapshot is dropped at the end, so that later reads go back to the preferences
    // themselves.
    GetMergeRunJobState().preferences.reset();
}

TEST_F(PageSetTablesTest, TheFirstRecordOfASequenceNumberFollowsTheMergeMethod)
{
    struct Case {
        const char* why;
        MergeMethod method;
        int32_t rangeStart, rangeEnd, recordsPerSet, sequence, want;
    };
    // For both stack methods the result is 1 + (sequence - 1) x stacks, with the stacks rounded
    // up. Ten records in sets of 4 give 3, so slot 4 starts at 1 + 3 x 3 = 10. The subset has 8 -
    // 2 = 6 records in sets of 2, again 3, and slot 2 gives 4: the range start is used for the
    // size but not added to the result.
    const Case cases[] = {
        {"step by: the sequence number itself", MergeMethod::kStepBy, 0, 10, 4, 3, 3},
        // Records 1 to 10 in stacks of 4: three stacks; the set at position 0 holds records 1, 4, 7 and 10.
        {"cut and stack, first slot", MergeMethod::kCutAndStack, 0, 10, 4, 1, 1},
        {"cut and stack, second slot", MergeMethod::kCutAndStack, 0, 10, 4, 2, 4},
        {"cut and stack, fourth slot", MergeMethod::kCutAndStack, 0, 10, 4, 4, 10},
        {"stack subset over records 3 to 8 in sets of 2: stacks of 3", MergeMethod::kStackSubset, 2, 8, 2, 2, 4},
        {"an unknown method", static_cast<MergeMethod>(2), 0, 10, 4, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Only the fields written below differ between the cases; the position is left as the run
        // state holds it.
        MergeRangeBlock& range = GetMergeRunState().range;
        range.MergeMethod = c.method;
        range.RangeStart = c.rangeStart;
        range.RangeEnd = c.rangeEnd;
        range.RecordsPerSet = c.recordsPerSet;
        EXPECT_EQ(GetStackFirstRecordOfStep(ctx, c.sequence), c.want);
    }
}

}  // namespace

}  // namespace PageSetTablesTestFile
