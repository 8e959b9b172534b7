/*
 * Checks text a test made against its stored copy, or rewrites that copy. MatchesGoldenFile asks
 * UpdatingGoldenFiles which of the two to do and passes the text through the form's conversion for
 * that direction. Only when the texts differ does it call GoldenDiff, which splits both into lines
 * and walks a table of common line counts to name the lines that differ.
 */
#include "host/testing/GoldenFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

// Splitting drops each "\n", so "a\nb" and "a\nb\n" both give two lines; a "\r" stays in its line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Line ends and other control characters shown, so that a difference in them can be seen.
std::string Shown(const std::string& line)
{
    std::string out;
    for (const char c : line) {
        if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out;
}

}  // namespace

bool UpdatingGoldenFiles()
{
    const char* value = std::getenv("UPDATE_GOLDEN");
    return value && std::string(value) == "1";
}

std::string GoldenDiff(const std::string& expected, const std::string& actual)
{
    if (expected == actual) return "";
    const std::vector<std::string> a = Lines(expected), b = Lines(actual);
    // The longest run of common lines (golden files are small), then the lines outside it in order.
    std::vector<std::vector<uint32_t>> common(a.size() + 1, std::vector<uint32_t>(b.size() + 1, 0));
    // Filled from the ends backwards, since cell (i, j), the most lines a from i and b from j can
    // share in order, needs row i + 1 and column j + 1. The extra row and column of zeros stand
    // for a text that is used up.
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;)
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    std::string diff;
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        // For a, b, c against a, c: a matches, then dropping b keeps one common line and dropping
        // c none, so "-2: b" is written and c matches. A tie takes the expected line first, so a
        // changed line shows as "-" and then "+".
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            ++i;
            ++j;
        } else if (i < a.size() && (j == b.size() || common[i + 1][j] >= common[i][j + 1])) {
            diff += "-" + std::to_string(i + 1) + ": " + Shown(a[i]) + "\n";
            ++i;
        } else {
            diff += "+" + std::to_string(j + 1) + ": " + Shown(b[j]) + "\n";
            ++j;
        }
    }
    // Texts whose lines are equal differ in their last line end.
    if (diff.empty()) diff = "the texts differ only in the end of their last line\n";
    return diff;
}

::testing::AssertionResult MatchesGoldenFile(const std::string& actual, const std::filesystem::path& golden,
                                             const GoldenForm& form)
{
    const std::filesystem::path& path = golden;
    if (UpdatingGoldenFiles()) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << (form.toFile ? form.toFile(actual) : actual);
        // Closed before the test, because closing flushes and a write that fails only then still
        // shows in the stream's state.
        out.close();
        if (!out) return ::testing::AssertionFailure() << "the golden file " << path << " could not be written";
        std::cout << "[ golden ] wrote " << path.string() << "\n";
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return ::testing::AssertionFailure() << "no golden file " << path << " (UPDATE_GOLDEN=1 writes it)";
    std::ostringstream stored;
    stored << in.rdbuf();
    const std::string expected = form.fromFile ? form.fromFile(stored.str()) : stored.str();
    if (expected == actual) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the text differs from the golden file " << path.string()
                                         << " (- golden, + made; UPDATE_GOLDEN=1 rewrites it):\n"
                                         << GoldenDiff(expected, actual);
}
