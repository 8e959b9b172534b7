// The asset package and the preflight report: the log's exact lines, two assets of one name both kept, checked
// HTTP assets downloaded on the way, record data that would break the XML made safe, write failures reported to
// the caller with the older file kept; the report's rows and encodings, and its save chooser.
#include "main/reports/AssetPackaging.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/bus/ModuleRoutes.h"
#include "common/bus/ModuleRequest.h"
#include "common/bus/UrlTransferRequests.h"
#include "host/testing/BusDouble.h"
#include "host/testing/ScratchFolder.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/AssetLists.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace AssetPackagingTestFile {

namespace {

namespace fs = std::filesystem;

// Checks the packaging of asset files and the preflight report against real files in a temporary
// folder. A test fills the asset table with AddAssetFile, then CopyAssetsAndWriteLog copies what
// can be found beside the log and writes one XML line per asset. The report's rows need more:
// StartCollection, then one Used call per reference, where the index given is the position at
// which that asset was added. The table and the collection live outside the test object, so the
// order of these calls matters.
class AssetPackagingTest : public LumenfieldHostTest {
protected:
    fs::path At(const std::string& relative) const { return TempFolder() / relative; }
    // Makes the parent folders first, so a test can name a nested path directly, and returns the
    // full path in the form that the log's src attribute is compared with.
    std::string Write(const std::string& relative, const std::string& bytes) const
    {
        fs::create_directories(At(relative).parent_path());
        WriteWholeFile(At(relative), bytes);
        return At(relative).string();
    }
    static void Used(const std::string& reference, int32_t index, const std::string& linkName = "Photo")
    {
        ExtractionRecord link{};
        // The name is length-prefixed and has no terminator: "Photo" is stored as the byte 5 and
        // then five characters. A name has to fit both the single length byte and the record's
        // array.
        link.name[0] = static_cast<uint8_t>(linkName.size());
        std::memcpy(link.name + 1, linkName.data(), linkName.size());
        link.type = VariableLinkType::kPicture;
        ASSERT_EQ(AddCollectedAsset(&link, 1, reference.data(), static_cast<int32_t>(reference.size()), 1, index,
                                    nullptr, 0),
                  0);
    }
    void StartCollection()
    {
        int16_t outOfMemory = 0;
        ASSERT_EQ(StartAssetCollection(outOfMemory, 0), 0);
    }
    // The log's fixed opening. It uses bare line feeds, whereas the text report ends its lines
    // with CR LF.
    static const char* Head() { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<assets>\n"; }
};

TEST_F(AssetPackagingTest, AnEmptyListGivesTheHeadAndTailAndAReportOfItsHeader)
{
    // At only joins paths, so nothing in this test has made the package folder; writing the log
    // has to create it.
    const std::string log = At("package/Assets.xml").string();
    EXPECT_EQ(CopyAssetsAndWriteLog(log.c_str(), 1, 0, 0), 0);
    EXPECT_EQ(ReadWholeFile(log), std::string(Head()) + "</assets>\n");
    const std::string report = At("report.txt").string();
    EXPECT_EQ(WritePreflightReportFile(report.c_str(), kPreflightReportASCII), 0);
    EXPECT_EQ(ReadWholeFile(report), "File Name\tStatus\tAdditional Information\r\n");
}

TEST_F(AssetPackagingTest, EveryFoundAssetIsCopiedUnderAFreeNameAndLogged)
{
    // These two names differ only in case. They would be one file in a package folder on a
    // case-insensitive volume, so the second is expected as LOGO-2.png, with its own spelling
    // kept.
    const std::string one = Write("a/logo.png", "first logo");
    const std::string two = Write("b/LOGO.png", "second logo");
    const std::string pdf = Write("b/sheet.pdf", "%PDF-1.4 sheet");
    AddAssetFile("logo.png", one, 1, 0, 0, nullptr, nullptr, nullptr);
    AddAssetFile("./b/LOGO.png", two, 1, 0, 0, nullptr, nullptr, nullptr);
    // The name mixes markup characters, quotes and the control byte 1, which XML 1.0 does not
    // allow even as an escape. The log is expected to hold entities for the former and the UTF-8
    // bytes of U+FFFD for the latter. The empty path is what makes the asset MISSING, with src and
    // dest empty too.
    AddAssetFile("Tom & Jerry <\"best\">\x01.png", "", 1, 0, 0, nullptr, nullptr, nullptr);
    AddAssetFile("sheet.pdf", pdf, 1, 0, 0, nullptr, nullptr, nullptr);
    const std::string log = At("package/Assets.xml").string();
    ASSERT_EQ(CopyAssetsAndWriteLog(log.c_str(), 1, 0, 0), 0);

    const std::string package = At("package").string();
    // Lines follow the order of adding. The name attribute keeps the reference as given, so
    // "./b/LOGO.png" retains its folder part, while dest is built from the file name alone.
    const std::string expected = std::string(Head()) +
        "\t<asset name=\"logo.png\" src=\"" + one + "\" dest=\"" + package + "/logo.png\" status=\"OK\"></asset>\n" +
        "\t<asset name=\"./b/LOGO.png\" src=\"" + two + "\" dest=\"" + package + "/LOGO-2.png\" status=\"OK\"></asset>\n" +
        "\t<asset name=\"Tom &amp; Jerry &lt;&quot;best&quot;&gt;\xEF\xBF\xBD.png\" src=\"\" dest=\"\" status=\"MISSING\"></asset>\n" +
        "\t<asset name=\"sheet.pdf\" src=\"" + pdf + "\" dest=\"" + package + "/sheet.pdf\" status=\"OK\"></asset>\n" +
        "</assets>\n";
    EXPECT_EQ(ReadWholeFile(log), expected);
    EXPECT_EQ(ReadWholeFile(At("package/logo.png")), "first logo");
    EXPECT_EQ(ReadWholeFile(At("package/LOGO-2.png")), "second logo") << "the second of two same-named files is kept";
    EXPECT_FALSE(fs::exists(At("package/Assets.xml.tmp")));

    // Packaging again into the same folder gives the same package.
    ASSERT_EQ(CopyAssetsAndWriteLog(log.c_str(), 1, 0, 0), 0);
    // An identical log means that the second run reused logo.png and LOGO-2.png and did not count
    // the copies of the first run as taken names.
    EXPECT_EQ(ReadWholeFile(log), expected);
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(At("package"))) files += entry.is_regular_file() ? 1 : 0;
    // Three copied assets and the log make four; the missing asset adds no file.
    EXPECT_EQ(files, 4u);
}

TEST_F(AssetPackagingTest, AssetsAlreadyInThePackageFolderAndFailedCopiesAreLoggedAsTheyAre)
{
    // The source already lies in the folder of the log, so src and dest are the same path.
    const std::string inside = Write("package/here.png", "here");
    AddAssetFile("here.png", inside, 1, 0, 0, nullptr, nullptr, nullptr);
    // The path is filled in but no such file was made. That gives IOERROR with a dest, unlike the
    // empty path that gives MISSING.
    AddAssetFile("gone.png", At("gone.png").string(), 1, 0, 0, nullptr, nullptr, nullptr);  // vanished since
    const std::string log = At("package/Assets.xml").string();
    // One asset's failed copy does not fail the call; it shows only in that asset's status.
    ASSERT_EQ(CopyAssetsAndWriteLog(log.c_str(), 1, 0, 0), 0);
    const std::string text = ReadWholeFile(log);
    EXPECT_NE(text.find("name=\"here.png\" src=\"" + inside + "\" dest=\"" + inside + "\" status=\"OK\""), std::string::npos);
    EXPECT_EQ(ReadWholeFile(inside), "here") << "not copied over itself";
    EXPECT_NE(text.find("name=\"gone.png\" src=\"" + At("gone.png").string() + "\" dest=\"" +
                        At("package/gone.png").string() + "\" status=\"IOERROR\""),
              std::string::npos);
}

TEST_F(AssetPackagingTest, ACheckedHTTPAssetIsDownloadedIntoItsFileAndPackaged)
{
    // Answers the URL transfer requests in place of the real module, so the test needs no network.
    BusDouble service(kUrlTransferModuleInterface);
    int downloads = 0;
    service.OnSelector(SelectorNumber(UrlTransferSelector::kPerformURLDownload), [&](ModuleRequestBlock& block) {
        // The decoded request holds pointers to the caller's variables, and the results are handed
        // back by writing through them.
        const URLDownloadRequest request = URLDownloadRequest::Decode(block.argumentArea);
        const std::string* target = request.destination;
        ++downloads;
        // The file is written only for a request whose time value is 0, while the counter above
        // rises for either kind.
        if (*request.timeValue == 0) WriteWholeFile(*target, "remote picture");
        *request.transferCode = 0;
        *request.httpStatus = 200;
        // The request's own status is separate from the transfer code and the HTTP status set
        // above.
        block.status = 0;
    });
    AssetTransferStatus checked;
    // The earlier check succeeded and chose a target file, but that file does not exist yet.
    // Packaging has to fetch it before it can copy it.
    checked.code = 200;
    checked.file = At("doc/HTTP-ASSETS/picture.png").string();
    AddAssetFile("http://h/picture.png", "", 1, 0, 0, &checked, nullptr, nullptr);
    const std::string log = At("package/Assets.xml").string();
    ASSERT_EQ(CopyAssetsAndWriteLog(log.c_str(), 1, 0, 0), 0);
    EXPECT_EQ(downloads, 1);
    std::string path;
    // The entry was added with an empty path; after packaging it holds the path of the downloaded
    // file.
    ASSERT_EQ(GetAssetFileEntry(0, nullptr, &path, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(path, checked.file);
    EXPECT_EQ(ReadWholeFile(At("package/picture.png")), "remote picture");
    EXPECT_NE(ReadWholeFile(log).find("status=\"OK\""), std::string::npos);
}

TEST_F(AssetPackagingTest, ALogThatCannotBeMadeIsReported)
{
    // A plain file takes the name of the folder, so nothing can be created beneath it.
    Write("blocked", "a file where the package folder should be");
    EXPECT_EQ(CopyAssetsAndWriteLog(At("blocked/Assets.xml").string().c_str(), 1, 0, 0), -1);
    EXPECT_EQ(WritePreflightReportFile(At("blocked/report.txt").string().c_str(), 0), kPreflightReportCannotCreate);
    // The two writers treat an empty path differently: the report counts it as a failure to
    // create, the log as nothing to do.
    EXPECT_EQ(WritePreflightReportFile("", 0), kPreflightReportCannotCreate);
    EXPECT_EQ(CopyAssetsAndWriteLog("", 1, 0, 0), 0) << "no log: nothing copied, nothing written";
}

TEST_F(AssetPackagingTest, AReportThatCannotBeWrittenLeavesTheOlderOne)
{
    const std::string report = Write("old/report.txt", "older report");
    // Only the folder loses its write permission; the report itself stays writable. Overwriting it
    // in place would therefore succeed and fail the checks below.
    fs::permissions(At("old"), fs::perms::owner_read | fs::perms::owner_exec);
    // Root is not held back by permission bits, so a probe file shows whether the folder is really
    // closed. The permissions are restored before the skip because GTEST_SKIP leaves the test at
    // once.
    if (std::ofstream(At("old/probe")).good()) {
        fs::permissions(At("old"), fs::perms::owner_all);
        GTEST_SKIP() << "the folder stays writable (running as root)";
    }
    EXPECT_EQ(WritePreflightReportFile(report.c_str(), kPreflightReportUTF8), kPreflightReportCannotCreate);
    EXPECT_EQ(ReadWholeFile(report), "older report");
    // Gives write access back so that the folder's contents can be removed. The checks above do
    // not abort the test, so this line is reached even when they fail.
    fs::permissions(At("old"), fs::perms::owner_all);
}

TEST_F(AssetPackagingTest, TheReportListsEveryRowInTheChosenEncoding)
{
    AssetTransferStatus notFound;
    notFound.code = 404;
    notFound.text = "HTTP STATUS: Error 404";
    // The three assets give the three forms of the last column: the path of a found file, the
    // reference with the transfer text in brackets, and the bare reference.
    AddAssetFile("café.png", "/pics/café.png", 1, 0, 0, nullptr, nullptr, nullptr);
    AddAssetFile("http://h/none.png", "", 1, 0, 0, &notFound, nullptr, nullptr);
    AddAssetFile("lost.png", "", 1, 0, 0, nullptr, nullptr, nullptr);
    StartCollection();
    Used("café.png", 0);
    Used("http://h/none.png", 1);
    Used("lost.png", 2);
    PMString rows;
    // The built text holds the rows only; the header line is added when the file is written.
    BuildPreflightReportText(rows);
    EXPECT_EQ(rows.GetUTF8String(),
              "café.png\tOK\t/pics/café.png\r\n"
              "http://h/none.png\tMissing\thttp://h/none.png [HTTP STATUS: Error 404]\r\n"
              "lost.png\tMissing\tlost.png\r\n");
    const std::string header = "File Name\tStatus\tAdditional Information\r\n";
    struct Case {
        int16_t encoding;
        std::string start;
        // The first cell in the bytes of that encoding: the ASCII choice is expected to write é as
        // the single byte E9, the UTF-8 choices as two bytes.
        std::string cafe;
    } const kCases[] = {
        {kPreflightReportASCII, header, "caf\xE9.png"},
        {kPreflightReportUTF8, header, "café.png"},
        {kPreflightReportUTF8BOM, "\xEF\xBB\xBF" + header, "café.png"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.encoding);
        const std::string path = At("report" + std::to_string(c.encoding) + ".txt").string();
        ASSERT_EQ(WritePreflightReportFile(path.c_str(), c.encoding), 0);
        const std::string bytes = ReadWholeFile(path);
        EXPECT_EQ(bytes.substr(0, c.start.size()), c.start);
        // The first row starts directly after the opening bytes, which for the third case are the
        // three mark bytes and the header.
        EXPECT_EQ(bytes.substr(c.start.size(), c.cafe.size()), c.cafe);
    }
}

// The chooser offers one text-file filter per encoding, in encoding order, with the text editor's creator.
TEST(PreflightReportSaveFilters, OneTextFilterPerEncodingInEncodingOrder)
{
    const std::vector<SDKFileFilter> filters = PreflightReportSaveFilters();
    const std::vector<std::string> names = {"ASCII", "UTF-8", "UTF-8 BOM"};
    // The loop below indexes filters by the size of names, so a shorter list has to stop the test
    // here.
    ASSERT_EQ(filters.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(filters[i].fileType, 0x54455854);  // 'TEXT'
        EXPECT_EQ(filters[i].creator, 0x522A6368);   // 'R*ch'
        EXPECT_EQ(filters[i].extension.GetPlatformString(), "txt");
        EXPECT_EQ(filters[i].displayName.GetPlatformString(), names[i]);
    }
}

TEST_F(AssetPackagingTest, TheSaveChooserWritesTheReportInTheFilterChosen)
{
    AddAssetFile("a.png", "/a.png", 1, 0, 0, nullptr, nullptr, nullptr);
    StartCollection();
    Used("a.png", 0);
    const std::string path = At("chosen.txt").string();
    // Filter numbers count from zero, so 2 is the third filter, UTF-8 BOM, and the file has to
    // begin with the byte order mark.
    UI().ExpectFileChosen(path, 2);
    int16_t saved = 0;
    EXPECT_EQ(SavePreflightReportAs(&saved, 0), 0);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(ReadWholeFile(path).substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(ReadWholeFile(path).find("a.png\tOK\t/a.png\r\n"), std::string::npos);

    UI().ExpectChooserCancelled();
    // The first save left 1 here. It is cleared so that the check shows a cancelled chooser does
    // not set it.
    saved = 0;
    EXPECT_EQ(SavePreflightReportAs(&saved, 0), 0);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(SavePreflightReportAs(&saved, 8), 8) << "a pending status opens nothing";
}

}  // namespace

}  // namespace AssetPackagingTestFile
