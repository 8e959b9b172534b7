// Request 612, the document-information JSON text: its exact layout for each set of flags, the counts of a
// document with links, frames and pages, the escaping of values, and request blocks that lack what the export
// needs or carry odd values.
#include <gtest/gtest.h>

#include <string>

#include "common/bus/LumenfieldRequests.h"
#include "host/base/IDFile.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "main/plugin/tests/DocumentInfoJsonTestSupport.h"

namespace DocumentInfoJsonTestFile {

namespace {

TEST(DocumentInfoJsonEscapingTest, ValuesAreEscapedAndNothingElseChanges)
{
    struct Case {
        const char* why;
        std::string value;
        std::string want;
    };
    // The wanted text includes the outer quotes: the two characters \" grow to six, an opening
    // quote, two backslashes, an escaped quote and the closing quote. The zero byte is appended as
    // a string of its own with a given length, because a string built from a bare literal stops at
    // the first zero.
    const Case kCases[] = {
        {"plain", "Plan", "\"Plan\""},
        {"empty", "", "\"\""},
        {"a backslash before a quote", "\\\"", "\"\\\\\\\"\""},
        {"control characters", std::string("a\tb\nc\rd\x01\x1F", 9) + std::string(1, '\0'),
         "\"a\\u0009b\\u000Ac\\u000Dd\\u0001\\u001F\\u0000\""},
        {"delete and non-ASCII pass", "\x7F\xC3\xA9/", "\"\x7F\xC3\xA9/\""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The leading x must survive, which shows that the helper appends and does not assign.
        std::string out = "x";
        AppendJsonStringValue(out, c.value);
        EXPECT_EQ(out, "x" + c.want);
    }
}

// A definition D without links, a collection without rule sets, an unsaved document without links.
class DocumentInfoLayoutTest : public DocumentInfoJsonTest {};

TEST_F(DocumentInfoLayoutTest, TheLayoutForEachSetOfFlags)
{
    // A current definition has to be in place before the first request; without one the default
    // request answers kDocInfoNoDefinition.
    ASSERT_NE(UseRecords("D", {"Key"}, {}, "Key\r\nK1\r\n"), nullptr);
    // The double's handlers capture its address, so it has to outlive the requests. It knows no
    // rule sets here, which gives the empty "rules" arrays.
    DocInfoRulesDouble rules;
    DocumentBuilder b;
    const UIDRef document = b.Document();
    struct Case {
        const char* why;
        Flags flags;
        std::string want;
    };
    // Flags stand in the order usedOnly, wrap, ddf, tagsReport, newlines. With wrap 0 the outer
    // braces go and the text starts at "documentInfo", a fragment rather than a whole JSON object.
    // usedOnly has no visible effect in this table, since there are no links or rule sets to leave
    // out.
    const Case kCases[] = {
        {"defaults", {},
         "{ \"documentInfo\" : { \"name\" : \"Untitled\", \"ddf\" : { \"name\" : \"D\", \"variableLinks\" : [  ], "
         "\"rules\" : [  ] }, \"tagsReport\" : { \"variableLinks\" : [  ], \"rules\" : [  ] } } }"},
        {"the defaults given", {0, 1, 1, 1, 0},
         "{ \"documentInfo\" : { \"name\" : \"Untitled\", \"ddf\" : { \"name\" : \"D\", \"variableLinks\" : [  ], "
         "\"rules\" : [  ] }, \"tagsReport\" : { \"variableLinks\" : [  ], \"rules\" : [  ] } } }"},
        {"only the name", {kAbsent, 0, 0, 0, kAbsent}, "\"documentInfo\" : { \"name\" : \"Untitled\" }"},
        {"no definition member", {kAbsent, kAbsent, 0, kAbsent, kAbsent},
         "{ \"documentInfo\" : { \"name\" : \"Untitled\", \"tagsReport\" : { \"variableLinks\" : [  ], "
         "\"rules\" : [  ] } } }"},
        {"no tags report", {kAbsent, 0, kAbsent, 0, kAbsent},
         "\"documentInfo\" : { \"name\" : \"Untitled\", \"ddf\" : { \"name\" : \"D\", \"variableLinks\" : [  ], "
         "\"rules\" : [  ] } }"},
        {"over lines", {kAbsent, kAbsent, kAbsent, kAbsent, 1},
         "{ \n\n\"documentInfo\" : \n{ \n\"name\" : \"Untitled\", \n\"ddf\" : \n{ \n\"name\" : \"D\", \n"
         "\"variableLinks\" : \n[ \n ]\n, \n\"rules\" : \n[ \n ]\n }\n, \n\"tagsReport\" : \n{ \n"
         "\"variableLinks\" : \n[ \n ]\n, \n\"rules\" : \n[ \n ]\n }\n }\n }\n"},
        // Any value other than 0 sets a flag.
        {"odd values set the flags", {-3, 7, 0, 0, 2}, "{ \n\n\"documentInfo\" : \n{ \n\"name\" : \"Untitled\" }\n }\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Ask starts its text at "unchanged", so an exact match also shows that the export
        // replaces the old contents.
        const Answer got = Ask(&document, c.flags);
        EXPECT_EQ(got.result, 0);
        EXPECT_EQ(got.text, c.want);
    }
}

TEST_F(DocumentInfoLayoutTest, ASavedDocumentIsNamedByItsFile)
{
    ASSERT_NE(UseRecords("D", {"Key"}, {}, "Key\r\nK1\r\n"), nullptr);
    DocInfoRulesDouble rules;
    DocumentBuilder b;
    InterfacePtr<IDocument> document(b.Document(), IID_IDOCUMENT);
    ASSERT_TRUE(document);
    // The wanted name is the last part of the path with its extension; the quotes in it check that
    // the name is escaped too.
    document->SetFile(IDFile((TempFolder() / "Spring \"A\".vsd").string()));
    const UIDRef ref = b.Document();
    EXPECT_EQ(Ask(&ref, {kAbsent, 0, 0, 0, kAbsent}).text, "\"documentInfo\" : { \"name\" : \"Spring \\\"A\\\".vsd\" }");
}

TEST_F(DocumentInfoJsonTest, TheDefinitionsLinksAndRuleSetsWithTheirCounts)
{
    DocInfoRulesDouble rules;
    MakeFixture(rules);
    // A failed ASSERT in MakeFixture returns from that helper only, so the test has to stop itself
    // before it uses a half-built fixture.
    if (HasFatalFailure()) return;
    // usedOnly is left out and counts as 0, so Spare and the sets without references stay in the
    // answer.
    const Answer all = Ask(&fDocument, {kAbsent, 0, kAbsent, 0, kAbsent});
    ASSERT_EQ(all.result, 0);
    // The definition's links in its order: two picture frames and a run of text link Plan, and Gold's actions
    // read it; Gold's criteria read Note; the Boxes tag's criteria read Town (and a name that is no link).
    const std::string note =
        "{ \"name\" : \"Note\", \"fieldNumber\" : 3, \"sqlFragment\" : \"\", \"httpFragment\" : \"\", "
        "\"textLinkRefCount\" : 1, \"pictureLinkRefCount\" : 0, \"articleLinkRefCount\" : 0, "
        "\"plexifigLinkRefCount\" : 0, \"boxLinkRefCount\" : 0, \"ruleRefs\" : [ { \"name\" : \"Gold\", "
        "\"criteriaRefCount\" : 1, \"actionRefCount\" : 0 } ] }";
    // Field numbers count from 1 in the order Key, Plan, Note, Town, so Plan is 2. Its frame with
    // the rule Gold counts as a picture link just like the plain one, which makes 2.
    const std::string plan =
        "{ \"name\" : \"Plan\", \"fieldNumber\" : 2, \"sqlFragment\" : \"\", \"httpFragment\" : \"\", "
        "\"textLinkRefCount\" : 1, \"pictureLinkRefCount\" : 2, \"articleLinkRefCount\" : 0, "
        "\"plexifigLinkRefCount\" : 0, \"boxLinkRefCount\" : 0, \"ruleRefs\" : [ { \"name\" : \"Gold\", "
        "\"criteriaRefCount\" : 0, \"actionRefCount\" : 1 } ] }";
    // No table field has this name, hence -1. The link still takes its place in the output, which
    // runs Note, Plan, Spare, Town although the fixture hands them over as Plan, Note, Town,
    // Spare.
    const std::string spare =
        "{ \"name\" : \"Spare\", \"fieldNumber\" : -1, \"sqlFragment\" : \"\", \"httpFragment\" : \"\", "
        "\"textLinkRefCount\" : 0, \"pictureLinkRefCount\" : 0, \"articleLinkRefCount\" : 0, "
        "\"plexifigLinkRefCount\" : 0, \"boxLinkRefCount\" : 0, \"ruleRefs\" : [  ] }";
    const std::string town =
        "{ \"name\" : \"Town\", \"fieldNumber\" : 4, \"sqlFragment\" : \"\", \"httpFragment\" : \"\", "
        "\"textLinkRefCount\" : 0, \"pictureLinkRefCount\" : 1, \"articleLinkRefCount\" : 0, "
        "\"plexifigLinkRefCount\" : 0, \"boxLinkRefCount\" : 0, \"ruleRefs\" : [ { \"name\" : \"Boxes\", "
        "\"criteriaRefCount\" : 1, \"actionRefCount\" : 0 } ] }";
    // One frame link names Gold as its rule, hence 1. What the set's criteria and actions read is
    // counted under the links' ruleRefs instead.
    const std::string gold = "{ \"name\" : \"Gold\", \"type\" : \"Link\", \"refCount\" : 1 }";
    // This count comes from the rule tag on the Town frame; no link names Boxes as its rule.
    const std::string boxes = "{ \"name\" : \"Boxes\", \"type\" : \"Frame\", \"refCount\" : 1 }";
    const std::string pages = "{ \"name\" : \"Pages\", \"type\" : \"Page\", \"refCount\" : 0 }";
    // Kinds 1, 2 and 3 are written as Link, Frame and Page; kind 9 has no name, so the type member
    // is left out. The double answers -1014 for the link names of Pages, Odd and Idle, and the
    // export still succeeds.
    const std::string odd = "{ \"name\" : \"Odd\", \"refCount\" : 0 }";
    const std::string idle = "{ \"name\" : \"Idle\", \"type\" : \"Link\", \"refCount\" : 0 }";
    EXPECT_EQ(all.text, "\"documentInfo\" : { \"name\" : \"Untitled\", \"ddf\" : { \"name\" : \"Members\", "
                        "\"variableLinks\" : [ " + note + ", " + plan + ", " + spare + ", " + town +
                            " ], \"rules\" : [ " + gold + ", " + boxes + ", " + pages + ", " + odd + ", " + idle +
                            " ] } }");

    // Used only: Spare and the sets nothing refers to are left out.
    const Answer used = Ask(&fDocument, {1, 0, kAbsent, 0, kAbsent});
    ASSERT_EQ(used.result, 0);
    EXPECT_EQ(used.text, "\"documentInfo\" : { \"name\" : \"Untitled\", \"ddf\" : { \"name\" : \"Members\", "
                         "\"variableLinks\" : [ " + note + ", " + plan + ", " + town + " ], \"rules\" : [ " + gold +
                             ", " + boxes + " ] } }");
}

TEST_F(DocumentInfoJsonTest, ALinkCountedOnlyThroughARuleIsStillUsed)
{
    DocInfoRulesDouble rules;
    MakeFixture(rules);
    if (HasFatalFailure()) return;
    // This has to follow MakeFixture, which fills the same entry. Spare now has one action
    // reference while its five link counts stay 0.
    rules.linkNames["Boxes"] = {{}, {"Spare"}};
    const Answer used = Ask(&fDocument, {1, 0, kAbsent, 0, kAbsent});
    ASSERT_EQ(used.result, 0);
    EXPECT_NE(used.text.find("{ \"name\" : \"Spare\", \"fieldNumber\" : -1, "), std::string::npos) << used.text;
    EXPECT_NE(used.text.find("\"ruleRefs\" : [ { \"name\" : \"Boxes\", \"criteriaRefCount\" : 0, \"actionRefCount\" : 1 } ]"),
              std::string::npos)
        << used.text;
}

TEST_F(DocumentInfoJsonTest, TheTagsReportNamesEveryLinkAndRuleTagWithItsPage)
{
    DocInfoRulesDouble rules;
    MakeFixture(rules);
    if (HasFatalFailure()) return;
    GetMergePrefs().framesFirst = 1;
    const VariableLinkInfo onMaster = MakeTextLink("Note", "2");
    // The frame is made without a frame type and its row is expected as a picture link, although
    // MakeTextLink built the link data.
    ASSERT_EQ(SetFrameLinkInfo(fBuilder->Frame(fBuilder->MasterPage(0, 0), {36, 300, 100, 360}), &onMaster), 0);
    const Answer got = Ask(&fDocument, {kAbsent, 0, 0, kAbsent, kAbsent});
    ASSERT_EQ(got.result, 0);
    const std::string picture = Type(kLinkTypePictureKey);
    const std::string text = Type(kLinkTypeTextKey);
    const std::string ok = Type(kLinkStatusOkKey);
    // Sequence and page type come last, out of JSON order, so that rows with the usual values can
    // omit them. The row with Gold is expected before the plain Plan row, although its frame was
    // made later.
    const auto row = [&](const char* name, const char* rule, const std::string& type, const char* page,
                         const char* sequence = "1", const char* pageType = "Document") {
        return std::string("{ \"name\" : \"") + name + "\", \"ruleName\" : \"" + rule + "\", \"sequence\" : \"" +
               sequence + "\", \"type\" : \"" + type + "\", \"page\" : \"" + page + "\", \"pageType\" : \"" +
               pageType + "\", \"status\" : \"" + ok + "\" }";
    };
    // Frames first: the picture frames of both pages and of the master page, then the text frame's runs, whose
    // stories lie on no page and keep the page of the frame that shows them.
    EXPECT_EQ(got.text, "\"documentInfo\" : { \"name\" : \"Untitled\", \"tagsReport\" : { \"variableLinks\" : [ " +
                            row("Plan", "Gold", picture, "1") + ", " + row("Plan", "", picture, "1") + ", " +
                            row("Town", "", picture, "2") + ", " + row("Note", "", picture, "A", "2", "Master") + ", " +
                            row("Plan", "", text, "1") + ", " +
                            row("Note", "", text, "1") +
                            " ], \"rules\" : [ { \"name\" : \"Boxes\", \"type\" : \"Frame\", \"page\" : \"2\", "
                            "\"pageType\" : \"Document\", \"status\" : \"OK \\\\\\\"quoted\\\"\\u0009\\u0001 end\" } ] } }");
}

TEST_F(DocumentInfoJsonTest, ABadRequestBlockOrAFailingCompanionLeavesTheTextAlone)
{
    DocInfoRulesDouble rules;
    MakeFixture(rules);
    if (HasFatalFailure()) return;

    {
        SCOPED_TRACE("no text to answer into: nothing runs");
        MergeModuleTestRequest request(GetDocumentInfoJSONRequest{.document = &fDocument});
        // An equal count afterwards shows that the export gave up before asking the companion
        // anything.
        const size_t before = rules.Requests().size();
        request.Send();
        EXPECT_EQ(request.Result(), 1);
        EXPECT_EQ(rules.Requests().size(), before);
    }
    {
        SCOPED_TRACE("no argument area");
        // The two flags say whether the block has a reply area and an argument area. With a reply
        // area the refusal can still be reported as a result.
        MergeModuleTestRequest request(LumenfieldSelector::kGetDocumentInfoJSON, true, false);
        request.Send();
        EXPECT_EQ(request.Result(), 1);
    }
    {
        SCOPED_TRACE("no reply area");
        MergeModuleTestRequest request(LumenfieldSelector::kGetDocumentInfoJSON, false, true);
        PMString text("unchanged");
        // This constructor takes only a selector, so the arguments are encoded by hand. Without a
        // reply area the outcome is read from the block's status.
        EncodeLumenfieldArguments(GetDocumentInfoJSONRequest{.text = &text}, request.arguments.data());
        request.Send();
        EXPECT_EQ(request.block.status, kNoReplyAreaStatus);
        EXPECT_EQ(text.GetUTF8String(), "unchanged");
    }
    {
        SCOPED_TRACE("no document: the front document");
        const Answer got = Ask(nullptr, {kAbsent, 0, 0, 0, kAbsent});
        EXPECT_EQ(got.result, 0);
        EXPECT_EQ(got.text, "\"documentInfo\" : { \"name\" : \"Untitled\" }");
    }

    struct Case {
        const char* why;
        int32_t linkNamesAnswer;
        int32_t tagsAnswer;
        int32_t want;
    };
    // The companion's -50 is replaced by the export's own code, while -1003 comes through as it
    // is.
    const Case kCases[] = {
        {"a rule set's link names cannot be read", -50, 0, kDocInfoRuleLinkNamesFailed},
        {"the rule tags cannot be collected", 0, -1003, -1003},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Both answers are set on each pass, so the first case's -50 is back to 0 when the second
        // runs.
        rules.linkNamesAnswer = c.linkNamesAnswer;
        rules.tagsAnswer = c.tagsAnswer;
        // Both members are switched off, yet both failures surface: the export needs the link
        // names and the rule tags even for the name alone.
        const Answer got = Ask(&fDocument, {kAbsent, 0, 0, 0, kAbsent});
        EXPECT_EQ(got.result, c.want);
        EXPECT_EQ(got.text, "unchanged");
    }
}

TEST_F(DocumentInfoLayoutTest, WithoutDefinitionOrRulesCompanionTheExportFails)
{
    DocumentBuilder b;
    const UIDRef document = b.Document();
    {
        SCOPED_TRACE("no current definition");
        // The double lives in this block only, so the later request runs without a companion.
        DocInfoRulesDouble rules;
        const Answer got = Ask(&document);
        EXPECT_EQ(got.result, kDocInfoNoDefinition);
        EXPECT_EQ(got.text, "unchanged");
    }
    // The definition is set only now because the first block needs a fixture without one.
    ASSERT_NE(UseRecords("D", {"Key"}, {}, "Key\r\nK1\r\n"), nullptr);
    {
        SCOPED_TRACE("no rules companion, even for the name alone");
        const Answer got = Ask(&document, {kAbsent, 0, 0, 0, kAbsent});
        EXPECT_EQ(got.result, kDocInfoNoRulesCompanion);
        EXPECT_EQ(got.text, "unchanged");
    }
}

}  // namespace

}  // namespace DocumentInfoJsonTestFile
