// The driver's host helpers: path handles and file names, the write test of a folder, text helpers, the memory
// helpers and the page-rule tests over the rules companion.
#include "driver/DriverHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/bus/ModuleRoutes.h"
#include "common/bus/RulesRequests.h"
#include "common/foundation/FileLayer.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/doc/IHierarchy.h"
#include "host/om/InterfacePtr.h"
#include "host/output/EPSExportPreferences.h"
#include "host/testing/BusDouble.h"
#include "host/testing/DocumentBuilder.h"

namespace DriverHelpersTestFile {

namespace {

namespace fs = std::filesystem;

// Tests that need a temporary folder, a module double or the host run on this fixture; the path
// and text suites are plain TESTs and do without it.
class DriverHelpersTest : public QuorrelFixture {};

// Byte 0 holds the length and the text starts at byte 1, so no terminator is needed to read it
// back.
std::string Text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }
// Builds a length-prefixed text in a 256-byte block. The text may have at most 255 characters:
// with 256 the length byte would wrap to 0 and the copy would run past the block. Callers pass
// P(...).data() straight into a call, and that pointer lasts only until the end of the statement.
std::vector<uint8_t> P(const std::string& text)
{
    std::vector<uint8_t> bytes(256, 0);
    bytes[0] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), bytes.begin() + 1);
    return bytes;
}

}  // namespace

TEST(DriverPathTest, SamePathDropsOneTrailingSeparator)
{
    struct Case {
        const char* a;
        const char* b;
        int32_t expected;
    };
    // Just one separator is dropped: "/jobs/out//" becomes "/jobs/out/", which still differs from
    // "/jobs/out". By the same step "/" becomes the empty text and equals "". A null path gives 0.
    const Case kCases[] = {
        {"/jobs/out/", "/jobs/out", 1}, {"/jobs/out", "/jobs/out", 1}, {"/jobs/out", "/jobs/out2", 0},
        {"/jobs/out//", "/jobs/out", 0}, {"/", "", 1},                  {"/jobs", nullptr, 0},
    };
    for (const Case& c : kCases) EXPECT_EQ(SamePath(c.a, c.b), c.expected) << c.a << " | " << (c.b ? c.b : "null");
}

TEST(DriverPathTest, FileNameFromPath)
{
    char buffer[64];
    EXPECT_EQ(FileNameFromPath(buffer, sizeof buffer, "/jobs/out/job 1.pdf"), 0);
    EXPECT_STREQ(buffer, "job 1.pdf");
    // The name is what follows the last separator, so a path that ends in one has an empty name,
    // and a path without one is a name as a whole.
    FileNameFromPath(buffer, sizeof buffer, "/jobs/out/");
    EXPECT_STREQ(buffer, "");
    FileNameFromPath(buffer, sizeof buffer, "plain");
    EXPECT_STREQ(buffer, "plain");
    // A null buffer and a null path are both refused with -1, against 0 for success.
    EXPECT_EQ(FileNameFromPath(nullptr, 4, "/a"), -1);
    EXPECT_EQ(FileNameFromPath(buffer, sizeof buffer, nullptr), -1);
    // The name has 300 characters, but a length byte counts to 255 at most: the name is cut there
    // and fills the 256-byte buffer exactly.
    uint8_t pname[256];
    FileNameFromPathP(pname, ("/jobs/" + std::string(300, 'n')).c_str());
    EXPECT_EQ(pname[0], 255);
}

TEST(DriverTextTest, FindBytes)
{
    // None of these arrays has a terminator, so the lengths passed in are the only bounds of the
    // search.
    const uint8_t buffer[] = {'%', 'P', 'D', 'F', '-', '1', '.', '7'};
    const uint8_t found[] = {'1', '.', '7'};
    const uint8_t missing[] = {'1', '.', '6'};
    // Nine bytes cannot lie within eight, so this pattern has to be refused on its length.
    const uint8_t longer[9] = {};
    EXPECT_TRUE(FindBytes(buffer, 8, found, 3));
    EXPECT_FALSE(FindBytes(buffer, 8, missing, 3));
    EXPECT_FALSE(FindBytes(buffer, 8, longer, 9));
    // An empty pattern counts as found, and so does a search in a null buffer. Callers that may
    // hold no buffer must not read true as proof that the bytes are there.
    EXPECT_TRUE(FindBytes(buffer, 8, found, 0));
    EXPECT_TRUE(FindBytes(nullptr, 4, found, 3));
    // Only "%P" is searched here; the match further on in the array lies outside the given length
    // and must not count.
    EXPECT_FALSE(FindBytes(buffer, 2, found, 3));
}

TEST(DriverTextTest, SmallTextHelpers)
{
    uint8_t buffer[256] = "job name";
    // The eight characters move up one place in the same buffer to make room for the length byte,
    // so the buffer needs one byte more than the text.
    CStringToPStringInPlace(buffer);
    EXPECT_EQ(Text(buffer), "job name");
    uint8_t copy[256];
    EXPECT_EQ(CopyPStringTo(buffer, copy), copy);
    EXPECT_EQ(Text(copy), "job name");
    // Both replaced characters take several bytes in UTF-8, yet each yields a single underscore:
    // five characters go in and five come out.
    PMString text("Jöb—1");
    ReplaceNonASCIIWithUnderscore(text);
    EXPECT_EQ(text.GetUTF8String(), "J_b_1");
    // A character beyond the 16-bit range is one character too.
    PMString astral;
    // The literal is split before the b because b is a hex digit and would otherwise be read as
    // part of the \x80 escape.
    astral.SetCString("J\xF0\x9F\x98\x80" "b");
    ReplaceNonASCIIWithUnderscore(astral);
    EXPECT_EQ(astral.GetUTF8String(), "J_b");
    WrapPMString(text, "[", "]");
    EXPECT_EQ(text.GetUTF8String(), "[J_b_1]");
    // The opening bracket forms are reserved while ')' and '>' in the next loop are not. A failing
    // value is printed as a number because 13 has no visible form.
    for (uint8_t c : {uint8_t(13), uint8_t('!'), uint8_t('('), uint8_t('/'), uint8_t(';'), uint8_t('<'), uint8_t('^'), uint8_t('-')}) EXPECT_TRUE(IsReservedNameChar(c)) << int(c);
    for (char c : {'a', ' ', '_', ')', '>'}) EXPECT_FALSE(IsReservedNameChar(static_cast<uint8_t>(c))) << c;
}

TEST_F(DriverHelpersTest, IsFolderWritableLeavesAFileOfTheUsersAlone)
{
    // A subfolder of its own keeps the entry count at the end exact: the user's file must be the
    // single entry.
    const fs::path folder = TempFolder() / "out";
    fs::create_directories(folder);
    // A file of the user's that carries the name an older write test used.
    std::ofstream(folder / "QVRTestFile.txt") << "mine";
    // The start value is neither success nor a likely result, so the 0 checked below must have
    // been written by the call.
    int32_t error = -5;
    EXPECT_TRUE(IsFolderWritable(folder.c_str(), &error));
    EXPECT_EQ(error, 0);
    std::ifstream kept(folder / "QVRTestFile.txt");
    std::string content;
    kept >> content;
    EXPECT_EQ(content, "mine");
    // Nothing of the test is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(DriverHelpersTest, IsFolderWritableReportsTheErrorOfAFolderThatIsNotThere)
{
    // Starts at 0 so that a nonzero value can only come from the call.
    int32_t error = 0;
    EXPECT_FALSE(IsFolderWritable((TempFolder() / "missing").c_str(), &error));
    EXPECT_NE(error, 0);
}

TEST_F(DriverHelpersTest, PathHandleFileOperations)
{
    // The handle is the address of this pointer. The path functions put their block into it, so
    // the current path is read through the variable, and the test frees the block at the end.
    Ptr path = nullptr;
    PathHandle handle = &path;
    EXPECT_EQ(CreatePathFile(nullptr, 0, 0), -1);
    EXPECT_EQ(CreatePathFile(handle, 0, 0), -1);  // empty path
    ASSERT_EQ(SetPathFromPMString(handle, PMString(TempFolder().string())), 0);
    ASSERT_EQ(AppendPathName(handle, P("job.pdf").data()), 0);
    EXPECT_EQ(std::string(path), (TempFolder() / "job.pdf").string());
    // Runs before the file is created: a missing file gives the distinct code 2, not the -1 of an
    // unusable path.
    EXPECT_EQ(DeletePathFile(handle), 2);  // not there
    EXPECT_EQ(CreatePathFile(handle, 0, 0), 0);
    EXPECT_TRUE(fs::exists(TempFolder() / "job.pdf"));
    int descriptor = -1;
    EXPECT_EQ(OpenPathFile(handle, 0, &descriptor), 0);
    // The descriptor belongs to the caller once the open succeeds, and it is closed before the
    // file is renamed.
    CloseFileHandle(descriptor);
    // Only the last part of the path changes: job.pdf becomes final.pdf in the same folder.
    EXPECT_EQ(RenamePathInFolder(handle, P("final.pdf").data()), 0);
    EXPECT_TRUE(fs::exists(TempFolder() / "final.pdf"));
    EXPECT_EQ(RenameInFolder((TempFolder() / "gone.pdf").c_str(), P("x.pdf").data()), -1);
    int32_t result = 5;
    // A missing source gives -10 as the return value and -1 through the result pointer. With a
    // null path, below, the call returns 3, the value passed as its last argument.
    EXPECT_EQ(RenamePath((TempFolder() / "gone.pdf").c_str(), (TempFolder() / "y.pdf").c_str(), &result, 0), -10);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(RenamePath(nullptr, "/y", &result, 3), 3);
    FreeBlockAndClear(&path);
}

TEST_F(DriverHelpersTest, MemoryHelpers)
{
    Handle first = nullptr;
    Handle second = nullptr;
    ASSERT_EQ(MemNewHandleFromBytes("abc", &first, 3), 0);
    ASSERT_EQ(MemNewHandleFromBytes("de", &second, 2), 0);
    // The first argument is added to the end of the second: "de" goes behind "abc", which makes
    // five bytes.
    EXPECT_EQ(MemAppendHandle(second, first), 0);
    ASSERT_EQ(MemGetHandleSize(first), 5);
    EXPECT_EQ(std::string(*first, 5), "abcde");
    // -50 is the classic parameter error; a null source handle and a null place for the new handle
    // both give it.
    EXPECT_EQ(MemAppendHandle(nullptr, first), -50);
    EXPECT_EQ(MemNewHandleFromBytes("x", nullptr, 1), -50);
    MemDisposeHandle(first);
    // Appending copies the bytes and leaves the source handle with the caller, so both handles are
    // disposed of.
    MemDisposeHandle(second);
}

TEST_F(DriverHelpersTest, PageRulesWithoutTheRulesCompanion)
{
    // No double answers for the rules module here, and both helpers must then report that nothing
    // was omitted or applied.
    const UIDRef document;
    EXPECT_FALSE(PageHasOmitAction(document, 0));
    EXPECT_FALSE(ApplyPageRulesToPage(document, 0));
}

TEST_F(DriverHelpersTest, PageHasOmitActionLooksForTheOmitCodes)
{
    struct Case {
        std::vector<int32_t> codes;
        bool omitted;
    };
    // Codes 25 and 28 omit the page, while their outer neighbours 24 and 29 do not. The code may
    // stand anywhere in the list, as {1, 28} shows, and an empty list omits nothing.
    const Case kCases[] = {{{}, false}, {{3, 24}, false}, {{25}, true}, {{1, 28}, true}, {{29}, false}};
    for (const Case& c : kCases) {
        BusDouble rules{kRulesModuleInterface};
        int32_t page = 0;
        rules.OnSelector(RulesSelector::kGetPageRuleTag, [&](ModuleRequestBlock& block) {
            const auto request = PageRuleTagRequest::Decode(block.replyArea, block.argumentArea);
            page = request.pageNumber;
            *request.actionCodes = c.codes;
            block.status = RequestHandled;
        });
        EXPECT_EQ(PageHasOmitAction(UIDRef(), 4), c.omitted) << c.codes.size();
        // The helper is asked about page 4 and the request carries 5: the caller counts pages from
        // 0 and the rules module from 1.
        EXPECT_EQ(page, 5);
    }
}

TEST_F(DriverHelpersTest, UILanguageOfTheHost)
{
    PMString language;
    EXPECT_EQ(GetUILanguageName(language), 0);
    EXPECT_EQ(language.GetUTF8String(), "English");
}

// The flattener presets the PPML dialog lists: every preset of the host by its place, nothing past the last.
TEST_F(DriverHelpersTest, HostListEntriesAreTheFlattenerPresets)
{
    const auto presets = GetFlattenerPresetNames();
    ASSERT_EQ(CountHostListEntries(), static_cast<int32_t>(presets.size()));
    ASSERT_FALSE(presets.empty());
    for (int32_t i = 0; i < CountHostListEntries(); ++i) {
        // The old text shows whether the call really replaces the name, here with the preset and
        // below with an empty text.
        PMString name("stale");
        ASSERT_EQ(GetHostListEntryName(i, name), 0);
        EXPECT_EQ(name.GetUTF8String(), presets[static_cast<size_t>(i)]);
    }
    // The two nearest places outside the list: one before the first entry and one past the last.
    // Both give 1.
    for (const int32_t outside : {-1, CountHostListEntries()}) {
        PMString name("stale");
        EXPECT_EQ(GetHostListEntryName(outside, name), 1) << outside;
        EXPECT_TRUE(name.IsEmpty()) << outside;
    }
}

// Which page item owns an item, and which enclosing item stands on the layer, for a frame on the layer, a frame
// of a group, a text frame's column holder and column, and the group itself.
TEST_F(DriverHelpersTest, OwnerAndEnclosingItemOfPageItems)
{
    DocumentBuilder builder;
    const UIDRef picture = builder.Frame(builder.Page(0), PMRect{10, 10, 50, 50});
    const UIDRef grouped = builder.Frame(builder.Page(0), PMRect{60, 10, 90, 50});
    const UIDRef text = builder.Frame(builder.Page(0), PMRect{10, 60, 90, 120}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef group = builder.Group({grouped});
    InterfacePtr<IHierarchy> textTree(text, IID_IHIERARCHY);
    ASSERT_TRUE(textTree && textTree->GetChildCount() == 1);
    // A text frame's tree has two inner levels: its only child is the column holder, and the
    // holder's first child is a column.
    const UIDRef holder(text.GetDataBase(), textTree->GetChildUID(0));
    InterfacePtr<IHierarchy> holderTree(holder, IID_IHIERARCHY);
    ASSERT_TRUE(holderTree && holderTree->GetChildCount() >= 1);
    const UIDRef column(text.GetDataBase(), holderTree->GetChildUID(0));
    struct Case {
        const char* what;
        UIDRef item;
        UIDRef owner;
        UIDRef enclosing;
    };
    // The owner of a frame or group is the item itself, while the inner parts of a text frame lead
    // up to that frame. The enclosing search starts above the item: the grouped frame yields the
    // group, but the group itself yields an empty reference.
    const Case cases[] = {
        {"a frame on the layer", picture, picture, UIDRef()},
        {"a frame of a group", grouped, grouped, group},
        {"the group", group, group, UIDRef()},
        {"a text frame's column holder", holder, text, text},
        {"a text frame's column", column, text, text},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindOwnerWithInterface(c.item), c.owner) << c.what;
        EXPECT_EQ(FindAncestorPassingTest(c.item), c.enclosing) << c.what;
    }
}

}  // namespace DriverHelpersTestFile
