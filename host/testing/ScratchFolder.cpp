#include "host/testing/ScratchFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

ScratchFolder::ScratchFolder(std::string_view prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / std::string(prefix)).string() + "-XXXXXX";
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
    if (fPath.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(fPath, error);
}
