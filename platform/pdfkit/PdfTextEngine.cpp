/*
 * Loads the text module on first use and keeps the outcome for the whole process. Both public
 * functions go through Engine, which runs Load once and stores either the engine or the reason
 * there is none. Load looks for the module in the folder of the host's base library.
 */
#include "platform/pdfkit/PdfTextEngine.h"

#include <dlfcn.h>

#include <mutex>

#include "host/base/FileSystem.h"

namespace {

constexpr const char* kModuleName = "libpdfkit_text.so";

struct LoadedEngine {
    PdfTextEngine* engine = nullptr;
    std::string error;
};

// The folder of the host's base library, which the module is built and installed beside.
std::string BaseLibraryFolder()
{
    Dl_info info{};
    // The address of a function in that library tells which file it was loaded from.
    if (dladdr(reinterpret_cast<void*>(&GetFileSystem), &info) == 0 || info.dli_fname == nullptr) return {};
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    // The slash is kept, so the module's name can be appended directly.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

LoadedEngine Load()
{
    // RTLD_NOW makes unresolved symbols fail here and not in the middle of drawing.
    LoadedEngine loaded;
    // Kept loaded until the process ends: the libraries it brings keep state of their own.
    const int flags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;
    const std::string folder = BaseLibraryFolder();
    void* module = folder.empty() ? nullptr : dlopen((folder + kModuleName).c_str(), flags);
    if (module == nullptr) {
        const char* reason = folder.empty() ? nullptr : dlerror();
        loaded.error = std::string("the text module cannot be loaded: ") +
                       (reason != nullptr ? reason : "the host's base library was not found");
        return loaded;
    }
    auto entry = reinterpret_cast<PdfTextEngine* (*)()>(dlsym(module, "VeldspinnerPdfTextEngine"));
    if (entry == nullptr || (loaded.engine = entry()) == nullptr)
        loaded.error = std::string("the text module ") + kModuleName + " has no engine";
    return loaded;
}

LoadedEngine& Engine()
{
    static LoadedEngine loaded;
    static std::once_flag once;
    // A failed load is kept as well and not tried again.
    std::call_once(once, [] { loaded = Load(); });
    return loaded;
}

}  // namespace

PdfTextEngine* GetPdfTextEngine() { return Engine().engine; }

const std::string& PdfTextEngineError() { return Engine().error; }
