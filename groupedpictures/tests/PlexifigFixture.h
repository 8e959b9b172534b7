// A running host with the memory service and the Plexifig plug-in object linked in (its start-up runs when the
// host starts) in the fixture's temporary folders, the plug-in's whole state reset before the host starts and
// after it stops.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "groupedpictures/PlexifigPlugIn.h"
#include "groupedpictures/PlexifigState.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/StateFixture.h"

template <typename Base = DocumentFixture>
using PlexifigStateFixture = StateFixture<&GetPlexifigState, Base>;

class PlexifigFixture : public PlexifigStateFixture<> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&PlexifigPlugIn());
    }

    static std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};
