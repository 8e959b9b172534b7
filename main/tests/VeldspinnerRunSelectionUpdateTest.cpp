// The selection updated with data as a script does it: veldspinner run opens a letter, gives it the mailing
// definition and a data file, selects page items and asks Lumenfield, through the scripting plug-in's
// updatePricingSelection, to merge the selection with the data of each link's record. Each selected item and
// everything in it is merged (a group's frames too); what is not selected keeps its placeholders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"
#include "host/text/ITextModel.h"
#include "host/text/TextUtils.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/document/tests/StoryTestSupport.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace VeldspinnerRunSelectionUpdateTestFile {

namespace fs = std::filesystem;

namespace {

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

using FrameType = IGraphicFrameData::FrameType;

class VeldspinnerRunSelectionUpdateTest : public MainDocumentTest {
protected:
    fs::path Scratch(const std::string& name) const { return fs::path(fScratch.Path()) / name; }
    static std::string Text(const UIDRef& story)
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        return model ? model->GetText(0, model->TotalLength() - 1).GetUTF8String() : "-";
    }

    ScratchFolder fScratch{"veldspinner-run-selection-update"};
};

// A frame whose story is one placeholder, tagged as the named link of the mailing definition with the key (the
// definition's key field is the last name).
UIDRef LinkedFrame(DocumentBuilder& b, const PMRect& bounds, const std::string& link, const std::string& key)
{
    const UIDRef frame = b.Frame(b.Page(0), bounds, FrameType::kTextFrame);
    const std::string placeholder = "<<" + link + ">>";
    const UIDRef story = NewStoryIn(b.Document(), std::u16string(placeholder.begin(), placeholder.end()), {frame});
    TagLinkRun(story, 0, static_cast<int32_t>(placeholder.size()), MakeTextLink(link, key));
    return frame;
}

TEST_F(VeldspinnerRunSelectionUpdateTest, TheSelectedItemsAndWhatTheyHoldAreMerged)
{
    const fs::path letter = Scratch("letter.indd");
    UIDRef alone, other, first, second;
    {
        // The update is the pricing module's: its links carry the pricing product's tags.
        GetMergePrefsState().productMode = ProductMode::kPricing;
        DocumentBuilder b;
        alone = LinkedFrame(b, {36, 36, 300, 80}, "Greeting", "Marsh");
        other = LinkedFrame(b, {36, 100, 300, 140}, "Greeting", "Holt");
        first = LinkedFrame(b, {36, 200, 300, 240}, "Town", "Marsh");
        second = LinkedFrame(b, {36, 260, 300, 300}, "Town", "Holt");
        b.Group({first, second});
        ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(letter.string())), kSuccess);
        Files()->Close(b.Document());
        GetMergePrefsState().productMode = ProductMode::kMerge;
    }
    const fs::path data = Scratch("addresses.csv");
    std::ofstream(data, std::ios::binary) << "FirstName,LastName,Street,City,Zip\r\n"
                                             "Ann,Marsh,12 Quay St,Leeds,LS1 4AP\r\n"
                                             "Ben,Holt,3 Mill Lane,York,YO1 7HH\r\n";
    // The script selects the lone frame and the group (the document's first and third page items).
    const fs::path script = Scratch("update.jsx");
    std::ofstream(script) << "var args = app.scriptArgs;\n"
                             "var letter = app.open(File(args.getValue('document')));\n"
                             "var steps = [app.importDDF(args.getValue('ddf'))[0],\n"
                             "             app.assignDocumentDDF('Mailing', false, letter)[0],\n"
                             "             app.setDataFile(args.getValue('data'))[0]];\n"
                             "var items = letter.pageItems;\n"
                             "items[0].select();\n"
                             "items[2].select(true);\n"
                             "steps.push(app.updatePricingSelection()[0]);\n"
                             "letter.save(File(args.getValue('out')));\n"
                             "letter.close();\n"
                             "steps.join(' ');\n";
    const fs::path out = Scratch("merged.indd");
    const ProgramRun run = RunProgramKeepingErrorsApart(
        {VELDSPINNER_PROGRAM, "run", script.string(), "document=" + letter.string(),
         "ddf=" + Source("examples/ddf/mailing.ddf"), "data=" + data.string(), "out=" + out.string()},
        {{"XDG_CONFIG_HOME", fScratch / "roaming"}, {"VELDSPINNER_APP_DIR", fScratch / "app"}});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_EQ(run.output, "0 0 0 0\n") << run.errors;

    const UIDRef merged = Open(out.string(), false);
    IDataBase* db = merged.GetDataBase();
    const auto storyOf = [&](const UIDRef& frame) { return UIDRef(db, TextUtils::StoryOfFrame(db, frame.GetUID())); };
    struct Case {
        const char* why;
        UIDRef frame;
        const char* text;
    };
    // The greeting's prefix and suffix come from the definition ("Dear ", ", ").
    const Case kCases[] = {
        {"the lone frame, selected", alone, "Dear Ann, "},
        {"the frame not selected", other, "<<Greeting>>"},
        {"the group's first frame", first, "Leeds"},
        {"the group's second frame", second, "York"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Text(storyOf(UIDRef(db, c.frame.GetUID()))), c.text);
    }
    Files()->Close(merged);
}

}  // namespace

}  // namespace VeldspinnerRunSelectionUpdateTestFile
