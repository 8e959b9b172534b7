// A fresh folder for one test: made unique under the system's temporary folder, removed with everything in it
// when the object goes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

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

private:
    std::string fPath;
};
