// A running host with the Tindrel plug-in object linked in (its start-up service runs when the host starts)
// in the fixture's temporary folders, and the plug-in's state reset around every test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/testing/ScratchFolder.h"
#include "host/testing/StateFixture.h"
#include "matrixcodes/TindrelPlugIn.h"
#include "matrixcodes/TindrelState.h"

class TindrelFixture : public StateFixture<&GetTindrelState> {
protected:
    void ConfigureHost(HostOptions& options) override { options.linkedPlugIns.push_back(&TindrelPlugIn()); }

    // The maker folder when the plug-in keeps its data in the user's roaming folder.
    std::filesystem::path RoamingMakerFolder() const { return RoamingFolder() / "Talvern"; }

    static std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
    {
        const std::string bytes = ReadWholeFile(path);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    static void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
    {
        WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
};
