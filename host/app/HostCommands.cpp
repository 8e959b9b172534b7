#include "host/app/HostCommands.h"

#include <cinttypes>

#include "host/root/Host.h"

int ListPlugIns(Host& host, std::FILE* out)
{
    const auto& plugIns = host.GetPlugInManager().PlugIns();
    std::fprintf(out, "%zu plug-in%s loaded\n", plugIns.size(), plugIns.size() == 1 ? "" : "s");
    for (const auto& plugIn : plugIns) {
        const auto implementations = host.GetObjectModel().ImplementationsOf(plugIn.pluginID);
        std::fprintf(out, "%s 0x%06" PRIX32 " version %s%s%s\n", plugIn.name.c_str(), plugIn.pluginID.Get(),
                     plugIn.version.c_str(), plugIn.path.empty() ? "" : " ", plugIn.path.c_str());
        std::fprintf(out, "  %zu implementation%s\n", implementations.size(), implementations.size() == 1 ? "" : "s");
        for (const auto implementationID : implementations) {
            const auto* registration = host.GetObjectModel().FindRegistration(implementationID);
            std::fprintf(out, "    0x%06" PRIX32 "  %d bytes%s\n", implementationID.Get(),
                         registration && registration->sizeOf ? registration->sizeOf() : 0,
                         registration && registration->readWrite ? "  persistent" : "");
        }
    }
    return 0;
}
