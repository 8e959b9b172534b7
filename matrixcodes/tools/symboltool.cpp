// symboltool: makes a matrix symbol from the command line with the plug-in's own encoding, as its font text or
// as a symbol EPS file.
//
//   symboltool text qr|datamatrix|pdf417 DATA         prints the font text, one symbol line per output line
//   symboltool eps qr|datamatrix|pdf417 DATA FILE     writes the symbol EPS file (its drawing and parameters)
//
// The options are the defaults of a new symbol. Exit status 0, or 1 with a message when the data makes no symbol,
// the file cannot be written or the command line is not understood.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/base/ProgramMain.h"
#include "matrixcodes/SymbolEPS.h"
#include "matrixcodes/SymbolEncoding.h"
#include "matrixcodes/SymbolFontText.h"

namespace {

void PrintUsage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: symboltool text qr|datamatrix|pdf417 DATA\n"
                 "       symboltool eps qr|datamatrix|pdf417 DATA FILE\n"
                 "       symboltool --help | --version\n");
}

int Usage(const std::string& problem)
{
    std::fprintf(stderr, "symboltool: %s\n", problem.c_str());
    PrintUsage(stderr);
    return 2;
}

int32_t SymbologyOf(const char* name)
{
    if (std::strcmp(name, "qr") == 0) return kSymbologyQRCode;
    if (std::strcmp(name, "datamatrix") == 0) return kSymbologyDataMatrix;
    if (std::strcmp(name, "pdf417") == 0) return kSymbologyPDF417;
    return -1;
}

}  // namespace

static int Main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("symboltool %s\n", VELDSPINNER_VERSION);
            return 0;
        }
        if (i < 3 && arg.size() > 1 && arg[0] == '-') return Usage("unknown option '" + arg + "'");
    }
    if (argc < 2) return Usage("no command given");
    const std::string command = argv[1];
    if (command != "text" && command != "eps") return Usage("unknown command '" + command + "'");
    if (argc < 4) return Usage("missing arguments");
    const int32_t symbology = SymbologyOf(argv[2]);
    if (symbology < 0) return Usage("unknown symbology '" + std::string(argv[2]) + "' (qr, datamatrix, pdf417)");
    SymbolParamsRecord params;
    SetDefaultSymbolParams(params);
    params.symbology = symbology;
    const std::string data = argv[3];

    if (command == "text" && argc == 4) {
        const SymbolBuild build = BuildSymbol(data, params);
        if (build.failed) {
            std::fprintf(stderr, "symboltool: no symbol:%s\n", build.text.c_str());
            return 1;
        }
        std::printf("%s\n", SymbolTextForFrame(build.text).c_str());
        return 0;
    }
    if (command == "eps" && argc == 5) {
        if (data.size() >= sizeof params.data) {
            std::fprintf(stderr, "symboltool: the data is longer than %zu bytes\n", sizeof params.data - 1);
            return 1;
        }
        SetSymbolTextField(params.data, data);
        const int16_t status = WriteSymbolEPS(params, IDFile(argv[4]));
        if (status == kSymbolEPSNoSymbol) {
            std::fprintf(stderr, "symboltool: the data makes no symbol; %s draws the error text\n", argv[4]);
            return 1;
        }
        if (status != kSymbolEPSOK) {
            std::fprintf(stderr, "symboltool: cannot write %s (status %d)\n", argv[4], status);
            return 1;
        }
        return 0;
    }
    return Usage(command == "text" ? "text takes a symbology and DATA" : "eps takes a symbology, DATA and FILE");
}

// Allocation failures and other exceptions end the program with a message and status 1.
int main(int argc, char** argv) { return RunProgramMain("symboltool", Main, argc, argv); }
