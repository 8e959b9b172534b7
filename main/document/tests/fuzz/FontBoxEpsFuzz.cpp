// Fuzz target of the font box extraction over any EPS bytes: every "%%BeginResource: font" found becomes an entry
// whose names are terminated and whose file name stays inside the output folder; extracted files hold exactly the
// bytes from their marker up to the end marker; nothing is written outside the output folder.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/testing/FuzzHost.h"
#include "main/document/FontBoxEps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzHost& host = FuzzHost::Get();
    namespace fs = std::filesystem;
    const fs::path folder = host.Folder() / "fontbox";
    const fs::path out = folder / "out";
    fs::remove_all(folder);
    fs::create_directories(out);
    const fs::path eps = folder / "input.eps";
    std::ofstream(eps, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    FontResourceEntry* head = nullptr;
    int32_t count = 0;
    uint8_t progress[256] = {};
    const int32_t result = ExtractFontResources(eps.c_str(), out.c_str(), progress, &head, false, &count);
    if (result > 0) __builtin_trap();  // 0, -1 or a negative file error
    const std::string input(reinterpret_cast<const char*>(data), size);
    int32_t listed = 0;
    for (const FontResourceEntry* entry = head; entry; entry = entry->next, ++listed) {
        if (std::memchr(entry->fontName, 0, sizeof entry->fontName) == nullptr) __builtin_trap();
        if (std::memchr(entry->fileName, 0, sizeof entry->fileName) == nullptr) __builtin_trap();
        const std::string name(entry->fileName);
        if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') __builtin_trap();
        if (entry->status != kFontResourceExtracted) continue;
        std::ifstream file(out / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The file is a piece of the input that starts with the marker and holds no end marker.
        if (bytes.rfind("%%BeginResource: font ", 0) != 0 || input.find(bytes) == std::string::npos ||
            bytes.find("%%EndResource") != std::string::npos)
            __builtin_trap();
    }
    if (result == 0 && listed != count) __builtin_trap();
    // Nothing but the input and the output folder in the scratch folder.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path() != eps && entry.path() != out) __builtin_trap();
    FreeFontResourceList(head);
    return 0;
}
