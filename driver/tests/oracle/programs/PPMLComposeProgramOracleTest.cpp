// The pages of a PPML output run, put together from the job file alone, look like the PDF output run's pages of
// the same records. The compositor (driver/tests/oracles/ppml_compose.py) reads the job with lxml and places
// each mark's object through Ghostscript on a page of the paper's size; poppler's pdftoppm renders the PDF job
// of the same records; both at 72 dots per inch. The objects come as EPS files, as PDF files (checked by qpdf)
// and as Base64 inside the job file (the bytes the files of an external run hold).
//
// The pixel tolerance: the two rasterizers differ in antialiasing and in thin lines (Ghostscript widens a
// hairline to a whole pixel, poppler draws it faint), and by a pixel at edges. Both renderings are averaged over
// 5 x 5 pixels (5 points) and a pixel is a mismatch where some channel of the averages differs by more than 64 of
// 255; a page matches when at most 0.25% of its pixels do (1,212 of 612 x 792). Matching pages of the showcase
// stay under 250; the same page of the next record (another member's name, picture and codes) gives 2,900 and
// more, which the tests check too, so that the tolerance cannot hide a wrong or missing object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

#include "ShowcaseOutputRun.h"

namespace PPMLComposeProgramOracleTestFile {

namespace {

namespace fs = std::filesystem;

constexpr int kAveragingRadius = 2;        // 5 x 5 pixels
constexpr int kChannelTolerance = 64;      // of 255
constexpr double kMismatchShare = 0.0025;  // of a page's pixels
constexpr int kRecords = 5;

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

struct Raster {
    int width = 0;
    int height = 0;
    std::vector<int> rgb;  // width x height x 3
};

// A raw PPM (P6, 8 bits) as Ghostscript and pdftoppm write it; comments in the header are skipped.
Raster ReadPPM(const fs::path& path)
{
    const std::string bytes = ReadWholeFile(path);
    Raster raster;
    if (bytes.rfind("P6", 0) != 0) return raster;
    size_t at = 2;
    int values[3] = {};
    for (int& value : values) {
        while (at < bytes.size() && (std::isspace(static_cast<unsigned char>(bytes[at])) || bytes[at] == '#')) {
            if (bytes[at] == '#') at = bytes.find('\n', at);
            if (at == std::string::npos) return raster;
            ++at;
        }
        size_t end = at;
        while (end < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[end]))) ++end;
        if (end == at) return raster;
        value = std::atoi(bytes.substr(at, end - at).c_str());
        at = end;
    }
    ++at;  // the one white space character after the maximum value
    const size_t size = static_cast<size_t>(values[0]) * static_cast<size_t>(values[1]) * 3;
    if (values[2] != 255 || bytes.size() < at + size) return raster;
    raster.width = values[0];
    raster.height = values[1];
    raster.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
    for (int& channel : raster.rgb) channel &= 0xFF;
    return raster;
}

// Each channel averaged over the square of the radius around the pixel (edges repeated outward).
Raster Averaged(const Raster& in, int radius)
{
    Raster out = in;
    const int side = 2 * radius + 1;
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = -radius; dy <= radius; ++dy) {
                    const int yy = std::clamp(y + dy, 0, in.height - 1);
                    for (int dx = -radius; dx <= radius; ++dx) {
                        const int xx = std::clamp(x + dx, 0, in.width - 1);
                        sum += in.rgb[(static_cast<size_t>(yy) * in.width + xx) * 3 + c];
                    }
                }
                out.rgb[(static_cast<size_t>(y) * in.width + x) * 3 + c] = sum / (side * side);
            }
        }
    }
    return out;
}

// The pixels whose averaged colours differ by more than the tolerance in some channel.
size_t Mismatches(const Raster& a, const Raster& b)
{
    size_t count = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        const bool differs = std::abs(a.rgb[i] - b.rgb[i]) > kChannelTolerance ||
                             std::abs(a.rgb[i + 1] - b.rgb[i + 1]) > kChannelTolerance ||
                             std::abs(a.rgb[i + 2] - b.rgb[i + 2]) > kChannelTolerance;
        count += differs ? 1 : 0;
    }
    return count;
}

// The PPM files of a folder in page order: the number after the name's last "-" (page-3.ppm, p-03.ppm).
std::vector<Raster> PagesIn(const fs::path& folder)
{
    std::vector<std::pair<int, fs::path>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() != ".ppm" || stem.rfind('-') == std::string::npos) continue;
        files.emplace_back(std::atoi(stem.substr(stem.rfind('-') + 1).c_str()), entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<Raster> pages;
    for (const auto& [number, path] : files) pages.push_back(Averaged(ReadPPM(path), kAveragingRadius));
    return pages;
}

std::vector<std::string> Captures(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) found.push_back((*it)[1]);
    return found;
}

// The files or labels of the objects' sources (not of the fonts the job supplies).
constexpr const char* kExternalObjects =
    R"re(<SOURCE Format="[^"]+" Dimensions="[^"]+">\s*<EXTERNAL_DATA Src="([^"]+)")re";
constexpr const char* kInternalObjects =
    R"re(<SOURCE Format="[^"]+" Dimensions="[^"]+">\s*<INTERNAL_DATA Label="([^"]+)")re";

// The text without its "%%CreationDate:" lines (the one thing two exports of the same items tell apart).
std::string WithoutCreationDate(const std::string& text)
{
    return std::regex_replace(text, std::regex("%%CreationDate:[^\\r\\n]*"), "");
}

class PPMLComposeProgramOracleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::string(VELDSPINNER_LXML_PYTHON).empty()) GTEST_SKIP() << "no Python with lxml";
        if (ToolPath("gs").empty()) GTEST_SKIP() << "gs is not installed";
        if (ToolPath("pdftoppm").empty()) GTEST_SKIP() << "pdftoppm is not installed";
    }

    // The showcase's first records through an output driver (PDF without options) into the folder.
    ProgramRun Output(const fs::path& folder, std::vector<std::string> options)
    {
        options.insert(options.begin(), {"--quiet", "--range", "1-" + std::to_string(kRecords)});
        return RunProgram(ShowcaseOutputCommand(options, folder), LeakTracingEnvironment(fHome.Environment()));
    }

    // The PDF build's pages of the records, rendered by pdftoppm.
    std::vector<Raster> PDFBuildPages()
    {
        const fs::path folder = fHome.Path() / "pdf";
        const ProgramRun run = Output(folder, {});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const fs::path job = folder / ("members_1-" + std::to_string(kRecords) + ".pdf");
        const fs::path pixels = fHome.Path() / "pdf-pixels";
        fs::create_directories(pixels);
        const ProgramRun render = RunTool({"pdftoppm", "-r", "72", job.string(), (pixels / "p").string()});
        EXPECT_EQ(render.exitCode, 0) << render.output;
        return PagesIn(pixels);
    }

    // The job's pages as the compositor places their marks; with a folder, the objects inside the job are
    // written there too, decoded, under their labels.
    std::vector<Raster> ComposedPages(const fs::path& job, const std::string& name, const fs::path& objects = {})
    {
        const fs::path pixels = fHome.Path() / (name + "-pixels");
        std::vector<std::string> command{VELDSPINNER_LXML_PYTHON,
                                         Source("driver/tests/oracles/ppml_compose.py"),
                                         job.string(),
                                         pixels.string(),
                                         "--dpi",
                                         "72"};
        if (!objects.empty()) command.insert(command.end(), {"--objects", objects.string()});
        const ProgramRun compose = RunProgram(command);
        EXPECT_EQ(compose.exitCode, 0) << compose.output;
        return PagesIn(pixels);
    }

    // Every composed page matches the PDF build's page of its number, and not the same page of the next record.
    static void ExpectSamePages(const std::vector<Raster>& composed, const std::vector<Raster>& built)
    {
        ASSERT_EQ(composed.size(), built.size());
        ASSERT_EQ(built.size() % kRecords, 0u);
        const size_t pagesPerRecord = built.size() / kRecords;
        for (size_t i = 0; i < built.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1));
            ASSERT_EQ(composed[i].width, built[i].width);
            ASSERT_EQ(composed[i].height, built[i].height);
            ASSERT_GT(built[i].width, 0);
            const size_t limit = static_cast<size_t>(kMismatchShare * built[i].width * built[i].height);
            EXPECT_LE(Mismatches(composed[i], built[i]), limit);
            if (i + pagesPerRecord < built.size()) {
                EXPECT_GT(Mismatches(composed[i], built[i + pagesPerRecord]), limit) << "the next record's page";
            }
        }
    }

    // The PPML driver's stored settings take PDF objects (2) or EPS objects (1) for the next runs: the element
    // format of the current PPML settings, at byte 348 + 1824 of the record the driver keeps in its file (a
    // little-endian int32; the dialog's choice, which the scripted settings leave as they find it). The file is
    // there once a PPML run has started.
    void StoreElementFormat(int32_t format)
    {
        fs::path file;
        for (const auto& entry : fs::recursive_directory_iterator(fHome.Path() / "roaming"))
            if (entry.path().filename() == "Brindel.prf") file = entry.path();
        ASSERT_FALSE(file.empty()) << "no PPML preferences file";
        std::fstream prefs(file, std::ios::in | std::ios::out | std::ios::binary);
        prefs.seekp(348 + 1824);
        const char bytes[4] = {static_cast<char>(format), 0, 0, 0};
        prefs.write(bytes, 4);
        ASSERT_TRUE(prefs.good());
    }

    ProgramHome fHome{"ppml-compose-oracle"};
};

TEST_F(PPMLComposeProgramOracleTest, EPSObjectFilesComposeToThePDFBuildsPages)
{
    const fs::path folder = fHome.Path() / "eps";
    const ProgramRun run = Output(folder, {"--ppml"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const fs::path job = folder / ("members_1-" + std::to_string(kRecords) + ".ppml");
    const std::string text = ReadWholeFile(job);
    // The marks' own objects and a reusable object placed by reference (the picture records 1 and 5 share, with
    // the page's other objects stacked on it), all EPS.
    EXPECT_NE(text.find("<OCCURRENCE_REF "), std::string::npos);
    const std::vector<std::string> formats = Captures(text, R"re(<SOURCE Format="([^"]+)")re");
    ASSERT_FALSE(formats.empty());
    EXPECT_EQ(std::count(formats.begin(), formats.end(), "application/postscript"),
              static_cast<std::ptrdiff_t>(formats.size()));
    ExpectSamePages(ComposedPages(job, "eps"), PDFBuildPages());
}

TEST_F(PPMLComposeProgramOracleTest, PDFObjectsAndObjectsInsideTheJobComposeToThePDFBuildsPages)
{
    const std::vector<Raster> built = PDFBuildPages();
    // The files of an external EPS run, which the Base64 objects of the same records are.
    const fs::path externalFolder = fHome.Path() / "external";
    ASSERT_EQ(Output(externalFolder, {"--ppml"}).exitCode, 0);

    const struct {
        const char* name;
        int32_t elementFormat;
        bool internal;
        const char* format;
    } kCases[] = {
        {"pdf-files", 2, false, "application/pdf"},
        {"eps-inside", 1, true, "application/postscript"},
        {"pdf-inside", 2, true, "application/pdf"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        StoreElementFormat(c.elementFormat);
        const fs::path folder = fHome.Path() / c.name;
        std::vector<std::string> options{"--ppml"};
        if (c.internal) options.push_back("--internal");
        const ProgramRun run = Output(folder, options);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const fs::path job = folder / ("members_1-" + std::to_string(kRecords) + ".ppml");
        const std::string text = ReadWholeFile(job);
        const std::vector<std::string> formats = Captures(text, R"re(<SOURCE Format="([^"]+)")re");
        ASSERT_FALSE(formats.empty());
        EXPECT_EQ(std::count(formats.begin(), formats.end(), c.format), static_cast<std::ptrdiff_t>(formats.size()));

        std::vector<Raster> composed;
        std::vector<fs::path> objectFiles;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".pdf" || entry.path().extension() == ".eps")
                objectFiles.push_back(entry.path());
        if (c.internal) {
            // Nothing beside the job: its objects are inside it, and they are the bytes of the external run's files.
            EXPECT_TRUE(objectFiles.empty());
            EXPECT_TRUE(Captures(text, kExternalObjects).empty());
            const fs::path decoded = fHome.Path() / (std::string(c.name) + "-objects");
            composed = ComposedPages(job, c.name, decoded);
            const std::vector<std::string> labels = Captures(text, kInternalObjects);
            ASSERT_FALSE(labels.empty());
            if (c.elementFormat == 1) {
                for (const std::string& label : labels) {
                    SCOPED_TRACE(label);
                    ASSERT_TRUE(fs::is_regular_file(externalFolder / label));
                    EXPECT_EQ(WithoutCreationDate(ReadWholeFile(decoded / label)),
                              WithoutCreationDate(ReadWholeFile(externalFolder / label)));
                }
            } else {
                for (const std::string& label : labels) objectFiles.push_back(decoded / label);
            }
        } else {
            // The object files beside the job are the files it names.
            EXPECT_TRUE(Captures(text, kInternalObjects).empty());
            std::vector<std::string> named = Captures(text, kExternalObjects);
            std::sort(named.begin(), named.end());
            named.erase(std::unique(named.begin(), named.end()), named.end());
            std::vector<std::string> present;
            for (const fs::path& object : objectFiles) present.push_back(object.filename().string());
            std::sort(present.begin(), present.end());
            EXPECT_EQ(present, named);
            composed = ComposedPages(job, c.name);
        }
        // Every PDF object, beside the job or decoded from it, passes qpdf's check.
        if (c.elementFormat == 2 && !ToolPath("qpdf").empty()) {
            ASSERT_FALSE(objectFiles.empty());
            for (const fs::path& object : objectFiles) {
                const ProgramRun check = RunTool({"qpdf", "--check", object.string()});
                EXPECT_EQ(check.exitCode, 0) << object << "\n" << check.output;
            }
        }
        ExpectSamePages(composed, built);
    }
    StoreElementFormat(1);
}

// The compositor itself, on a job written by hand: a red EPS rectangle of 50 x 20 points (its box 10 10 60 30)
// placed by a mark at its position, turned a quarter by the mark's view, and as a reusable object clipped to its
// left half; at 72 dots per inch a pixel is a point, and y grows upward from the page's foot.
TEST_F(PPMLComposeProgramOracleTest, TheCompositorPlacesTurnsAndClipsObjects)
{
    const fs::path folder = fHome.Path() / "by-hand";
    fs::create_directories(folder);
    WriteWholeFile(folder / "red.eps",
                   "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 10 60 30\n1 0 0 setrgbcolor 10 10 50 20 rectfill\n");
    const std::string object = R"(<OBJECT Position="0 0"><SOURCE Format="application/postscript" Dimensions="50 20">)"
                               R"(<EXTERNAL_DATA Src="red.eps"/></SOURCE><VIEW/></OBJECT>)";
    std::string job =
        R"(<?xml version="1.0" encoding="UTF-8"?><PPML Creator="test"><PAGE_DESIGN TrimBox="0 0 200 200"/>)"
        R"(<PRIVATE_INFO Creator="test">none</PRIVATE_INFO><JOB Label="j"><REUSABLE_OBJECT>)"
        R"(<OBJECT Position="0 0"><SOURCE Format="application/postscript" Dimensions="50 20">)"
        R"(<EXTERNAL_DATA Src="red.eps"/></SOURCE><VIEW><CLIP_RECT Rectangle="0 0 25 20"/></VIEW></OBJECT>)"
        R"(<VIEW/><OCCURRENCE_LIST><OCCURRENCE Name="half" Scope="PPML"><VIEW/></OCCURRENCE>)"
        R"(</OCCURRENCE_LIST></REUSABLE_OBJECT><DOCUMENT Label="d"><PAGE>)";
    job += R"(<MARK Position="20 20"><VIEW/>)" + object + "</MARK>";
    job += R"(<MARK Position="150 100"><VIEW><TRANSFORM Matrix="0 1 -1 0 0 0"/></VIEW>)" + object + "</MARK>";
    job += R"(<MARK Position="20 150"><OCCURRENCE_REF Ref="half"/></MARK></PAGE></DOCUMENT></JOB></PPML>)";
    WriteWholeFile(folder / "job.ppml", job);
    const fs::path pixels = fHome.Path() / "by-hand-pixels";
    const ProgramRun compose = RunProgram({VELDSPINNER_LXML_PYTHON, Source("driver/tests/oracles/ppml_compose.py"),
                                           (folder / "job.ppml").string(), pixels.string()});
    ASSERT_EQ(compose.exitCode, 0) << compose.output;
    const Raster page = ReadPPM(pixels / "page-1.ppm");
    ASSERT_EQ(page.width, 200);
    ASSERT_EQ(page.height, 200);
    const auto red = [&page](int x, int y) {
        const size_t at = (static_cast<size_t>(page.height - 1 - y) * page.width + x) * 3;
        return page.rgb[at] > 200 && page.rgb[at + 1] < 60 && page.rgb[at + 2] < 60;
    };
    const struct {
        const char* where;
        int x, y;
        bool red;
    } kPoints[] = {
        {"the placed rectangle", 45, 30, true},
        {"left of it", 15, 30, false},
        {"above it", 45, 45, false},
        {"right of it", 75, 30, false},
        {"the turned rectangle, upright", 140, 125, true},
        {"where it lay before the turn", 175, 110, false},
        {"the clipped rectangle's left half", 30, 160, true},
        {"its right half, clipped", 60, 160, false},
        {"the page's middle", 100, 70, false},
    };
    for (const auto& point : kPoints) EXPECT_EQ(red(point.x, point.y), point.red) << point.where;
}

// A font the job supplies is loaded before its pages: an object that sets a character in it shows the font's
// glyph (a square filling the character's box), not a substitute's letter.
TEST_F(PPMLComposeProgramOracleTest, TheCompositorLoadsTheFontsAJobSupplies)
{
    const fs::path folder = fHome.Path() / "font";
    fs::create_directories(folder);
    WriteWholeFile(folder / "VSTestSquare.pfa",
                   "%!PS-Adobe-3.0 Resource-Font\n%%BeginResource: font VSTestSquare\n"
                   "8 dict begin /FontType 3 def /FontMatrix [0.001 0 0 0.001 0 0] def /FontBBox [0 0 1000 1000] def\n"
                   "/Encoding 256 array def 0 1 255 {Encoding exch /.notdef put} for Encoding 97 /square put\n"
                   "/CharProcs 2 dict def CharProcs begin /.notdef {} def\n"
                   "/square {0 0 moveto 1000 0 lineto 1000 1000 lineto 0 1000 lineto closepath fill} def end\n"
                   "/BuildGlyph {1000 0 0 0 1000 1000 setcachedevice exch /CharProcs get exch 2 copy known\n"
                   "  not {pop /.notdef} if get exec} bind def\n"
                   "/BuildChar {1 index /Encoding get exch get 1 index /BuildGlyph get exec} bind def\n"
                   "currentdict end /VSTestSquare exch definefont pop\n%%EndResource\n");
    WriteWholeFile(folder / "letter.eps",
                   "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 40\n"
                   "0 0 1 setrgbcolor /VSTestSquare findfont 40 scalefont setfont\n"
                   "0 0 moveto (a) show\n");
    WriteWholeFile(folder / "job.ppml",
                   R"(<?xml version="1.0" encoding="UTF-8"?><PPML Creator="test"><SUPPLIED_RESOURCES>)"
                   R"(<SUPPLIED_RESOURCE Name="F1" ResourceName="VSTestSquare" Type="Font")"
                   R"( Format="application/postscript"><EXTERNAL_DATA Src="VSTestSquare.pfa"/></SUPPLIED_RESOURCE>)"
                   R"(</SUPPLIED_RESOURCES><PAGE_DESIGN TrimBox="0 0 100 100"/>)"
                   R"(<PRIVATE_INFO Creator="test">none</PRIVATE_INFO><JOB Label="j"><DOCUMENT Label="d"><PAGE>)"
                   R"(<MARK Position="30 30"><VIEW/><OBJECT Position="0 0">)"
                   R"(<SOURCE Format="application/postscript" Dimensions="40 40"><EXTERNAL_DATA Src="letter.eps"/>)"
                   R"(</SOURCE><VIEW/></OBJECT></MARK></PAGE></DOCUMENT></JOB></PPML>)");
    const fs::path pixels = fHome.Path() / "font-pixels";
    const ProgramRun compose = RunProgram({VELDSPINNER_LXML_PYTHON, Source("driver/tests/oracles/ppml_compose.py"),
                                           (folder / "job.ppml").string(), pixels.string()});
    ASSERT_EQ(compose.exitCode, 0) << compose.output;
    const Raster page = ReadPPM(pixels / "page-1.ppm");
    ASSERT_EQ(page.width, 100);
    const auto blue = [&page](int x, int y) {
        const size_t at = (static_cast<size_t>(page.height - 1 - y) * page.width + x) * 3;
        return page.rgb[at] < 60 && page.rgb[at + 1] < 60 && page.rgb[at + 2] > 200;
    };
    // The square's four corners and its middle; around it the page stays white.
    for (const auto& [x, y] :
         {std::pair{32, 32}, std::pair{67, 32}, std::pair{32, 67}, std::pair{67, 67}, std::pair{50, 50}})
        EXPECT_TRUE(blue(x, y)) << x << " " << y;
    EXPECT_FALSE(blue(25, 50));
    EXPECT_FALSE(blue(75, 50));
}

TEST_F(PPMLComposeProgramOracleTest, TheCompositorRefusesAJobWhoseObjectIsMissing)
{
    const fs::path folder = fHome.Path() / "missing";
    ASSERT_EQ(Output(folder, {"--ppml"}).exitCode, 0);
    const fs::path job = folder / ("members_1-" + std::to_string(kRecords) + ".ppml");
    const std::vector<std::string> sources = Captures(ReadWholeFile(job), kExternalObjects);
    ASSERT_FALSE(sources.empty());
    fs::remove(folder / sources.back());
    const ProgramRun compose = RunProgram({VELDSPINNER_LXML_PYTHON, Source("driver/tests/oracles/ppml_compose.py"),
                                           job.string(), (fHome.Path() / "missing-pixels").string()});
    EXPECT_EQ(compose.exitCode, 3) << compose.output;
    EXPECT_NE(compose.output.find(sources.back()), std::string::npos) << compose.output;
}

TEST_F(PPMLComposeProgramOracleTest, ObjectsInsideTheJobGoWithPPMLOnly)
{
    const ProgramRun run = Output(fHome.Path() / "refused", {"--internal"});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("--internal goes with --ppml"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(fHome.Path() / "refused"));
}

}  // namespace

}  // namespace PPMLComposeProgramOracleTestFile
