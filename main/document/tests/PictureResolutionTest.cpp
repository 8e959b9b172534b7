// Picture resolution: URLs downloaded once into the document's HTTP-ASSETS folder under a name of their own,
// checked only in a preflight, transfer failures kept in the status; names found along the search folders through
// the run's folder index, base names in a second pass, paths confined to the allowed folders; and answers kept
// in the asset file list for the rest of the run.
#include "main/document/PictureResolution.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/bus/ModuleRequest.h"
#include "common/bus/ModuleRoutes.h"
#include "common/bus/UrlTransferRequests.h"
#include "host/testing/BusDouble.h"
#include "host/testing/ScratchFolder.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace PictureResolutionTestFile {

namespace {

namespace fs = std::filesystem;

constexpr InterfaceID kUrlService = kUrlTransferModuleInterface;

// The URL transfer service as the tests want it: bodies by URL (a URL without one answers 404), a transfer error
// for the host "down", every request recorded.
class UrlServiceDouble {
public:
    // Both handlers capture this and run when the code under test sends a request on the bus, so
    // the double has to stay in scope for as long as a test expects the service to answer.
    UrlServiceDouble() : fBus(kUrlService)
    {
        fBus.OnSelector(UrlTransferSelector::kPerformURLDownload,
                        [this](ModuleRequestBlock& block) { Download(block); });
        fBus.OnSelector(UrlTransferSelector::kPerformURLFetch, [this](ModuleRequestBlock& block) {
            const URLFetchRequest request = URLFetchRequest::Decode(block.argumentArea);
            const std::string* url = request.url;
            std::string* text = request.text;
            int32_t* code = request.transferCode;
            fetched.push_back(*url);
            *text += bodies.count(*url) ? bodies[*url] : "";
            // A fetch may come without a transfer code pointer, so it is checked here; Download
            // writes through its pointers unchecked and relies on the caller passing each of them.
            if (code) *code = 0;
            block.status = 0;
        });
    }
    // Looked up by the exact URL text that reaches the service, so keys must be in the encoded
    // form, with %20 for a blank, and letter case counts.
    std::map<std::string, std::string> bodies;
    std::vector<std::string> downloads;  // "get <url>" or "head <url>"
    std::vector<std::string> fetched;

private:
    // Answers by host first, then by body. The two failing hosts set a non-zero transfer code and
    // a failing block status; a URL merely without a body is a completed transfer (code 0, status
    // 0) whose HTTP status is 404. The resolver therefore has to cope with an error status
    // arriving by either route.
    void Download(ModuleRequestBlock& block)
    {
        const URLDownloadRequest request = URLDownloadRequest::Decode(block.argumentArea);
        const std::string* url = request.url;
        const std::string* target = request.destination;
        const int32_t time = *request.timeValue;
        int32_t* code = request.transferCode;
        std::string* text = request.errorText;
        int32_t* http = request.httpStatus;
        // Recorded before the failure branches, so the counts in the tests include failed
        // transfers. A time value of -1 marks a check without a body.
        downloads.push_back((time == -1 ? "head " : "get ") + *url);
        if (url->find("//down/") != std::string::npos) {
            *code = 7;
            *text = "Couldn't connect to server";
            *http = 0;
            block.status = -6080;
            return;
        }
        if (url->find("//gone/") != std::string::npos) {  // the service's way of telling an error status
            *code = 22;
            *text = "The requested URL returned error: 410";
            *http = 410;
            block.status = -6080;
            return;
        }
        *code = 0;
        const auto body = bodies.find(*url);
        *http = body == bodies.end() ? 404 : 200;
        // The target is written only for a time value of 0, so a check leaves no file behind even
        // when the URL has a body.
        if (body != bodies.end() && time == 0) WriteWholeFile(*target, body->second);
        block.status = 0;
    }
    BusDouble fBus;
};

// Sets up a scratch tree with one folder for each kind of search location and sends requests
// through one helper, so that a test states only the reference, the two switches and the expected
// answer.
class PictureResolutionTest : public LumenfieldHostTest {
protected:
    void SetUp() override
    {
        LumenfieldHostTest::SetUp();
        // The folder "outside" is created but left out of the search settings below, which makes
        // it the place that confined lookups must not reach.
        for (const char* folder : {"doc/sub", "data", "pictures/deep", "global1", "global2", "outside"})
            fs::create_directories(At(folder));
        fSearch.documentFolder = At("doc");
        fSearch.dataFileFolder = At("data");
        fSearch.definitionFolder = At("pictures");
        // Lets a bare name match below the definition folder: photo.eps can find
        // pictures/deep/Photo.TIF without naming "deep".
        fSearch.definitionSubfolders = true;
        fSearch.globalFolders = {At("global1"), At("global2")};
    }
    fs::path At(const std::string& relative) const { return TempFolder() / relative; }
    void Write(const std::string& relative, const std::string& bytes) const { WriteWholeFile(At(relative), bytes); }
    // Resolves with recording switched on, so the answer stays in the asset file list and a second
    // call with the same reference may be answered from there. Tests that want a fresh lookup call
    // ClearAssetFileList first.
    PictureAnswer Resolve(const std::string& reference, int16_t download = 1, int16_t ignoreExtension = 0)
    {
        PictureReference request;
        request.reference = reference;
        request.search = &fSearch;
        request.record = 1;
        request.download = download;
        request.ignoreExtension = ignoreExtension;
        PictureAnswer answer;
        EXPECT_EQ(ResolvePictureFilePath(request, answer, 0), 0);
        // The resolver may replace the reference in the request, as it does for an indirect URL,
        // so the final text is kept for the tests to compare.
        fResolved = request.reference;
        return answer;
    }
    // Turns a missing picture into "-", so one string comparison covers both whether a file was
    // found and which one; test files must not have "-" as their content.
    static std::string Content(const PictureAnswer& answer)
    {
        return answer.found ? ReadWholeFile(answer.path) : std::string("-");
    }
    LinkedFileSearch fSearch;
    std::string fResolved;
};

TEST_F(PictureResolutionTest, AURLIsDownloadedOnceIntoTheDocumentsFolderWithItsBlankEncoded)
{
    UrlServiceDouble service;
    // Keyed with %20 while the reference has a raw blank: if the resolver sent the blank
    // unencoded, the lookup would miss and answer 404.
    service.bodies["http://pics.example/my%20photo.png"] = "photo";
    const PictureAnswer first = Resolve("http://pics.example/my photo.png");
    ASSERT_EQ(first.found, 1);
    EXPECT_EQ(Content(first), "photo");
    EXPECT_EQ(fs::path(first.path).parent_path(), At("doc/HTTP-ASSETS"));
    const std::string name = fs::path(first.path).filename().string();
    // The colon and each slash become a dash, giving "http---pics.example-", while the blank stays
    // a blank in the file name. The prefix ends in a dash because a distinguishing part follows,
    // and the extension is repeated after that.
    EXPECT_EQ(name.rfind("http---pics.example-my photo.png-", 0), 0u) << name;
    EXPECT_EQ(fs::path(name).extension(), ".png");
    EXPECT_EQ(first.transfer.code, 200);
    EXPECT_EQ(first.transfer.text, "HTTP STATUS: OK");
    EXPECT_EQ(service.downloads, std::vector<std::string>{"get http://pics.example/my%20photo.png"});

    // Again in the run: the list answers. In a later run: the file answers.
    EXPECT_EQ(Resolve("http://pics.example/my photo.png").path, first.path);
    // Emptying the list stands for the start of another run. The file left in HTTP-ASSETS must
    // then be enough, as the download count of 1 below confirms.
    ClearAssetFileList();
    EXPECT_EQ(Resolve("http://pics.example/my photo.png").path, first.path);
    EXPECT_EQ(service.downloads.size(), 1u);
}

TEST_F(PictureResolutionTest, URLsWhoseNamesOnceCollidedGetFilesOfTheirOwn)
{
    UrlServiceDouble service;
    service.bodies["http://h/a?b"] = "query";
    service.bodies["http://h/a/b"] = "path";
    // Differs from the previous URL only in letter case, so names that kept just the readable part
    // would still clash on a file system that ignores case.
    service.bodies["http://h/A/b"] = "upper";
    EXPECT_EQ(Content(Resolve("http://h/a?b")), "query");
    EXPECT_EQ(Content(Resolve("http://h/a/b")), "path") << "not the first URL's picture";
    EXPECT_EQ(Content(Resolve("http://h/A/b")), "upper") << "a URL's path is case-sensitive";
    ClearAssetFileList();
    EXPECT_EQ(Content(Resolve("http://h/a/b")), "path");
    EXPECT_EQ(service.downloads.size(), 3u);
}

TEST_F(PictureResolutionTest, LocalNamesStayWithinTheFileNameLimitAndApart)
{
    // The base is 20 + 400 = 420 bytes, so the two URLs first differ at byte 421, well past the
    // 255-byte limit. Cutting the name alone would make them equal; the kept name has to depend on
    // the whole URL.
    const std::string base = "https://example.org/" + std::string(400, 'x');
    const std::string a = LocalNameOfURL(base + "1.jpeg");
    const std::string b = LocalNameOfURL(base + "2.jpeg");
    EXPECT_LE(a.size(), 255u);
    EXPECT_NE(a, b);
    EXPECT_EQ(fs::path(a).extension(), ".jpeg");
    std::string letters;
    // Each letter is two bytes in UTF-8, so 200 of them make 400 bytes and force a cut within the
    // run of letters.
    for (int i = 0; i < 200; ++i) letters += "\xC3\xA9";
    const std::string multibyte = LocalNameOfURL("https://example.org/" + letters);
    EXPECT_LE(multibyte.size(), 255u);
    // Skips the 17-byte ending and looks at the last byte of the readable part. It must be the
    // second byte of a letter; 0xC3 there would mean half a letter was kept.
    EXPECT_EQ(multibyte.substr(0, multibyte.size() - 17).back(), '\xA9') << "not cut inside a letter";
    EXPECT_EQ(LocalNameOfURL("http://h/../../etc/passwd").find('/'), std::string::npos) << "never a path";
    EXPECT_EQ(EncodeURLSpaces("http://h/a b  c"), "http://h/a%20b%20%20c");
}

TEST_F(PictureResolutionTest, APreflightOnlyChecksAndFailuresAreKeptInTheStatus)
{
    UrlServiceDouble service;
    service.bodies["http://h/ok.png"] = "ok";
    const PictureAnswer checked = Resolve("http://h/ok.png", 0);
    // A preflight reports found as 0 and no path even for status 200, because nothing was stored;
    // callers have to read the transfer code to learn that the URL exists.
    EXPECT_EQ(checked.found, 0);
    EXPECT_TRUE(checked.path.empty());
    EXPECT_EQ(checked.transfer.code, 200);
    EXPECT_EQ(fs::path(checked.transfer.file).parent_path(), At("doc/HTTP-ASSETS"));
    EXPECT_FALSE(fs::exists(checked.transfer.file));
    EXPECT_EQ(service.downloads, std::vector<std::string>{"head http://h/ok.png"});

    const PictureAnswer missing = Resolve("http://h/none.png");
    EXPECT_EQ(missing.found, 0);
    EXPECT_EQ(missing.transfer.code, 404);
    EXPECT_EQ(missing.transfer.text, "HTTP STATUS: Error 404");
    // The service reports this as a failed transfer with code 22, but also gives HTTP status 410,
    // and that status wins. For the host "down" the HTTP status is 0, so the transfer code 7 is
    // what remains.
    const PictureAnswer gone = Resolve("http://gone/x.png");
    EXPECT_EQ(gone.transfer.code, 410);
    EXPECT_EQ(gone.transfer.text, "HTTP STATUS: Error 410") << "an error status is an answer, not a failed transfer";
    const PictureAnswer down = Resolve("https://down/x.png");
    EXPECT_EQ(down.transfer.code, 7);
    EXPECT_EQ(down.transfer.text, "cURL ERROR: 7 - Couldn't connect to server");
    // A missing URL stays missing for the rest of the run.
    Resolve("http://h/none.png");
    // One check and three downloads: ok, none, gone and down. The repeated request for none.png
    // adds nothing because the list answers it.
    EXPECT_EQ(service.downloads.size(), 4u);
    std::string path;
    AssetTransferStatus status;
    // The return value 1 means the list has an entry for the reference, not that a file exists;
    // the stored status tells the two apart.
    ASSERT_EQ(FindAssetFile("http://h/none.png", 0, path, 1, nullptr, &status, nullptr, nullptr), 1);
    EXPECT_EQ(status.code, 404);
}

TEST_F(PictureResolutionTest, AnIndirectURLTakesTheAddressItAnswersAndAnAbsentServiceMeansMissing)
{
    {
        UrlServiceDouble service;
        // The trailing newline must be dropped before the answer is used as an address; the
        // comparison with fResolved below would fail if it stayed.
        service.bodies["http://h/where"] = "http://h/real.png\n";
        service.bodies["http://h/real.png"] = "real";
        service.bodies["http://h/nothing"] = "not a URL";
        EXPECT_EQ(Content(Resolve("GET:http://h/where")), "real");
        EXPECT_EQ(fResolved, "http://h/real.png");
        EXPECT_EQ(Resolve("get:http://h/nothing").found, 0) << "no URL after all: resolved as a name";
        EXPECT_EQ(fResolved, "get:http://h/nothing");
    }
    // The service double went out of scope with the block above, so this request finds no handler.
    // A URL not used before is needed, or the list could answer instead.
    const PictureAnswer absent = Resolve("http://h/elsewhere.png");
    EXPECT_EQ(absent.found, 0);
    EXPECT_NE(absent.transfer.text.find("cURL ERROR: -1"), std::string::npos) << absent.transfer.text;
}

TEST_F(PictureResolutionTest, NamesFollowTheSearchOrderAndBaseNamesComeSecond)
{
    Write("global1/shared.png", "first");
    Write("global2/shared.png", "second");
    Write("pictures/deep/Photo.TIF", "tiff");
    Write("doc/sub/inner.png", "inner");
    Write("global1/box.gp", "gp");
    struct Case {
        const char* reference;
        int16_t ignoreExtension;
        const char* content;
    } const kCases[] = {
        {"shared.png", 0, "first"},
        {"deep/Photo.TIF", 0, "tiff"},   // a relative path inside a search folder
        {"photo.eps", 1, "tiff"},        // the second pass, in other letter case
        {"photo2.eps", 0, "-"},
        {"./sub/inner.png", 0, "inner"},
        {"./sub/../sub/inner.png", 0, "inner"},
        {"../outside/secret.png", 0, "-"},
        {"./../outside/secret.png", 0, "-"},
        {"C:\\pics\\Photo.TIF", 0, "-"},       // a Windows path: missing as a path
        {"C:\\pics\\Photo.TIF", 1, "tiff"},    // its file name found with the base-name search on
        {"link.png", 0, "-"},                // a link out of the folder
        {"only-outside.png", 0, "-"},        // behind a folder link, which the walk does not follow
        {"escape/only-outside.png", 0, "-"},
    };
    // These files and links must exist before the loop, since the first lookup builds the folder
    // indexes and later files would go unnoticed. Their content is "secret", so a confinement
    // failure shows up as that text instead of "-".
    Write("outside/secret.png", "secret");
    Write("outside/only-outside.png", "secret");
    fs::create_symlink(At("outside/secret.png"), At("doc/link.png"));
    fs::create_directory_symlink(At("outside"), At("pictures/escape"));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(Content(Resolve(c.reference, 1, c.ignoreExtension)), c.content);
    }
    EXPECT_TRUE(Resolve(At("outside/secret.png").string()).refused) << "an absolute path outside is refused";
    // The loop already recorded link.png as missing; clearing the list makes the next call meet
    // the link again and report the refusal.
    ClearAssetFileList();
    EXPECT_TRUE(Resolve("link.png").refused) << "the link out of the folder was met and refused";
    EXPECT_EQ(Content(Resolve(At("global2/shared.png").string())), "second") << "an absolute path inside";
    EXPECT_EQ(Resolve("shared.png").fileType, kAssetFileGeneric);
    EXPECT_EQ(Resolve("box.gp").fileType, kAssetFileGroupedPicture);
}

TEST_F(PictureResolutionTest, TheRunKeepsItsAnswersAndWalksEachFolderOnce)
{
    EXPECT_EQ(Resolve("late.png").found, 0);
    // Placed in a folder that is searched, so only the remembered answer can explain the second
    // miss.
    Write("global1/late.png", "late");
    EXPECT_EQ(Resolve("late.png").found, 0) << "missing for the rest of the run";
    std::string path;
    EXPECT_EQ(FindAssetFile("late.png", 0, path, 1, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_TRUE(path.empty());
    ClearAssetFileList();
    EXPECT_EQ(Content(Resolve("late.png")), "late") << "a new run looks again";

    // The folder index: one per folder tree and subfolder switch, built on first use.
    Resolve("one.png");
    const size_t indexes = GetAssetListsState().folderIndexes.size();
    EXPECT_EQ(indexes, 5u) << "the document's, the data file's, the definition's and two global folders";
    Resolve("two.png");
    EXPECT_EQ(GetAssetListsState().folderIndexes.size(), indexes);
    ClearAssetFileList();
    EXPECT_TRUE(GetAssetListsState().folderIndexes.empty());
}

TEST_F(PictureResolutionTest, APendingStatusOrAnEmptyReferenceDoesNothing)
{
    PictureReference request;
    request.reference = "x.png";
    request.search = &fSearch;
    request.record = 1;
    PictureAnswer answer;
    // A non-zero incoming status is handed back unchanged, here 12, so an earlier error in a chain
    // of calls is not lost.
    EXPECT_EQ(ResolvePictureFilePath(request, answer, 12), 12);
    request.reference.clear();
    EXPECT_EQ(ResolvePictureFilePath(request, answer, 0), 0);
    EXPECT_EQ(answer.found, 0);
    // Recording was requested, so a count of 0 shows that neither call left an entry, not even one
    // for a missing file.
    EXPECT_EQ(GetAssetFileCount(), 0);
}

}  // namespace

}  // namespace PictureResolutionTestFile
