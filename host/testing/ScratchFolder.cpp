/*
 * Backs a test's temporary files with a real folder and whole-file reads and writes. The
 * constructor has the system create the folder and keeps its path, on which the listing and the
 * destructor depend. Set-up failures such as an unwritable file are reported as test failures,
 * while clean-up errors are dropped. Reads and writes are binary, so bytes compare exactly.
 */
#include "host/testing/ScratchFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

ScratchFolder::ScratchFolder(std::string_view prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / std::string(prefix)).string() + "-XXXXXX";
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable,
    // null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a scratch folder from " << pattern;
        return;
    }
    fPath = buffer.data();
}

ScratchFolder::~ScratchFolder()
{
    // The path stays empty when the constructor could not make the folder, and then there is
    // nothing to remove.
    if (fPath.empty()) return;
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(fPath, error);
}

std::vector<std::string> ScratchFolder::Names() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fPath)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TemporaryNamesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // For "a.tmp" (5 characters) the comparison starts at 1; a file named just ".tmp" counts
        // too.
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> ReadWholeFileIfPresent(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ReadWholeFile(const std::filesystem::path& path) { return ReadWholeFileIfPresent(path).value_or(""); }

std::string ReadWholeFile(const IDFile& file) { return ReadWholeFile(std::filesystem::path(file.GetPath())); }

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes)
{
    // A folder that cannot be made is not reported here; opening the file below then fails.
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so the check that follows also sees late write errors.
    out.close();
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

void WriteWholeFile(const IDFile& file, std::string_view bytes)
{
    WriteWholeFile(std::filesystem::path(file.GetPath()), bytes);
}
