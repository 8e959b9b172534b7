// Nettick and Ostrevin as they ship, in a host with the real main merge plug-in and memory service: the requests
// of the main merge plug-in's HTTP bridge (the 160-byte area, its error-detail slots, its placeholder entries)
// in the order a data source's life sends them, 850 -> 852 -> 854 -> 860 -> 857 -> 858, against the tests' local
// server, through the router every plug-in carries. Everything the companions hand back is freed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <vector>

#include "common/bus/HttpDataRequests.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/HostFixture.h"
#include "http/tests/support/TestHttpServer.h"
#include "platform/memory/ISessionMemoryService.h"

namespace HTTPCompanionsBusTestFile {

namespace {

// One placeholder entry as the bridge lays it out (48 bytes).
struct PlaceholderEntry {
    const char* name = nullptr;
    int32_t nameLength = 0;
    uint8_t unused12[4] = {};
    const char* value = nullptr;
    int32_t valueLength = 0;
    uint8_t unused28[20] = {};
};
static_assert(sizeof(PlaceholderEntry) == 48);

// The bridge's request: status -1, the area zeroed with its first int16 1, arguments in slots from offset 8,
// and after them six slots pointing at the sender's error-detail variables (none for the version and fragment-name
// requests). It is laid out here slot by slot, not through the bus header's structs, so that the companions are
// checked against the bridge's layout independently of the header.
class BridgeRequest {
public:
    explicit BridgeRequest(HttpDataSelector selector)
    {
        fRequest.Prepare(SelectorNumber(selector), -1);
        SetAreaInt16(fRequest.reply, 0, 1);
    }
    BridgeRequest& Arg(const void* pointer)
    {
        SetAreaPointer(fRequest.reply, 8 + 8 * fNext++, pointer);
        return *this;
    }
    BridgeRequest& Arg(int32_t value)
    {
        SetAreaInt32(fRequest.reply, 8 + 8 * fNext++, value);
        return *this;
    }
    // A text and its length; the request keeps its own copy for the call.
    BridgeRequest& Text(std::string text)
    {
        const std::string& kept = fTexts.emplace_back(std::move(text));
        return Arg(kept.data()).Arg(static_cast<int32_t>(kept.size()));
    }
    BridgeRequest& Details()
    {
        return Arg(&fNativeError).Arg(&fFirstText).Arg(&fFirstLength).Arg(&fCode).Arg(&fSecondText).Arg(&fSecondLength);
    }
    // Sends it; answers the status. The detail texts are taken and freed, as the bridge frees them.
    int32_t Send()
    {
        EXPECT_EQ(RouteModuleRequest(MakeModuleCode("AQML"), 0, &fRequest.block), 0);
        fSecond = Take(fSecondText, fSecondLength);
        Take(fFirstText, fFirstLength);
        return fRequest.block.status;
    }
    int16_t Result() const { return GetAreaInt16(fRequest.reply, 2); }
    const std::string& SecondDetail() const { return fSecond; }
    int16_t NativeError() const { return fNativeError; }

    static std::string Take(char*& block, int32_t length)
    {
        std::string text;
        if (block && length > 0) text.assign(block, static_cast<size_t>(std::min(length, MemGetPtrSize(block))));
        MemDisposePtr(block);
        block = nullptr;
        return text;
    }

private:
    ShortModuleRequest<160> fRequest;
    std::list<std::string> fTexts;
    uint32_t fNext = 0;
    int16_t fNativeError = 0;
    char* fFirstText = nullptr;
    int32_t fFirstLength = 0;
    int32_t fCode = 0;
    char* fSecondText = nullptr;
    int32_t fSecondLength = 0;
    std::string fSecond;
};

TestHttpResponse Shops(const TestHttpRequest& request)
{
    if (request.path == "/ping") return TestHttpResponse::Json(R"({"data":"ok"})");
    if (request.path == "/broken") return TestHttpResponse::Text(500, "Internal trouble");
    if (request.path != "/record") return TestHttpResponse::Text(404, "no route");
    const std::string key = request.Parameter("key");
    const std::string field = request.Parameter("field");
    if (key == "Ash & Oak" && field == "City") return TestHttpResponse::Json(R"({"data":"Leeds"})");
    if (key == "Corner #7" && field == "City") return TestHttpResponse::Json(R"({"data":"Cork"})");
    return TestHttpResponse::Json(R"({"error":{"code":-2}})");
}

class HTTPCompanionsBusTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        for (const char* name : {"SessionMemory", "Lumenfield", "Nettick", "Ostrevin"})
            options.pluginLibraries.push_back(BuiltPlugIn(name));
    }
    void SetUp() override
    {
        HostFixture::SetUp();
        if (HasFatalFailure()) return;
        fFaults = InterfacePtr<ISessionMemoryFaults>(Session(), IID_ISESSIONMEMORYFAULTS);
        ASSERT_TRUE(fFaults);
        fLiveAtStart = fFaults->GetLiveBlockCount();
        ASSERT_NE(fServer.Port(), 0);
        // Nettick's start-up made its REQ folder in the roaming folder.
        const std::filesystem::path folder = RoamingFolder() / "Talvern" / "HTTP";
        ASSERT_TRUE(std::filesystem::is_directory(folder));
        std::ofstream(folder / "Ping") << fServer.BaseURL() << "/ping\r\n";
        std::ofstream(folder / "Field") << fServer.BaseURL() << "/record?key=<SEARCH_KEY>&field=<VARIABLE_LINK_NAME>";
        std::ofstream(folder / "Broken") << fServer.BaseURL() << "/broken";
    }
    void TearDown() override
    {
        if (fFaults) {
            EXPECT_EQ(fFaults->GetLiveBlockCount(), fLiveAtStart) << "every block was freed";
            fFaults.reset();
        }
        HostFixture::TearDown();
    }

    struct Reply {
        int32_t status = 0;
        int16_t result = 0;
        std::string data;
        bool hasData = false;
        std::string detail;
    };
    // SendHTTPDataRequest as the bridge sends it.
    Reply Query(void* session, void* connection, const std::string& fragment,
                const std::vector<std::pair<std::string, std::string>>& placeholders)
    {
        std::vector<PlaceholderEntry> entries;
        for (const auto& [name, value] : placeholders) {
            PlaceholderEntry entry;
            entry.name = name.data();
            entry.nameLength = static_cast<int32_t>(name.size());
            entry.value = value.data();
            entry.valueLength = static_cast<int32_t>(value.size());
            entries.push_back(entry);
        }
        const std::string source = "shops";
        char* reply = nullptr;
        int32_t replyLength = 0;
        BridgeRequest request(HttpDataSelector::kRunREQQuery);
        request.Arg(session).Arg(connection).Text(source).Text(fragment).Arg(nullptr).Arg(int32_t{0});
        request.Arg(entries.empty() ? nullptr : entries.data()).Arg(static_cast<int32_t>(entries.size()));
        request.Arg(&reply).Arg(&replyLength).Details();
        Reply out;
        out.status = request.Send();
        out.result = request.Result();
        out.hasData = reply != nullptr;
        out.data = BridgeRequest::Take(reply, replyLength);
        out.detail = request.SecondDetail();
        return out;
    }

    TestHttpServer fServer{&Shops};

private:
    InterfacePtr<ISessionMemoryFaults> fFaults;
    int64_t fLiveAtStart = 0;
};

TEST_F(HTTPCompanionsBusTest, ADataSourcesLifeOverTheBus)
{
    // The version request with null pointers: the main merge plug-in learns that HTTP data access is there.
    BridgeRequest presence(HttpDataSelector::kGetNettickVersion);
    presence.Arg(nullptr).Arg(nullptr);
    EXPECT_EQ(presence.Send(), 0);

    void* session = nullptr;
    void* connection = nullptr;
    BridgeRequest allocate(HttpDataSelector::kAllocateHTTPHandles);
    allocate.Arg(&session).Arg(&connection).Details();
    ASSERT_EQ(allocate.Send(), 0);
    ASSERT_EQ(allocate.Result(), 0);
    ASSERT_NE(session, nullptr);
    ASSERT_NE(connection, nullptr);

    BridgeRequest connect(HttpDataSelector::kConnectHTTPSource);
    connect.Arg(session).Arg(connection).Text("shops").Text("").Text("").Details();
    ASSERT_EQ(connect.Send(), 0);
    EXPECT_EQ(connect.Result(), 0);

    // The request prologue: a first fragment only, no placeholders.
    const Reply prologue = Query(session, connection, "Ping", {});
    EXPECT_EQ(prologue.status, 0);
    EXPECT_EQ(prologue.result, 0);
    EXPECT_EQ(prologue.data, "ok");

    const Reply leeds = Query(session, connection, "Field",
                              {{"<SEARCH_KEY>", "Ash & Oak"}, {"<RECORD_NUMBER>", "-1"}, {"<VARIABLE_LINK_NAME>", "City"}});
    EXPECT_EQ(leeds.result, 0);
    EXPECT_EQ(leeds.data, "Leeds");
    const Reply cork = Query(session, connection, "Field", {{"<SEARCH_KEY>", "Corner #7"}, {"<VARIABLE_LINK_NAME>", "City"}});
    EXPECT_EQ(cork.data, "Cork");
    const Reply missing = Query(session, connection, "Field", {{"<SEARCH_KEY>", "Nobody"}, {"<VARIABLE_LINK_NAME>", "City"}});
    EXPECT_EQ(missing.result, -10012) << "no such record";
    EXPECT_FALSE(missing.hasData);

    // A server error is a failure whose text the bridge shows.
    const Reply broken = Query(session, connection, "Broken", {});
    EXPECT_EQ(broken.status, 0);
    EXPECT_EQ(broken.result, -10044);
    EXPECT_EQ(broken.detail, "HTTP ERROR: 500");
    EXPECT_FALSE(broken.hasData);

    BridgeRequest disconnect(HttpDataSelector::kDisconnectHTTPSource);
    disconnect.Arg(session).Arg(connection).Details();
    EXPECT_EQ(disconnect.Send(), 0);
    BridgeRequest release(HttpDataSelector::kFreeHTTPHandles);
    release.Arg(&session).Arg(&connection).Details();
    EXPECT_EQ(release.Send(), 0);
    EXPECT_EQ(session, nullptr);
    EXPECT_EQ(connection, nullptr);

    const std::vector<TestHttpRequest> seen = fServer.Requests();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].target, "/ping");
    EXPECT_EQ(seen[1].target, "/record?key=Ash%20%26%20Oak&field=City") << "the key cannot change the query";
    EXPECT_EQ(seen[2].target, "/record?key=Corner%20%237&field=City");
    EXPECT_EQ(seen[1].Header("user-agent").rfind("Mozilla/5.0 (Windows NT 10.0; Win64; x64)", 0), 0u);
    EXPECT_EQ(fServer.ConnectionCount(), 1) << "the connection is kept between requests";
}

TEST_F(HTTPCompanionsBusTest, TheFragmentListAndItsNames)
{
    const std::string source = "shops";
    std::vector<std::string> names;
    for (int32_t index = 0; index < 10; ++index) {
        int32_t asked = index;
        char* name = nullptr;
        int32_t length = 0;
        BridgeRequest request(HttpDataSelector::kGetREQFragmentFileName);
        request.Arg(&asked).Text(source).Arg(&name).Arg(&length);
        EXPECT_EQ(request.Send(), 0);
        if (request.Result() != 0 || asked < 0) break;
        names.push_back(BridgeRequest::Take(name, length));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Broken", "Field", "Ping"}));

    // A fragment name from the bus that leaves the REQ folder is not read.
    void* session = nullptr;
    void* connection = nullptr;
    BridgeRequest allocate(HttpDataSelector::kAllocateHTTPHandles);
    allocate.Arg(&session).Arg(&connection).Details();
    allocate.Send();
    BridgeRequest connect(HttpDataSelector::kConnectHTTPSource);
    connect.Arg(session).Arg(connection).Text("shops").Text("").Text("").Details();
    connect.Send();
    EXPECT_EQ(Query(session, connection, "../Config/QVR Nettick.prf", {}).result, -10041);
    BridgeRequest release(HttpDataSelector::kFreeHTTPHandles);
    release.Arg(&session).Arg(&connection).Details();
    release.Send();
    EXPECT_EQ(fServer.RequestCount(), 0);
}

// Nettick without the URL transfer service: its queries fail, and say why.
class NettickAloneTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        for (const char* name : {"SessionMemory", "Nettick"}) options.pluginLibraries.push_back(BuiltPlugIn(name));
    }
};

TEST_F(NettickAloneTest, QueriesFailWithoutTheURLTransferService)
{
    std::ofstream(RoamingFolder() / "Talvern" / "HTTP" / "Ping") << "http://127.0.0.1:9/ping";
    void* session = nullptr;
    void* connection = nullptr;
    BridgeRequest allocate(HttpDataSelector::kAllocateHTTPHandles);
    allocate.Arg(&session).Arg(&connection).Details();
    ASSERT_EQ(allocate.Send(), 0);
    BridgeRequest connect(HttpDataSelector::kConnectHTTPSource);
    connect.Arg(session).Arg(connection).Text("shops").Text("").Text("").Details();
    connect.Send();
    char* reply = nullptr;
    int32_t replyLength = 0;
    const std::string source = "shops";
    BridgeRequest query(HttpDataSelector::kRunREQQuery);
    query.Arg(session).Arg(connection).Text(source).Text("Ping").Arg(nullptr).Arg(int32_t{0}).Arg(nullptr);
    query.Arg(int32_t{0}).Arg(&reply).Arg(&replyLength).Details();
    EXPECT_EQ(query.Send(), 0);
    EXPECT_EQ(query.Result(), -10044);
    EXPECT_EQ(query.NativeError(), -1);
    EXPECT_EQ(query.SecondDetail(), "cURL ERROR: -1 - the URL transfer service is not installed");
    EXPECT_EQ(reply, nullptr);
    BridgeRequest release(HttpDataSelector::kFreeHTTPHandles);
    release.Arg(&session).Arg(&connection).Details();
    release.Send();
}

}  // namespace

}  // namespace HTTPCompanionsBusTestFile
