// Ombrel's script methods called as the host calls them (ScriptUtils::CallMethod on the application): every
// method of the table refuses a missing or wrongly typed required parameter with the host's error and no
// answer, and each answers its list for a good call.
#include "scripting/ScriptMethods.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/script/ScriptProvider.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ComposerFonts.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"
#include "platform/pdfkit/tests/support/PdfTestFiles.h"
#include "scripting/OmbrelState.h"
#include "scripting/ScriptingCommandInterceptor.h"
#include "scripting/tests/OmbrelFixture.h"

namespace ScriptMethodsTestFile {

namespace {

namespace fs = std::filesystem;

// The cast reads five bytes, so the text must be exactly four characters and its terminator.
// Shorter IDs are padded with spaces, as in "to  ".
ScriptID IDOf(const char* letters) { return MakeScriptID(*reinterpret_cast<const char(*)[5]>(letters)); }

// A value that the parameter's type does not take.
ScriptData WrongValueFor(ScriptValueType type)
{
    // Each type gets a value of a clearly different kind: a list for a text, words for a number or
    // boolean, a number for a file or object. Types not named here fall to an empty value, which
    // is no wrong value, so the caller must skip kNothing.
    switch (type) {
    case ScriptValueType::kText: return ScriptData::MakeList({});
    case ScriptValueType::kInteger:
    case ScriptValueType::kBoolean:
    case ScriptValueType::kReal: return ScriptData::Text(PMString("not a number"));
    case ScriptValueType::kFile:
    case ScriptValueType::kObject: return ScriptData::Integer(3);
    default: return ScriptData();
    }
}

// A value that the parameter's type takes (files and texts name nothing that exists).
ScriptData GoodValueFor(ScriptValueType type)
{
    // The values only have to pass the type check, since the calls that use them are refused for
    // another parameter. The file does not exist, so a test that needs an existing one must
    // replace it.
    switch (type) {
    case ScriptValueType::kText: return ScriptData::Text(PMString("x"));
    case ScriptValueType::kInteger: return ScriptData::Integer(1);
    case ScriptValueType::kBoolean: return ScriptData::Boolean(false);
    case ScriptValueType::kReal: return ScriptData::Real(1);
    case ScriptValueType::kFile: return ScriptData::File(IDFile("/nonexistent/x"));
    case ScriptValueType::kObject: return ScriptData::Object(ScriptObject::Application());
    default: return ScriptData::Text(PMString("x"));
    }
}

// The tests go through Run, which builds a request and calls the method on the application, and
// then usually through ListOf, which turns the single answer into text. Calls within a test share
// the plug-in's state, such as the scripting document and the stored values, so their order
// matters.
class ScriptMethodsTest : public OmbrelFixture {
protected:
    // Keeps the error and the answers apart, because a refused call must show both an error and no
    // answer at all.
    struct Call {
        ErrorCode error;
        std::vector<ScriptReturnData> answers;
    };
    static Call Run(const char* method, std::vector<std::pair<const char*, ScriptData>> parameters)
    {
        ScriptRequestData data = ScriptRequestData::Method();
        // Parameters are added under their IDs in the order given here, which need not be the
        // order of the method table.
        for (const auto& [id, value] : parameters) data.AddParameter(IDOf(id), value);
        Call call;
        call.error = ScriptUtils::CallMethod(ScriptObject::Application(), IDOf(method), data);
        // The answers are read even after an error, so that the tests can check that a refused
        // call left none.
        call.answers = data.GetReturnData();
        return call;
    }
    // The one answer's list, as text ("0,x,1"); fails the test when there is not exactly one answer.
    static std::string ListOf(const Call& call)
    {
        // An EXPECT and not an ASSERT, because a gtest ASSERT returns without a value and cannot
        // stand in a function that returns a string.
        EXPECT_EQ(call.error, kSuccess);
        // Returning here keeps the index below from reading an empty vector; the recorded failure
        // still fails the test.
        if (call.answers.size() != 1) {
            ADD_FAILURE() << call.answers.size() << " answers";
            return {};
        }
        return call.answers[0].value.ToText();
    }
};

TEST_F(ScriptMethodsTest, EveryMethodRefusesAMissingOrWronglyTypedRequiredParameter)
{
    // The cases come from the table itself, so a method added there is covered without a change
    // here.
    for (const ScriptMethodEntry& entry : GetScriptMethodTable()) {
        SCOPED_TRACE(entry.id);
        std::vector<const ScriptMethodParameter*> required;
        for (const ScriptMethodParameter& parameter : entry.parameters)
            if (parameter.required) required.push_back(&parameter);
        // One round for each required parameter. With three required and dropped at 1, the first
        // and third are sent; the call must fail for the missing second, then again once the
        // second is added with a wrong type. Optional parameters are never sent, so they cannot
        // cause the error.
        for (size_t dropped = 0; dropped < required.size(); ++dropped) {
            SCOPED_TRACE(required[dropped]->id);
            // Every required parameter but one given a good value: the missing one is reported.
            std::vector<std::pair<const char*, ScriptData>> parameters;
            for (size_t i = 0; i < required.size(); ++i)
                if (i != dropped) parameters.emplace_back(required[i]->id, GoodValueFor(required[i]->type));
            // A file named first is checked for existence before the rest is read (ZipF, UnZF): let it exist.
            for (auto& [id, value] : parameters)
                if (value.GetType() == ScriptValueType::kFile) value = ScriptData::File(IDFile(TempFolder().string()));
            const Call missing = Run(entry.id, parameters);
            EXPECT_EQ(missing.error, kScriptMissingParameterError);
            EXPECT_TRUE(missing.answers.empty());
            // WrongValueFor has only an empty value for this type, so there is no wrongly typed
            // call to make.
            if (required[dropped]->type == ScriptValueType::kNothing) continue;
            // The wrong value goes in last, whatever its place in the table, so the method has to
            // find it by ID and not by position.
            parameters.emplace_back(required[dropped]->id, WrongValueFor(required[dropped]->type));
            const Call wrong = Run(entry.id, parameters);
            EXPECT_EQ(wrong.error, kScriptWrongTypeError);
            EXPECT_TRUE(wrong.answers.empty());
        }
    }
}

TEST_F(ScriptMethodsTest, TheDictionaryNamesEveryMethodOnTheApplication)
{
    for (const ScriptMethodEntry& entry : GetScriptMethodTable()) {
        SCOPED_TRACE(entry.id);
        const ScriptMethodInfo* info = ScriptUtils::FindMethod(ScriptObject::Kind::kApplication, entry.name);
        // Fatal, because the lines below read through the pointer.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->id, IDOf(entry.id));
        // Only the number of parameters is compared, optional ones included; their IDs and types
        // are not.
        EXPECT_EQ(info->parameters.size(), entry.parameters.size());
    }
    EXPECT_EQ(Run("Zzzz", {}).error, kScriptNoSuchMethodError) << "an ID Ombrel does not serve";
}

TEST_F(ScriptMethodsTest, GoodCallsAnswerTheirLists)
{
    const fs::path work = TempFolder() / "work";
    // The subfolder gives the zip and the later DelF a nested tree to handle, not just a flat
    // folder.
    fs::create_directories(work / "Job" / "sub");
    std::ofstream(work / "Job" / "a.txt") << "alpha";
    std::ofstream(work / "Job" / "sub" / "b.txt") << "beta";
    const std::string pdf = (work / "in.pdf").string();
    // Two pages: page 5 is out of range for gpfe, and joining the file to itself makes the
    // four-page PDF that qvfd splits.
    ASSERT_TRUE(WriteTestPdf(pdf, NumberedPdf(2)));
    auto text = [](const std::string& s) { return ScriptData::Text(PMString(s)); };
    auto file = [](const fs::path& p) { return ScriptData::File(IDFile(p.string())); };
    // The answer's elements are joined with commas, so an empty element shows as nothing between
    // or beside them: ",1" is an empty text followed by 1.
    struct Case {
        const char* method;
        std::vector<std::pair<const char*, ScriptData>> parameters;
        std::string list;  // the answer as text
    };
    const std::string plugins = (AppFolder() / "Plug-Ins" / "Talvern").string();
    const std::string config = (RoamingFolder() / "Talvern" / "Config").string();
    // The order counts. ZipF writes job.zip before UnZF reads it, Ssrv and Ssiv set what Gsrv and
    // Gsiv answer, spee stores DATA before sgee reads it, and qvfc makes the joined PDF for qvfd,
    // where 2-3 takes 2 of 4 pages. UnZF into "out" gives 1 because that folder does not exist
    // yet. Gsrv's 9 counts characters, not UTF-8 bytes: five letters, a space, the euro sign, a
    // space and the question mark that replaces the last character.
    const Case cases[] = {
        {"QVSt", {{"Btst", ScriptData::Boolean(true)}, {"Itst", ScriptData::Integer(7)}, {"Stst", text("abc")}}, "true,7,abc"},
        {"Dgpf", {}, "0," + plugins},
        {"Dgcf", {}, "0," + config},
        {"VerF", {{"FldP", file(work)}}, "0"},
        {"VerF", {{"FldP", file(work / "none")}}, "-6000"},
        {"ZipF", {{"FldP", file(work / "none")}}, "-6000"},
        {"ZipF", {{"FldP", file(work / "Job")}, {"ZpFP", file(work / "job.zip")}}, "0"},
        {"ZipF", {{"FldP", file(work / "in.pdf")}, {"ZpFP", file(work / "bad.zip")}}, "1"},
        {"UnZF", {{"ZpFP", file(work / "none.zip")}}, ",-6000"},
        {"UnZF", {{"ZpFP", file(work / "job.zip")}, {"FldP", file(work / "out")}}, ",1"},
        {"UnZF", {{"ZpFP", file(work / "in.pdf")}, {"FldP", file(work)}}, ",1"},
        {"Ssrv", {{"to  ", text("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xE4\xB8\x80")}}, "0"},
        {"Gsrv", {}, "0,Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC ?,9"},
        {"Ssiv", {{"to  ", text("in")}}, "0"},
        {"Gsiv", {}, "0,in,2"},
        {"Mgai", {}, "0,Windows,InDesign,Desktop,21,true,en-US"},
        {"Mscd", {}, "1"},
        {"Mfno", {{"QVnm", text("Logo")}}, "1,"},
        {"sndm", {{"QVxt", text("RozM")}, {"msgs", text("hello")}}, "-1708,"},
        {"sndm", {{"QVxt", text("Ro")}, {"msgs", text("hello")}}, "-1708,"},
        {"QCop", {}, "-1708"},
        {"QCgp", {}, "-1708,"},
        {"HtRp", {{"pnam", text("city")}}, "-1708"},
        {"scgr", {{"pURL", text("http://127.0.0.1/x")}}, "-1708,,0"},
        {"gpfe", {{"spdf", file(pdf)}, {"pnum", ScriptData::Integer(5)}}, "-6664,"},
        {"spee", {{"spdf", file(pdf)}, {"emfn", text("DATA")}, {"emfd", text("caf\xC3\xA9")}}, "0"},
        {"sgee", {{"spdf", file(pdf)}, {"emfn", text("DATA")}}, "0,caf\xC3\xA9"},
        {"sgee", {{"spdf", file(pdf)}, {"emfn", text("NONE")}}, "-6413,"},
        {"qvfc", {{"spdf", file(pdf)}, {"spd2", file(pdf)}, {"dpdf", file(work / "joined.pdf")}}, "0,2,2,4"},
        {"qvfd", {{"spdf", file(work / "joined.pdf")}, {"pgrg", text("2-3")}}, "0,4,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(ListOf(Run(c.method, c.parameters)), c.list);
    }
    EXPECT_TRUE(fs::exists(work / "job.zip"));
    // The ZipF case that was given a file instead of a folder answered 1, and it must not leave an
    // archive behind either.
    EXPECT_FALSE(fs::exists(work / "bad.zip"));
    // With the folder in place, the UnZF call that answered 1 in the table succeeds and names the
    // extracted top folder.
    fs::create_directories(work / "out");
    EXPECT_EQ(ListOf(Run("UnZF", {{"ZpFP", file(work / "job.zip")}, {"FldP", file(work / "out")}})),
              (work / "out" / "Job").string() + ",0");
    // The folder still holds the extracted Job tree, so DelF has to remove contents as well as the
    // folder.
    EXPECT_EQ(ListOf(Run("DelF", {{"FldP", file(work / "out")}})), "0");
    EXPECT_FALSE(fs::exists(work / "out"));

    EXPECT_EQ(ListOf(Run("MSw0", {})), "0");
    // The digit in the method's ID is the reverse of the value it sets: MSw0 sets the switch to 1
    // and MSw1 sets it back to 0.
    EXPECT_EQ(GetOmbrelState().commandInterceptSwitch, 1);
    EXPECT_EQ(ListOf(Run("MSw1", {})), "0");
    EXPECT_EQ(GetOmbrelState().commandInterceptSwitch, 0);
}

TEST_F(ScriptMethodsTest, DocumentMethodsResolveTheirDocumentAndNameItems)
{
    DocumentBuilder document(DocumentSetup{.pageCount = 1});
    ASSERT_TRUE(document.IsValid());
    document.AddLayer("Items");
    // The reference is kept because the search at the end must lead back to exactly this frame.
    const UIDRef frame = document.Frame(document.Page(0), PMRect{36, 36, 200, 120},
                                        IGraphicFrameData::FrameType::kGraphicFrame, "Items");
    const ScriptData item = ScriptData::Object(ScriptObject::PageItem(frame));
    const ScriptData doc = ScriptData::Object(ScriptObject::Document(document.Document()));
    // An item without a name record answers -1 with empty fields; the same answer is expected
    // after the record has been removed.
    EXPECT_EQ(ListOf(Run("Mgon", {{"from", item}})), "-1,,,false,0");
    // The flag and the number given here come back as the fourth and fifth elements when the item
    // is read again, and the third stays empty because nothing was given for it.
    EXPECT_EQ(ListOf(Run("QVan", {{"to  ", item}, {"QVnn", ScriptData::Text(PMString("Logo"))},
                                  {"QVsa", ScriptData::Boolean(true)}, {"QVic", ScriptData::Integer(5)}})),
              "0");
    EXPECT_EQ(ListOf(Run("Mgon", {{"from", item}})), "0,Logo,,true,5");
    // Without a document parameter and before Mscd the search takes the front document.
    EXPECT_EQ(ListOf(Run("Mfno", {{"QVnm", ScriptData::Text(PMString("logo"))}})), "0,PageItem");
    // From here on the scripting document is set, so the next search no longer depends on which
    // document is in front.
    EXPECT_EQ(ListOf(Run("Mscd", {{"to  ", doc}})), "0");
    const Call found = Run("Mfno", {{"QVnm", ScriptData::Text(PMString("LOGO"))}});
    ASSERT_EQ(found.answers.size(), 1u);
    // The text form shows an object only as "PageItem", so the list is unpacked to compare the
    // actual reference. Its first element is the result code and its second the item.
    ScriptData::List list;
    ASSERT_EQ(found.answers[0].value.GetList(list), kSuccess);
    ASSERT_EQ(list.size(), 2u);
    ScriptObject object;
    ASSERT_EQ(list[1].GetObject(object), kSuccess);
    EXPECT_EQ(object.GetRef(), frame);
    // A name given as the document's name resolves too.
    EXPECT_EQ(ListOf(Run("QVan", {{"to  ", item}, {"QVnn", ScriptData::Text(PMString(""))}})), "0");
    EXPECT_EQ(ListOf(Run("Mgon", {{"from", item}})), "-1,,,false,0") << "an empty name removes the record";
}

TEST_F(ScriptMethodsTest, TheScriptingDocumentIsForgottenOnceItsDocumentCloses)
{
    // Two documents are open, so the name given below has to pick the right one and not just the
    // only one.
    DocumentBuilder first(DocumentSetup{.pageCount = 1});
    DocumentBuilder second(DocumentSetup{.pageCount = 1});
    ASSERT_TRUE(first.IsValid() && second.IsValid());
    IDocFileHandler* files = GetDocFileHandler();
    ASSERT_NE(files, nullptr);
    // A document given by its name (the second document's "Untitled-N").
    InterfacePtr<IDocument> secondDocument(second.Document(), IID_IDOCUMENT);
    ASSERT_TRUE(secondDocument);
    const ScriptData secondName = ScriptData::Text(secondDocument->GetDocumentName());
    EXPECT_EQ(ListOf(Run("Mscd", {{"to  ", secondName}})), "0");
    // The state keeps a reference to the document, not its name, so the call without a parameter
    // can check whether that document is still open.
    EXPECT_EQ(GetOmbrelState().scriptingDocument, second.Document());
    EXPECT_EQ(ListOf(Run("Mscd", {})), "0") << "without a parameter: the reference itself, still open";
    ASSERT_EQ(files->Close(second.Document()), kSuccess);
    EXPECT_EQ(ListOf(Run("Mscd", {})), "1") << "its document closed: nothing to resolve";
    // Clearing matters because a kept reference would go on naming a document that is gone.
    EXPECT_FALSE(GetOmbrelState().scriptingDocument.IsValid()) << "and the reference is cleared";
    // A name that matches no open document is answered with 1 in the list, not with a script
    // error.
    EXPECT_EQ(ListOf(Run("Mscd", {{"to  ", ScriptData::Text(PMString("no such document"))}})), "1");
}

TEST_F(ScriptMethodsTest, MasterItemsAreOverriddenOnTheNumberedPage)
{
    DocumentBuilder document(DocumentSetup{.pageCount = 2});
    ASSERT_TRUE(document.IsValid());
    document.Frame(document.MasterPage(0, 0), PMRect{10, 10, 100, 100});
    IDataBase* db = document.DB();
    // Counts the frames of the whole database, master pages included. Only the difference from the
    // count taken before is meaningful, not the number itself.
    auto frames = [db] {
        int count = 0;
        for (const UID uid : db->GetUIDs()) count += db->GetClass(uid) == kSplineItemBoss ? 1 : 0;
        return count;
    };
    const int before = frames();
    const ScriptData doc = ScriptData::Object(ScriptObject::Document(document.Document()));
    EXPECT_EQ(ListOf(Run("ompi", {{"Pgnb", ScriptData::Integer(2)}, {"docu", doc}})), "0");
    // Exactly one more: the frame on the master stays where it is and page 2 gains its own copy.
    EXPECT_EQ(frames(), before + 1) << "the master frame copied onto page 2";
    EXPECT_EQ(ListOf(Run("ompi", {{"Pgnb", ScriptData::Integer(3)}, {"docu", doc}})), "1") << "no page 3";
    EXPECT_EQ(ListOf(Run("ompi", {{"Pgnb", ScriptData::Integer(0)}})), "1") << "pages count from 1";
    // Neither refused page number may have copied anything, so the count is still the one after
    // page 2.
    EXPECT_EQ(frames(), before + 1);
}

// A story in its own text frame on the first page, set in the family and style.
UIDRef StoryIn(DocumentBuilder& document, double top, const char* family, const char* style)
{
    // The frame is 60 points high, so stories on the same page need tops at least that far apart
    // to stay clear of each other; the callers use 36, 120 and 200.
    const UIDRef frame = document.Frame(document.Page(0), PMRect{36, top, 300, top + 60},
                                        IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story;
    EXPECT_EQ(TextCmdUtils::NewStory(document.Document(), PMString("Some text"), &story), kSuccess);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // The attributes cover the story's total length, so no part of the text keeps a default font
    // that would turn up in the font list.
    EXPECT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 0, model->TotalLength(),
                                                     {{kTextAttrFontFamily, PMString(family)},
                                                      {kTextAttrFontStyle, PMString(style)}}),
              kSuccess);
    EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    // The frame and not the story is returned, because TextComposer::GetLines is asked by frame.
    return frame;
}

TEST_F(ScriptMethodsTest, DocumentFontsListFontsInUseThenMissingFonts)
{
    DocumentBuilder document(DocumentSetup{.pageCount = 1});
    ASSERT_TRUE(document.IsValid());
    // A family whose name already holds its style is named once; a missing one comes after the fonts in use
    // whatever the order of the stories.
    StoryIn(document, 36, "No Such Family Bold", "Bold");
    // The only installed family is set in the second story, yet it must be listed first.
    StoryIn(document, 120, "DejaVu Sans", "Bold");
    StoryIn(document, 200, "No Such Family", "Italic");
    const ScriptData doc = ScriptData::Object(ScriptObject::Document(document.Document()));
    // After the code and the count come three elements for each font: the name, 0 for a font in
    // use or -1 for a missing one, and another number that is 0 throughout here. "DejaVu Sans"
    // with "Bold" is joined to "DejaVu Sans Bold", while "No Such Family Bold" already ends in its
    // style and gets no second "Bold".
    EXPECT_EQ(ListOf(Run("fntu", {{"docu", doc}})),
              "0,3,DejaVu Sans Bold,0,0,No Such Family Bold,-1,0,No Such Family Italic,-1,0");
    // Without a document parameter: the scripting document, and none once nothing names one.
    EXPECT_EQ(ListOf(Run("fntu", {})), "-1,0") << "no scripting document yet";
    EXPECT_EQ(ListOf(Run("Mscd", {{"to  ", doc}})), "0");
    // Only the code and the count are compared, which is enough to show that the scripting
    // document was used.
    EXPECT_EQ(ListOf(Run("fntu", {})).substr(0, 4), "0,3,");
    // A page item is no document: it has no font list.
    const UIDRef frame = document.Frame(document.Page(0), PMRect{300, 300, 400, 400});
    EXPECT_EQ(ListOf(Run("fntu", {{"docu", ScriptData::Object(ScriptObject::PageItem(frame))}})), "-1,0");
}

TEST_F(ScriptMethodsTest, RecomposingADocumentSetsItsTextWithTheFontsOfNow)
{
    DocumentBuilder document(DocumentSetup{.pageCount = 1});
    ASSERT_TRUE(document.IsValid());
    const UIDRef frame = StoryIn(document, 36, "DejaVu Sans Mono", "Book");
    // Looks at the first run of the first line only, which is enough because the whole story is
    // set in one font. With no lines or runs it answers false.
    auto missing = [&frame] {
        const std::vector<ComposedLine> lines = TextComposer::GetLines(frame);
        return !lines.empty() && !lines[0].runs.empty() && lines[0].runs[0].font.missing;
    };
    // Fatal, because without the family on the machine to begin with, the later checks would prove
    // nothing.
    ASSERT_FALSE(missing());
    // The family leaves the machine: the kept lines do not know until the document is recomposed.
    ComposerFonts::Shared().SetWithheldFamilies({"DejaVu Sans Mono"});
    EXPECT_FALSE(missing());
    const ScriptData doc = ScriptData::Object(ScriptObject::Document(document.Document()));
    // Recomposing replaces the kept lines, so the withheld family now shows as missing.
    EXPECT_EQ(ListOf(Run("STra", {{"docu", doc}})), "0");
    EXPECT_TRUE(missing());
    // The family is back from here on, but the lines still carry the missing font until a
    // recomposition succeeds.
    ComposerFonts::Shared().SetWithheldFamilies({});
    EXPECT_EQ(ListOf(Run("STra", {})), "-6005") << "no document given and no scripting document";
    // The refused call must not have recomposed anything, so the lines are still the ones made
    // while the family was withheld.
    EXPECT_TRUE(missing());
    EXPECT_EQ(ListOf(Run("Mscd", {{"to  ", doc}})), "0");
    EXPECT_EQ(ListOf(Run("STra", {})), "0");
    EXPECT_FALSE(missing());
    // A page item given as the document fails the method without a list.
    const Call item = Run("STra", {{"docu", ScriptData::Object(ScriptObject::PageItem(frame))}});
    // This differs from fntu, which answers a page item with the list -1,0 and no error.
    EXPECT_EQ(item.error, kScriptWrongTypeError);
    EXPECT_TRUE(item.answers.empty());
}

}  // namespace

}  // namespace ScriptMethodsTestFile
