#include "host/app/HostCommands.h"

#include <cinttypes>

#include "host/doc/IDocFileHandler.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/root/Host.h"
#include "host/doc/DocumentDump.h"

namespace {

InterfacePtr<IDocFileHandler> FileHandler(Host& host)
{
    InterfacePtr<IApplication> application(host.GetSession() ? host.GetSession()->QueryApplication() : nullptr);
    return InterfacePtr<IDocFileHandler>(application, IID_IDOCFILEHANDLER);
}

// Opens the file without a window; answers the document, or an invalid reference after printing the reason.
UIDRef OpenDocumentFile(IDocFileHandler& files, const std::string& path, std::FILE* err)
{
    UIDRef document;
    if (files.OpenDocument(IDFile(path), document, false) != kSuccess) {
        std::fprintf(err, "veldspinner: %s\n", files.GetErrorString().c_str());
        return {};
    }
    return document;
}

}  // namespace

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

int DumpDocumentFile(Host& host, const std::string& path, std::FILE* out, std::FILE* err)
{
    auto files = FileHandler(host);
    if (!files) return 1;
    const UIDRef document = OpenDocumentFile(*files, path, err);
    if (!document.IsValid()) return 1;
    const std::string dump = DumpDocument(document);
    std::fwrite(dump.data(), 1, dump.size(), out);
    files->Close(document);
    return 0;
}

int SaveDocumentFile(Host& host, const std::string& path, const std::string& saveAs, std::FILE* out, std::FILE* err)
{
    auto files = FileHandler(host);
    if (!files) return 1;
    const UIDRef document = OpenDocumentFile(*files, path, err);
    if (!document.IsValid()) return 1;
    const ErrorCode code = saveAs.empty() ? files->Save(document) : files->SaveAs(document, IDFile(saveAs));
    if (code != kSuccess) {
        const std::string reason = files->GetErrorString();
        std::fprintf(err, "veldspinner: %s\n", reason.empty() ? "the save was cancelled" : reason.c_str());
        files->Close(document);
        return 1;
    }
    std::fprintf(out, "saved %s\n", saveAs.empty() ? path.c_str() : saveAs.c_str());
    files->Close(document);
    return 0;
}
