/*
 * Compares a name's last extension with one table; the appending function relies on the same test,
 * so its results are always recognized.
 */
#include "common/foundation/GroupedPictureFiles.h"

namespace {

constexpr const char* kExtensions[] = {kGroupedPictureWriteExtension, "gp", "plx"};

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, so the locale has no influence.
        const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::span<const char* const> GroupedPictureExtensions() { return kExtensions; }

bool IsGroupedPictureFileName(std::string_view name)
{
    // Cutting at either separator first keeps folder dots out: "a.px/b" leaves "b", which has no
    // extension.
    const size_t slash = name.find_last_of("/\\");
    const std::string_view leaf = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const size_t dot = leaf.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view extension = leaf.substr(dot + 1);
    for (const char* known : kExtensions)
        if (EqualIgnoringCase(extension, known)) return true;
    return false;
}

std::string WithGroupedPictureExtension(std::string_view path)
{
    if (path.empty() || IsGroupedPictureFileName(path)) return std::string(path);
    // A foreign extension is kept, not replaced: "a.txt" becomes "a.txt.px", and a bare ".px"
    // becomes ".px.px".
    return std::string(path) + "." + kGroupedPictureWriteExtension;
}
