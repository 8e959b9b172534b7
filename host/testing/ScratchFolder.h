// A fresh folder for one test: made unique under the system's temporary folder, removed with everything in it
// when the object goes. Beside it, the whole-file helpers every test uses to put a file in place and to read back
// what the code under test wrote.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/base/IDFile.h"

class ScratchFolder {
public:
    // The folder's name starts with the prefix; a failure to make it fails the running test.
    explicit ScratchFolder(std::string_view prefix = "veldspinner");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return fPath; }
    // The path of an entry of the folder.
    std::string operator/(std::string_view name) const { return fPath + "/" + std::string(name); }
    // The names of the folder's entries, sorted (a failed rewrite, for one, must leave no temporary file behind).
    std::vector<std::string> Names() const;

private:
    std::string fPath;
};

// The names in the folder that end in ".tmp" (the temporary files of rewrites), sorted; empty for a folder that
// is missing.
std::vector<std::string> TemporaryNamesIn(const std::filesystem::path& folder);

// The file's bytes, whole; empty when it cannot be opened.
std::string ReadWholeFile(const std::filesystem::path& path);
std::string ReadWholeFile(const IDFile& file);
// The same, or nullopt when the file cannot be opened, which tells a missing file from an empty one.
std::optional<std::string> ReadWholeFileIfPresent(const std::filesystem::path& path);

// Writes the bytes as the file's whole content, making the folders above it when they are missing. A file that
// cannot be written fails the running test.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);
void WriteWholeFile(const IDFile& file, std::string_view bytes);
