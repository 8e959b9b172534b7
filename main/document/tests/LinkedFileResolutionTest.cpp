// Finding the file a record value names: the search order of the folders, the forms of a value, and that no value
// reaches a file outside the allowed folders (".." steps, absolute paths, symbolic links).
#include "main/document/LinkedFileResolution.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/testing/ScratchFolder.h"

namespace LinkedFileResolutionTestFile {

namespace {

namespace fs = std::filesystem;

class LinkedFileResolutionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // root/doc       the document's folder
        // root/data      the data file's folder
        // root/pictures  the definition's search folder (subfolders searched)
        // root/global    a global search folder
        // root/outside   no search folder: nothing there may be reached
        for (const char* folder : {"doc", "data", "pictures/deep", "global", "outside"})
            fs::create_directories(fs::path(fRoot.Path()) / folder);
        Write("doc/letter.png", "doc");
        Write("doc/sub/inner.png", "doc-sub");
        Write("data/list.png", "data");
        Write("pictures/deep/logo.png", "deep");
        Write("pictures/Photo.TIF", "photo");
        Write("global/letter.png", "global");
        Write("global/shared.pdf", "global-pdf");
        Write("outside/secret.png", "secret");
        Write("outside/only-outside.png", "secret");
        fs::create_symlink(fs::path(fRoot.Path()) / "outside/secret.png", fs::path(fRoot.Path()) / "doc/link.png");
        fs::create_directory_symlink(fs::path(fRoot.Path()) / "outside", fs::path(fRoot.Path()) / "pictures/escape");

        fSearch.documentFolder = At("doc");
        fSearch.dataFileFolder = At("data");
        fSearch.definitionFolder = At("pictures");
        fSearch.definitionSubfolders = true;
        fSearch.globalFolders = {At("global")};
    }
    fs::path At(const std::string& relative) const { return fs::path(fRoot.Path()) / relative; }
    void Write(const std::string& relative, const std::string& bytes) const { WriteWholeFile(At(relative), bytes); }
    LinkedFileAnswer Resolve(const std::string& value, bool ignoreExtension = false) const
    {
        LinkedFileOptions options;
        options.ignoreExtension = ignoreExtension;
        LinkedFileAnswer answer;
        EXPECT_EQ(ResolveLinkedFile(value, fSearch, options, answer, 0), 0);
        return answer;
    }
    // The content of the file found, or "-" when none was.
    std::string Content(const LinkedFileAnswer& answer) const
    {
        return answer.found ? ReadWholeFile(answer.path) : std::string("-");
    }

    ScratchFolder fRoot{"linked-files"};
    LinkedFileSearch fSearch;
};

TEST_F(LinkedFileResolutionTest, ValuesResolveInSearchOrder)
{
    struct Case {
        const char* value;
        bool ignoreExtension;
        const char* content;  // "-": not found
    };
    const Case kCases[] = {
        {"letter.png", false, "doc"},          // the document's folder comes before the global one
        {"list.png", false, "data"},
        {"logo.png", false, "deep"},           // in a subfolder of the definition's folder
        {"shared.pdf", false, "global-pdf"},
        {"sub/inner.png", false, "doc-sub"},   // a name with a folder of its own, inside a search folder
        {"./sub/inner.png", false, "doc-sub"}, // relative to the document
        {"photo.eps", false, "-"},
        {"photo.eps", true, "photo"},          // the base name, in any letter case, on the second pass
        {"nothing.png", false, "-"},
        {"", false, "-"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Content(Resolve(c.value, c.ignoreExtension)), c.content);
    }
}

TEST_F(LinkedFileResolutionTest, SwitchesChooseTheFolders)
{
    fSearch.searchDocumentFolder = false;
    EXPECT_EQ(Content(Resolve("letter.png")), "global");
    fSearch.subfolders = false;
    fSearch.definitionSubfolders = false;
    EXPECT_EQ(Content(Resolve("logo.png")), "-");
    fSearch.definitionSubfolders = true;
    EXPECT_EQ(Content(Resolve("logo.png")), "deep");
    fSearch.searchDataFileFolder = false;
    EXPECT_EQ(Content(Resolve("list.png")), "-");
}

TEST_F(LinkedFileResolutionTest, NoValueReachesAFileOutsideTheFolders)
{
    const std::string outside = At("outside/only-outside.png").string();
    struct Case {
        std::string value;
        bool refused;
    };
    const Case kCases[] = {
        {"../outside/only-outside.png", true},
        {"sub/../../outside/only-outside.png", true},
        {"./../outside/only-outside.png", true},   // relative to the document, but out of its folder
        {outside, true},                           // an absolute path out of the folders
        {"link.png", true},                        // a symbolic link in the document's folder pointing out
        {"escape/only-outside.png", true},         // a linked folder inside a search folder
        {"/etc/passwd", true},
        {"http://example.com/secret.png", false},  // URLs are not local paths; not fetched here
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value);
        const LinkedFileAnswer answer = Resolve(c.value);
        EXPECT_FALSE(answer.found) << answer.path;
        EXPECT_EQ(answer.refused, c.refused);
    }
    EXPECT_TRUE(Resolve("http://example.com/secret.png").url);
    // An absolute path inside a folder is taken as it stands.
    const LinkedFileAnswer inside = Resolve(At("pictures/deep/logo.png").string());
    EXPECT_TRUE(inside.found);
    EXPECT_EQ(Content(inside), "deep");
    // An absolute path out of the folders whose name a folder holds resolves to that folder's file.
    Write("outside/letter.png", "outside");
    EXPECT_EQ(Content(Resolve(At("outside/letter.png").string())), "doc");
}

TEST_F(LinkedFileResolutionTest, AFileOfThePlugInsOwnIsTakenWhereItLies)
{
    LinkedFileOptions options;
    options.ownFile = true;
    LinkedFileAnswer answer;
    ASSERT_EQ(ResolveLinkedFile(At("outside/secret.png").string(), fSearch, options, answer, 0), 0);
    EXPECT_TRUE(answer.found);
    EXPECT_EQ(answer.fileKind, kLinkedFileBarcode);
    // A pending status is answered unchanged, nothing looked at.
    LinkedFileAnswer untouched;
    untouched.path = "kept";
    EXPECT_EQ(ResolveLinkedFile("letter.png", fSearch, LinkedFileOptions(), untouched, 7), 7);
    EXPECT_EQ(untouched.path, "kept");
}

TEST(LinkedFileKindTest, DocumentsAndGroupedPicturesByExtension)
{
    struct Case {
        const char* name;
        int16_t kind;
    };
    const Case kCases[] = {{"a.indd", kLinkedFileDocument}, {"A.INDD", kLinkedFileDocument}, {"b.plx", kLinkedFileDocument},
                           {"c.GP", kLinkedFileDocument},   {"d.pdf", kLinkedFilePicture},   {"indd", kLinkedFilePicture},
                           {"e.indd.png", kLinkedFilePicture}, {"f.px", kLinkedFileDocument},
                           {"g.Px", kLinkedFileDocument},   {"h.px.jpg", kLinkedFilePicture}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LinkedFileKindOfName(c.name), c.kind);
    }
}

}  // namespace

}  // namespace LinkedFileResolutionTestFile
