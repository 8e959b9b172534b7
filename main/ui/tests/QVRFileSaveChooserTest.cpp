/*
 * Checks the save chooser: the filters, title and name it offers, and what it keeps after the user
 * chooses or cancels. The test kit's UI is given its answers in advance, and each ShowDialog uses
 * up the next one. What was offered is then read from two places: the kit's own record, and a
 * driver placed in front of the kit that keeps the raw requests with extensions and option flags.
 * A last test runs without a host and expects that nothing is chosen.
 */
#include "main/ui/QVRFileSaveChooser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/base/FileTypeRegistry.h"
#include "host/base/StringTables.h"
#include "host/testing/HostFixture.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace QVRFileSaveChooserTestFile {

namespace {

// Keys of a table the tests add, so that translation shows.
constexpr PluginID kKeysPlugIn{0x7C0000};
// Each entry gives a locale, a key and its text. A test passes the key and expects the text in the
// dialog, which shows that the chooser's strings are translated.
constexpr StringTableEntry kKeys[] = {
    {"enUS", "kReportTitleKey", "Save Report"},
    {"enUS", "kReportNameKey", "Report.txt"},
    {"enUS", "kAsciiKey", "ASCII Text"},
};

// Passes everything to the test kit's driver and keeps each chooser request as the host's dialog made it
// (extensions and option flags included).
class RecordingDriver final : public IUIDriver {
public:
    // Creating the object installs it as the current driver and remembers the one before. The
    // destructor puts that one back, so such drivers must be destroyed in reverse order of
    // creation, and the inner driver must outlive this one.
    explicit RecordingDriver(IUIDriver& inner) : fInner(inner), fPrevious(SetUIDriver(this)) {}
    ~RecordingDriver() override { SetUIDriver(fPrevious); }
    int ShowAlert(const AlertRequest& request) override { return fInner.ShowAlert(request); }
    std::optional<std::string> ChooseFolder(const PMString& title, const std::string& start) override
    {
        return fInner.ChooseFolder(title, start);
    }
    std::optional<FileChooserAnswer> ChooseFile(const FileChooserRequest& request) override
    {
        // The request is stored before it is passed on, so it is kept whatever the inner driver
        // answers.
        requests.push_back(request);
        return fInner.ChooseFile(request);
    }
    void RunModalDialog(IDialog& dialog) override { fInner.RunModalDialog(dialog); }
    void DialogOpened(IDialog& dialog) override { fInner.DialogOpened(dialog); }
    void ShowProgress(const ProgressReport& report) override { fInner.ShowProgress(report); }

    std::vector<FileChooserRequest> requests;

private:
    IUIDriver& fInner;
    IUIDriver* fPrevious;
};

// Keeps the order of the filters and any repeats, so three filters for "txt" give three entries.
std::vector<std::string> Extensions(const FileChooserRequest& request)
{
    std::vector<std::string> result;
    for (const auto& filter : request.filters) result.push_back(filter.extension);
    return result;
}

class QVRFileSaveChooserTest : public LumenfieldHostTest {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        StringTables::Get().AddTable(kKeysPlugIn, kKeys);
    }
    void TearDown() override
    {
        // The table goes before the base class takes the host down, in the reverse order of SetUp.
        StringTables::Get().RemoveTable(kKeysPlugIn);
        LumenfieldHostTest::TearDown();
    }
};

TEST_F(QVRFileSaveChooserTest, OffersItsFiltersTitleAndNameAndKeepsWhatTheUserChose)
{
    struct FilterIn {
        int32_t type;
        int32_t creator;
        const char* extension;
        const char* name;
    };
    // A row holds the chooser's settings, the user's answer and the expected results. A setting
    // marked as not set skips its setter, which leaves the chooser's default in effect. For the
    // preset index that mark is -2, because -1 is the index of a new chooser.
    struct Case {
        const char* why;
        std::vector<FilterIn> filters;
        const char* title;     // nullptr: not set
        const char* fileName;  // nullptr: not set
        int32_t presetIndex;   // -2: not set
        int answerIndex;       // the filter the user keeps
        // What the dialog offered.
        std::vector<std::string> wantNames;
        std::vector<std::string> wantExtensions;
        int wantOffered;
        std::string wantTitle;
        std::string wantProposed;
        int32_t wantIndex;  // the chooser's index afterwards
    };
    // The offered and the kept index are separate. In the second row 2 is offered and the user
    // keeps 1, so the chooser ends at 1. In the last row the preset 5 is past two filters, so 0 is
    // offered, and the user's 1 is kept.
    const Case kCases[] = {
        {"without filters the host's document type alone is offered, under the default title and name",
         {}, nullptr, nullptr, -2, 0, {"InDesign Document"}, {"indd"}, 0, "Save As", "Untitled", 0},
        {"the three text filters of the report, the preset index offered first, another kept",
         {{0x54455854, 0, "txt", "kAsciiKey"}, {0x54455854, 0, "txt", "UTF-8"}, {0x54455854, 0, "txt", "UTF-8 BOM"}},
         nullptr, nullptr, 2, 1, {"ASCII Text", "UTF-8", "UTF-8 BOM"}, {"txt", "txt", "txt"}, 2, "Save As",
         "Untitled", 1},
        {"title and file name keys are translated",
         {{0x54455854, 0x522A6368, "txt", "Text Filter"}}, "kReportTitleKey", "kReportNameKey", -2, 0,
         {"Text Filter"}, {"txt"}, 0, "Save Report", "Report.txt", 0},
        {"an empty file name proposes Untitled", {{0, 0, "csv", "Comma separated"}}, "Export", "", -2, 0,
         {"Comma separated"}, {"csv"}, 0, "Export", "Untitled", 0},
        {"a preset index past the filters offers the first", {{0, 0, "csv", "A"}, {0, 0, "tab", "B"}}, nullptr,
         "out.csv", 5, 1, {"A", "B"}, {"csv", "tab"}, 0, "Save As", "out.csv", 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The driver lives for one row, so its requests start empty each time and the kit's driver
        // is back in place before the next row.
        RecordingDriver driver(UI());
        QVRFileSaveChooser chooser;
        for (const FilterIn& f : c.filters) chooser.AddFilter(f.type, f.creator, PMString(f.extension), PMString(f.name));
        if (c.title != nullptr) chooser.SetTitle(PMString(c.title));
        if (c.fileName != nullptr) chooser.SetFileName(PMString(c.fileName));
        if (c.presetIndex != -2) chooser.SetFilterIndex(c.presetIndex);
        // The answer must be queued before ShowDialog runs, since the dialog takes it during that
        // call.
        UI().ExpectFileChosen("/out/chosen.file", c.answerIndex);

        EXPECT_TRUE(chooser.ShowDialog());
        EXPECT_TRUE(chooser.IsChosen());
        EXPECT_EQ(chooser.GetIDFile().GetPath(), "/out/chosen.file");
        EXPECT_EQ(chooser.GetFilterIndex(), c.wantIndex);

        // Exactly one request per showing. The assertion also protects the access to element 0
        // below.
        ASSERT_EQ(driver.requests.size(), 1u);
        const FileChooserRequest& request = driver.requests[0];
        EXPECT_EQ(request.kind, FileChooserRequest::Kind::kSave);
        // The flags are the same in every row, whatever the filters, title and name.
        EXPECT_EQ(request.optionFlags, 0x8002u);
        EXPECT_EQ(Extensions(request), c.wantExtensions);
        // The kit's record keeps growing over the rows, unlike the driver's, so the newest entry
        // is the one for this row.
        const auto& shown = UI().FileChoosers().back();
        EXPECT_EQ(shown.filters, c.wantNames);
        EXPECT_EQ(shown.filterIndex, c.wantOffered);
        EXPECT_EQ(shown.title, c.wantTitle);
        EXPECT_EQ(shown.proposedName, c.wantProposed);
    }
}

TEST_F(QVRFileSaveChooserTest, TheHostDocumentFilterCarriesTheRegistryCodes)
{
    QVRFileSaveChooser chooser;
    UI().ExpectChooserCancelled();
    // The showing is cancelled, yet the default filter stays in the chooser afterwards, which is
    // what the checks below read.
    EXPECT_FALSE(chooser.ShowDialog());
    // The filter was added to the chooser itself: type 'INDD', creator 'InDn', the document extension.
    ASSERT_EQ(chooser.GetFilters().size(), 1u);
    const QVRFileSaveChooser::Filter& filter = chooser.GetFilters()[0];
    EXPECT_EQ(filter.fFileType, 0x494E4444);
    EXPECT_EQ(filter.fCreator, 0x496E446E);
    EXPECT_EQ(filter.fExtension, PMString("indd"));
    EXPECT_EQ(filter.fDisplayName, PMString("InDesign Document"));

    // Shown again it offers the same one filter, not a second copy.
    UI().ExpectChooserCancelled();
    // The list is no longer empty at this point, so the default filter is not added again.
    EXPECT_FALSE(chooser.ShowDialog());
    EXPECT_EQ(UI().FileChoosers().back().filters, std::vector<std::string>{"InDesign Document"});
}

TEST_F(QVRFileSaveChooserTest, RemembersTheChosenFilterAcrossShowingsAndCancelChangesNothing)
{
    QVRFileSaveChooser chooser;
    // No filter has been chosen yet. The first showing below still offers index 0.
    EXPECT_EQ(chooser.GetFilterIndex(), -1);
    chooser.AddFilter(0x54455854, 0, PMString("txt"), PMString("ASCII"));
    chooser.AddFilter(0x54455854, 0, PMString("txt"), PMString("UTF-8"));
    chooser.AddFilter(0x54455854, 0, PMString("txt"), PMString("UTF-8 BOM"));
    chooser.SetFileName(PMString("Preflight.txt"));

    // Three answers are queued in advance and used in this order: chosen with filter 2, cancelled,
    // chosen with filter 0. The ShowDialog calls below must keep to the same order.
    UI().ExpectFileChosen("/reports/Preflight.txt", 2);
    UI().ExpectChooserCancelled();
    UI().ExpectFileChosen("/reports/Again.txt", 0);

    ASSERT_TRUE(chooser.ShowDialog());
    EXPECT_EQ(chooser.GetFilterIndex(), 2);

    // The second showing offers the filter chosen the first time; cancelling it clears only the chosen flag.
    EXPECT_FALSE(chooser.ShowDialog());
    EXPECT_FALSE(chooser.IsChosen());
    // Path and filter index still come from the first showing, so a caller must look at
    // ShowDialog's result or IsChosen, not at the path, to learn whether the last showing was
    // confirmed.
    EXPECT_EQ(chooser.GetIDFile().GetPath(), "/reports/Preflight.txt");
    EXPECT_EQ(chooser.GetFilterIndex(), 2);
    EXPECT_EQ(chooser.GetFilters().size(), 3u);

    // The third still offers it, and keeps the new choice.
    ASSERT_TRUE(chooser.ShowDialog());
    EXPECT_EQ(chooser.GetIDFile().GetPath(), "/reports/Again.txt");
    EXPECT_EQ(chooser.GetFilterIndex(), 0);

    ASSERT_EQ(UI().FileChoosers().size(), 3u);
    EXPECT_EQ(UI().FileChoosers()[0].filterIndex, 0);  // a new chooser: index -1, the dialog offers the first
    // This and the next entry both show 2: the first choice is offered again, and the cancelled
    // showing in between did not reset it.
    EXPECT_EQ(UI().FileChoosers()[1].filterIndex, 2);
    EXPECT_EQ(UI().FileChoosers()[2].filterIndex, 2);
    // The proposed name set once is used for all three showings, after a choice as well as after a
    // cancel.
    for (const auto& shown : UI().FileChoosers()) EXPECT_EQ(shown.proposedName, "Preflight.txt");

    // Another chooser starts afresh.
    QVRFileSaveChooser other;
    // The first chooser ended at index 0, so -1 here shows that the remembered filter belongs to
    // the single object.
    EXPECT_EQ(other.GetFilterIndex(), -1);
}

}  // namespace

// Without a running host there is no dialog to make: nothing is chosen.
TEST(QVRFileSaveChooserWithoutHostTest, ShowDialogChoosesNothing)
{
    // This test uses no fixture, so no host is started for it. ShowDialog must return before it
    // adds the default filter, which is why the filter list is still empty, unlike after a
    // cancelled dialog with a host.
    QVRFileSaveChooser chooser;
    EXPECT_FALSE(chooser.ShowDialog());
    EXPECT_FALSE(chooser.IsChosen());
    EXPECT_EQ(chooser.GetFilterIndex(), -1);
    EXPECT_TRUE(chooser.GetFilters().empty());
}

}  // namespace QVRFileSaveChooserTestFile
