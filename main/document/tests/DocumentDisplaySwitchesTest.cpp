// The front document's display switches: set through their commands as undoable steps, heard by the
// workspace's observers, refused without a front document, and saved with the document.
#include <gtest/gtest.h>

#include <regex>

#include "host/doc/Base64.h"

#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDocument.h"
#include "host/om/ISubject.h"
#include "host/om/UnownedObserver.h"
#include "main/document/DocumentMarks.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/DocumentTagSwitches.h"
#include "main/foundation/TagSwitchCommands.h"

namespace DocumentDisplaySwitchesTestFile {

namespace {

// The tests turn three display switches on and off in a built document and compare the switch
// values, the undo name, the changes observers hear and the stored bytes. The switches are an
// interface of the document's workspace, so the helpers go from a document to its workspace and
// query it there. A table gives each switch its setter, getter and expected change, and one loop
// runs all the rows. The remaining tests check which target is switched and what a saved file
// gives back; those close the document before reopening it, so the values must come from the file.
class DocumentDisplaySwitchesTest : public MainDocumentTest {
protected:
    // The workspace has a UID of its own in the document's database, so the reference joins that
    // database with the UID the document reports. The document must be open, since its interface
    // is used at once.
    static UIDRef Workspace(const UIDRef& document)
    {
        InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
        return UIDRef(document.GetDataBase(), doc->GetDocWorkspace());
    }
    // The query gives a null pointer where the interface is absent, so the tests that keep the
    // pointer assert it before use.
    static InterfacePtr<IDocumentTagSwitches> Switches(const UIDRef& document)
    {
        return InterfacePtr<IDocumentTagSwitches>(Workspace(document), IID_IORVSDOCUMENTTAGSWITCHES);
    }
    // The newest name is last. An empty list gives an empty string, because back() on an empty
    // vector is undefined.
    std::string LastUndoName() const
    {
        const std::vector<PMString> names = Processor()->GetUndoNames();
        return names.empty() ? std::string() : names.back().GetUTF8String();
    }
};

// Keeps the changes in order of arrival, repeats included, so comparing the list with a
// one-element vector proves both which change came and that it came once.
struct ChangeLog : UnownedObserver {
    std::vector<ClassID> changes;
    void Update(ClassID change, ISubject*, InterfaceID, void*) override { changes.push_back(change); }
};

// The two switches the front document's operations set, and the highlight switch through its command.
struct SwitchCase {
    const char* why;
    // One signature for all rows: the first two setters find the front document themselves and
    // ignore the workspace, while the highlight command has to be given its target.
    ErrorCode (*set)(const UIDRef& workspace, uint16_t value);
    int16_t (*get)(const IDocumentTagSwitches&);
    ClassID change;
    const char* undoName;
    bool redraws;  // also heard under the display protocol
};
const SwitchCase kSwitchCases[] = {
    {"Display Sequence", [](const UIDRef&, uint16_t v) { return SetSequenceDisplay(v); },
     [](const IDocumentTagSwitches& s) { return s.GetTagsDisplayed(); }, kTagsDisplayedChange, "Display Sequence", false},
    {"chart tags", [](const UIDRef&, uint16_t v) { return SetChartTagDisplay(v); },
     [](const IDocumentTagSwitches& s) { return s.GetChartTagsDisplayed(); }, kChartTagsDisplayedChange,
     "Display Chart Tags", true},
    {"highlight",
     [](const UIDRef& workspace, uint16_t v) { return ProcessTagSwitchCommand(kORVSSetTagHilitedCmdBoss, workspace, v != 0); },
     [](const IDocumentTagSwitches& s) { return s.GetTagsHighlighted(); }, kTagsHighlightedChange, "Highlight Tags", true},
};

// No document is built here, so there is no front one. The setters answer 1, the queries answer 0
// as if switched off, and the empty undo list shows that no step was recorded.
TEST_F(DocumentDisplaySwitchesTest, WithoutAFrontDocumentNothingIsSwitched)
{
    EXPECT_EQ(SetSequenceDisplay(1), 1);
    EXPECT_EQ(SetChartTagDisplay(1), 1);
    EXPECT_EQ(IsSequenceDisplayOn(), 0);
    EXPECT_EQ(AreChartTagsDisplayed(), 0);
    EXPECT_TRUE(Processor()->GetUndoNames().empty());
}

TEST_F(DocumentDisplaySwitchesTest, EachSwitchIsOneUndoableStepHeardByTheWorkspace)
{
    // Each pass has a document of its own, so a switch set for one row cannot affect the starting
    // values of the next.
    for (const SwitchCase& c : kSwitchCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        const UIDRef workspace = Workspace(b.Document());
        InterfacePtr<IDocumentTagSwitches> switches = Switches(b.Document());
        ASSERT_TRUE(switches);
        InterfacePtr<ISubject> subject(workspace, IID_ISUBJECT);
        ASSERT_TRUE(subject);
        ChangeLog log, display;
        // The two logs listen under different protocols, which tells a plain switch change from
        // one that also reaches the views. They are attached before the set, or they would miss
        // it.
        subject->AttachObserver(&log, IID_IORVSDOCUMENTTAGSWITCHES);
        subject->AttachObserver(&display, IID_IDISPLAYCHANGEPROTOCOL);

        EXPECT_EQ(c.get(*switches), 0) << "a new document starts with the switch off";
        // The value 2 shows that the setting is reduced to on or off: the getter must then answer
        // 1, not 2.
        ASSERT_EQ(c.set(workspace, 2), kSuccess) << "any non-zero value turns it on";
        EXPECT_EQ(c.get(*switches), 1);
        EXPECT_EQ(LastUndoName(), c.undoName);
        // The logs are compared here, before the undo, redo and switching off below can add to
        // them.
        EXPECT_EQ(log.changes, std::vector<ClassID>{c.change});
        EXPECT_EQ(display.changes, c.redraws ? std::vector<ClassID>{c.change} : std::vector<ClassID>{})
            << "highlighting and the chart-tag labels change what the views draw";

        ASSERT_EQ(Processor()->Undo(), kSuccess);
        EXPECT_EQ(c.get(*switches), 0) << "undo restores";
        ASSERT_EQ(Processor()->Redo(), kSuccess);
        EXPECT_EQ(c.get(*switches), 1) << "redo sets it again";
        ASSERT_EQ(c.set(workspace, 0), kSuccess);
        EXPECT_EQ(c.get(*switches), 0);
        // The other switches were never touched.
        int16_t others = 0;
        // Rows are told apart by address. With values of 0 and 1, a sum of 0 means that both other
        // switches are off.
        for (const SwitchCase& other : kSwitchCases)
            if (&other != &c) others += other.get(*switches);
        EXPECT_EQ(others, 0);
        // The logs are locals of this pass, so they are detached while they still exist and before
        // the document closes.
        subject->DetachObserver(&log, IID_IORVSDOCUMENTTAGSWITCHES);
        subject->DetachObserver(&display, IID_IDISPLAYCHANGEPROTOCOL);
        ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    }
}

TEST_F(DocumentDisplaySwitchesTest, TheFrontDocumentIsTheOneSwitched)
{
    // The order matters: the document built last is the front one.
    DocumentBuilder back;
    DocumentBuilder front;
    ASSERT_EQ(SetSequenceDisplay(1), kSuccess);
    EXPECT_EQ(Switches(front.Document())->GetTagsDisplayed(), 1);
    EXPECT_EQ(Switches(back.Document())->GetTagsDisplayed(), 0);
    EXPECT_EQ(IsSequenceDisplayOn(), 1);
    EXPECT_EQ(AreChartTagsDisplayed(), 0);
}

TEST_F(DocumentDisplaySwitchesTest, ATargetThatKeepsNoSwitchesIsRefused)
{
    DocumentBuilder b;
    // A frame does not carry the switches. The command has to fail, with no particular code
    // expected, and leave the document's own switch at 0.
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 10, 10});
    EXPECT_NE(ProcessTagSwitchCommand(kORVSSetTagDisplayedCmdBoss, frame, true), kSuccess);
    EXPECT_EQ(IsSequenceDisplayOn(), 0);
    // The target is a good one here, so the 1 comes from the unknown command class alone.
    EXPECT_EQ(ProcessTagSwitchCommand(ClassID(0x1B9BFF), Workspace(b.Document()), true), 1) << "no such command";
}

TEST_F(DocumentDisplaySwitchesTest, TheSwitchesAreSavedWithTheDocument)
{
    DocumentBuilder b;
    ASSERT_EQ(SetSequenceDisplay(1), kSuccess);
    // Two switches are on and the third stays off, so a record read back as all ones would fail.
    ASSERT_EQ(ProcessTagSwitchCommand(kORVSSetTagHilitedCmdBoss, Workspace(b.Document()), true), kSuccess);
    const std::string path = PathOf("switches.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    const UIDRef reopened = Open(path);
    InterfacePtr<IDocumentTagSwitches> switches = Switches(reopened);
    ASSERT_TRUE(switches);
    EXPECT_EQ(switches->GetTagsDisplayed(), 1);
    EXPECT_EQ(switches->GetTagsHighlighted(), 1);
    EXPECT_EQ(switches->GetChartTagsDisplayed(), 0);
}

TEST_F(DocumentDisplaySwitchesTest, AStoredRecordCutShortOrOfAnUnknownOldVersionReadsAsOff)
{
    DocumentBuilder b;
    // One switch is turned on before saving, and the loop below replaces the record this leaves in
    // the file.
    ASSERT_EQ(ProcessTagSwitchCommand(kORVSSetTagHilitedCmdBoss, Workspace(b.Document()), true), kSuccess);
    const std::string path = PathOf("stored.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    const std::string saved = ReadText(path);
    // Matches the whole record, with optional spaces, so that size and data are replaced together.
    // The size of 8 is four int16 fields of two bytes.
    const std::regex record(R"("impl"\s*:\s*"0x1B9BA8"\s*,\s*"size"\s*:\s*8\s*,\s*"base64"\s*:\s*"[^"]*")");
    ASSERT_TRUE(std::regex_search(saved, record)) << "the switches are kept as their 8 bytes";
    struct Case {
        const char* why;
        std::vector<uint8_t> bytes;  // big-endian int16 fields: version, displayed, highlighted, chart tags
        int16_t displayed, highlighted, chartTags;
    };
    // Fields missing at the end read as 0: {0,1, 0,1} is version 1 with the first switch on and
    // the other two off. A fifth field, the 9, is ignored. One byte is too short for a version,
    // and version 0 turns everything off although its fields hold ones.
    const Case kCases[] = {
        {"version 1", {0, 1, 0, 1, 0, 1, 0, 1}, 1, 1, 1},
        {"a later version with a field more", {0, 2, 0, 0, 0, 1, 0, 0, 0, 9}, 0, 1, 0},
        {"cut after the first switch", {0, 1, 0, 1}, 1, 0, 0},
        {"cut inside the version", {0}, 0, 0, 0},
        {"version 0", {0, 0, 0, 1, 0, 1, 0, 1}, 0, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Each case starts from the untouched saved text. The size has to follow the new byte
        // count, and Base64 text has no dollar sign that regex_replace would treat as special.
        const std::string replaced = std::regex_replace(
            saved, record,
            "\"impl\":\"0x1B9BA8\",\"size\":" + std::to_string(c.bytes.size()) + ",\"base64\":\"" +
                Base64::Encode(c.bytes) + "\"");
        const std::string edited = PathOf("edited.indd");
        WriteText(edited, replaced);
        const UIDRef reopened = Open(edited);
        InterfacePtr<IDocumentTagSwitches> switches = Switches(reopened);
        ASSERT_TRUE(switches);
        EXPECT_EQ(switches->GetTagsDisplayed(), c.displayed);
        EXPECT_EQ(switches->GetTagsHighlighted(), c.highlighted);
        EXPECT_EQ(switches->GetChartTagsDisplayed(), c.chartTags);
        // The next case writes the same path again, so this document is closed first.
        ASSERT_EQ(Files()->Close(reopened), kSuccess);
    }
}

}  // namespace

}  // namespace DocumentDisplaySwitchesTestFile
