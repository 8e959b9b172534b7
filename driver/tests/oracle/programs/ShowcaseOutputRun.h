// An output run of the showcase job as a person types it: `vsmerge output` with the options given, the showcase's
// document, record definition and members, into the folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string> ShowcaseOutputCommand(const std::vector<std::string>& options,
                                                      const std::filesystem::path& folder)
{
    const std::string examples = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/showcase/";
    std::vector<std::string> command{VELDSPINNER_VSMERGE, "--plugins", VELDSPINNER_PLUGIN_DIR, "output"};
    command.insert(command.end(), options.begin(), options.end());
    command.insert(command.end(), {examples + "members.indd", examples + "members.ddf", "Members",
                                   examples + "members.csv", "-o", folder.string()});
    return command;
}
