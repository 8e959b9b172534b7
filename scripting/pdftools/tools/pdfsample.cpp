// pdfsample: writes the small PDFs the examples and the demo impose, with the test kit's PDF writer.
//
//   pdfsample pages OUT COUNT [--size WxH]     COUNT pages labelled Page-1, Page-2 ... (default 595x842, A4)
//   pdfsample sheet OUT [--pages N] [--size WxH] [--layers]
//                                              N sheet sides (default 2, default size 1191x842, A3 landscape)
//                                              labelled Sheet-1 ...; with --layers the artwork is in the layers
//                                              "Background", "Imposition Frames" and "Guides" (not printed)
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "host/base/FileSystem.h"
#include "host/base/ProgramMain.h"
#include "platform/pdfkit/tests/support/PdfTestFiles.h"

namespace {

bool ParseSize(std::string_view text, double& width, double& height)
{
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto [e1, r1] = std::from_chars(text.data(), text.data() + x, width);
    auto [e2, r2] = std::from_chars(text.data() + x + 1, text.data() + text.size(), height);
    return r1 == std::errc() && r2 == std::errc() && e1 == text.data() + x && e2 == text.data() + text.size() &&
           width > 0 && height > 0;
}

void PrintUsage(std::FILE* to)
{
    std::fputs("usage: pdfsample pages OUT COUNT [--size WxH]\n"
               "       pdfsample sheet OUT [--pages N] [--size WxH] [--layers]\n"
               "       pdfsample --help | --version\n"
               "  writes a sample PDF: COUNT numbered pages, or imposition sheets (with layers)\n",
               to);
}

int Usage(const std::string& problem = {})
{
    if (!problem.empty()) std::fprintf(stderr, "pdfsample: %s\n", problem.c_str());
    PrintUsage(stderr);
    return 2;
}

}  // namespace

static int Main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("pdfsample %s\n", VELDSPINNER_VERSION);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--size" || arg == "--pages") ++i;
        else if (arg.size() > 1 && arg[0] == '-' && arg != "--layers") return Usage("unknown option '" + std::string(arg) + "'");
    }
    if (argc < 3) return Usage("missing arguments");
    const std::string_view kind = argv[1];
    const std::string out = argv[2];
    double width = kind == "sheet" ? 1191 : 595;
    double height = 842;
    int count = kind == "sheet" ? 2 : -1;
    bool layers = false;
    for (int i = 3; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--size" && i + 1 < argc) {
            if (!ParseSize(argv[++i], width, height)) return Usage();
        } else if (arg == "--pages" && i + 1 < argc) {
            count = std::atoi(argv[++i]);
        } else if (arg == "--layers") {
            layers = true;
        } else if (kind == "pages" && count < 0 && !arg.empty() && arg[0] != '-') {
            count = std::atoi(argv[i]);
        } else {
            return Usage(!arg.empty() && arg[0] == '-' ? "unknown option '" + std::string(arg) + "'"
                                                       : "unexpected argument '" + std::string(arg) + "'");
        }
    }
    if (kind != "pages" && kind != "sheet") return Usage("unknown command '" + std::string(kind) + "'");
    if (count < 1 || count > 1000000) return Usage("the page count is a whole number from 1 to 1000000");
    TestPdf pdf = NumberedPdf(count, width, height);
    if (kind == "sheet") {
        for (int i = 0; i < count; ++i) {
            pdf.pages[static_cast<size_t>(i)].label = "Sheet-" + std::to_string(i + 1);
            pdf.pages[static_cast<size_t>(i)].labelX = 20;
            pdf.pages[static_cast<size_t>(i)].labelY = 80;  // layer lines follow below it
        }
        if (layers) pdf.layers = {{"Background", true, true}, {"Imposition Frames", true, true}, {"Guides", false, false}};
    }
    // Written whole beside the output and renamed over it.
    if (!ReplaceFileContents(out, MakeTestPdf(pdf))) {
        std::fprintf(stderr, "pdfsample: %s cannot be written: %s\n", out.c_str(), std::strerror(errno));
        return 1;
    }
    std::printf("wrote %s: %d pages of %gx%g\n", out.c_str(), count, width, height);
    return 0;
}

// Allocation failures and other exceptions end the program with a message and status 1.
int main(int argc, char** argv) { return RunProgramMain("pdfsample", Main, argc, argv); }
