// A document whose last story holds a given number of text runs, for measuring what a long story costs to open,
// dump and export. It is made from a small document file (the example postcard): the last story of the file is
// written anew with `runs` runs of one character each, every other run coloured, a paragraph end every 40 runs.
// The file is written as it goes, so making a document of millions of runs takes little memory, and it is
// what the host writes for such a story: saved again, it stays the same byte for byte.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace LongStory {

constexpr int64_t kRunsPerParagraph = 40;
constexpr const char* kColour = "Harbour Blue";  // a swatch of the example postcard
constexpr uint32_t kColourAttribute = 6913;        // the fill colour attribute's class (kTextAttrColor)

// Writes the document; false with a reason when the template has no story or the file cannot be written.
inline bool Write(const std::string& templatePath, const std::string& outputPath, int64_t runs, std::string& problem)
{
    std::ifstream in(templatePath, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    const std::string source = read.str();
    const size_t story = source.rfind("\"story\":{");
    const size_t frames = story == std::string::npos ? story : source.find(",\"frames\":", story);
    const size_t paragraphs = story == std::string::npos ? story : source.find(",\"paragraphAttributeCounts\":", story);
    const size_t runsAt = story == std::string::npos ? story : source.find("\"characterRuns\":", story);
    if (runs < 1 || story == std::string::npos || frames == std::string::npos || paragraphs == std::string::npos ||
        runsAt == std::string::npos || paragraphs > frames) {
        problem = "the template " + templatePath + " has no story to lengthen";
        return false;
    }
    std::FILE* out = std::fopen(outputPath.c_str(), "wb");
    if (!out) {
        problem = "cannot write " + outputPath;
        return false;
    }
    static const char kLetters[] = "Boats came in at dawn and the quay smelled of salt ";
    constexpr size_t kLetterCount = sizeof kLetters - 1;
    std::fwrite(source.data(), 1, story, out);
    std::fputs("\"story\":{\"text\":\"", out);
    for (int64_t i = 0; i < runs; ++i) {
        if (i == runs - 1 || i % kRunsPerParagraph == kRunsPerParagraph - 1) std::fputs("\\r", out);
        else std::fputc(kLetters[static_cast<size_t>(i) % kLetterCount], out);
    }
    // The character strand: each run one character; the even runs carry the colour, the odd ones nothing.
    std::fputs("\",\"characterRuns\":[", out);
    for (int64_t i = 0; i < runs; ++i) std::fputs(i == 0 ? "1" : ",1", out);
    std::fputs("],\"characterAttributeCounts\":[", out);
    for (int64_t i = 0; i < runs; ++i) std::fputs(i == 0 ? "1" : (i % 2 == 0 ? ",1" : ",0"), out);
    std::fputs("],\"characterAttributeClasses\":[", out);
    const std::string colourClass = std::to_string(kColourAttribute);
    for (int64_t i = 0; i < runs; i += 2) std::fprintf(out, i == 0 ? "%s" : ",%s", colourClass.c_str());
    std::fputs("],\"characterAttributeValues\":[", out);
    for (int64_t i = 0; i < runs; i += 2) std::fprintf(out, i == 0 ? "\"%s\"" : ",\"%s\"", kColour);
    // The paragraph strand: the template's attributes over the whole text (its paragraphs are all alike).
    std::fprintf(out, "],\"paragraphRuns\":[%lld]", static_cast<long long>(runs));
    std::fwrite(source.data() + paragraphs, 1, source.size() - paragraphs, out);
    const bool good = std::ferror(out) == 0;
    if (std::fclose(out) != 0 || !good) {
        problem = "cannot write " + outputPath;
        return false;
    }
    return true;
}

}  // namespace LongStory
