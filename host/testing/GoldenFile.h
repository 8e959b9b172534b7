// Golden files: text a test expects, kept in the source tree beside the test. A test compares what it made with
// its golden file through MatchesGoldenFile; a difference fails the test with a line-by-line diff of the two.
//
// Run the tests with UPDATE_GOLDEN=1 in the environment to write each golden file from what the test made
// instead (the comparison then passes and says which file it wrote); review the change with git diff.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

struct GoldenForm {
    // The stored text as the test compares it (for example with its line ends made CR LF); none: as stored.
    std::function<std::string(const std::string&)> fromFile;
    // What the test made as it is stored (the inverse of fromFile); none: as made.
    std::function<std::string(const std::string&)> toFile;
};

// Whether UPDATE_GOLDEN=1 is set.
bool UpdatingGoldenFiles();

// The lines of the two texts that differ, as a diff: "-" lines only the expected text has, "+" lines only the
// actual text has, each with its line number; "" when the texts are equal.
std::string GoldenDiff(const std::string& expected, const std::string& actual);

// Compares the text with the golden file (its path in the source tree); with UPDATE_GOLDEN=1 writes the file
// from the text instead.
::testing::AssertionResult MatchesGoldenFile(const std::string& actual, const std::filesystem::path& golden,
                                             const GoldenForm& form = {});
