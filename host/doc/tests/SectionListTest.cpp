// Page-numbering sections: page names in each style with prefixes, numbering carried on between sections, the
// new-section command's checks and undo, and the sections kept in the document file.
#include "host/doc/ISectionList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/doc/ICommandProcessor.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"

namespace SectionListTestFile {

namespace {

// The tests set up sections through the command and then judge them by the page names the page
// list gives back. A change in the numbering therefore shows up here even when the fields of the
// stored sections still look right.
class SectionListTest : public DocumentFixture {
protected:
    static DocumentSetup Pages(int32_t count)
    {
        DocumentSetup setup;
        setup.pageCount = count;
        return setup;
    }
    // With only a start number this gives a plain Arabic section without prefix or marker that
    // counts from that number. When automatic is true the start number has no effect on the names:
    // the section goes on from the page before it, so callers may pass 0 or 1 there.
    static PageSection Section(int32_t start, PageNumberStyle style = PageNumberStyle::kArabic, const char* prefix = "",
                               bool automatic = false, const char* marker = "")
    {
        PageSection s;
        s.startNumber = start;
        s.style = style;
        s.prefix = prefix;
        s.autoNumber = automatic;
        s.marker = marker;
        return s;
    }
    // The names of all pages, through the page list.
    static std::vector<std::string> Names(const UIDRef& document)
    {
        std::vector<std::string> names;
        InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
        for (int32_t i = 0; i < pages->GetPageCount(); ++i)
            names.push_back(pages->GetPageString(pages->GetNthPageUID(i)).GetUTF8String());
        return names;
    }
};

TEST(PageNumberFormat, EachStyleWritesTheNumber)
{
    // Letters repeat rather than count in base 26: 54 is two full rounds of 26 plus 2, so the
    // second letter is written three times, "bbb". Roman numerals and letters have no form for
    // zero or negative numbers, and those come out as plain digits, "0" and "-3".
    struct Case {
        int32_t number;
        PageNumberStyle style;
        const char* text;
    } const cases[] = {
        {1, PageNumberStyle::kArabic, "1"},         {120, PageNumberStyle::kArabic, "120"},
        {4, PageNumberStyle::kUpperRoman, "IV"},    {1994, PageNumberStyle::kUpperRoman, "MCMXCIV"},
        {9, PageNumberStyle::kLowerRoman, "ix"},    {49, PageNumberStyle::kLowerRoman, "xlix"},
        {1, PageNumberStyle::kUpperLetters, "A"},   {26, PageNumberStyle::kUpperLetters, "Z"},
        {27, PageNumberStyle::kUpperLetters, "AA"}, {54, PageNumberStyle::kLowerLetters, "bbb"},
        {0, PageNumberStyle::kUpperRoman, "0"},     {-3, PageNumberStyle::kLowerLetters, "-3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatPageNumber(c.number, c.style).GetUTF8String(), c.text) << c.number;
}

TEST_F(SectionListTest, ADocumentWithoutSectionsIsNumberedFromOne)
{
    DocumentBuilder b(Pages(3));
    InterfacePtr<ISectionList> sections(b.Document(), IID_ISECTIONLIST);
    ASSERT_TRUE(sections);
    EXPECT_FALSE(sections->HasMadeSections());
    EXPECT_EQ(Names(b.Document()), (std::vector<std::string>{"1", "2", "3"}));
    // A document in which no section was made still answers with one section, starting at its
    // first page, so callers need no special case for an empty list. HasMadeSections is what tells
    // this implicit section from a made one.
    ASSERT_EQ(sections->GetSections().size(), 1u);
    EXPECT_EQ(sections->GetSections()[0].firstPage, b.Page(0).GetUID());
    EXPECT_EQ(sections->GetSectionOfPage(2), 0);
    // Page indexes count from 0, so in a document of three pages 3 is already past the end.
    EXPECT_EQ(sections->GetSectionOfPage(3), -1);
    EXPECT_EQ(sections->GetSectionOfPage(-1), -1);
}

TEST_F(SectionListTest, SectionsNamePagesWithPrefixStyleAndNumber)
{
    DocumentBuilder b(Pages(7));
    namespace L = LayoutCmdUtils;
    ASSERT_EQ(L::NewSection(b.Page(0), Section(1, PageNumberStyle::kLowerRoman)), kSuccess);
    ASSERT_EQ(L::NewSection(b.Page(2), Section(1, PageNumberStyle::kArabic, "A-", false, "Body")), kSuccess);
    // The start number 0 would be refused in a section that numbers itself, but passes here
    // because the section is automatic. The page before it is "A-3", so it carries on with 4 and
    // 5, written as the letters D and E; only the number is carried over, not the style or prefix.
    ASSERT_EQ(L::NewSection(b.Page(5), Section(0, PageNumberStyle::kUpperLetters, "App ", true)), kSuccess);
    EXPECT_EQ(Names(b.Document()), (std::vector<std::string>{"i", "ii", "A-1", "A-2", "A-3", "App D", "App E"}));

    InterfacePtr<ISectionList> sections(b.Document(), IID_ISECTIONLIST);
    EXPECT_TRUE(sections->HasMadeSections());
    ASSERT_EQ(sections->GetSections().size(), 3u);
    EXPECT_EQ(sections->GetSections()[1].marker.GetUTF8String(), "Body");
    EXPECT_EQ(sections->GetSectionOfPage(4), 1);
    EXPECT_EQ(sections->GetSectionFirstPage(1), 2);
    EXPECT_EQ(sections->GetSectionFirstPage(3), -1);
    // Takes a page index and gives the number within the numbering: index 4 is the third page of
    // the section that starts at index 2 with number 1, hence 3.
    EXPECT_EQ(sections->GetPageNumber(4), 3);
    EXPECT_EQ(sections->GetPageNumber(6), 5);
    // A page index past the end gives 0 here, where the section lookups give -1.
    EXPECT_EQ(sections->GetPageNumber(7), 0);

    // A second section at a page replaces the first one made there.
    ASSERT_EQ(L::NewSection(b.Page(2), Section(10)), kSuccess);
    EXPECT_EQ(Names(b.Document()), (std::vector<std::string>{"i", "ii", "10", "11", "12", "App M", "App N"}));
}

TEST_F(SectionListTest, ASectionAfterTheFirstPageKeepsTheImplicitFirstSection)
{
    DocumentBuilder b(Pages(4));
    // Only one section is made, but pages stand before it. They stay in the implicit section,
    // which keeps index 0 and numbers them 1 and 2, so the made section is found at index 1.
    ASSERT_EQ(LayoutCmdUtils::NewSection(b.Page(2), Section(3, PageNumberStyle::kArabic, "P")), kSuccess);
    EXPECT_EQ(Names(b.Document()), (std::vector<std::string>{"1", "2", "P3", "P4"}));
    InterfacePtr<ISectionList> sections(b.Document(), IID_ISECTIONLIST);
    EXPECT_EQ(sections->GetSectionOfPage(1), 0);
    EXPECT_EQ(sections->GetSectionOfPage(3), 1);
}

TEST_F(SectionListTest, TheCommandRefusesWhatNamesNoSection)
{
    DocumentBuilder b(Pages(2));
    // Each case has one thing wrong: the first four name a proper page with a bad section, the
    // last two a good section with something that is not a page of the document's own spreads.
    struct Case {
        const char* what;
        UIDRef page;
        PageSection section;
    } const cases[] = {
        {"a start number of 0", b.Page(1), Section(0)},
        {"a negative start number", b.Page(1), Section(-4)},
        {"an unknown style", b.Page(1), Section(1, static_cast<PageNumberStyle>(kPageNumberStyleCount))},
        {"a negative style", b.Page(1), Section(1, static_cast<PageNumberStyle>(-1))},
        {"a master page", b.MasterPage(0, 0), Section(1)},
        {"a spread", b.Spread(0), Section(1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutCmdUtils::NewSection(c.page, c.section), kInvalidCommandDataError) << c.what;
        // All cases share one document, so the names are read after each refusal; a section that
        // was made in spite of the error code would show at once.
        EXPECT_EQ(Names(b.Document()), (std::vector<std::string>{"1", "2"})) << c.what;
    }
}

TEST_F(SectionListTest, UndoTakesTheSectionBackAndRedoRestoresIt)
{
    DocumentBuilder b(Pages(3));
    ASSERT_EQ(LayoutCmdUtils::NewSection(b.Page(1), Section(7, PageNumberStyle::kUpperRoman, "S")), kSuccess);
    EXPECT_EQ(Names(b.Document()), (std::vector<std::string>{"1", "SVII", "SVIII"}));
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    // Undo of the only section brings back the implicit numbering from 1, and redo must restore
    // start number, style and prefix together to give "SVII" again.
    EXPECT_EQ(Names(b.Document()), (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    EXPECT_EQ(Names(b.Document()), (std::vector<std::string>{"1", "SVII", "SVIII"}));
}

TEST_F(SectionListTest, SectionsAreKeptInTheDocumentFile)
{
    DocumentBuilder b(Pages(5));
    ASSERT_EQ(LayoutCmdUtils::NewSection(b.Page(0), Section(1, PageNumberStyle::kLowerLetters, "", false, "Front")),
              kSuccess);
    ASSERT_EQ(LayoutCmdUtils::NewSection(b.Page(2), Section(1, PageNumberStyle::kArabic, "Ch-", true)), kSuccess);
    const std::vector<std::string> names{"a", "b", "Ch-3", "Ch-4", "Ch-5"};
    ASSERT_EQ(Names(b.Document()), names);
    const std::string path = PathOf("sections.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    // The document is closed before it is opened again, so that the names below come from what was
    // written to the file.
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);

    const UIDRef opened = Open(path);
    EXPECT_EQ(Names(opened), names);
    InterfacePtr<ISectionList> sections(opened, IID_ISECTIONLIST);
    ASSERT_EQ(sections->GetSections().size(), 2u);
    EXPECT_EQ(sections->GetSections()[0].marker.GetUTF8String(), "Front");
    // The names alone can't prove that this flag was kept: a section with the fixed start number 3
    // would also give "Ch-3" to "Ch-5".
    EXPECT_TRUE(sections->GetSections()[1].autoNumber);
}

TEST_F(SectionListTest, ASectionWhosePageWasDeletedIsDroppedAndTheFileStillOpens)
{
    DocumentBuilder b(Pages(4));
    ASSERT_EQ(LayoutCmdUtils::NewSection(b.Page(2), Section(20, PageNumberStyle::kArabic, "X")), kSuccess);
    // The section goes with the page it starts at and is not handed on to the next one: the former
    // fourth page becomes "3", not "X20" or "X21".
    ASSERT_EQ(LayoutCmdUtils::DeletePages(UIDList(b.Page(2))), kSuccess);
    EXPECT_EQ(Names(b.Document()), (std::vector<std::string>{"1", "2", "3"}));
    const std::string path = PathOf("deleted.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    const UIDRef opened = Open(path);
    EXPECT_EQ(Names(opened), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(SectionListTest, AFileWhoseSectionListsDisagreeIsRefused)
{
    DocumentBuilder b(Pages(2));
    ASSERT_EQ(LayoutCmdUtils::NewSection(b.Page(1), Section(5)), kSuccess);
    const std::string path = PathOf("bad.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    std::string text = ReadText(path);
    // Both pieces of text must be in the saved file before they are replaced below. If the file's
    // format changes, the test stops here, instead of passing npos to replace, which would throw.
    for (const char* from : {"\"startNumbers\":[5]", "\"styles\":[0]"}) {
        ASSERT_NE(text.find(from), std::string::npos) << from;
    }
    // Entry i stands in for entry i of fields. The first leaves the section without a start
    // number, so the lists differ in length; the second keeps the length but holds a style that
    // opening must refuse.
    const std::string bad[] = {"\"startNumbers\":[]", "\"styles\":[9]"};
    const char* fields[] = {"\"startNumbers\":[5]", "\"styles\":[0]"};
    for (int i = 0; i < 2; ++i) {
        // Each round starts from the unchanged text, so each file has just one fault and a refusal
        // can be traced to it.
        std::string changed = text;
        changed.replace(changed.find(fields[i]), std::string(fields[i]).size(), bad[i]);
        const std::string badPath = PathOf("bad" + std::to_string(i) + ".indd");
        WriteText(badPath, changed);
        UIDRef document;
        EXPECT_NE(Files()->OpenDocument(IDFile(badPath), document), kSuccess) << bad[i];
    }
}

}  // namespace

}  // namespace SectionListTestFile
