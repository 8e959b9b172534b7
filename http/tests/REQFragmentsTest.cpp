// REQ fragment files: the sorted listing, names that are file names and nothing more (also when they arrive over
// the bus), data source subfolders that stay inside the REQ folder, the cache by file, and writes that leave the
// old or the new text, never a mix.
#include "http/REQFragments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/testing/FileFaults.h"
#include "http/HTTPResultCodes.h"
#include "http/tests/NettickFixture.h"

namespace REQFragmentsTestFile {

namespace {

class REQFragmentsTest : public NettickFixture {
protected:
    // The result code is checked in here, so a test states the code it expects and compares only
    // the text. Where a failure is expected, the tests look for an empty string.
    static std::string Read(const std::string& name, const std::string& source = "src", int16_t expected = 0)
    {
        Ptr text = nullptr;
        int32_t length = -1;
        EXPECT_EQ(ReadREQFragment(source.data(), static_cast<int32_t>(source.size()), name.data(),
                                  static_cast<int32_t>(name.size()), &text, &length),
                  expected);
        return TakeText(text, length);
    }
    // Returns the code unchecked, unlike Read, because the fault loop calls it for writes that are
    // meant to fail.
    static int16_t Write(const std::string& name, const std::string& text, const std::string& source = "src")
    {
        return WriteREQFragment(source.data(), static_cast<int32_t>(source.size()), name.data(),
                                static_cast<int32_t>(name.size()), text.data(), static_cast<int32_t>(text.size()));
    }
    static int16_t Delete(const std::string& name)
    {
        return DeleteREQFragment("src", 3, name.data(), static_cast<int32_t>(name.size()));
    }
};

TEST_F(REQFragmentsTest, TheListingIsSortedWithoutRegardToCase)
{
    // The names tell the possible orders apart: by byte value "Alpha" and "Zed" would come before
    // "alp", while without regard to case "alp" comes first as the shorter prefix. The hidden file
    // and the folder created below must not be listed.
    for (const char* name : {"beta", "Alpha", "alp", "alpha2", ".hidden", "Zed"}) WriteFragment(name, "x");
    std::filesystem::create_directories(REQFolder() / "a-folder");
    const std::vector<std::string> expected = {"alp", "Alpha", "alpha2", "beta", "Zed"};
    EXPECT_EQ(ListREQFragmentNames("src", 3), expected);

    std::vector<std::string> byIndex;
    // The index is both input and output, so a copy is passed and the loop counter stays intact.
    // With five names, the indexes 0 to 4 each give one and 5 comes back as -1, which ends the
    // loop.
    for (int32_t index = 0;; ++index) {
        int32_t asked = index;
        Ptr name = nullptr;
        int32_t length = 0;
        ASSERT_EQ(ListREQFragment("src", 3, &asked, &name, &length), 0);
        if (asked == -1) {
            EXPECT_EQ(name, nullptr);
            break;
        }
        EXPECT_EQ(asked, index) << "the index is not advanced";
        byIndex.push_back(TakeText(name, length));
    }
    EXPECT_EQ(byIndex, expected);
}

TEST_F(REQFragmentsTest, AnEmptyFolderListsNothing)
{
    // The first position, one past the end and a negative one must all give the same answer:
    // success, index -1 and no name. The length starts at 7 so that the 0 has to be written by the
    // call.
    for (const int32_t start : {0, 3, -2}) {
        int32_t index = start;
        Ptr name = nullptr;
        int32_t length = 7;
        EXPECT_EQ(ListREQFragment("src", 3, &index, &name, &length), 0);
        EXPECT_EQ(index, -1);
        EXPECT_EQ(name, nullptr);
        EXPECT_EQ(length, 0);
    }
}

TEST(REQFragmentNameTest, NamesAreFileNamesAndNothingMore)
{
    struct Case {
        std::string name;
        bool valid;
    };
    // Dots are refused at the start of a name but allowed inside it, and the length limit lies
    // between 255 and 256. The last name is built with an explicit size, because otherwise it
    // would end at the zero byte and become the valid name "a".
    const Case kCases[] = {
        {"Customer Lookup", true}, {"a..b", true},          {"caf\xC3\xA9", true},   {std::string(255, 'n'), true},
        {"", false},              {".", false},            {"..", false},           {"../Config", false},
        {"a/b", false},           {".hidden", false},      {"tab\tname", false},    {std::string(256, 'n'), false},
        {std::string("a\0b", 3), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidREQFragmentName(c.name), c.valid);
    }
}

TEST_F(REQFragmentsTest, NamesFromOutsideCannotReachOtherFiles)
{
    const std::filesystem::path prefs = RoamingFolder() / "Talvern" / "Config" / "QVR Nettick.prf";
    std::filesystem::create_directories(prefs.parent_path());
    // The file really exists, so a name that did lead out of the folder would have something to
    // read, overwrite or delete, and the comparison at the end would show the change.
    std::ofstream(prefs) << "not a fragment";

    EXPECT_EQ(Read("../Config/QVR Nettick.prf", "src", kHTTPResultBadFragmentName), "");
    EXPECT_EQ(Write("../Config/QVR Nettick.prf", "http://evil"), kHTTPResultBadFragmentName);
    EXPECT_EQ(Delete("../Config/QVR Nettick.prf"), kHTTPResultBadFragmentName);
    EXPECT_EQ(ReadFile(prefs), "not a fragment");
}

TEST_F(REQFragmentsTest, SourceFoldersStayInsideTheREQFolder)
{
    // Off by default. When it is set, the data source selects a subfolder of the REQ folder, so
    // the source text has to be made into a single folder name.
    GetNettickState().prefs.useSourceFolders = 1;
    struct Case {
        std::string source;
        std::string folder;
    };
    const Case kCases[] = {
        {"https://example.org/letters", "https:__example.org_letters"},
        {"..", "_"},
        {"../..", ".._.."},
        {"", "_"},
        {"Plain", "Plain"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(REQSourceFolderName(c.source), c.folder);
        // The sources ".." and "" share the folder "_", so each pass must read its text back
        // before the next one replaces it.
        ASSERT_EQ(Write("Lookup", "text of " + c.source, c.source), 0);
        EXPECT_EQ(ReadFile(REQFolder() / c.folder / "Lookup"), "text of " + c.source);
        EXPECT_EQ(Read("Lookup", c.source), "text of " + c.source);
    }
}

TEST_F(REQFragmentsTest, TheCacheKeepsTextsByFile)
{
    GetNettickState().prefs.useSourceFolders = 1;
    WriteFragment("Lookup", "first source", REQFolder() / "one");
    WriteFragment("Lookup", "second source", REQFolder() / "two");
    EXPECT_EQ(Read("Lookup", "one"), "first source");
    EXPECT_EQ(Read("Lookup", "two"), "second source") << "the same name in another source's folder is another file";

    // This helper writes to the disk without going through the cache, so the cached text and the
    // file now differ and the next reads show which of the two was used.
    WriteFragment("Lookup", "changed on disk", REQFolder() / "one");
    EXPECT_EQ(Read("Lookup", "one"), "first source") << "read from the cache";
    GetNettickState().fragments.SetOn(false);
    EXPECT_EQ(Read("Lookup", "one"), "changed on disk");
    // The cache is on again before the write, so the read after it would return an outdated text
    // if the write changed only the file.
    GetNettickState().fragments.SetOn(true);
    EXPECT_EQ(Write("Lookup", "written", "one"), 0);
    EXPECT_EQ(Read("Lookup", "one"), "written") << "a write replaces what the cache held";
}

TEST_F(REQFragmentsTest, ReadingAndItsFailures)
{
    WriteFragment("Empty", "");
    // One byte over the limit. Such a file must be refused with a read error and not cut to size.
    WriteFragment("Huge", std::string(kREQFragmentMaxSize + 1, 'h'));
    Ptr text = nullptr;
    int32_t length = -1;
    EXPECT_EQ(ReadREQFragment("src", 3, "Empty", 5, &text, &length), 0);
    EXPECT_NE(text, nullptr) << "a fragment without text is an empty text";
    EXPECT_EQ(length, 0);
    MemDisposePtr(text);
    // An empty name is no error but gives no text, unlike the empty fragment above, which gives a
    // block of length 0. The pointer still holds the released block, so the null has to come from
    // this call.
    EXPECT_EQ(ReadREQFragment("src", 3, "", 0, &text, &length), 0);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(Read("Missing", "src", kFileLayerOpenError), "");
    EXPECT_EQ(Read("Huge", "src", kFileLayerReadError), "");

    WriteFragment("Small", "abc");
    // The same fault is set before each read, yet the codes differ: the first read still has to
    // load the fragment, while the second finds it in the cache and needs memory only for the
    // caller's copy.
    MemoryFaults().FailAllocation(1, false);
    EXPECT_EQ(Read("Small", "src", kHTTPResultNoMemoryForFragment), "");
    MemoryFaults().FailAllocation(1, false);
    EXPECT_EQ(Read("Small", "src", kHTTPResultNoMemoryForCopy), "") << "the second read comes from the cache";
}

TEST_F(REQFragmentsTest, AWriteLeavesTheOldOrTheNewText)
{
    ASSERT_EQ(Write("Lookup", "old text"), 0);
    const std::string path = (REQFolder() / "Lookup").string();
    // The write is repeated with a fault in its file operations, and the second function checks
    // the folder after each trial. A fault may strike before or after the new text takes effect,
    // so both whole texts are accepted but nothing in between.
    const int trials = RunFaultLoop(
        FileFaults::Op::kAny, FileFaults::Persistence::kTransient, [&] { Write("Lookup", "new text, longer"); },
        [&](const FaultTrial& trial) {
            SCOPED_TRACE(trial.n);
            const std::string now = ReadFile(path);
            EXPECT_TRUE(now == "old text" || now == "new text, longer") << now;
            std::vector<std::string> entries;
            for (const auto& entry : std::filesystem::directory_iterator(REQFolder())) entries.push_back(entry.path().filename());
            EXPECT_EQ(entries, std::vector<std::string>{"Lookup"}) << "no temporary file is left";
            // Puts the old text back for the next trial. After a trial that ended with the new
            // text, the following one could otherwise not tell a kept file from a replaced one.
            Write("Lookup", "old text");
        });
    // Guards against a loop that ends at once, in which case the checks above would have proved
    // little.
    EXPECT_GT(trials, 1);

    FileFaults faults;
    // A failed rename must be reported as a write error, and the file must keep its old text.
    faults.FailCall(FileFaults::Op::kRename, 1);
    EXPECT_EQ(Write("Lookup", "never"), kFileLayerWriteError);
    EXPECT_EQ(ReadFile(path), "old text");
}

// The second delete finds no file and still returns 0, so a caller need not ask first whether the
// fragment exists.
TEST_F(REQFragmentsTest, DeletingAFragment)
{
    WriteFragment("Gone", "x");
    EXPECT_EQ(Delete("Gone"), 0);
    EXPECT_FALSE(std::filesystem::exists(REQFolder() / "Gone"));
    EXPECT_EQ(Delete("Gone"), 0) << "a missing file counts as deleted";
}

}  // namespace

}  // namespace REQFragmentsTestFile
