/*
 * Keeps one set of EPS export settings for the session and converts page ranges between their text
 * form, counted from 1, and page indices, counted from 0.
 */
#include "host/output/EPSExportPreferences.h"

#include <algorithm>
#include <charconv>

namespace {

const std::string kPresetNames[] = {"[Low Resolution]", "[Medium Resolution]", "[High Resolution]"};

// A new host starts with the preferences of a new session (Host::Start resets them).
EPSExportSettings gSessionEPSPreferences;

}  // namespace

std::span<const std::string> GetFlattenerPresetNames() { return kPresetNames; }

// Returns the shared object itself, so a change through the reference is seen by every later
// reader.
EPSExportSettings& GetSessionEPSExportPreferences() { return gSessionEPSPreferences; }

void ResetSessionEPSExportPreferences() { gSessionEPSPreferences = EPSExportSettings(); }

// "+3,+4" gives 2 and 3; empty text succeeds with no pages. Pages gather in a local list, so a
// refusal leaves pageIndices unchanged.
bool ParseEPSPageRange(const std::string& range, std::vector<int32_t>& pageIndices)
{
    std::vector<int32_t> pages;
    size_t at = 0;
    while (at < range.size()) {
        const size_t end = std::min(range.find(',', at), range.size());
        if (end - at < 2 || range[at] != '+') return false;
        int32_t number = 0;
        const auto [stop, error] = std::from_chars(range.data() + at + 1, range.data() + end, number);
        // Refuses overflow, trailing characters such as "+3x", and numbers below 1.
        if (error != std::errc() || stop != range.data() + end || number < 1) return false;
        pages.push_back(number - 1);
        at = end + 1;
        if (end < range.size() && at == range.size()) return false;  // a trailing comma
    }
    pageIndices = std::move(pages);
    return true;
}

std::string MakeEPSPageRange(const std::vector<int32_t>& pageIndices)
{
    std::string range;
    for (const int32_t page : pageIndices) {
        if (!range.empty()) range += ',';
        range += '+' + std::to_string(page + 1);
    }
    return range;
}
