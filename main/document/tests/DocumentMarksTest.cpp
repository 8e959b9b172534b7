// Item and document marks: the toggles as named undo steps, the deep tests through anchored items, the PDF page
// options written over both stored forms, and the document's preflight information.
#include "main/document/DocumentMarks.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/doc/ICommandProcessor.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "main/document/PDFPageImportOptions.h"
#include "main/document/PageItemCollections.h"
#include "main/document/tests/StoryTestSupport.h"
#include "main/foundation/MergePrefs.h"

namespace DocumentMarksTestFile {

namespace {

// The tests change marks and options on frames and documents, then check the result from several
// sides: the raw entry stored under a key, the adornment on the item, the undo names and the
// public getters. The entry helper answers "-" where nothing is stored. PDF page options have two
// stored forms, a JSON entry and an older binary page number, and the tests follow both through
// set, remove and undo. The rule-tag test replaces a global query, which the fixture saves when it
// is constructed and restores in TearDown.
class DocumentMarksTest : public StoryDocumentTest {
protected:
    // TearDown also runs after a failed assertion, so the test's own query cannot stay behind for
    // later tests.
    void TearDown() override
    {
        GetPageItemCollectionsState().frameRuleQuery = fSavedRuleQuery;
        StoryDocumentTest::TearDown();
    }
    // The names come from the command processor, oldest first, and not from the document passed
    // in.
    std::vector<std::string> UndoNames(const DocumentBuilder&) const
    {
        std::vector<std::string> names;
        for (const PMString& name : Processor()->GetUndoNames()) names.push_back(name.GetUTF8String());
        return names;
    }
    // Writes only the older form, as the raw four bytes of the integer, to set up a frame that has
    // no JSON yet. A failed ASSERT here ends this helper, not the test that called it.
    static void PutPageNumber(const UIDRef& frame, int32_t page)
    {
        Ptr data = MemNewPtr(sizeof page);
        std::memcpy(data, &page, sizeof page);
        ASSERT_EQ(SetFrameTagDataEntry(frame, kMainPageItemKind, kOlderPDFPageNumberKey, data, sizeof page,
                                       ProductMode::kMerge),
                  1);
    }
    // Any entry that is not four bytes long gives -1. That includes a missing one, since "-" is a
    // single byte.
    static int32_t StoredPageNumber(const UIDRef& frame)
    {
        const std::string raw = Entry(frame, kMainPageItemKind, "rozM");
        if (raw.size() != sizeof(int32_t)) return -1;
        int32_t page = 0;
        std::memcpy(&page, raw.data(), sizeof page);
        return page;
    }
    struct Options {
        int32_t page = 0, crop = 0;
        int16_t transparent = 0, omit = 0, found = 0;
    };
    // Expects the frame to have options. A frame without them makes the getter answer -1, so the
    // removal test calls the getter directly.
    static Options Read(const UIDRef& frame)
    {
        Options o;
        EXPECT_EQ(GetPDFPageImportOptions(frame, o.page, o.crop, o.transparent, o.omit, &o.found), 0);
        return o;
    }

    // An item without an adornment list counts as not adorned.
    static bool Adorned(const UIDRef& item, ClassID adornment)
    {
        InterfacePtr<IPageItemAdornmentList> list(item, IID_IPAGEITEMADORNMENTLIST);
        return list && list->HasAdornment(adornment);
    }

    // Initialised with the fixture object, before SetUp and the test body run, so it holds the
    // query from before the test.
    FrameRuleQuery fSavedRuleQuery = GetPageItemCollectionsState().frameRuleQuery;
};

TEST_F(DocumentMarksTest, TogglingAMarkTwiceIsTwoNamedUndoStepsAndLeavesNoEntry)
{
    struct Case {
        void (*toggle)(const UIDRef&);
        const char* key;
        ClassID adornment;
        const char* markName;
        const char* unmarkName;
    };
    const Case kCases[] = {
        {&TogglePassThruImageMark, "rozL", kPassThruImageAdornmentBoss, "Mark Image as Pass-Through",
         "Unmark Image as Pass-Through"},
        {&ToggleVariableMark, "rozH", kVariableMarkAdornmentBoss, "Mark as Variable", "Unmark as Variable"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {0, 0, 50, 50});
        c.toggle(frame);
        // The mark is the presence of the entry; its content is four zero bytes. The length is
        // given explicitly because a literal of zeros would end at the first one.
        EXPECT_EQ(Entry(frame, kMainPageItemKind, c.key), std::string(4, '\0'));
        EXPECT_TRUE(Adorned(frame, c.adornment));
        c.toggle(frame);
        EXPECT_EQ(Entry(frame, kMainPageItemKind, c.key), "-");
        EXPECT_FALSE(Adorned(frame, c.adornment));
        const std::vector<std::string> names = UndoNames(b);
        ASSERT_GE(names.size(), 2u);
        // Only the last two names are compared, since earlier steps may be in the list too. The
        // size check above keeps end() - 2 inside the vector.
        EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
                  (std::vector<std::string>{c.markName, c.unmarkName}));

        // Undoing the unmark brings the mark back as one step.
        ASSERT_EQ(Processor()->Undo(), kSuccess);
        // Entry and adornment both return after a single Undo, so a toggle has to change the two
        // within one step.
        EXPECT_EQ(Entry(frame, kMainPageItemKind, c.key), std::string(4, '\0'));
        EXPECT_TRUE(Adorned(frame, c.adornment));
        // The other mark is a key of its own.
        EXPECT_EQ(Entry(frame, kMainPageItemKind, std::strcmp(c.key, "rozL") == 0 ? "rozH" : "rozL"), "-");
    }
}

TEST_F(DocumentMarksTest, AnInvalidItemIsNeitherMarkedNorAFailure)
{
    DocumentBuilder b;
    // Two kinds of invalid item: a reference with no database at all, and a UID with no item
    // behind it in a real database. The toggles return nothing, so coming back without trouble is
    // the result.
    ToggleVariableMark(UIDRef());
    TogglePassThruImageMark(UIDRef(b.DB(), UID(999999)));
    EXPECT_EQ(ItemHasVariableMarkDeep(UIDRef()), 0);
    EXPECT_EQ(ItemHasRuleTagDeep(UIDRef()), 0);
}

TEST_F(DocumentMarksTest, DeepTestsLookThroughItemsAnchoredInTheFramesStory)
{
    DocumentBuilder b;
    const UIDRef outer = b.Frame(b.Page(0), {0, 0, 200, 100}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef outerStory = StoryIn(b, u"outer text", {outer});
    const UIDRef inner = b.Frame(b.Page(0), {-300, 0, -200, 100}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef innerStory = StoryIn(b, u"inner", {inner});
    const UIDRef picture = b.Frame(b.Page(0), {-300, 200, -200, 300});
    // Builds the chain: the outer story holds the inner frame at index 3, and the inner story
    // holds the picture at index 1. A deep test on the outer frame must go from frame to story to
    // anchored item twice to reach the picture.
    ASSERT_EQ(TextCmdUtils::AnchorItem(outerStory, 3, inner.GetUID()), kSuccess);
    ASSERT_EQ(TextCmdUtils::AnchorItem(innerStory, 1, picture.GetUID()), kSuccess);
    const UIDRef alone = b.Frame(b.Page(0), {0, 300, 50, 350});

    EXPECT_EQ(ItemHasVariableMarkDeep(outer), 0);
    ToggleVariableMark(picture);  // two anchors down
    EXPECT_EQ(ItemHasVariableMarkDeep(outer), 1);
    EXPECT_EQ(ItemHasVariableMarkDeep(inner), 1);
    EXPECT_EQ(ItemHasVariableMarkDeep(alone), 0);

    // Rule tags: the rule companion's answer for each frame.
    static UID sTagged;
    // The query is a lambda without captures, so the tagged UID reaches it through a static, set
    // before the query is installed.
    sTagged = picture.GetUID();
    // The query answers true with an empty action list, which shows that having a tag is enough,
    // whatever its actions.
    GetPageItemCollectionsState().frameRuleQuery = [](const UIDRef& frame, std::vector<int32_t>& actions) {
        actions.clear();
        return frame.GetUID() == sTagged;
    };
    EXPECT_EQ(ItemHasRuleTagDeep(outer), 1);
    EXPECT_EQ(ItemHasRuleTagDeep(alone), 0);
    // The picture has not changed, so the answer for the outer frame turns from 1 to 0 only
    // because the query is gone.
    GetPageItemCollectionsState().frameRuleQuery = nullptr;
    EXPECT_EQ(ItemHasRuleTagDeep(outer), 0) << "no rule companion: no readable tag";
}

TEST_F(DocumentMarksTest, StoriesAnchoredInEachOtherEndTheDeepTest)
{
    DocumentBuilder b;
    const UIDRef first = b.Frame(b.Page(0), {0, 0, 200, 100}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef firstStory = StoryIn(b, u"first", {first});
    const UIDRef second = b.Frame(b.Page(0), {-300, 0, -200, 100}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef secondStory = StoryIn(b, u"second", {second});
    ASSERT_EQ(TextCmdUtils::AnchorItem(firstStory, 1, second.GetUID()), kSuccess);
    // The second story anchors the first story's frame back (the host allows it; a damaged file could do it).
    if (TextCmdUtils::AnchorItem(secondStory, 1, first.GetUID()) != kSuccess) GTEST_SKIP() << "host refuses cycles";
    // Nothing is marked, so the search cannot stop early on a hit. It has to end the circle from
    // first to second and back by itself.
    EXPECT_EQ(ItemHasVariableMarkDeep(first), 0);
}

TEST_F(DocumentMarksTest, PDFPageOptionsKeepWhatIsNotGivenAndUpdateTheOlderForm)
{
    MergePrefsRecord& prefs = GetMergePrefs();
    // These defaults differ from the zeros in Options, so a value taken from the preferences can
    // be told from one that was never filled in.
    prefs.pdfCropOption.Set(5);
    prefs.pdfTransparentBackground.Set(1);
    prefs.pdfOmitMissingPage.Set(1);
    DocumentBuilder b;

    // A frame with only the older page number: the JSON is written and the number follows.
    const UIDRef older = b.Frame(b.Page(0), {0, 0, 50, 50});
    PutPageNumber(older, 9);
    const int32_t crop = 3;
    const int16_t transparent = 0, omit = 1;
    // All the values are given, so no preference is used: crop is 3, not 5. Page 12 must replace
    // the 9 in the older entry as well, or the two forms would disagree.
    SetPDFPageImportOptions(older, 12, &crop, &transparent, &omit);
    Options o = Read(older);
    EXPECT_EQ(o.found, 1);
    EXPECT_EQ(o.page, 12);
    EXPECT_EQ(o.crop, 3);
    EXPECT_EQ(o.transparent, 0);
    EXPECT_EQ(o.omit, 1);
    EXPECT_EQ(StoredPageNumber(older), 12);
    EXPECT_TRUE(Adorned(older, kPDFPageNumberAdornmentBoss));

    // A frame without it gets none; values not given come from its options (here the preference defaults).
    const UIDRef plain = b.Frame(b.Page(0), {60, 0, 110, 50});
    // A null pointer means that the value is not given. This frame has no options yet, so crop 5,
    // transparency 1 and omit 1 come from the preferences set above.
    SetPDFPageImportOptions(plain, 4, nullptr, nullptr, nullptr);
    o = Read(plain);
    EXPECT_EQ(o.page, 4);
    EXPECT_EQ(o.crop, 5);
    EXPECT_EQ(o.transparent, 1);
    EXPECT_EQ(o.omit, 1) << "one value missing: the omit flag is kept too";
    EXPECT_EQ(Entry(plain, kMainPageItemKind, "rozM"), "-");

    // Crop and transparency given, omit not: omit is cleared.
    const int32_t art = 3;
    const int16_t opaque = 0;
    // Afterwards the frame holds page 5, crop 3, transparency 0 and omit 0. The next call falls
    // back on these values and no longer on the preferences.
    SetPDFPageImportOptions(plain, 5, &art, &opaque, nullptr);
    o = Read(plain);
    EXPECT_EQ(o.page, 5);
    EXPECT_EQ(o.omit, 0);

    // Only the transparency missing: it is the frame's own (0 from the last store, not the preference).
    const int32_t media = 7;
    SetPDFPageImportOptions(plain, 6, &media, nullptr, nullptr);
    o = Read(plain);
    EXPECT_EQ(o.crop, 7);
    EXPECT_EQ(o.transparent, 0);

    EXPECT_EQ(UndoNames(b).back(), "Set PDF Page Number");
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    // Page 5 is what the store before the undone one left, so the undo took back page 6 and
    // nothing earlier.
    EXPECT_EQ(Read(plain).page, 5) << "one store is one undo step";
}

TEST_F(DocumentMarksTest, RemovingPDFPageOptionsTakesBothForms)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 50, 50});
    PutPageNumber(frame, 2);
    // The frame already has the older number, so this store writes the JSON and changes the 2 to
    // 3. The removal then has both forms to take.
    SetPDFPageImportOptions(frame, 3, nullptr, nullptr, nullptr);
    RemovePDFPageImportOptions(frame);
    EXPECT_EQ(Entry(frame, kMainPageItemKind, "rozQ"), "-");
    EXPECT_EQ(Entry(frame, kMainPageItemKind, "rozM"), "-");
    int32_t page = 0, crop = 0;
    int16_t transparent = 0, omit = 0;
    EXPECT_EQ(GetPDFPageImportOptions(frame, page, crop, transparent, omit, nullptr), -1);
    EXPECT_FALSE(Adorned(frame, kPDFPageNumberAdornmentBoss));
    EXPECT_EQ(UndoNames(b).back(), "Remove PDF Page Number");
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    // The undo gives back 3, the number as it was just before the removal, and not the 2 first
    // written.
    EXPECT_EQ(StoredPageNumber(frame), 3);
}

TEST_F(DocumentMarksTest, PreflightInformationIsKeptWithTheDocument)
{
    DocumentBuilder b;
    PMString text("unchanged");
    // With nothing stored the answer is 1 and the caller's text is left alone, which the check
    // after this one relies on.
    EXPECT_EQ(GetPreflightInfoText(&b.Document(), text), 1);
    EXPECT_EQ(text.GetUTF8String(), "unchanged");

    // The note has characters that take two and three bytes in UTF-8, so a wrong encoding or a
    // length counted in characters would show in the raw entry.
    const PMString json(R"({"preflight":{"pages":2,"note":"Zoë ✓"}})");
    EXPECT_EQ(SetPreflightInfoText(&b.Document(), json), 0);
    EXPECT_EQ(Entry(b.Document(), kMainDocumentKind, "rozO"), json.GetUTF8String()) << "UTF-8, no terminating zero";
    PMString read;
    EXPECT_EQ(GetPreflightInfoText(nullptr, read), 0) << "no document: the front one";
    EXPECT_EQ(read.GetUTF8String(), json.GetUTF8String());

    // Saved with the document and read back.
    const std::string path = PathOf("marks.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    // Closing first means the text read below comes from the file and not from the document in
    // memory.
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    const UIDRef reopened = Open(path);
    PMString again;
    EXPECT_EQ(GetPreflightInfoText(&reopened, again), 0);
    EXPECT_EQ(again.GetUTF8String(), json.GetUTF8String());
}

}  // namespace

}  // namespace DocumentMarksTestFile
