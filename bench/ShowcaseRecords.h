// The showcase job at a size for the benchmarks that run the programs: its member rows repeated to a number of
// records, and its document with its pictures copied beside them, so that a run's working copy of the document
// finds the pictures as the original does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

// The showcase's members (examples/showcase/members.csv of the examples folder), their rows repeated until there
// are `records` of them (the field-name line once). The rows are split at line ends outside quotes, as the file's
// quoted fields may hold line ends.
inline bool WriteShowcaseMembers(const std::filesystem::path& examples, const std::filesystem::path& path,
                                 int64_t records)
{
    std::ifstream in(examples / "showcase" / "members.csv", std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    std::vector<std::string> rows;
    std::string row;
    bool quoted = false;
    for (const char c : text) {
        row += c;
        if (c == '"') quoted = !quoted;
        if (c == '\n' && !quoted) {
            rows.push_back(row);
            row.clear();
        }
    }
    if (!row.empty()) rows.push_back(row + "\n");
    if (rows.size() < 2) return false;
    std::ofstream out(path, std::ios::binary);
    out << rows[0];
    for (int64_t r = 0; r < records; ++r) out << rows[1 + static_cast<size_t>(r) % (rows.size() - 1)];
    return static_cast<bool>(out);
}

// The showcase folder of the examples copied into folder/showcase.
inline bool CopyShowcaseInto(const std::filesystem::path& examples, const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::copy(examples / "showcase", folder / "showcase", std::filesystem::copy_options::recursive, error);
    return !error;
}
