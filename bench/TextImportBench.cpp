// Text import at size: a Tagged Text file of about 1 MB (paragraph styles, size and type style changes, escapes
// and character codes) is imported into a new story of a document through the host's Tagged Text filter, and an
// XPress Tags text of the same size is converted into Tagged Text, and the same Tagged Text replaces the text of a
// story as linked text does (imported, copied over the range with its formatting, the imported story taken out).
// Each reports megabytes per second.
//
//   build/bin/veldspinner_bench --benchmark_filter=TextImport
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=TextImport   (about 20 kB)
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "host/base/MemoryStream.h"
#include "host/doc/IDocFileHandler.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/ImportProviders.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/TaggedTextReplace.h"
#include "main/document/XPressTagsConverter.h"

namespace {

using Clock = std::chrono::steady_clock;

// Paragraphs of Tagged Text up to about the size in bytes.
std::string TaggedTextOf(int64_t size)
{
    // The header lines count towards the size as well, so a size at or below their length gives a
    // file without paragraphs.
    std::string text = "<ASCII-WIN>\r\n<vsn:5><fset:InDesign-Roman><ctable:=<Black:COLOR:CMYK:Process:0,0,0,1>>\r\n";
    // The size is tested only before a paragraph is added, so the text ends on a whole paragraph
    // and can run past the size by less than one paragraph.
    for (int64_t n = 0; static_cast<int64_t>(text.size()) < size; ++n) {
        // Paragraphs 0, 10, 20 and so on take the Head style, so the paragraph style changes twice
        // in every ten.
        text += n % 10 == 0 ? "<pstyle:Head>" : "<pstyle:Body>";
        // The empty <ct:> and <cs:> end the overrides, so each paragraph opens and closes a bold
        // 12 point run.
        text += "Dear customer number " + std::to_string(n) + ", <cs:12><ct:Bold>your offer<ct:><cs:> is ready: ";
        // The file receives a single backslash before each angle bracket, which makes "<price>"
        // literal text and not a tag; <0x00E9> is the character code of é.
        text += "caf<0x00E9> \\<price\\> in store " + std::to_string(n % 97) + " until the end of the month.\r\n";
    }
    return text;
}

// Grows its text by the same rule as TaggedTextOf, so both inputs come out within a paragraph of
// the same size.
std::string XPressTagsOf(int64_t size)
{
    std::string text = "<v1.70><e1>\r\n";
    for (int64_t n = 0; static_cast<int64_t>(text.size()) < size; ++n) {
        text += n % 10 == 0 ? "@Head:" : "@Body:";
        // <B> is a toggle, so the second one ends the bold; the size has to be set back by number
        // with <z10>.
        text += "Dear customer number " + std::to_string(n) + ", <z12><B>your offer<B><z10> is ready: ";
        text += "<@Price>12.50<@$p> in store <f\"Arial\">" + std::to_string(n % 97) + "<P> until the month ends.\r\n";
    }
    return text;
}

void BM_TextImportTaggedText(benchmark::State& state)
{
    // Declared first and so destroyed last, after the interface pointers below have let go of
    // their objects.
    BenchHost host;
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    const std::string bytes = TaggedTextOf(BenchSize(1 << 20, 20000));
    InterfacePtr<IImportProvider> provider(
        ImportProviders::QueryNth(ImportProviders::FindByFormatName(PMString(ImportProviders::kTaggedTextFormat))));
    if (!files || !provider) return FailBench(state, "no document file handler or no Tagged Text filter");
    int32_t characters = 0;
    for (auto _ : state) {
        // Making the document and the stream stays outside the measured time, which covers the
        // format check, the rewind and the import.
        state.PauseTiming();
        UIDRef document;
        files->NewDocument(DocumentSetup{}, document, false);
        // The span only points into bytes, which outlives the loop; a new stream for each pass
        // starts reading at the beginning.
        MemoryStreamRead stream(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        state.ResumeTiming();
        UIDRef story;
        std::string error;
        // The format check may move the read position, so the stream is rewound before the import.
        // Any answer short of fully compatible counts as a failure.
        if (provider->CanImportThisStream(&stream) != IImportProvider::kFullyCompatible ||
            stream.Seek(0, IPMStream::SeekFrom::kStart) != 0 ||
            provider->ImportThis(document.GetDataBase(), &stream, &story, &error) != kSuccess) {
            // When the check or the rewind fails, ImportThis has not run and error is still empty,
            // so the message ends at the colon.
            FailBench(state, "the Tagged Text did not import: " + error);
            break;
        }
        state.PauseTiming();
        // Read before the document that holds the story is closed; the counter shows the value of
        // the last pass.
        characters = InterfacePtr<ITextModel>(story, IID_ITEXTMODEL)->TotalLength();
        files->Close(document);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    // Megabytes here are millions of bytes, so the full size of 1,048,576 shows as about 1.05.
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["characters"] = characters;
}
BENCHMARK(BM_TextImportTaggedText)->Unit(benchmark::kMillisecond)->Apply(BenchTimed);

void BM_TextImportIntoRange(benchmark::State& state)
{
    BenchHost host;
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    if (!files) return FailBench(state, "no document file handler");
    const std::string bytes = TaggedTextOf(BenchSize(1 << 20, 20000));
    uint32_t inserted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        UIDRef document, story;
        files->NewDocument(DocumentSetup{}, document, false);
        // Each pass needs a fresh story, since the replacement changes the text that the fixed
        // range refers to.
        TextCmdUtils::NewStory(document, PMString("Dear reader, the offer follows."), &story);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        state.ResumeTiming();
        // "Dear reader, " is 13 characters long, so the five characters from position 13 are "the
        // o": the import lands inside a paragraph, with text left on both sides.
        if (!model || ReplaceTextRangeWithTaggedBytes(model, reinterpret_cast<const uint8_t*>(bytes.data()),
                                                      static_cast<int32_t>(bytes.size()), 13, 5, inserted, false,
                                                      kMarkupEncodingPlatform) != kSuccess) {
            FailBench(state, "the Tagged Text did not replace the range");
            break;
        }
        state.PauseTiming();
        files->Close(document);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["inserted"] = inserted;
}
BENCHMARK(BM_TextImportIntoRange)->Unit(benchmark::kMillisecond)->Apply(BenchTimed);

// Needs no host or document, as the conversion runs from one byte buffer to another.
void BM_TextImportXPressTagsConversion(benchmark::State& state)
{
    const std::string input = XPressTagsOf(BenchSize(1 << 20, 20000));
    // Allocated once, outside the timed loop, with room for four times the input plus 4096 bytes:
    // about 4.2 MB at full size.
    std::vector<uint8_t> output(input.size() * 4 + 4096);
    int32_t written = 0;
    for (auto _ : state) {
        const int16_t status = ConvertXPressTagsToTaggedText(reinterpret_cast<const uint8_t*>(input.data()),
                                                             static_cast<int32_t>(input.size()), output.data(),
                                                             static_cast<int32_t>(output.size()), written, false);
        if (status != kXPressTagsConverted) {
            FailBench(state, "the XPress Tags did not convert");
            break;
        }
        // Marks the result as used, so that the compiler cannot drop work whose outcome the loop
        // never reads.
        benchmark::DoNotOptimize(written);
    }
    // The rate counts input bytes; the size of the converted text is reported separately as
    // output_MB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
    state.counters["output_MB"] = static_cast<double>(written) / 1e6;
}
BENCHMARK(BM_TextImportXPressTagsConversion)->Unit(benchmark::kMillisecond)->Apply(BenchTimed);

}  // namespace
