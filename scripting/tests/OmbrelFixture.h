// A running host with the memory service and the Ombrel plug-in object linked in (its start-up runs when the
// host starts) in the fixture's temporary folders, the plug-in's whole state (OmbrelState, the carried helpers'
// included) reset before the host starts and after it stops; and a request to Ombrel's module service in the
// long form as the other plug-ins send it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "common/bus/ModuleRequest.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/om/InterfacePtr.h"
#include "host/script/ScriptProvider.h"
#include "host/testing/HostFixture.h"
#include "host/testing/StateFixture.h"
#include "scripting/OmbrelPlugIn.h"
#include "scripting/OmbrelState.h"

template <typename Base = HostFixture>
using OmbrelStateFixture = StateFixture<&GetOmbrelState, Base>;

class OmbrelFixture : public OmbrelStateFixture<> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&OmbrelPlugIn());
    }

    // Runs a JavaScript text in the host's runner: the values the script returned, joined with "|", or "error: "
    // and the run's message.
    static std::string Run(const std::string& source)
    {
        InterfacePtr<IScriptRunner> runner(ScriptUtils::QueryScriptRunner(IDFile("test.jsx")));
        if (!runner) return "no runner";
        ScriptRunResult result;
        runner->RunText(source, "test.jsx", RunScriptParams{}, result);
        if (result.error != kSuccess) return "error: " + result.message.GetUTF8String();
        std::string joined;
        for (size_t i = 0; i < result.returned.size(); ++i) joined += (i ? "|" : "") + result.returned[i].ToText();
        return joined;
    }
};

// One request to 'AQMS' in the long form, routed as the other plug-ins route it.
struct ScriptingModuleRequest {
    ModuleRequestBlock block{};
    uint8_t reply[kLongReplyAreaSize]{};
    uint8_t argument[kArgumentAreaSize]{};

    explicit ScriptingModuleRequest(int32_t selector)
    {
        block.status = NoModuleForCode;
        block.selector = selector;
        block.replyArea = reply;
        block.argumentArea = argument;
    }
    // The slots as a sender encodes them with the request's struct (common/bus/ScriptingRequests.h).
    template <typename Request>
    void Encode(const Request& request, void (*encode)(const Request&, ModuleRequestArgumentArea*))
    {
        encode(request, argument);
    }
    // The status the service wrote (-1 when nobody answered).
    int32_t Send()
    {
        RouteModuleRequest(kScriptingModuleCode, 0, &block);
        return block.status;
    }
};

// A length-prefixed copy of the text.
struct PText {
    uint8_t bytes[256]{};
    explicit PText(std::string_view text)
    {
        bytes[0] = static_cast<uint8_t>(text.size());
        std::memcpy(bytes + 1, text.data(), text.size());
    }
};
