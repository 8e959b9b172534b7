// The one list of grouped-picture file extensions that the main plug-in and Plexifig share. A grouped-picture
// file is a host document; its name ends in ".px" (what Plexifig writes), or in ".gp" or ".plx" (names that
// older jobs and links still carry), in any letter case.
#pragma once

#include <span>
#include <string>
#include <string_view>

// The extension given to new grouped-picture files, without its dot.
constexpr const char* kGroupedPictureWriteExtension = "px";

// Every extension taken as a grouped-picture file's, without the dot, the written one first.
std::span<const char* const> GroupedPictureExtensions();

// Whether the name (or path) ends in a grouped-picture extension: its text after the last dot, in any case.
// A name that is only an extension (".px") or has no dot is none.
bool IsGroupedPictureFileName(std::string_view name);

// The path as a new grouped-picture file is written: unchanged when it already ends in a grouped-picture
// extension, else with ".px" appended. The empty path stays empty.
std::string WithGroupedPictureExtension(std::string_view path);
