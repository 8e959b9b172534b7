// Unpacks the input as an archive into a fresh folder, then checks that nothing was written outside it: every
// path below the scratch root lies in the destination, and the archive file is untouched.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/zip/ZipExtract.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char pattern[] = "/tmp/zipextract-fuzz-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) return 0;
    const fs::path root(made);
    const fs::path archive = root / "input.zip";
    const fs::path destination = root / "out";
    {
        std::ofstream out(archive, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fs::create_directory(destination);
    ZipExtractLimits limits;
    limits.maxTotalBytes = 1 << 20;
    limits.maxEntries = 1000;
    (void)ExtractZipArchive(archive.string(), destination.string(), limits);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
        const fs::path name = entry.path().filename();
        if (name != "input.zip" && name != "out") std::abort();  // something landed beside the destination
    }
    if (fs::file_size(archive, error) != size) std::abort();
    for (fs::recursive_directory_iterator it(destination, error), end; !error && it != end; it.increment(error)) {
        if (it->is_symlink()) std::abort();  // unpacking never makes links
    }
    fs::remove_all(root, error);
    return 0;
}
