/*
 * Compares two files by modification date or by the place their paths lead to.
 */
#include "main/foundation/FileComparisons.h"

#include <filesystem>
#include <system_error>

bool IsFileOlder(const IDFile& a, const IDFile& b)
{
    uint32_t aChanged = 0;
    uint32_t bChanged = 0;
    if (!a.GetModificationDate(aChanged) || !b.GetModificationDate(bChanged)) return false;
    // Equal dates answer false in both directions.
    return aChanged < bChanged;
}

bool IsSameFilePath(const PMString& a, const PMString& b)
{
    const std::string aPath = a.GetUTF8String();
    const std::string bPath = b.GetUTF8String();
    if (aPath == bPath) return true;
    if (aPath.empty() || bPath.empty()) return false;
    std::error_code error;
    // With the error code passed in, a missing file gives false instead of an exception.
    const bool same = std::filesystem::equivalent(std::filesystem::path(aPath), std::filesystem::path(bPath), error);
    return !error && same;
}
