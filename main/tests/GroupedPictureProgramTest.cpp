// Grouped pictures placed and saved as a person does it with the programs and the real plug-ins of the build:
// a script of `veldspinner run` places a grouped-picture file into the frame it names and anchors one in a text
// frame's text, reads and writes an item's grouped-picture data; the menu action saves a text frame as a named
// master; and `veldspinner place` puts a grouped-picture file down with the place tool, which Plexifig's import
// provider turns into a grouped picture in the frame clicked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISwatch.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/MasterSpreadUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/ProgramRun.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "main/document/tests/MainDocumentFixture.h"

namespace GroupedPictureProgramTestFile {

namespace fs = std::filesystem;

namespace {

class GroupedPictureProgramTest : public MainDocumentTest {
protected:
    // veldspinner with the build's plug-ins and the preferences of the test's own folders.
    ProgramRun Veldspinner(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR});
        return RunProgramKeepingErrorsApart(arguments, {{"XDG_CONFIG_HOME", (TempFolder() / "roaming").string()},
                                                        {"VELDSPINNER_APP_DIR", (TempFolder() / "app").string()}});
    }
    std::string Script(const std::string& name, const std::string& text) const
    {
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A grouped-picture file: one 120 x 60 page holding a red square and a black bar beside it.
    std::string MakeGroupFile(const std::string& name)
    {
        DocumentSetup setup;
        setup.pageWidth = 120;
        setup.pageHeight = 60;
        DocumentBuilder b(setup);
        const UIDRef red = b.AddSwatch("Red", 0, 100, 100, 0);
        const UIDRef square = b.Frame(b.Page(0), {10, 10, 50, 50});
        const UIDRef bar = b.Frame(b.Page(0), {60, 20, 110, 40});
        GraphicAttributeChanges fill;
        fill.fillSwatch = red.GetUID();
        EXPECT_EQ(LayoutCmdUtils::ApplyAttributes(UIDList(square), fill), kSuccess);
        fill.fillSwatch = b.Swatch("Black").GetUID();
        EXPECT_EQ(LayoutCmdUtils::ApplyAttributes(UIDList(bar), fill), kSuccess);
        const std::string path = PathOf(name);
        EXPECT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
        Files()->Close(b.Document());
        return path;
    }
    struct Target {
        std::string path;
        UID graphicFrame = kInvalidUID;
        UID textFrame = kInvalidUID;
    };
    // A page with an empty graphic frame and a text frame reading "Hello".
    Target MakeTarget(const std::string& name)
    {
        DocumentBuilder b;
        Target target;
        target.graphicFrame = b.Frame(b.Page(0), {100, 100, 300, 250}).GetUID();
        const UIDRef text = b.Frame(b.Page(0), {100, 300, 400, 400}, IGraphicFrameData::FrameType::kTextFrame);
        target.textFrame = text.GetUID();
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Hello"), &story), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {text.GetUID()}), kSuccess);
        target.path = PathOf(name);
        EXPECT_EQ(Files()->SaveAs(b.Document(), IDFile(target.path)), kSuccess);
        Files()->Close(b.Document());
        return target;
    }
    // The fill swatches of the item and everything under it, in tree order.
    static std::vector<std::string> Fills(const UIDRef& item)
    {
        std::vector<std::string> fills;
        InterfacePtr<IGraphicAttributes> graphic(item, IID_IGRAPHICATTRIBUTES);
        if (graphic && graphic->GetFillSwatch() != kInvalidUID) {
            InterfacePtr<ISwatch> swatch(item.GetDataBase(), graphic->GetFillSwatch(), IID_ISWATCH);
            if (swatch && swatch->GetName().GetUTF8String() != "None") fills.push_back(swatch->GetName().GetUTF8String());
        }
        InterfacePtr<IHierarchy> tree(item, IID_IHIERARCHY);
        for (int32_t i = 0; tree && i < tree->GetChildCount(); ++i) {
            const std::vector<std::string> more = Fills(UIDRef(item.GetDataBase(), tree->GetChildUID(i)));
            fills.insert(fills.end(), more.begin(), more.end());
        }
        return fills;
    }
    // The items on the first page of the document.
    static UIDList FirstPageItems(const UIDRef& document)
    {
        DocumentBuilder b(document);
        const UIDRef page = b.Page(0);
        InterfacePtr<ISpread> spread(document.GetDataBase(), LayoutUtils::GetSpreadUID(page), IID_ISPREAD);
        UIDList items(document.GetDataBase());
        if (spread) spread->GetItemsOnPage(spread->GetPageIndex(page.GetUID()), items, false);
        return items;
    }
    // The first-page item, anchored in no text, whose fills are red then black: the placed grouped picture.
    static UIDRef PlacedGroup(const UIDRef& document)
    {
        const UIDList items = FirstPageItems(document);
        for (int32_t i = 0; i < items.Length(); ++i)
            if (Fills(items.GetRef(i)) == std::vector<std::string>{"Red", "Black"} &&
                !TextUtils::FindAnchor(document.GetDataBase(), items[i], nullptr, nullptr))
                return items.GetRef(i);
        return {};
    }
    static std::string StoryText(const UIDRef& frame)
    {
        const UID story = TextUtils::StoryOfFrame(frame.GetDataBase(), frame.GetUID());
        InterfacePtr<ITextModel> text(UIDRef(frame.GetDataBase(), story), IID_ITEXTMODEL);
        return text ? text->GetText(0, text->TotalLength() - 1).GetUTF8String() : std::string("(no story)");
    }
};

// The script's placing names its target frame: the document goes first and the frame second, so the request is
// answered 0 and the grouped picture lands at the frame's corner; anchored in the text frame's text, with the
// frame action "delete", the placing ends at the anchoring and the text frame stays, holding it.
TEST_F(GroupedPictureProgramTest, AScriptPlacesIntoTheFrameItNamesAndAnchorsInText)
{
    const std::string picture = MakeGroupFile("logo.px");
    const Target target = MakeTarget("target.indd");
    const std::string out = PathOf("placed.indd");
    const std::string script = Script("place.jsx",
        "var a = app.scriptArgs;\n"
        "var doc = app.open(File(a.getValue('document')));\n"
        "function item(id) { var all = doc.allPageItems; for (var i = 0; i < all.length; i++) if (all[i].id == id) return all[i]; return null; }\n"
        "var r = [];\n"
        "r.push(app.placeGroupedPicture(File(a.getValue('picture')), item(parseInt(a.getValue('frame'), 10)), 0)[0]);\n"
        "r.push(app.placeGroupedPicture(File(a.getValue('picture')), item(parseInt(a.getValue('text'), 10)), 1, false, 2, -1)[0]);\n"
        "doc.save(File(a.getValue('out')));\n"
        "r.join(' ');\n");
    const ProgramRun run = Veldspinner({"run", script, "document=" + target.path, "picture=" + picture,
                                        "frame=" + std::to_string(target.graphicFrame),
                                        "text=" + std::to_string(target.textFrame), "out=" + out});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "0 0\n") << run.errors;

    const UIDRef document = Open(out, false);
    ASSERT_TRUE(document.IsValid());
    IDataBase* db = document.GetDataBase();
    // Into the graphic frame: at its top-left corner, the frame kept (frame action 0).
    const UIDRef graphicFrame(db, target.graphicFrame);
    ASSERT_TRUE(LayoutUtils::IsPageItem(graphicFrame));
    const UIDRef placed = PlacedGroup(document);
    ASSERT_TRUE(placed.IsValid()) << "no grouped picture on the page";
    EXPECT_NEAR(TransformUtils::GetPasteboardBounds(placed).left, TransformUtils::GetPasteboardBounds(graphicFrame).left, 1e-6);
    EXPECT_NEAR(TransformUtils::GetPasteboardBounds(placed).top, TransformUtils::GetPasteboardBounds(graphicFrame).top, 1e-6);
    // Into the text: the text frame is still there, and its story holds the grouped picture's anchor.
    const UIDRef textFrame(db, target.textFrame);
    ASSERT_TRUE(LayoutUtils::IsPageItem(textFrame)) << "the text frame was deleted after the anchoring";
    const UID story = TextUtils::StoryOfFrame(db, target.textFrame);
    const std::vector<TextUtils::AnchoredItem> anchored = TextUtils::GetAnchoredItems(UIDRef(db, story));
    ASSERT_EQ(anchored.size(), 1u);
    EXPECT_EQ(Fills(UIDRef(db, anchored[0].item)), (std::vector<std::string>{"Red", "Black"}));
    Files()->Close(document);
}

// The page item's groupedPictureData: written as hexadecimal text, read back in upper case, kept in the saved
// document; a text that is not hexadecimal is refused with an error and changes nothing.
TEST_F(GroupedPictureProgramTest, AScriptReadsAndWritesAnItemsGroupedPictureData)
{
    const Target target = MakeTarget("target.indd");
    const std::string out = PathOf("data.indd");
    const std::string finder =
        "function item(doc, id) { var all = doc.allPageItems; for (var i = 0; i < all.length; i++) if (all[i].id == id) return all[i]; return null; }\n";
    const std::string write = Script("write.jsx", finder +
        "var a = app.scriptArgs;\n"
        "var doc = app.open(File(a.getValue('document')));\n"
        "var frame = item(doc, parseInt(a.getValue('frame'), 10));\n"
        "var r = [frame.groupedPictureData === '' ? 'empty' : 'not empty'];\n"
        "frame.groupedPictureData = '00ab 10';\n"
        "r.push(frame.groupedPictureData);\n"
        "try { frame.groupedPictureData = 'ABC'; r.push('taken'); } catch (e) { r.push('refused'); }\n"
        "r.push(frame.groupedPictureData);\n"
        "doc.save(File(a.getValue('out')));\n"
        "r.join(' ');\n");
    const std::string frame = "frame=" + std::to_string(target.graphicFrame);
    const ProgramRun written = Veldspinner({"run", write, "document=" + target.path, frame, "out=" + out});
    ASSERT_EQ(written.exitCode, 0) << written.errors;
    EXPECT_EQ(written.output, "empty 00AB10 refused 00AB10\n") << written.errors;

    const std::string read = Script("read.jsx", finder +
        "var a = app.scriptArgs;\n"
        "var doc = app.open(File(a.getValue('document')));\n"
        "item(doc, parseInt(a.getValue('frame'), 10)).groupedPictureData;\n");
    const ProgramRun again = Veldspinner({"run", read, "document=" + out, frame});
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_EQ(again.output, "00AB10\n") << again.errors;
}

// Saving a text frame as a named master from the menu: the master's copy of the frame runs a story of its own
// with the frame's text, and the frame itself keeps its text.
TEST_F(GroupedPictureProgramTest, SavingATextFrameAsAMasterKeepsItsText)
{
    const Target target = MakeTarget("target.indd");
    const std::string out = PathOf("master.indd");
    const ProgramRun run = Veldspinner({"--answer", "text:0x129A23=Greeting;ok", "action", "0x129A05", target.path,
                                        std::to_string(target.textFrame), out});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("performed 0x129A05"), std::string::npos) << run.output;

    const UIDRef document = Open(out, false);
    ASSERT_TRUE(document.IsValid());
    IDataBase* db = document.GetDataBase();
    EXPECT_EQ(StoryText(UIDRef(db, target.textFrame)), "Hello");
    UID master = kInvalidUID;
    for (const UID spread : MasterSpreadUtils::GetMasterSpreads(db)) {
        InterfacePtr<IMasterSpread> data(db, spread, IID_IMASTERSPREAD);
        if (data && data->GetName().GetUTF8String() == "Greeting") master = spread;
    }
    ASSERT_NE(master, kInvalidUID) << "no master named Greeting";
    InterfacePtr<ISpread> spread(db, master, IID_ISPREAD);
    UIDList items(db);
    spread->GetItemsOnPage(0, items, false);
    ASSERT_EQ(items.Length(), 1);
    const UID copyStory = TextUtils::StoryOfFrame(db, items[0]);
    EXPECT_NE(copyStory, TextUtils::StoryOfFrame(db, target.textFrame)) << "the copy shares the frame's story";
    EXPECT_EQ(StoryText(items.GetRef(0)), "Hello");
    Files()->Close(document);
}

// The place tool loaded with a grouped-picture file and put down into an empty graphic frame: with the import
// provider switched on in the preferences dialog, the frame ends with the grouped picture placed by Plexifig at
// its corner (two items, red and black, not a placed page); with it off, the host places the file as a page.
TEST_F(GroupedPictureProgramTest, ThePlaceToolPutsAGroupedPictureIntoTheFrameClicked)
{
    const std::string picture = MakeGroupFile("logo.px");
    const Target target = MakeTarget("target.indd");

    const std::string asPage = PathOf("as-page.indd");
    const ProgramRun off = Veldspinner({"place", target.path, picture, std::to_string(target.graphicFrame), asPage});
    ASSERT_EQ(off.exitCode, 0) << off.output << off.errors;
    {
        const UIDRef document = Open(asPage, false);
        ASSERT_TRUE(document.IsValid());
        EXPECT_FALSE(PlacedGroup(document).IsValid()) << "the provider is off: the file is a placed page";
        InterfacePtr<IHierarchy> frame(UIDRef(document.GetDataBase(), target.graphicFrame), IID_IHIERARCHY);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->GetChildCount(), 1);
        Files()->Close(document);
    }

    const ProgramRun on = Veldspinner({"--answer", "check:0x129A02=on;ok", "dialog", "Plexifig:250"});
    ASSERT_EQ(on.exitCode, 0) << on.output << on.errors;
    const std::string placedOut = PathOf("placed.indd");
    const ProgramRun run = Veldspinner({"place", target.path, picture, std::to_string(target.graphicFrame), placedOut});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("placed " + picture), std::string::npos) << run.output;

    const UIDRef document = Open(placedOut, false);
    ASSERT_TRUE(document.IsValid());
    IDataBase* db = document.GetDataBase();
    const UIDRef frame(db, target.graphicFrame);
    ASSERT_TRUE(LayoutUtils::IsPageItem(frame));
    const UIDRef placed = PlacedGroup(document);
    ASSERT_TRUE(placed.IsValid()) << "no grouped picture on the page";
    EXPECT_NEAR(TransformUtils::GetPasteboardBounds(placed).left, TransformUtils::GetPasteboardBounds(frame).left, 1e-6);
    EXPECT_NEAR(TransformUtils::GetPasteboardBounds(placed).top, TransformUtils::GetPasteboardBounds(frame).top, 1e-6);
    // One grouped picture: the clean-up took away the one the tool carried before placing it again.
    int32_t groups = 0;
    const UIDList items = FirstPageItems(document);
    for (int32_t i = 0; i < items.Length(); ++i)
        if (!Fills(items.GetRef(i)).empty()) ++groups;
    EXPECT_EQ(groups, 1);
    Files()->Close(document);
}

// The place command's own refusals: an item that is no graphic frame, and a file that cannot be placed.
TEST_F(GroupedPictureProgramTest, ThePlaceCommandRefusesWhatItCannotPlace)
{
    const std::string picture = MakeGroupFile("logo.px");
    const Target target = MakeTarget("target.indd");
    const ProgramRun text = Veldspinner({"place", target.path, picture, std::to_string(target.textFrame), PathOf("a.indd")});
    EXPECT_EQ(text.exitCode, 2);
    EXPECT_NE(text.errors.find("is not a graphic frame"), std::string::npos) << text.errors;
    const ProgramRun missing = Veldspinner({"place", target.path, PathOf("gone.png"), PathOf("b.indd")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(fs::exists(PathOf("b.indd")));
}

}  // namespace

}  // namespace GroupedPictureProgramTestFile
