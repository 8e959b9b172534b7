// pdftools against the qpdf program on the same files, each run as a child process (the best of three runs),
// printed as one table:
//   - joining 100 PDFs of 10 pages: pdftools join against qpdf --empty --pages FILES --;
//   - deleting every other page of a 10,000-page PDF: pdftools delete FILE "2,4,...,10000" against
//     qpdf FILE --pages . 1-z:odd --;
//   - a two-up imposition of a 1,000-page PDF: pdftools impose against qpdf --empty --pages FILE -- (qpdf has
//     no imposition: the reference copies the same pages into a new file, the reading and writing the imposition
//     does besides placing pages), and the size of the imposed file against the source's. Like is compared with
//     like: the tool packs the result's objects into object streams by default (its optimize option), so the
//     reference copy is told to pack them too (--object-streams=generate); the second row is the tool told not
//     to pack (--no-optimize) against the copy written as qpdf writes it by default, without object streams.
// The goal is at most 1.2 times qpdf's time, for each row. With --quick (or VELDSPINNER_BENCH_QUICK set to anything but 0) the
// files are ten times smaller. qpdf missing: only our times are printed.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pdfkit/tests/support/PdfTestFiles.h"

extern char** environ;

namespace {

struct ChildResult {
    bool ok = false;
    double seconds = 0;
};

// Runs the program with its output thrown away; the wall time of the run.
ChildResult RunChild(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    ChildResult result;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

// The best of the runs; a run of more than five seconds is not repeated (qpdf takes that long to delete every other
// page of a large file).
ChildResult BestOf(int runs, const std::vector<std::string>& arguments)
{
    ChildResult best;
    for (int i = 0; i < runs; ++i) {
        const ChildResult r = RunChild(arguments);
        if (!r.ok) return r;
        if (!best.ok || r.seconds < best.seconds) best = r;
        if (r.seconds > 5) break;
    }
    return best;
}

bool QpdfInstalled() { return std::system("qpdf --version > /dev/null 2>&1") == 0; }

std::string Time(const ChildResult& r) { return r.ok ? std::to_string(r.seconds).substr(0, 5) + " s" : "failed"; }

void Row(const char* task, const ChildResult& ours, const ChildResult& qpdf, bool haveQpdf)
{
    if (!haveQpdf) {
        std::printf("%-44s %10s\n", task, Time(ours).c_str());
        return;
    }
    const double ratio = ours.ok && qpdf.ok && qpdf.seconds > 0 ? ours.seconds / qpdf.seconds : 0;
    std::printf("%-44s %10s %10s %8.2fx %s\n", task, Time(ours).c_str(), Time(qpdf).c_str(), ratio,
                ratio > 0 && ratio <= 1.2 ? "(goal met)" : "(goal: 1.2x, not met)");
}

std::string TwoUpTemplateJson()
{
    return R"({"JSONID":"QVRImpositionTemplate","Version":1,"TimeStamp":"","PDFPreset":"","Description":"2-up",)"
           R"("PageCount":1,"ImposeType":0,"Duplex":0,"Reverse":0,"Sequencing":0,"Pad":0,"Rows":1,"Columns":2,)"
           R"("Pages":[{"PageName":"Sheet","PageWidth":1190,"PageHeight":842,"ImpositionFrameCount":2,)"
           R"("ImpositionFrames":[{"sequence":1,"top":0,"left":0,"bottom":842,"right":595,"rotation":0},)"
           R"({"sequence":2,"top":0,"left":595,"bottom":842,"right":1190,"rotation":0}]}]})";
}

}  // namespace

int main(int argc, char** argv)
{
    const char* quickEnv = std::getenv("VELDSPINNER_BENCH_QUICK");
    bool quick = quickEnv != nullptr && std::strcmp(quickEnv, "") != 0 && std::strcmp(quickEnv, "0") != 0;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    const int joinFiles = quick ? 10 : 100;
    const int deletePages = quick ? 1000 : 10000;
    const int imposePages = quick ? 100 : 1000;
    const std::string pdftools = PDFTOOLS_PROGRAM;
    const bool haveQpdf = QpdfInstalled();

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "veldspinner-bench" / "pdftools";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto at = [&](const std::string& name) { return (folder / name).string(); };

    // The inputs, written with the test kit's PDF writer.
    std::vector<std::string> parts;
    for (int i = 0; i < joinFiles; ++i) {
        parts.push_back(at("part-" + std::to_string(i) + ".pdf"));
        WriteTestPdf(parts.back(), NumberedPdf(10));
    }
    WriteTestPdf(at("large.pdf"), NumberedPdf(deletePages));
    WriteTestPdf(at("source.pdf"), NumberedPdf(imposePages));
    TestPdf sheet = NumberedPdf(1, 1190, 842);
    sheet.embeddedFiles = {{"QVRIMPOSITION", TwoUpTemplateJson()}};
    WriteTestPdf(at("template.pdf"), sheet);

    std::printf("\nPDF tools against qpdf %s(best of 3 runs, as child processes)%s\n", quick ? "in quick mode " : "",
                haveQpdf ? "" : ": qpdf is not installed, only our times");
    if (haveQpdf) std::printf("%-44s %10s %10s %9s\n", "", "pdftools", "qpdf", "ratio");

    std::vector<std::string> join = {pdftools, "join"};
    join.insert(join.end(), parts.begin(), parts.end());
    join.insert(join.end(), {"-o", at("joined.pdf")});
    std::vector<std::string> qpdfJoin = {"qpdf", "--empty", "--pages"};
    qpdfJoin.insert(qpdfJoin.end(), parts.begin(), parts.end());
    qpdfJoin.insert(qpdfJoin.end(), {"--", at("joined-qpdf.pdf")});
    Row(("join " + std::to_string(joinFiles) + " PDFs of 10 pages").c_str(), BestOf(3, join),
        haveQpdf ? BestOf(3, qpdfJoin) : ChildResult{}, haveQpdf);

    std::ostringstream range;
    for (int p = 2; p <= deletePages; p += 2) range << (p > 2 ? "," : "") << p;
    Row(("delete every other page of " + std::to_string(deletePages)).c_str(),
        BestOf(3, {pdftools, "delete", at("large.pdf"), range.str(), "-o", at("halved.pdf")}),
        haveQpdf ? BestOf(3, {"qpdf", at("large.pdf"), "--pages", ".", "1-z:odd", "--", at("halved-qpdf.pdf")}) : ChildResult{},
        haveQpdf);

    Row(("2-up imposition of " + std::to_string(imposePages) + " pages (packed)").c_str(),
        BestOf(3, {pdftools, "impose", at("template.pdf"), at("source.pdf"), at("imposed.pdf")}),
        haveQpdf ? BestOf(3, {"qpdf", "--empty", "--pages", at("source.pdf"), "--", "--object-streams=generate",
                              at("copied-packed-qpdf.pdf")})
                 : ChildResult{},
        haveQpdf);
    Row("  the same, not packed (--no-optimize)",
        BestOf(3, {pdftools, "impose", at("template.pdf"), at("source.pdf"), at("imposed-unpacked.pdf"), "--no-optimize"}),
        haveQpdf ? BestOf(3, {"qpdf", "--empty", "--pages", at("source.pdf"), "--", at("copied-qpdf.pdf")}) : ChildResult{},
        haveQpdf);

    std::error_code error;
    const auto source = std::filesystem::file_size(at("source.pdf"), error);
    const auto imposed = std::filesystem::file_size(at("imposed.pdf"), error);
    if (!error)
        std::printf("imposed file %ju bytes, source %ju bytes (%.2fx): pages are placed as shared forms\n",
                    static_cast<uintmax_t>(imposed), static_cast<uintmax_t>(source),
                    source > 0 ? static_cast<double>(imposed) / static_cast<double>(source) : 0.0);
    return 0;
}
