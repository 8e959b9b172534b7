// Encoding matrix symbols of typical address data: the plug-in's whole encoding (data preparation, encoder,
// font text) for QR Code, Data Matrix and PDF417 against libzint encoding the same data with its automatic
// choices. 10,000 symbols of each; VELDSPINNER_BENCH_QUICK=1 makes it 300. Prints a table with the ratio (above
// 1: ours faster), the goal (at least as fast as libzint) and whether it is met, and reports the same numbers as
// counters. The goal is printed, never failed on: wall times on a loaded machine are noisy.
#include <benchmark/benchmark.h>

#if VELDSPINNER_HAVE_TINDREL

#include <zint.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "matrixcodes/SymbolEncoding.h"

namespace {

int SymbolCount()
{
    const char* quick = std::getenv("VELDSPINNER_BENCH_QUICK");
    return quick && *quick && std::string(quick) != "0" ? 300 : 10'000;
}

// Addresses as a mailing's records give them: a name, a street, a town with its postcode, a country.
std::vector<std::string> Addresses(int count)
{
    const char* const first[] = {"Anna", "Ben", "Clara", "David", "Emma", "Farid", "Greta", "Hugo", "Ines", "Jonas"};
    const char* const last[] = {"Schmidt", "Okafor", "Lindqvist", "Moreau", "Novak", "Tanaka", "Rossi", "Kowalski"};
    const char* const streets[] = {"Harbour Street", "Lindenallee", "Rue des Fleurs", "Main Road", "Kirkegata"};
    const char* const towns[] = {"LEEDS LS1 4AB", "10115 Berlin", "75002 Paris", "0150 Oslo", "00184 Roma"};
    std::vector<std::string> addresses;
    addresses.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        addresses.push_back(std::string(first[i % 10]) + " " + last[(i / 10) % 8] + "\r\n" + std::to_string(1 + i % 197) +
                            " " + streets[(i / 3) % 5] + "\r\n" + towns[(i / 7) % 5] + "\r\nCustomer " +
                            std::to_string(100000 + i));
    }
    return addresses;
}

// The goal for every symbology: at least libzint's rate.
constexpr double kGoalRatio = 1.0;

double Seconds(std::chrono::steady_clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

void EncodeAgainstZint(benchmark::State& state, int32_t symbology, int zintSymbology, const char* name)
{
    const std::vector<std::string> addresses = Addresses(SymbolCount());
    double ours = 0;
    double theirs = 0;
    size_t failures = 0;
    for (auto _ : state) {
        SymbolParamsRecord params;
        SetDefaultSymbolParams(params);
        params.symbology = symbology;
        auto start = std::chrono::steady_clock::now();
        for (const std::string& address : addresses) {
            SymbolParamsRecord work = params;
            const SymbolBuild build = BuildSymbol(address, work);
            failures += build.failed ? 1 : 0;
            benchmark::DoNotOptimize(build.text.data());
        }
        ours = Seconds(std::chrono::steady_clock::now() - start);

        start = std::chrono::steady_clock::now();
        for (const std::string& address : addresses) {
            zint_symbol* symbol = ZBarcode_Create();
            symbol->symbology = zintSymbology;
            symbol->input_mode = DATA_MODE;
            failures += ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(address.data()),
                                        static_cast<int>(address.size())) >= ZINT_ERROR ? 1 : 0;
            benchmark::DoNotOptimize(symbol->encoded_data);
            ZBarcode_Delete(symbol);
        }
        theirs = Seconds(std::chrono::steady_clock::now() - start);
    }
    const double count = static_cast<double>(addresses.size());
    const double ratio = ours > 0 ? theirs / ours : 0;
    std::printf("\n%-12s %6.0f symbols: ours %8.1f ms (%6.1f us each), libzint %8.1f ms (%6.1f us each), "
                "ratio %.2f (above 1: ours faster); goal %.2f: %s\n",
                name, count, ours * 1000, ours / count * 1e6, theirs * 1000, theirs / count * 1e6, ratio, kGoalRatio,
                ratio >= kGoalRatio ? "met" : "not met");
    std::fflush(stdout);
    if (failures) state.SkipWithError("a symbol failed to encode");
    state.counters["symbols"] = count;
    state.counters["ours_us_each"] = ours / count * 1e6;
    state.counters["zint_us_each"] = theirs / count * 1e6;
    state.counters["ratio"] = ratio;
    state.counters["goal_met"] = ratio >= kGoalRatio ? 1 : 0;
}

void BM_QRCodeAgainstLibzint(benchmark::State& state)
{
    EncodeAgainstZint(state, kSymbologyQRCode, BARCODE_QRCODE, "QR Code");
}
void BM_DataMatrixAgainstLibzint(benchmark::State& state)
{
    EncodeAgainstZint(state, kSymbologyDataMatrix, BARCODE_DATAMATRIX, "Data Matrix");
}
void BM_PDF417AgainstLibzint(benchmark::State& state)
{
    EncodeAgainstZint(state, kSymbologyPDF417, BARCODE_PDF417, "PDF417");
}
BENCHMARK(BM_QRCodeAgainstLibzint)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataMatrixAgainstLibzint)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PDF417AgainstLibzint)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

#endif
