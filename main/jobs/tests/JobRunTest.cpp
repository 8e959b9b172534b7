// The job entry point's settings for the output drivers: each kind's scripted-settings request carries the spec's
// values in the slots its driver reads (the layouts of the drivers' scripted settings), and a slot the spec leaves
// open stays null so that the driver keeps its preference.
#include "main/jobs/JobRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "common/bus/ModuleRequest.h"
#include "common/bus/ModuleRoutes.h"
#include "common/bus/OutputDriverWire.h"
#include "host/testing/BusDouble.h"
#include "main/document/tests/MainDocumentFixture.h"

namespace JobRunTestFile {

namespace {

enum class Slot { kPString, kInt32, kByte, kCString };

struct SlotForm {
    uint32_t slot;
    Slot form;
};

// The slots of each request in the driver's reading, and what each holds.
const SlotForm kPdfSlots[] = {{0, Slot::kPString}, {1, Slot::kInt32}, {2, Slot::kPString}, {3, Slot::kByte},
                              {4, Slot::kInt32},   {6, Slot::kByte},  {8, Slot::kCString}, {9, Slot::kByte}};
const SlotForm kPostScriptSlots[] = {{0, Slot::kPString}, {1, Slot::kInt32}, {2, Slot::kByte},
                                     {3, Slot::kByte},    {6, Slot::kCString}, {7, Slot::kByte}};
const SlotForm kPpmlSlots[] = {{0, Slot::kPString}, {1, Slot::kInt32},   {2, Slot::kByte},  {8, Slot::kByte},
                               {9, Slot::kPString}, {10, Slot::kCString}, {14, Slot::kInt32}};

// The request's slots as "slot=value", the ones the driver does not read as "slot=?".
template <size_t N>
std::string Decode(const uint8_t* area, const SlotForm (&forms)[N])
{
    std::string text;
    for (uint32_t slot = 0; slot < 16; ++slot) {
        const void* value = GetAreaPointer(area, PointerSlotOffset(slot));
        if (!value) continue;
        std::string shown = "?";
        for (const SlotForm& form : forms) {
            if (form.slot != slot) continue;
            const auto* bytes = static_cast<const uint8_t*>(value);
            int32_t number = 0;
            switch (form.form) {
            case Slot::kPString: shown = "'" + std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]) + "'"; break;
            case Slot::kInt32: std::memcpy(&number, value, sizeof number); shown = std::to_string(number); break;
            case Slot::kByte: shown = std::to_string(bytes[0]); break;
            case Slot::kCString: shown = "\"" + std::string(static_cast<const char*>(value)) + "\""; break;
            }
        }
        text += (text.empty() ? "" : " ") + std::to_string(slot) + "=" + shown;
    }
    return text;
}

class JobRunTest : public MainDocumentTest {};

struct Case {
    const char* why;
    int32_t outputKind;
    OutputDriverSettings settings;
    std::string want;
};

OutputDriverSettings Settings(std::optional<int32_t> split, bool ranges, bool vt, bool zip, bool cache, bool inside)
{
    OutputDriverSettings settings;
    settings.jobName = "Job";
    settings.folder = "/out/";
    settings.split = split;
    settings.splitByRanges = ranges;
    settings.pdfVT = vt;
    settings.zip = zip;
    settings.imageCache = cache;
    settings.objectsInside = inside;
    return settings;
}

}  // namespace

TEST_F(JobRunTest, EachDriversSettingsAreInTheSlotsItReads)
{
    const Case cases[] = {
        // 1245: job name, split, "ranges" text, PDF/VT twice (3 and 9), the optimizer off (4), ZIP, folder.
        {"PDF with the driver's split", kPdfOutputKind, Settings(std::nullopt, false, false, false, true, false),
         "0='Job' 2='' 3=0 4=1 6=0 8=\"/out/\" 9=0"},
        {"PDF/VT in ZIP archives of ranges of 50", kPdfOutputKind, Settings(50, true, true, true, true, false),
         "0='Job' 1=50 2='ranges' 3=1 4=1 6=1 8=\"/out/\" 9=1"},
        {"PDF/VT without archives, one job", kPdfOutputKind, Settings(0, false, true, false, true, false),
         "0='Job' 1=0 2='' 3=1 4=1 6=0 8=\"/out/\" 9=1"},
        {"plain PDF in ZIP archives", kPdfOutputKind, Settings(std::nullopt, false, false, true, true, false),
         "0='Job' 2='' 3=0 4=1 6=1 8=\"/out/\" 9=0"},
        // 1249: job name, split, ranges byte, printing to a file, folder, image cache.
        {"optimized PostScript, one page set a job, no image cache", kOptimizedPostScriptOutputKind,
         Settings(-3, false, false, false, false, false), "0='Job' 1=-3 2=0 3=1 6=\"/out/\" 7=0"},
        {"optimized PostScript by ranges, the cache on", kOptimizedPostScriptOutputKind,
         Settings(0, true, false, false, true, false), "0='Job' 1=0 2=1 3=1 6=\"/out/\" 7=1"},
        // 1215: job name, split, ranges byte, ZIP, no printer, folder, element type (1 files, 2 inside).
        {"PPML with the objects beside the job", kPpmlOutputKind, Settings(10, false, false, false, true, false),
         "0='Job' 1=10 2=0 8=0 9='' 10=\"/out/\" 14=1"},
        {"PPML in a ZIP with the objects inside", kPpmlOutputKind, Settings(std::nullopt, false, false, true, true, true),
         "0='Job' 2=0 8=1 9='' 10=\"/out/\" 14=2"},
        {"PPML by ranges with the objects inside, no ZIP", kPpmlOutputKind, Settings(-1, true, false, false, true, true),
         "0='Job' 1=-1 2=1 8=0 9='' 10=\"/out/\" 14=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const bool pdf = c.outputKind == kPdfOutputKind, postScript = c.outputKind == kOptimizedPostScriptOutputKind;
        BusDouble driver(pdf ? kPdfDriverModuleInterface : postScript ? kPostScriptDriverModuleInterface
                                                                      : kPpmlDriverModuleInterface);
        ASSERT_TRUE(driver.IsInstalled());
        const int32_t selector = pdf ? 1245 : postScript ? 1249 : 1215;
        std::string seen;
        driver.OnSelector(selector, [&](ModuleRequestBlock& block) {
            seen = pdf ? Decode(block.argumentArea, kPdfSlots)
                       : postScript ? Decode(block.argumentArea, kPostScriptSlots) : Decode(block.argumentArea, kPpmlSlots);
            SetAreaInt16(block.replyArea, 0, 7);
            block.status = 0;
        });
        EXPECT_EQ(SendOutputDriverSettings(c.outputKind, c.settings), 7) << "the driver's answer";
        EXPECT_EQ(seen, c.want);
    }
}

}  // namespace JobRunTestFile
