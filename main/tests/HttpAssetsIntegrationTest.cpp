// HTTP assets with the real URL transfer service (Ostrevin) and the local record service serving pictures: a URL
// picture of a saved document is transferred once (the service's request log shows one GET) and lands in the
// document's HTTP-ASSETS folder; a preflight only asks for the head, and the package downloads it and copies it
// byte for byte; a URL the service does not have is missing with its 404. The preflight results stored with the
// document read back as valid after the document is saved, closed and opened again.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/base/IDFile.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/ScratchFolder.h"
#include "main/document/AssetLists.h"
#include "main/document/DocumentMarks.h"
#include "main/document/PictureResolution.h"
#include "main/document/PreflightInfo.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/EngineGlobals.h"
#include "main/reports/AssetPackaging.h"

extern char** environ;

namespace HttpAssetsIntegrationTestFile {

namespace fs = std::filesystem;

namespace {

// The demo's record service with a folder of pictures and a request log; stopped when the object goes.
class PictureService {
public:
    PictureService(const fs::path& scratch, const fs::path& pictures) : fLog(scratch / "requests.log")
    {
        const fs::path portFile = scratch / "port";
        const std::string script = std::string(VELDSPINNER_SOURCE_DIR) + "/tools/http-record-service.py";
        const std::string csv = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/data/shops.csv";
        std::vector<std::string> arguments = {"python3", script, "--csv", csv, "--key-field", "Shop", "--port-file",
                                              portFile.string(), "--files", pictures.string(), "--request-log",
                                              fLog.string()};
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&fPid, "python3", nullptr, nullptr, argv.data(), environ) != 0) fPid = -1;
        for (int i = 0; i < 200 && fPid > 0 && fPort.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            std::ifstream in(portFile);
            std::getline(in, fPort);
        }
    }
    ~PictureService()
    {
        if (fPid > 0) {
            ::kill(fPid, SIGTERM);
            int status = 0;
            ::waitpid(fPid, &status, 0);
        }
    }
    bool Running() const { return !fPort.empty(); }
    std::string URL(const std::string& name) const { return "http://127.0.0.1:" + fPort + "/files/" + name; }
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
    pid_t fPid = -1;
    std::string fPort;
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

    const std::string url = service.URL("photo.png");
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
    const PictureAnswer missing = Resolve(db, service.URL("none.png"), 0);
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
    GetEngineGlobals().recordRangeText = "1-3";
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
