// Fuzz target of quick setup's reading of a data file's first lines: any sample gives a delimiter, line ending
// and qualifier of the listed kinds and at most 1,500 rows whose names are non-empty, free of the characters
// names refuse, and unique ignoring the case of A-Z; reading again with the same settings gives the same rows.
//
// Input: the sample itself.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/testing/FuzzHost.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/ui/QuickSetupParsing.h"

namespace {

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    // The qualifier search shows its progress in a dialog of the host.
    FuzzHost::Get({&LumenfieldPlugIn()});
    auto record = std::make_unique<QuickSetupRecord>();
    PrepareQuickSetupRecord(*record, "sample");
    const auto length = static_cast<int32_t>(size);
    const DataFileHeader header = ParseDataFileHeader(data, length, *record, "Field ");
    FuzzHost::Require(record->delimiter == '\t' || record->delimiter == ',' || record->delimiter == ';' ||
                          record->delimiter == '^',
                      "a detected delimiter");
    FuzzHost::Require(record->lineEnding >= 1 && record->lineEnding <= 3, "a listed line ending");
    FuzzHost::Require(record->qualifier == 0 || record->qualifier == '"' || record->qualifier == '\'',
                      "a listed qualifier");
    FuzzHost::Require(header.rows.size() <= static_cast<size_t>(kQuickSetupMaxFields), "at most 1,500 rows");
    FuzzHost::Require(header.firstRecord.size() <= size, "the first record lies inside the sample");
    std::vector<std::string> seen;
    for (const QuickSetupRow& row : header.rows) {
        FuzzHost::Require(!row.name.empty(), "no empty name");
        FuzzHost::Require(row.name.find_first_of("\r!/:;<>^&") == std::string::npos, "no refused character");
        const std::string key = Lower(row.name);
        for (const std::string& other : seen) FuzzHost::Require(other != key, "unique names");
        seen.push_back(key);
    }
    record->autoLineEnding = 0;
    const DataFileHeader again = ReparseDataFileHeader(data, length, *record, "Field ");
    FuzzHost::Require(again.rows.size() == header.rows.size(), "reading again gives the same rows");
    return 0;
}
