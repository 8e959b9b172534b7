// HTTP assets with the real URL transfer service (Ostrevin) and the local record service serving pictures: a URL
// picture of a saved document is transferred once (the service's request log shows one GET) and lands in the
// document's HTTP-ASSETS folder; a preflight only asks for the head, and the package downloads it and copies it
// byte for byte; a URL the service does not have is missing with its 404. The preflight results stored with the
// document read back as valid after the document is saved, closed and opened again.
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/LocalRecordService.h"
#include "host/testing/ScratchFolder.h"
#include "main/document/AssetLists.h"
#include "main/document/DocumentMarks.h"
#include "main/document/PictureResolution.h"
#include "main/document/PreflightInfo.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/EngineGlobals.h"
#include "main/reports/AssetPackaging.h"

namespace HttpAssetsIntegrationTestFile {

namespace fs = std::filesystem;

namespace {

// The record service with a folder of pictures and a request log.
class PictureService : public LocalRecordService {
public:
    PictureService(const fs::path& scratch, const fs::path& pictures)
        : LocalRecordService(scratch, {"--files", pictures.string(), "--request-log", (scratch / "requests.log").string()}),
          fLog(scratch / "requests.log")
    {
    }
    std::string FileURL(const std::string& name) const { return URL("/files/" + name); }
    // The requests so far, one "METHOD PATH" a line.
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> lines;
        std::ifstream in(fLog);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    fs::path fLog;
};

class HttpAssetsIntegrationTest : public MainDocumentTest {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        MainDocumentTest::ConfigureHost(options);
        options.pluginLibraries.push_back(BuiltPlugIn("Ostrevin"));
    }
    PictureAnswer Resolve(IDataBase* db, const std::string& url, int16_t download)
    {
        PictureReference request;
        request.database = db;
        request.reference = url;
        request.record = 1;
        request.download = download;
        PictureAnswer answer;
        EXPECT_EQ(ResolvePictureFilePath(request, answer, 0), 0);
        return answer;
    }
};

TEST_F(HttpAssetsIntegrationTest, AURLPictureIsTransferredOnceAndPackaged)
{
    const fs::path pictures = TempFolder() / "served";
    fs::create_directories(pictures);
    std::string bytes;
    for (int i = 0; i < 20000; ++i) bytes += static_cast<char>(i * 31 % 251);
    WriteWholeFile(pictures / "photo.png", bytes);
    PictureService service(TempFolder(), pictures);
    ASSERT_TRUE(service.Running()) << "the record service did not start";

    DocumentBuilder b;
    const std::string documentPath = PathOf("job/letter.indd");
    fs::create_directories(fs::path(documentPath).parent_path());
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(documentPath)), kSuccess);
    IDataBase* db = b.Document().GetDataBase();

    const std::string url = service.FileURL("photo.png");
    const PictureAnswer first = Resolve(db, url, 1);
    ASSERT_EQ(first.found, 1) << first.transfer.text;
    EXPECT_EQ(fs::path(first.path).parent_path(), fs::path(documentPath).parent_path() / "HTTP-ASSETS");
    EXPECT_EQ(ReadWholeFile(first.path), bytes);
    EXPECT_EQ(Resolve(db, url, 1).path, first.path);
    ClearAssetFileList();
    EXPECT_EQ(Resolve(db, url, 1).path, first.path) << "a later run takes the file it has";
    EXPECT_EQ(service.Requests(), std::vector<std::string>{"GET /files/photo.png"}) << "one transfer";

    // A preflight only asks; the package downloads and copies.
    ClearAssetFileList();
    fs::remove(first.path);
    const PictureAnswer checked = Resolve(db, url, 0);
    EXPECT_EQ(checked.found, 0);
    EXPECT_EQ(checked.transfer.code, 200);
    const PictureAnswer missing = Resolve(db, service.FileURL("none.png"), 0);
    EXPECT_EQ(missing.transfer.code, 404);
    EXPECT_EQ(service.Requests().size(), 3u);
    EXPECT_EQ(service.Requests()[1], "HEAD /files/photo.png");

    const std::string log = (TempFolder() / "package" / "Assets.xml").string();
    ASSERT_EQ(CopyAssetsAndWriteLog(log.c_str(), 1, 0, 0), 0);
    EXPECT_EQ(service.Requests().back(), "GET /files/photo.png");
    EXPECT_EQ(ReadWholeFile(TempFolder() / "package" / fs::path(first.path).filename()), bytes);
    const std::string text = ReadWholeFile(log);
    EXPECT_NE(text.find("status=\"OK\""), std::string::npos) << text;
    EXPECT_NE(text.find("status=\"MISSING\""), std::string::npos) << text;

    // The results stored with the document survive saving and opening again.
    // The preflight ran records 1 to 3.
    GetEngineGlobals().preflightFirstRecord = 1;
    GetEngineGlobals().preflightLastRecord = 3;
    PMString results;
    WritePreflightInfo(results, 0, nullptr);
    ASSERT_EQ(SetPreflightInfoText(&b.Document(), results), 0);
    ASSERT_EQ(Files()->Save(b.Document()), kSuccess);
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    const UIDRef reopened = Open(documentPath);
    PMString stored;
    ASSERT_EQ(GetPreflightInfoText(&reopened, stored), 0);
    EXPECT_EQ(stored.GetUTF8String(), results.GetUTF8String());
    EXPECT_EQ(ReadPreflightInfo(stored, 1, 3, nullptr), kPreflightInfoValid);
    ASSERT_EQ(GetPreflightListsState().assets.size(), 2u);
    EXPECT_EQ(GetPreflightListsState().assets[0].pathData.GetUTF8String(), url);
    EXPECT_EQ(GetPreflightListsState().assets[1].status.GetUTF8String(), "Missing");
}

}  // namespace

}  // namespace HttpAssetsIntegrationTestFile
