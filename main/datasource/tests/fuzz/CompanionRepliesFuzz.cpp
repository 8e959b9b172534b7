// Fuzz target of the replies that the ODBC and HTTP data companions send back over the module bus, and of the
// requests the engine sends them from a record request's fragments. The companions are doubles that answer every
// request from the input: handled or not, the result word, and for each text the request asks back (the version,
// the three texts of a prompt, a fragment file's name, the value of a statement or request, the two error-detail
// texts) a block of the memory service of any size with a length that may claim more or less than the block
// holds. The engine's answers stay inside the blocks, end in listed statuses and result codes, and leave no block.
//
// Input: a record request's fragment, key and criteria fragment from the first bytes; then, request by request,
// the companion's answers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "common/bus/HttpDataRequests.h"
#include "common/bus/ModuleRoutes.h"
#include "common/bus/ModuleRequest.h"
#include "common/bus/OdbcRequests.h"
#include "host/testing/BusDouble.h"
#include "host/testing/FuzzHost.h"
#include "main/datasource/CompanionRequestArea.h"
#include "main/datasource/DataSourceChoice.h"
#include "main/datasource/HttpDataBridge.h"
#include "main/datasource/OdbcCompanion.h"
#include "main/datasource/RequestFragments.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "platform/memory/ISessionMemoryService.h"

namespace {

// The input, read byte by byte; zeros once it is used up.
class Input {
public:
    Input(const uint8_t* data, size_t size) : fData(data), fSize(size) {}
    uint8_t Byte() { return fAt < fSize ? fData[fAt++] : 0; }
    int32_t Number() { return static_cast<int16_t>(Byte() | (Byte() << 8)); }
    // A length-prefixed text of at most 255 bytes into a slot of 256.
    void Text(uint8_t* slot)
    {
        const uint8_t length = Byte();
        slot[0] = 0;
        for (uint8_t i = 0; i < length && fAt < fSize; ++i) slot[++slot[0]] = Byte();
    }

private:
    const uint8_t* fData;
    size_t fSize;
    size_t fAt = 0;
};

// The companion that serves a request, the texts it asks back (the slots of each pointer and its length), and
// where its error details begin (0: none).
enum class Companion { kOdbc, kHttp };
struct ReplyForm {
    Companion companion;
    std::vector<std::pair<uint32_t, uint32_t>> texts;
    uint32_t details;
};
const std::map<int32_t, ReplyForm> kForms = {
    {SelectorNumber(OdbcSelector::kQueryODBCModuleVersion), {Companion::kOdbc, {{0, 1}}, 0}},
    {SelectorNumber(OdbcSelector::kBrowseODBCDataSource),
     {Companion::kOdbc, {{2, 3}, {4, 5}, {6, 7}}, kBrowseODBCDataSourceDetailsOffset}},
    {SelectorNumber(OdbcSelector::kSendODBCStatement), {Companion::kOdbc, {{10, 11}}, kSendODBCStatementDetailsOffset}},
    {SelectorNumber(OdbcSelector::kConnectODBCSource), {Companion::kOdbc, {}, kConnectODBCSourceDetailsOffset}},
    {SelectorNumber(OdbcSelector::kAllocODBCHandles), {Companion::kOdbc, {}, kODBCHandleRequestDetailsOffset}},
    {SelectorNumber(OdbcSelector::kDisconnectODBCSource), {Companion::kOdbc, {}, kODBCHandleRequestDetailsOffset}},
    {SelectorNumber(OdbcSelector::kFreeODBCHandles), {Companion::kOdbc, {}, kODBCHandleRequestDetailsOffset}},
    {SelectorNumber(HttpDataSelector::kGetNettickVersion), {Companion::kHttp, {{0, 1}}, 0}},
    {SelectorNumber(HttpDataSelector::kLogInHTTPSource),
     {Companion::kHttp, {{2, 3}, {4, 5}, {6, 7}}, kBrowseHTTPDataSourceDetailsOffset}},
    {SelectorNumber(HttpDataSelector::kRunREQQuery), {Companion::kHttp, {{10, 11}}, kSendHTTPDataRequestDetailsOffset}},
    {SelectorNumber(HttpDataSelector::kConnectHTTPSource), {Companion::kHttp, {}, kConnectHTTPSessionDetailsOffset}},
    {SelectorNumber(HttpDataSelector::kAllocateHTTPHandles), {Companion::kHttp, {}, kHTTPHandleRequestDetailsOffset}},
    {SelectorNumber(HttpDataSelector::kDisconnectHTTPSource), {Companion::kHttp, {}, kHTTPHandleRequestDetailsOffset}},
    {SelectorNumber(HttpDataSelector::kFreeHTTPHandles), {Companion::kHttp, {}, kHTTPHandleRequestDetailsOffset}},
};

// A companion's text: a new block of the input's size, and the length it claims.
void AnswerText(Input& input, char** text, int32_t* length)
{
    const uint8_t size = input.Byte();
    if (size == 0) return;  // no text
    if (text) {
        *text = MemNewPtr(size);
        if (*text) std::memset(*text, 'v', size);
    }
    if (length) *length = input.Number();
}

void Answer(Input& input, int32_t selector, ModuleRequestBlock& block)
{
    block.status = (input.Byte() & 7) == 0 ? RequestNotHandled : RequestHandled;
    if (block.status != RequestHandled) return;
    uint8_t* area = block.replyArea;
    SetAreaInt16(area, kCompanionAreaResultOffset, static_cast<int16_t>(input.Number()));
    const ReplyForm& form = kForms.at(selector);
    for (const auto& [pointer, length] : form.texts) {
        AnswerText(input, static_cast<char**>(GetAreaPointer(area, CompanionSlotOffset(pointer))),
                   static_cast<int32_t*>(GetAreaPointer(area, CompanionSlotOffset(length))));
    }
    if (form.details != 0) {
        AnswerText(input, static_cast<char**>(GetAreaPointer(area, form.details + 8)),
                   static_cast<int32_t*>(GetAreaPointer(area, form.details + 16)));
        AnswerText(input, static_cast<char**>(GetAreaPointer(area, form.details + 32)),
                   static_cast<int32_t*>(GetAreaPointer(area, form.details + 40)));
    }
}

void CheckValue(Ptr bytes, int32_t length, int16_t result)
{
    FuzzHost::Require((bytes == nullptr) == (length == 0), "a value's block and its length agree");
    if (bytes) {
        FuzzHost::Require(length <= MemGetPtrSize(bytes), "a value inside its block");
        MemDisposePtr(bytes);
    }
    FuzzHost::Require(result == 0 || result == -1 || result == -2 || result == -3 || result == -6,
                      "a listed result code");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192) return 0;
    FuzzHost& host = FuzzHost::Get({&LumenfieldPlugIn()});
    const auto faults = host.Query<ISessionMemoryFaults>();
    FuzzHost::Require(static_cast<bool>(faults), "the memory service's fault interface");
    Input input(data, size);
    const int64_t live = faults->GetLiveBlockCount();
    {
        BusDouble odbc(kOdbcModuleInterface);
        BusDouble http(kHttpDataModuleInterface);
        for (const auto& [selector, form] : kForms) {
            const int32_t s = selector;
            BusDouble& companion = form.companion == Companion::kOdbc ? odbc : http;
            companion.OnSelector(s, [&input, s](ModuleRequestBlock& block) { Answer(input, s, block); });
        }

        // A record request with the input's fragments, key and criteria.
        auto link = std::make_unique<ExtractionRecord>();
        std::memset(link.get(), 0, sizeof(ExtractionRecord));
        link->sqlFragment.on = link->reqFragment.on = input.Byte() & 1;
        input.Text(link->sqlFragment.text);
        std::memcpy(link->reqFragment.text, link->sqlFragment.text, sizeof link->reqFragment.text);
        auto criteria = std::make_unique<SearchCriteria>();
        std::memset(criteria.get(), 0, sizeof(SearchCriteria));
        criteria->sqlFragment.on = criteria->reqFragment.on = 1;
        input.Text(criteria->sqlFragment.text);
        std::memcpy(criteria->reqFragment.text, criteria->sqlFragment.text, sizeof criteria->reqFragment.text);
        uint8_t key[256];
        input.Text(key);
        RecordRequest request;
        request.recordNumber = input.Number();
        request.key = key;
        request.link = link.get();
        request.criteriaWanted = input.Byte() & 1;
        request.criteria = criteria.get();

        auto connection = std::make_unique<DataSourceConnection>();
        std::memset(connection.get(), 0, sizeof(DataSourceConnection));
        connection->environment = reinterpret_cast<void*>(0xE1);
        connection->connection = reinterpret_cast<void*>(0xC2);
        input.Text(connection->source);
        connection->prologueOn = connection->epilogueOn = connection->rowCountOn = 1;
        std::memcpy(connection->prologue, connection->source, 256);
        std::memcpy(connection->epilogue, connection->source, 256);
        std::memcpy(connection->rowCount, connection->source, 256);

        for (auto fetch : {FetchODBCFieldValue, FetchHTTPFieldValue}) {
            Ptr bytes = nullptr;
            int32_t length = 0;
            int16_t result = 0;
            const RecordRequest kept = request;
            fetch(connection.get(), &request, (input.Byte() & 1) != 0, &bytes, &length, &result, 0);
            request = kept;
            CheckValue(bytes, length, result);
        }
        AcquireResult prologue = AcquireResult::kReady;
        RunSQLPrologue(connection.get(), &prologue, nullptr, 0);
        connection->prologueDone = 0;
        RunREQPrologue(connection.get(), &prologue, nullptr, 0);
        RunSQLEpilogue(connection.get(), &prologue, nullptr, 0);
        int32_t count = 0;
        RunSQLRowCount(connection.get(), &count, 0);
        FuzzHost::Require(count >= 0, "a row count is not negative");
        for (auto choose : {ChooseODBCDataSource, ChooseHTTPDataSource}) {
            DataSourceLogin login{};
            bool cancelled = false;
            choose(key, &login, &cancelled, 0);
            WipeDataSourceLogin(&login);
        }
        char* version = nullptr;
        int32_t versionLength = 0;
        int16_t result = 0;
        if (QueryODBCModuleVersion(&version, &versionLength, &result) && version) MemDisposePtr(version);
    }
    FuzzHost::Require(faults->GetLiveBlockCount() == live, "every block is freed");
    return 0;
}
