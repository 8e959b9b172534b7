// A print whose page hook changes the document in the middle of the print, as a driver that merges records page
// by page does: on each page it rolls back the changes it made for the page before and makes new ones in a fresh
// abortable sequence. Each printed page shows what the hook made for it, and nothing of what it rolled back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/doc/CmdUtils.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/output/DocumentExport.h"
#include "host/output/tests/OutputTestDocument.h"

namespace PrintMergeRollbackTestFile {

namespace {

// On page k: the frame made for page k - 1 is rolled back, and a frame at x = 100 k + 13 is made.
class MergingPageHook : public LooseHook<IPrintSetupProvider> {
public:
    UIDRef page;
    ICommandSequence* open = nullptr;
    std::vector<UID> made;
    void StartPrint(PrintJobData&) override {}
    void PageInfo(int32_t pageNumber) override
    {
        if (open) {
            EXPECT_EQ(CmdUtils::AbortCommandSequence(open), kSuccess);
        }
        open = CmdUtils::BeginAbortableCmdSeq();
        UIDRef frame;
        const double x = 100.0 * pageNumber + 13;
        EXPECT_EQ(LayoutCmdUtils::NewPageItem(page, {x, 600, x + 50, 650}, IGraphicFrameData::FrameType::kGraphicFrame,
                                              &frame),
                  kSuccess);
        made.push_back(frame.GetUID());
    }
    void EndPrint(PrintJobData&, bool) override
    {
        if (open) {
            EXPECT_EQ(CmdUtils::AbortCommandSequence(open), kSuccess);
        }
        open = nullptr;
    }
};

// Writes each item's left edge where its drawing begins.
class PlaceMarks : public LooseHook<IDrwEvtHandler> {
public:
    bool HandleEvent(int32_t eventID, DrawEventData& data) override
    {
        if (eventID != kBeginShapeEvent || !data.port) return false;
        const PMRect bounds = TransformUtils::GetSpreadBounds(data.item);
        data.port->PassThrough("%%At " + std::to_string(static_cast<int>(bounds.left)) + "\n");
        return false;
    }
};

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class PrintMergeRollbackTest : public DocumentFixture {};

}  // namespace

TEST_F(PrintMergeRollbackTest, EachPageShowsTheChangesItsHookMadeAndNotTheRolledBackOnes)
{
    OutputTestDocument doc(1);
    const size_t itemsBefore = Dump(doc.Document()).size();
    MergingPageHook hook;
    hook.page = doc.builder.Page(0);
    PlaceMarks marks;
    OutputHooks hooks;
    hooks.printProviders = {&hook};
    hooks.drawHandlers = {&marks};
    PrintJobData job;
    job.outputPath = PathOf("merged.ps");
    job.pageList = {0, 0, 0};
    ASSERT_EQ(PrintToPostScript(doc.Document(), job, hooks), kSuccess);
    EXPECT_EQ(hook.made.size(), 3u);
    const std::string ps = ReadText(job.outputPath);
    ASSERT_EQ(Count(ps, "%%Page: "), 3u);
    for (int page = 1; page <= 3; ++page) {
        const size_t from = ps.find("%%Page: " + std::to_string(page) + " ");
        const size_t to = page < 3 ? ps.find("%%Page: " + std::to_string(page + 1) + " ") : ps.size();
        const std::string text = ps.substr(from, to - from);
        for (int other = 1; other <= 3; ++other)
            EXPECT_EQ(Count(text, "%%At " + std::to_string(100 * other + 13) + "\n"), other == page ? 1u : 0u)
                << "page " << page << ", frame of page " << other;
    }
    // The last page's changes went at the print's end: the document is as it was.
    EXPECT_EQ(Dump(doc.Document()).size(), itemsBefore);
}

}  // namespace PrintMergeRollbackTestFile
