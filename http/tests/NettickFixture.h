// A running host with the shared memory service and Nettick linked in (without its library's resources, so its
// start-up does not run and no secret store is opened), for the tests of Nettick's parts. Every memory block of
// a test must be freed by its end. A double of the URL transfer service answers the fetches the requests make
// and keeps the URLs it was asked for; REQ fragments are written into the roaming folder's REQ folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/bus/ModuleRequest.h"
#include "common/bus/ModuleRoutes.h"
#include "common/bus/UrlTransferRequests.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/WorkingFolders.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/BusDouble.h"
#include "host/testing/HostFixture.h"
#include "host/ui/IDialogMgr.h"
#include "http/NettickPlugIn.h"
#include "http/NettickState.h"
#include "platform/memory/ISessionMemoryService.h"

// What the double of the URL transfer service answers for one fetch: the body (or, with a transfer code, the
// error description), the transfer code and the HTTP status.
struct CannedAnswer {
    std::string body;
    int32_t code = 0;
    int32_t http = 200;
};

class URLServiceDouble {
public:
    using Route = std::function<CannedAnswer(const std::string& url)>;

    URLServiceDouble() : fBus(kUrlTransferModuleInterface)
    {
        fBus.OnSelector(SelectorNumber(UrlTransferSelector::kPerformURLFetch),
                        [this](ModuleRequestBlock& block) { Handle(block); });
    }
    void Answer(CannedAnswer answer)
    {
        fRoute = [answer](const std::string&) { return answer; };
    }
    void Answer(Route route) { fRoute = std::move(route); }
    const std::vector<std::string>& URLs() const { return fURLs; }

private:
    void Handle(ModuleRequestBlock& block)
    {
        // As the URL transfer service decodes it.
        const URLFetchRequest request = URLFetchRequest::Decode(block.argumentArea);
        const std::string* url = request.url;
        std::string* text = request.text;
        int32_t* code = request.transferCode;
        int32_t* http = request.httpStatus;
        const CannedAnswer answer = fRoute && url ? fRoute(*url) : CannedAnswer{};
        if (url) fURLs.push_back(*url);
        if (text) {
            if (answer.code == 0) text->append(answer.body);
            else *text = answer.body;
        }
        if (code) *code = answer.code;
        if (http) *http = answer.code == 0 ? answer.http : 0;
        block.status = answer.code == 0 ? 0 : -6080;
    }

    BusDouble fBus;
    Route fRoute;
    std::vector<std::string> fURLs;
};

class NettickFixture : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&NettickPlugIn());
    }
    void SetUp() override
    {
        ResetState();
        HostFixture::SetUp();
        if (HasFatalFailure()) return;
        fFaults = InterfacePtr<ISessionMemoryFaults>(Session(), IID_ISESSIONMEMORYFAULTS);
        ASSERT_TRUE(fFaults);
        fFaults->Clear();
        fLiveAtStart = fFaults->GetLiveBlockCount();
        fURLService = std::make_unique<URLServiceDouble>();
    }
    void TearDown() override
    {
        if (InterfacePtr<IDialogMgr> manager(QueryDialogMgr()); manager) manager->CloseAllDialogs();
        fURLService.reset();
        UI().ExpectAllAnswered();
        if (fFaults) {
            fFaults->Clear();
            EXPECT_EQ(fFaults->GetLiveBlockCount(), fLiveAtStart) << "every block of the test was freed";
            fFaults.reset();
        }
        HostFixture::TearDown();
        ResetState();
    }
    static void ResetState()
    {
        GetNettickState().Reset();
        GetNettickState().secretStoreOpener = nullptr;
        GetWorkingFoldersState().Reset();
    }

    ISessionMemoryFaults& MemoryFaults() { return *fFaults; }
    URLServiceDouble& URLService() { return *fURLService; }
    // Takes the double off the bus: Nettick then finds no URL transfer service.
    void RemoveURLService() { fURLService.reset(); }

    std::filesystem::path REQFolder() const { return RoamingFolder() / "Talvern" / "HTTP"; }
    void WriteFragment(const std::string& name, const std::string& text, const std::filesystem::path& folder = {})
    {
        const std::filesystem::path where = folder.empty() ? REQFolder() : folder;
        std::filesystem::create_directories(where);
        std::ofstream(where / name, std::ios::binary) << text;
    }
    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A block's text, then the block freed (null gives an empty text).
    static std::string TakeText(Ptr& block, int32_t length)
    {
        std::string text;
        if (block && length > 0) text.assign(block, static_cast<size_t>(std::min(length, MemGetPtrSize(block))));
        MemDisposePtr(block);
        block = nullptr;
        return text;
    }

private:
    InterfacePtr<ISessionMemoryFaults> fFaults;
    int64_t fLiveAtStart = 0;
    std::unique_ptr<URLServiceDouble> fURLService;
};
