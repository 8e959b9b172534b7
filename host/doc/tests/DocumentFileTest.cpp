// The document file: documents come back from their files as they were saved, a file opened and saved again
// is byte-identical, plug-in data travels as base64 (and survives a host without the plug-in), and a damaged or
// hostile file opens nothing and says where it is wrong.
#include "host/doc/DocumentFile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <functional>

#include <regex>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "DocTestPlugIn.h"
#include "host/doc/Database.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/IFrameFittingSettings.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMasterOverride.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutEdits.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/FileFaults.h"

namespace DocumentFileTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

class DocumentFileTest : public DocumentFixture {
protected:
    void ConfigureHost(HostOptions& options) override { options.linkedPlugIns.push_back(doctest::PlugIn()); }

    // Three pages two to a spread, a master with a frame kept from overrides, two layers, a swatch, a group of two frames (one
    // left out of print), a text frame of two columns justified to the bottom, and notes on an item and on the document's workspace.
    UIDRef BuildSample()
    {
        DocumentSetup setup;
        setup.pageCount = 3;
        setup.pagesPerSpread = 2;
        DocumentBuilder b(setup);
        b.AddLayer("Pictures");
        b.AddSwatch("Sky", 60, 10, 0, 0);
        const UIDRef masterFrame = b.Frame(b.MasterPage(0, 0), {36, 36, 576, 72}, FrameType::kTextFrame);
        InterfacePtr<IMasterOverride>(masterFrame, IID_IMASTEROVERRIDE)->SetKeptFromOverride(true);
        const UIDRef photo = b.Frame(b.Page(0), {72, 72, 300, 300}, FrameType::kGraphicFrame, "Pictures");
        InterfacePtr<IFrameFittingSettings>(photo, IID_IFRAMEFITTINGSETTINGS)->Set({4, {1.5, 2, 3, 4}, 2, 1});
        const UIDRef left = b.Frame(b.Page(1), {10, 10, 20, 20});
        const UIDRef right = b.Frame(b.Page(1), {30, 10, 40.5, 20.25}, FrameType::kPath);
        InterfacePtr<IGraphicAttributes>(right, IID_IGRAPHICATTRIBUTES)->SetNonPrinting(true);
        b.Group({left, right});
        const UIDRef columns = b.Frame(b.Page(2), {0.1, 0.2, 500.3, 600}, FrameType::kTextFrame, nullptr, 2);
        EXPECT_EQ(LayoutCmdUtils::SetVerticalJustification(UIDList(columns),
                                                           IMultiColumnTextFrame::VerticalJustification::kBottom),
                  kSuccess);
        EXPECT_EQ(doctest::SetNote(UIDList(photo), "photo of the sea"), kSuccess);
        InterfacePtr<IDocument> document(b.Document(), IID_IDOCUMENT);
        EXPECT_EQ(doctest::SetNote(UIDList(b.DB(), {document->GetDocWorkspace()}), "workspace note"), kSuccess);
        return b.Document();
    }

    // A document of one page with two frames side by side, given to before, then saved under the name and
    // closed: the file's path (empty when it was not saved), with the frames' UIDs in frames.
    std::string SavedTwoFrames(const std::string& name, UID frames[2],
                               const std::function<void(IDataBase* db, UID first, UID second)>& before)
    {
        DocumentSetup setup;
        setup.pageCount = 1;
        DocumentBuilder b(setup);
        frames[0] = b.Frame(b.Page(0), {10, 10, 20, 20}).GetUID();
        frames[1] = b.Frame(b.Page(0), {30, 10, 40, 20}).GetUID();
        before(b.DB(), frames[0], frames[1]);
        const std::string path = PathOf(name);
        if (Files()->SaveAs(b.Document(), IDFile(path)) != kSuccess || Files()->Close(b.Document()) != kSuccess)
            return {};
        return path;
    }

    int32_t OpenCount() const
    {
        InterfacePtr<IApplication> application(Session()->QueryApplication());
        InterfacePtr<IDocumentList> list(application, IID_IDOCUMENTLIST);
        return list->GetDocCount();
    }
};

TEST_F(DocumentFileTest, ASavedDocumentReopensAsItWasAndSavesAgainByteForByte)
{
    const UIDRef document = BuildSample();
    const std::string path = PathOf("sample.indd");
    ASSERT_EQ(Files()->SaveAs(document, IDFile(path)), kSuccess) << Files()->GetErrorString();
    const std::string before = Dump(document);
    // The dump shows what the document holds: spot checks that the builder's parts are there.
    EXPECT_NE(before.find("layer 1"), std::string::npos);
    EXPECT_NE(before.find("\"Pictures\""), std::string::npos);
    EXPECT_NE(before.find("group"), std::string::npos);
    EXPECT_NE(before.find("text-frame"), std::string::npos);
    EXPECT_NE(before.find("data 0x7E1011(20)"), std::string::npos) << before;        // 4 + "photo of the sea"
    EXPECT_NE(before.find("workspace-data 0x7E1012(18)"), std::string::npos) << before;  // 4 + "workspace note"
    EXPECT_NE(before.find("kept-from-override"), std::string::npos) << before;
    EXPECT_NE(before.find("nonprinting"), std::string::npos) << before;
    EXPECT_NE(before.find("fitting 4 crop 1.5 2 3 4 empty 2 auto 1"), std::string::npos) << before;
    EXPECT_NE(before.find("vertical bottom"), std::string::npos) << before;
    // The file names the flag of the one item that has it.
    const std::string text = ReadText(path);
    const std::string flagMember = "\"keptFromOverride\":true";
    const size_t flag = text.find(flagMember);
    ASSERT_NE(flag, std::string::npos);
    EXPECT_EQ(text.find("keptFromOverride", flag + flagMember.size()), std::string::npos);
    // Fitting settings are written for the one frame that does not keep the defaults.
    const size_t fitting = text.find("\"fitting\":");
    ASSERT_NE(fitting, std::string::npos);
    EXPECT_EQ(text.find("\"fitting\":", fitting + 1), std::string::npos);
    // So is the vertical justification: the other text frame keeps the top, which the file does not name.
    const std::string justificationMember = "\"verticalJustification\":2";
    const size_t justification = text.find(justificationMember);
    ASSERT_NE(justification, std::string::npos);
    EXPECT_EQ(text.find("verticalJustification", justification + justificationMember.size()), std::string::npos);
    ASSERT_EQ(Files()->Close(document), kSuccess);

    const UIDRef reopened = Open(path);
    ASSERT_TRUE(reopened.IsValid());
    EXPECT_EQ(Dump(reopened), before);
    // The objects read are found by their class as by a walk over all.
    IDataBase* db = reopened.GetDataBase();
    for (const UID uid : db->GetUIDs()) {
        const std::vector<UID> ofClass = db->GetUIDsOfClass(db->GetClass(uid));
        EXPECT_TRUE(std::binary_search(ofClass.begin(), ofClass.end(), uid)) << uid;
    }
    InterfacePtr<IDocument> data(reopened, IID_IDOCUMENT);
    EXPECT_EQ(data->GetDocumentName().GetUTF8String(), "sample.indd");

    const std::string again = PathOf("again.indd");
    ASSERT_EQ(Files()->SaveACopy(reopened, IDFile(again)), kSuccess);
    EXPECT_EQ(ReadText(again), ReadText(path));
    EXPECT_FALSE(reopened.GetDataBase()->IsModified());
}

// The members of an object may stand in any order and beside members the reader does not know: a file whose
// objects are laid out otherwise, some not as the one before them, opens as the file as it was written.
TEST_F(DocumentFileTest, ObjectsWhoseMembersStandInAnotherOrderOpenAsTheyWere)
{
    const UIDRef document = BuildSample();
    const std::string path = PathOf("sample.indd");
    ASSERT_EQ(Files()->SaveAs(document, IDFile(path)), kSuccess);
    const std::string before = Dump(document);
    ASSERT_EQ(Files()->Close(document), kSuccess);

    const std::string written = ReadText(path);
    rapidjson::Document json;
    ASSERT_FALSE(json.Parse(written.c_str()).HasParseError());
    rapidjson::Value& objects = json["objects"];
    ASSERT_GT(objects.Size(), 10u);
    for (rapidjson::SizeType i = 0; i < objects.Size(); ++i) {
        rapidjson::Value& object = objects[i];
        if (i % 3 == 0) continue;  // as written
        rapidjson::Value reordered(rapidjson::kObjectType);
        std::vector<rapidjson::Value*> names, values;
        for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
            names.push_back(&member->name);
            values.push_back(&member->value);
        }
        // Every other object reversed, the others with their first member last and a member of another name.
        for (size_t m = 0; m < names.size(); ++m) {
            const size_t from = i % 3 == 1 ? names.size() - 1 - m : (m + 1) % names.size();
            reordered.AddMember(*names[from], *values[from], json.GetAllocator());
        }
        if (i % 3 == 2) reordered.AddMember("unknownMember", 1, json.GetAllocator());
        object = reordered;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    json.Accept(writer);
    WriteText(path, buffer.GetString());  // under the same name, which the document takes
    ASSERT_NE(ReadText(path), written);

    const UIDRef reopened = Open(path);
    ASSERT_TRUE(reopened.IsValid()) << Files()->GetErrorString();
    EXPECT_EQ(Dump(reopened), before);
    const std::string again = PathOf("again.indd");
    ASSERT_EQ(Files()->SaveACopy(reopened, IDFile(again)), kSuccess);
    EXPECT_EQ(ReadText(again), written);
}

// A part whose member holds just what a new part holds is not made when the file is read: it is made, holding
// those values, when something first asks for it, so the document answers and saves as before. A part that holds
// anything else is read.
TEST_F(DocumentFileTest, PartsThatHoldTheirDefaultsAreMadeWhenFirstAskedFor)
{
    UID frames[2];
    std::vector<double> defaults;
    const std::string path = SavedTwoFrames("defaults.indd", frames, [&defaults](IDataBase* db, UID plain, UID hidden) {
        InterfacePtr<IGraphicAttributes>(UIDRef(db, hidden), IID_IGRAPHICATTRIBUTES)->SetNonPrinting(true);
        InterfacePtr<IGraphicAttributes> fresh(UIDRef(db, plain), IID_IGRAPHICATTRIBUTES);
        defaults = {fresh->GetFillTint(), fresh->GetStrokeTint(), fresh->GetStrokeWeight()};
    });
    ASSERT_FALSE(path.empty());
    const UID plain = frames[0], hidden = frames[1];

    const UIDRef reopened = Open(path);
    ASSERT_TRUE(reopened.IsValid());
    IDataBase* db = reopened.GetDataBase();
    const ObjectModel& model = GetHost().GetObjectModel();
    const auto made = [&](UID uid, ImplementationID implementation) {
        InterfacePtr<IPMUnknown> boss(db->Instantiate(uid, IID_IUNKNOWN));
        return model.ImplementationObject(boss.get(), implementation, false) != nullptr;
    };
    EXPECT_FALSE(made(plain, kGraphicAttributesImpl));
    EXPECT_TRUE(made(hidden, kGraphicAttributesImpl));
    EXPECT_TRUE(made(plain, kGeometryImpl));  // its bounds are its own
    const std::string again = PathOf("defaults-again.indd");
    ASSERT_EQ(Files()->SaveACopy(reopened, IDFile(again)), kSuccess);
    EXPECT_EQ(ReadText(again), ReadText(path));

    InterfacePtr<IGraphicAttributes> graphic(UIDRef(db, plain), IID_IGRAPHICATTRIBUTES);
    ASSERT_TRUE(graphic);
    EXPECT_TRUE(made(plain, kGraphicAttributesImpl));
    EXPECT_EQ((std::vector<double>{graphic->GetFillTint(), graphic->GetStrokeTint(), graphic->GetStrokeWeight()}), defaults);
    EXPECT_FALSE(graphic->IsNonPrinting());
    EXPECT_TRUE(InterfacePtr<IGraphicAttributes>(UIDRef(db, hidden), IID_IGRAPHICATTRIBUTES)->IsNonPrinting());
    graphic->SetNonPrinting(true);
    graphic.reset();
    ASSERT_EQ(Files()->SaveACopy(reopened, IDFile(again)), kSuccess);
    const std::string changed = ReadText(again);
    const size_t first = changed.find("\"nonPrinting\":true");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(changed.find("\"nonPrinting\":true", first + 1), std::string::npos);
}

// Objects read from a file are found by their class after edits made before anyone asked for them so.
TEST_F(DocumentFileTest, ObjectsReadAreFoundByClassAfterTheirFirstEdits)
{
    UID frames[2];
    ClassID frameClass;
    const std::string path = SavedTwoFrames("by-class.indd", frames, [&frameClass](IDataBase* db, UID kept, UID) {
        frameClass = db->GetClass(kept);
    });
    ASSERT_FALSE(path.empty());
    const UID kept = frames[0], deleted = frames[1];

    const UIDRef reopened = Open(path);
    ASSERT_TRUE(reopened.IsValid());
    IDataBase* db = reopened.GetDataBase();
    ASSERT_EQ(LayoutCmdUtils::DeleteItems(UIDList(db, {deleted})), kSuccess);
    EXPECT_EQ(db->GetUIDsOfClass(frameClass), std::vector<UID>{kept});
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(db->GetUIDsOfClass(frameClass), (std::vector<UID>{kept, deleted}));
}

// UIDs far apart read as near ones do: an item made after the next UID was raised far stands in its tree.
TEST_F(DocumentFileTest, ObjectsOfUIDsFarApartOpenInTheirPlaces)
{
    UID frames[2];
    UID far = kInvalidUID;
    const std::string path = SavedTwoFrames("far.indd", frames, [&far](IDataBase* db, UID first, UID) {
        static_cast<Database*>(db)->SetNextUID(3'000'000);
        InterfacePtr<IHierarchy> hierarchy(db, first, IID_IHIERARCHY);
        const UIDRef page(db, hierarchy->GetParentUID());
        UIDRef made;
        ASSERT_EQ(LayoutCmdUtils::NewPageItem(page, {50, 50, 60, 60}, FrameType::kGraphicFrame, &made), kSuccess);
        far = made.GetUID();
    });
    ASSERT_FALSE(path.empty());
    ASSERT_GE(far, 3'000'000u);
    const UIDRef reopened = Open(path);
    ASSERT_TRUE(reopened.IsValid()) << Files()->GetErrorString();
    IDataBase* db = reopened.GetDataBase();
    InterfacePtr<IHierarchy> farHierarchy(db, far, IID_IHIERARCHY);
    InterfacePtr<IHierarchy> nearHierarchy(db, frames[0], IID_IHIERARCHY);
    ASSERT_TRUE(farHierarchy && nearHierarchy);
    EXPECT_NE(farHierarchy->GetParentUID(), kInvalidUID);
    EXPECT_EQ(farHierarchy->GetParentUID(), nearHierarchy->GetParentUID());
    EXPECT_EQ(db->GetUIDs().back(), far);
    const std::string again = PathOf("far-again.indd");
    ASSERT_EQ(Files()->SaveACopy(reopened, IDFile(again)), kSuccess);
    EXPECT_EQ(ReadText(again), ReadText(path));
}

TEST_F(DocumentFileTest, EverySavedFileCarriesTheSignatureAtItsOffsetAndOtherFilesDoNot)
{
    EXPECT_EQ(DocumentFile::GetSignature().size(), DocumentFile::kSignatureLength);
    const UIDRef document = BuildSample();
    const std::string path = PathOf("signed.indd");
    ASSERT_EQ(Files()->SaveAs(document, IDFile(path)), kSuccess) << Files()->GetErrorString();
    const std::string text = ReadText(path);
    ASSERT_GE(text.size(), 24u);
    EXPECT_EQ(text.substr(16, 8), DocumentFile::GetSignature());
    EXPECT_TRUE(DocumentFile::HasSignature(text));
    struct Case {
        const char* why;
        std::string bytes;
    };
    const Case kCases[] = {
        {"a PNG file", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(24, 'x')},
        {"a JSON text of another kind", "{\"format\":\"Something else entirely\"}"},
        {"a file cut before the signature ends", text.substr(0, 23)},
        {"the signature one byte off", " " + text},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(DocumentFile::HasSignature(c.bytes));
    }
}

TEST_F(DocumentFileTest, DataOfAPlugInThatIsNotLoadedIsKeptAndWrittenBack)
{
    const UIDRef document = BuildSample();
    const std::string path = PathOf("sample.indd");
    ASSERT_EQ(Files()->SaveAs(document, IDFile(path)), kSuccess);
    ASSERT_EQ(Files()->Close(document), kSuccess);
    // The item's note now belongs to an implementation that no loaded plug-in registers.
    std::string text = ReadText(path);
    const size_t at = text.find("\"impl\":\"0x7E1011\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 17, "\"impl\":\"0x7E10FF\"");
    const std::string foreign = PathOf("foreign.indd");
    WriteText(foreign, text);

    const UIDRef reopened = Open(foreign);
    ASSERT_TRUE(reopened.IsValid());
    EXPECT_NE(Dump(reopened).find("data 0x7E10FF(20)"), std::string::npos);
    const std::string copy = PathOf("copy.indd");
    ASSERT_EQ(Files()->SaveACopy(reopened, IDFile(copy)), kSuccess);
    EXPECT_EQ(ReadText(copy), text);
}

TEST_F(DocumentFileTest, PlugInDataChangesAreUndoneAndRedone)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 10, 10});
    ASSERT_EQ(doctest::SetNote(UIDList(frame), "first"), kSuccess);
    ASSERT_EQ(doctest::SetNote(UIDList(frame), "second"), kSuccess);
    InterfacePtr<doctest::INote> note(frame, doctest::IID_INOTE);
    EXPECT_EQ(note->Get(), "second");
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(note->Get(), "first");
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(note->Get(), "");
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    EXPECT_EQ(note->Get(), "second");
}

// Each case changes a valid file's text; the file must open nothing and name what is wrong.
struct Damage {
    const char* why;
    std::string (*change)(const std::string& text);
    const char* message;  // a part of the error message
};

std::string Replace(const std::string& text, const std::string& pattern, const std::string& with)
{
    return std::regex_replace(text, std::regex(pattern), with, std::regex_constants::format_first_only);
}

const Damage kDamages[] = {
    {"not JSON", [](const std::string&) { return std::string("{\"format\":"); }, "is not JSON"},
    {"cut short", [](const std::string& t) { return t.substr(0, t.size() / 2); }, "is not JSON"},
    {"a zero byte", [](const std::string& t) { return t.substr(0, 10) + std::string(1, '\0') + t.substr(10); }, "zero byte"},
    {"another format", [](const std::string& t) { return Replace(t, "Veldspinner document", "Something else"); }, "not a Veldspinner document"},
    {"a newer version", [](const std::string& t) { return Replace(t, "\"version\":1", "\"version\":2"); }, "newer version"},
    {"no objects", [](const std::string& t) { return Replace(t, "\"objects\":\\[", "\"things\":["); }, "no list of objects"},
    {"a child UID that points nowhere", [](const std::string& t) { return Replace(t, "\"children\":\\[(\\d+)", "\"children\":[999999"); },
     "names UID 999999"},
    {"a child UID of zero", [](const std::string& t) { return Replace(t, "\"children\":\\[(\\d+)", "\"children\":[$1,0"); },
     "hierarchy.children is not a list of UIDs"},
    {"a negative child UID", [](const std::string& t) { return Replace(t, "\"children\":\\[(\\d+)", "\"children\":[-$1"); },
     "hierarchy.children is not a list of UIDs"},
    {"a child UID as a text", [](const std::string& t) { return Replace(t, "\"children\":\\[(\\d+)", "\"children\":[\"$1\""); },
     "hierarchy.children is not a list of UIDs"},
    {"a UID past the limit", [](const std::string& t) { return Replace(t, "\"uid\":(\\d+)", "\"uid\":4294967295"); }, "no valid UID"},
    {"a next UID past the limit", [](const std::string& t) { return Replace(t, "\"nextUID\":\\d+", "\"nextUID\":4000000000"); },
     "next UID"},
    {"an object twice", [](const std::string& t) { return Replace(t, "\"uid\":3,", "\"uid\":2,"); }, "appears twice"},
    {"an unknown class", [](const std::string& t) { return Replace(t, "\"class\":\"0x5513\"", "\"class\":\"0xABCDE\""); },
     "class 0xABCDE"},
    {"a rectangle of the wrong kind", [](const std::string& t) { return Replace(t, "\"bounds\":\\[[^\\]]*\\]", "\"bounds\":\"wide\""); },
     "geometry.bounds is not a rectangle"},
    {"a text where a number stands", [](const std::string& t) { return Replace(t, "\"fillTint\":[0-9.]+", "\"fillTint\":\"full\""); },
     "graphic.fillTint is not a number"},
    {"a flag that is no boolean",
     [](const std::string& t) { return Replace(t, "\"keptFromOverride\":true", "\"keptFromOverride\":\"yes\""); },
     "override.keptFromOverride is not"},
    {"base64 of another size", [](const std::string& t) { return Replace(t, "\"size\":20", "\"size\":21"); }, "holds 20 bytes"},
    {"not base64", [](const std::string& t) { return Replace(t, "\"base64\":\"[^\"]*\"", "\"base64\":\"!!!!\""); }, "not base64"},
    {"data of a host part", [](const std::string& t) { return Replace(t, "\"impl\":\"0x7E1011\"", "\"impl\":\"0x5718\""); },
     "host's own fields"},
    {"the root is no document", [](const std::string& t) { return Replace(t, "\"root\":1", "\"root\":2"); }, "root is not a document"},
    // A field given twice: which of the two was meant cannot be known, whichever would win.
    {"a field of the document twice", [](const std::string& t) { return Replace(t, "\"version\":1", "\"version\":1,\"version\":1"); },
     "the document's field \"version\" appears twice"},
    {"a field of an object twice", [](const std::string& t) { return Replace(t, "\"uid\":3,", "\"uid\":3,\"uid\":3,"); },
     "object 3: the field \"uid\" appears twice"},
    {"a field within a part twice", [](const std::string& t) { return Replace(t, "\"children\":\\[", "\"children\":[],\"children\":["); },
     ": the field \"hierarchy.children\" appears twice"},
    {"a field of an object in a list twice",
     [](const std::string& t) { return Replace(t, "\"data\":\\[\\{", "\"data\":[{\"impl\":\"0x1\","); },
     ": the field \"data[0].impl\" appears twice"},
};

TEST_F(DocumentFileTest, DamagedFilesOpenNothingAndSayWhy)
{
    const UIDRef document = BuildSample();
    const std::string path = PathOf("sample.indd");
    ASSERT_EQ(Files()->SaveAs(document, IDFile(path)), kSuccess);
    ASSERT_EQ(Files()->Close(document), kSuccess);
    const std::string good = ReadText(path);
    const int liveBefore = GetHost().GetObjectModel().LiveBossCount();
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.why);
        const std::string text = damage.change(good);
        ASSERT_NE(text, good) << "the case changed nothing";
        const std::string damaged = PathOf("damaged.indd");
        WriteText(damaged, text);
        UIDRef opened;
        EXPECT_EQ(Files()->OpenDocument(IDFile(damaged), opened), kDocumentDamagedError);
        EXPECT_FALSE(opened.IsValid());
        EXPECT_NE(Files()->GetErrorString().find(damage.message), std::string::npos) << Files()->GetErrorString();
        EXPECT_EQ(OpenCount(), 0);
        EXPECT_EQ(GetHost().GetObjectModel().LiveBossCount(), liveBefore);
    }
}

// Texts with escapes are decoded where they stand while the file is read: such a file opens and saves again
// byte for byte, and one that is damaged after them (or whose version is too new) says so as any other.
TEST_F(DocumentFileTest, FilesWithEscapedTextsOpenAsTheyWereAndDamageIsStillNamed)
{
    DocumentBuilder b;
    b.AddLayer("Quote \" tab \t back \\ caf\xC3\xA9");
    b.Frame(b.Page(0), {0, 0, 10, 10});
    const std::string path = PathOf("escapes.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    const std::string good = ReadText(path);
    ASSERT_NE(good.find("\\\""), std::string::npos) << "the layer's name is written with an escape";
    UIDRef opened;
    ASSERT_EQ(Files()->OpenDocument(IDFile(path), opened), kSuccess);
    const std::string again = PathOf("escapes-again.indd");
    ASSERT_EQ(Files()->SaveAs(opened, IDFile(again)), kSuccess);
    ASSERT_EQ(Files()->Close(opened), kSuccess);
    EXPECT_EQ(ReadText(again), good);

    const struct {
        const char* why;
        std::string text;
        const char* message;
    } cases[] = {
        {"a newer version", Replace(good, "\"version\":1", "\"version\":2"), "newer version (format 2)"},
        {"text cut short", good.substr(0, good.size() - 4), "is not JSON (Missing a comma or ']' after an array element. at byte"},
        {"a name given twice", Replace(good, "\"version\":1", "\"version\":1,\"version\":1"), "\"version\" appears twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        WriteText(PathOf("bad.indd"), c.text);
        UIDRef bad;
        EXPECT_EQ(Files()->OpenDocument(IDFile(PathOf("bad.indd")), bad), kDocumentDamagedError);
        EXPECT_NE(Files()->GetErrorString().find(c.message), std::string::npos) << Files()->GetErrorString();
        EXPECT_EQ(OpenCount(), 0);
    }
}

// Files a host could never have written, made from a small valid one.
TEST_F(DocumentFileTest, TreesThatAreNotTreesOpenNothing)
{
    DocumentBuilder b;
    const UIDRef outer = b.Frame(b.Page(0), {0, 0, 10, 10});
    const UIDRef inner = b.Frame(b.Page(0), {20, 0, 30, 10});
    const UIDRef group = b.Group({outer, inner});
    const UID layer = InterfacePtr<IHierarchy>(group, IID_IHIERARCHY)->GetParentUID();
    const std::string page = std::to_string(b.Page(0).GetUID());
    const std::string path = PathOf("tree.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    const std::string good = ReadText(path);
    const std::string g = std::to_string(group.GetUID()), o = std::to_string(outer.GetUID()), i = std::to_string(inner.GetUID());
    const auto children = [](UID uid, const char* classID, const std::string& list) {
        return "\"uid\":" + std::to_string(uid) + ",\"class\":\"" + classID + "\",\"hierarchy\":{\"children\":[" + list + "]}";
    };
    const auto change = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    // A group's own geometry comes before its hierarchy: its children list is found by itself.
    const auto groupChildren = [](const std::string& list) { return "\"children\":[" + list + "]},\"lock\""; };
    const std::string groupLine = groupChildren(o + "," + i);
    const std::string layerLine = children(layer, "0x301", g);

    struct Case {
        const char* why;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"a group that holds itself", change(groupLine, groupChildren(o + "," + i + "," + g)),
         "child of two objects"},
        {"an item with two parents", change(layerLine, children(layer, "0x301", o + "," + g)), "child of two objects"},
        {"an item outside every spread", change(groupLine, groupChildren(o)), "in no spread"},
        {"the workspace in a group", change(groupLine, groupChildren(o + "," + i + ",2")),
         "cannot stand in the tree"},
        {"a page among the items", change(layerLine, children(layer, "0x301", g + "," + page)),
         "child of two objects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_NE(c.text, good);
        WriteText(PathOf("bad.indd"), c.text);
        UIDRef opened;
        EXPECT_EQ(Files()->OpenDocument(IDFile(PathOf("bad.indd")), opened), kDocumentDamagedError);
        EXPECT_NE(Files()->GetErrorString().find(c.message), std::string::npos) << Files()->GetErrorString();
        EXPECT_EQ(OpenCount(), 0);
    }
}

// A save that the system refuses says why, in the system's words: a full disk, a read-only folder, a folder
// that is not there.
TEST_F(DocumentFileTest, AFailedSaveGivesTheSystemsReason)
{
    DocumentBuilder b;
    const std::string path = PathOf("doc.indd");
    const struct {
        const char* why;
        std::function<void(FileFaults&)> arm;
        int error;
    } cases[] = {
        {"a full disk", [](FileFaults& faults) { faults.DiskFull(1); }, ENOSPC},
        {"a full disk found at the sync", [](FileFaults& faults) { faults.FailCall(FileFaults::Op::kSync, 1, FileFaults::Persistence::kTransient, ENOSPC); }, ENOSPC},
        {"a read-only folder", [](FileFaults& faults) { faults.FailCall(FileFaults::Op::kOpen, 1, FileFaults::Persistence::kPersistent, EROFS); }, EROFS},
        {"no permission", [](FileFaults& faults) { faults.FailCall(FileFaults::Op::kOpen, 1, FileFaults::Persistence::kPersistent, EACCES); }, EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        FileFaults faults;
        c.arm(faults);
        EXPECT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kDocumentWriteError);
        EXPECT_NE(Files()->GetErrorString().find(std::strerror(c.error)), std::string::npos) << Files()->GetErrorString();
    }
}

TEST_F(DocumentFileTest, ASaveThatFailsLeavesTheOldFileWhole)
{
    DocumentBuilder b;
    const std::string path = PathOf("doc.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    const std::string oldText = ReadText(path);
    b.Frame(b.Page(0), {0, 0, 10, 10});
    ASSERT_EQ(Files()->SaveACopy(b.Document(), IDFile(PathOf("new.indd"))), kSuccess);
    const std::string newText = ReadText(PathOf("new.indd"));
    ASSERT_NE(oldText, newText);
    for (const FileFaults::Op op : {FileFaults::Op::kOpen, FileFaults::Op::kWrite, FileFaults::Op::kSync, FileFaults::Op::kRename}) {
        SCOPED_TRACE(static_cast<int>(op));
        ErrorCode result = kSuccess;
        RunFaultLoop(
            op, FileFaults::Persistence::kTransient,
            [&] {
                WriteText(path, oldText);
                result = Files()->Save(b.Document());
            },
            [&](const FaultTrial& trial) {
                const std::string now = ReadText(path);
                EXPECT_TRUE(now == oldText || now == newText);
                EXPECT_EQ(result == kSuccess, now == newText);
                if (result != kSuccess) {
                    EXPECT_EQ(result, kDocumentWriteError);
                }
                if (!trial.fired) {
                    EXPECT_EQ(result, kSuccess);
                }
            });
    }
}

}  // namespace

}  // namespace DocumentFileTestFile
