// A running host with the Tindrel plug-in object linked in (its start-up service runs when the host starts)
// in the fixture's temporary folders, and the plug-in's state reset around every test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/testing/HostFixture.h"
#include "matrixcodes/TindrelPlugIn.h"
#include "matrixcodes/TindrelState.h"

class TindrelFixture : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        GetTindrelState().Reset();
        options.linkedPlugIns.push_back(&TindrelPlugIn());
    }
    void TearDown() override
    {
        HostFixture::TearDown();
        GetTindrelState().Reset();
    }

    // The maker folder when the plug-in keeps its data in the user's roaming folder.
    std::filesystem::path RoamingMakerFolder() const { return RoamingFolder() / "Talvern"; }

    static std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};
