/*
 * Covers IDFile in two halves. The first treats a path purely as text: splitting it into name,
 * extension and parent, building it from a host string and appending to it, with no need for the
 * file to exist. The second asks the real file system about a file, a folder and a missing entry
 * made in a scratch folder.
 */
#include "host/base/IDFile.h"

#include <gtest/gtest.h>

#include "host/testing/ScratchFolder.h"

#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>

namespace IDFileTestFile {

namespace {

TEST(IDFileTest, NameExtensionAndParent)
{
    struct Case {
        const char* why;
        const char* path;
        const char* name;
        const char* extension;
        const char* parent;
    };
    // The name is what follows the last separator, and the extension is looked for in the name
    // alone: /data.v2/file has none, although its folder holds a dot. A dot that starts the name
    // does not begin an extension. The parent of /x.ddf keeps its slash, while the root itself has
    // an empty parent.
    const Case kCases[] = {
        {"ordinary file", "/a/b/c.txt", "c.txt", "txt", "/a/b"},
        {"last dot counts", "/a/archive.tar.gz", "archive.tar.gz", "gz", "/a"},
        {"dot in a folder is not an extension", "/data.v2/file", "file", "", "/data.v2"},
        {"leading dot is a hidden name", "/home/u/.profile", ".profile", "", "/home/u"},
        {"trailing dot gives an empty extension", "/a/name.", "name.", "", "/a"},
        {"trailing separators are dropped", "/a/b/", "b", "", "/a"},
        {"file in the root", "/x.ddf", "x.ddf", "ddf", "/"},
        {"root", "/", "", "", ""},
        {"relative name has no parent", "x.txt", "x.txt", "txt", ""},
        {"relative path", "dir/x", "x", "", "dir"},
        {"empty path", "", "", "", ""},
        {"UTF-8 name", "/d/Grüße.txt", "Grüße.txt", "txt", "/d"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const IDFile file(c.path);
        EXPECT_EQ(file.GetName(), c.name);
        EXPECT_EQ(file.GetExtension(), c.extension);
        EXPECT_EQ(file.GetParent().GetPath(), c.parent);
    }
}

TEST(IDFileTest, MadeFromAHostStringKeepsUTF8)
{
    PMString path;
    // U+00E9 becomes the two bytes C3 A9 in UTF-8.
    path.SetUTF16(u"/d/\u00e9t\u00e9.txt");
    EXPECT_EQ(IDFile(path).GetPath(), "/d/\xc3\xa9t\xc3\xa9.txt");
    // Append puts in a separator just where one is needed: not after the root, which already ends
    // in one, and not after an empty path, where it would turn a relative name into an absolute
    // one.
    EXPECT_EQ(IDFile("/a").Append("b").GetPath(), "/a/b");
    EXPECT_EQ(IDFile("/").Append("b").GetPath(), "/b");
    EXPECT_EQ(IDFile().Append("b").GetPath(), "b");
}

TEST(IDFileTest, QuestionsAboutWhatIsThere)
{
    const ScratchFolder scratch("idfile");
    const std::string folder = scratch.Path();
    const IDFile file = IDFile(folder).Append("f.bin");
    WriteWholeFile(file, std::string(1234, 'x'));
    // A known date: 2001-09-09 01:46:40 UTC is 1,000,000,000 seconds.
    const struct utimbuf times = {1000000000, 1000000000};
    ASSERT_EQ(::utime(file.GetPath().c_str(), &times), 0);

    EXPECT_TRUE(file.Exists());
    EXPECT_FALSE(file.IsFolder());
    EXPECT_EQ(file.GetSize(), 1234);
    uint32_t seconds = 0;
    ASSERT_TRUE(file.GetModificationDate(seconds));
    EXPECT_EQ(seconds, 1000000000u);

    const IDFile dir(folder);
    EXPECT_TRUE(dir.Exists());
    EXPECT_TRUE(dir.IsFolder());
    // A folder reports -1, the same as a missing entry, so a caller has to use IsFolder or Exists
    // to tell them apart.
    EXPECT_EQ(dir.GetSize(), -1);

    const IDFile missing = dir.Append("missing");
    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(missing.IsFolder());
    EXPECT_EQ(missing.GetSize(), -1);
    // Failure is told by the return value; a caller should not read the date without checking it.
    EXPECT_FALSE(missing.GetModificationDate(seconds));
    EXPECT_FALSE(IDFile().Exists());
}

}  // namespace

}  // namespace IDFileTestFile
