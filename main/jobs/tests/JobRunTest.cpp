// The job entry point's settings for the output drivers: each kind's scripted-settings request carries the description's
// values in the members its driver decodes (OutputDriverRequests.h), and a member the description leaves open stays null
// so that the driver keeps its preference.
#include "main/jobs/JobRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "common/bus/ModuleRequest.h"
#include "common/bus/ModuleRoutes.h"
#include "common/bus/OutputDriverRequests.h"
#include "common/bus/OutputDriverWire.h"
#include "host/testing/BusDouble.h"
#include "main/document/tests/MainDocumentFixture.h"

namespace JobRunTestFile {

namespace {

// The request as its driver decodes it (OutputDriverRequests.h): "name=value" for each slot the sender filled,
// in slot order. Texts in quotes, bytes and numbers as numbers, the record-range text by its length (all the
// driver reads of it).
std::string Text(const uint8_t* text) { return "'" + std::string(ScriptedParamTextView(text)) + "'"; }

// Gathers the filled members of a decoded request into one line of text, so that a single string
// comparison covers both the values sent and the members left out. Pairs are parted by one space,
// with none before the first.
struct Shown {
    std::string text;
    template <typename T>
    void Put(const char* name, const T* value)
    {
        // A null member is a slot the sender left open, and it adds nothing, not even its name. A
        // split of nullopt therefore shows no jobSplit at all, while a split of 0 shows
        // "jobSplit=0".
        if (!value) return;
        std::string shown;
        // The choice has to be made at compile time: a std::string cannot be built from a pointer
        // to a number, so an ordinary if would not compile for the numeric members.
        if constexpr (std::is_same_v<T, char>) shown = "\"" + std::string(value) + "\"";
        else shown = std::to_string(*value);
        text += (text.empty() ? "" : " ") + std::string(name) + "=" + shown;
    }
    void PutText(const char* name, const uint8_t* value)
    {
        if (value) text += (text.empty() ? "" : " ") + std::string(name) + "=" + Text(value);
    }
    void PutRanges(const uint8_t* value)
    {
        // Only the first byte is looked at: zero shows as "byRanges=0" and anything else as
        // "byRanges=1". An empty text is thus still a filled slot and differs from a null one,
        // which shows nothing.
        if (value) text += (text.empty() ? "" : " ") + std::string("byRanges=") + (value[0] != 0 ? "1" : "0");
    }
};

// Returns a string of its own, which stays valid after the request has been answered. The order of
// the calls below is the order of the names in the expected texts, so moving a line here means
// changing the PDF rows too.
std::string DecodePdf(const uint8_t* area)
{
    const ScriptedPDFParams p = DecodeScriptedPDFParams(area);
    Shown shown;
    shown.PutText("jobName", p.jobName);
    shown.Put("jobSplit", p.jobSplit);
    shown.PutRanges(p.recordRanges);
    shown.Put("pdfVTOutput", p.pdfVTOutput);
    shown.Put("zundraMode", p.zundraMode);
    // No PDF row expects a preset, a printer, an output option or an imposition template. They are
    // listed so that a sender that began to fill one would break the comparison.
    shown.PutText("exportPresetName", p.exportPresetName);
    shown.Put("createZipFile", p.createZipFile);
    shown.PutText("printerName", p.printerName);
    shown.Put("outputFolder", p.outputFolder);
    shown.Put("pdfDocumentParts", p.pdfDocumentParts);
    shown.Put("pdfOutputOption", p.pdfOutputOption);
    shown.Put("preflightBeforeRun", p.preflightBeforeRun);
    shown.Put("impositionTemplatePath", p.impositionTemplatePath);
    return shown.text;
}

std::string DecodeOptPS(const uint8_t* area)
{
    const ScriptedOptPSParams p = DecodeScriptedOptPSParams(area);
    Shown shown;
    shown.PutText("jobName", p.jobName);
    shown.Put("jobSplit", p.jobSplit);
    shown.PutRanges(p.recordRanges);
    shown.Put("optPSOption1", p.optPSOption1);
    shown.PutText("exportPresetName", p.exportPresetName);
    // Listed although no row expects it: if the sender filled this slot, the name would turn up in
    // the text and fail the row.
    shown.PutText("unreadText", p.unreadText);
    shown.Put("outputFolder", p.outputFolder);
    shown.Put("insertCachingProcSet", p.insertCachingProcSet);
    shown.Put("optPSResolutionPreset", p.optPSResolutionPreset);
    shown.Put("optPSChoice", p.optPSChoice);
    return shown.text;
}

// Lists many more members than the PPML rows expect. The paper size, bleed, fonts, resolution and
// similar members have to stay null, and a value in one of them would show up as an extra name.
std::string DecodePpml(const uint8_t* area)
{
    const ScriptedPPMLParams p = DecodeScriptedPPMLParams(area);
    Shown shown;
    shown.PutText("jobName", p.jobName);
    shown.Put("jobSplit", p.jobSplit);
    shown.PutRanges(p.recordRanges);
    shown.Put("customPaperWidth", p.customPaperWidth);
    shown.Put("customPaperHeight", p.customPaperHeight);
    shown.Put("bleed", p.bleed);
    shown.Put("createBooklets", p.createBooklets);
    shown.Put("downloadFonts", p.downloadFonts);
    shown.Put("createZipFile", p.createZipFile);
    // The PPML rows expect "printerName=''", a slot that is filled with an empty text. Leaving it
    // null would drop the name and fail them, whereas the PDF rows expect the name to be absent.
    shown.PutText("printerName", p.printerName);
    shown.Put("outputFolder", p.outputFolder);
    shown.Put("reusableObjectsFolder", p.reusableObjectsFolder);
    shown.Put("saveBackupCopy", p.saveBackupCopy);
    shown.Put("includePassThruImages", p.includePassThruImages);
    shown.Put("ppmlElementsFormat", p.ppmlElementsFormat);
    shown.Put("ppmlElementsOPI", p.ppmlElementsOPI);
    shown.Put("ppmlChoiceA", p.ppmlChoiceA);
    shown.Put("ppmlChoiceB", p.ppmlChoiceB);
    shown.Put("resolutionPreset", p.resolutionPreset);
    shown.Put("printOptimization", p.printOptimization);
    shown.Put("zundraMode", p.zundraMode);
    return shown.text;
}

class JobRunTest : public MainDocumentTest {};

// One row of the table. The output kind picks the module, the selector and the decoder together,
// and want is the exact text that decoder has to give, spaces and order included.
struct Case {
    const char* why;
    int32_t outputKind;
    OutputDriverSettings settings;
    std::string want;
};

// The flags are given by position: ranges, PDF/VT, ZIP, image cache, objects inside. Settings(50,
// true, true, true, true, false) sent as PDF gives jobSplit=50, byRanges=1, pdfVTOutput=1,
// createZipFile=1 and pdfDocumentParts=1. The preflight flag comes last with a default, so only
// the row that checks it has to name it.
OutputDriverSettings Settings(std::optional<int32_t> split, bool ranges, bool vt, bool zip, bool cache, bool inside,
                              bool checkPreflight = false)
{
    OutputDriverSettings settings;
    settings.jobName = "Job";
    settings.folder = "/out/";
    // Stays optional all the way: an empty value leaves the slot open, while 0 and the negative
    // values are sent as they are, as the rows with -3 and -1 show.
    settings.split = split;
    settings.splitByRanges = ranges;
    settings.pdfVT = vt;
    settings.zip = zip;
    settings.imageCache = cache;
    settings.objectsInside = inside;
    settings.checkPreflight = checkPreflight;
    return settings;
}

}  // namespace

TEST_F(JobRunTest, EachDriversSettingsAreInTheSlotsItReads)
{
    // Neighbouring rows differ in few settings, so a failure points at one slot. The PDF/VT flag
    // drives two members, pdfVTOutput and pdfDocumentParts, which change together. The element
    // format follows the objects-inside flag and not the ZIP flag: the last row has no ZIP and
    // still expects 2. Settings that a kind does not send, such as the image cache for PDF, leave
    // no trace in its text.
    const Case cases[] = {
        // 1245: job name, split, "ranges" text, PDF/VT twice (3 and 9), the optimizer off (4), ZIP, folder.
        {"PDF with the driver's split", kPdfOutputKind, Settings(std::nullopt, false, false, false, true, false),
         "jobName='Job' byRanges=0 pdfVTOutput=0 zundraMode=1 createZipFile=0 outputFolder=\"/out/\" pdfDocumentParts=0 "
         "preflightBeforeRun=0"},
        {"PDF/VT in ZIP archives of ranges of 50", kPdfOutputKind, Settings(50, true, true, true, true, false),
         "jobName='Job' jobSplit=50 byRanges=1 pdfVTOutput=1 zundraMode=1 createZipFile=1 outputFolder=\"/out/\" "
         "pdfDocumentParts=1 preflightBeforeRun=0"},
        {"PDF/VT without archives, one job", kPdfOutputKind, Settings(0, false, true, false, true, false),
         "jobName='Job' jobSplit=0 byRanges=0 pdfVTOutput=1 zundraMode=1 createZipFile=0 outputFolder=\"/out/\" "
         "pdfDocumentParts=1 preflightBeforeRun=0"},
        {"plain PDF in ZIP archives", kPdfOutputKind, Settings(std::nullopt, false, false, true, true, false),
         "jobName='Job' byRanges=0 pdfVTOutput=0 zundraMode=1 createZipFile=1 outputFolder=\"/out/\" pdfDocumentParts=0 "
         "preflightBeforeRun=0"},
        // 1245's slot 11: the run checks the document's preflight results before it starts.
        {"PDF that checks its preflight results", kPdfOutputKind, Settings(0, false, false, false, true, false, true),
         "jobName='Job' jobSplit=0 byRanges=0 pdfVTOutput=0 zundraMode=1 createZipFile=0 outputFolder=\"/out/\" "
         "pdfDocumentParts=0 preflightBeforeRun=1"},
        // 1249: job name, split, ranges byte, printing to a file, folder, image cache.
        {"optimized PostScript, one page set a job, no image cache", kOptimizedPostScriptOutputKind,
         Settings(-3, false, false, false, false, false), "jobName='Job' jobSplit=-3 byRanges=0 optPSOption1=1 outputFolder=\"/out/\" insertCachingProcSet=0"},
        {"optimized PostScript by ranges, the cache on", kOptimizedPostScriptOutputKind,
         Settings(0, true, false, false, true, false), "jobName='Job' jobSplit=0 byRanges=1 optPSOption1=1 outputFolder=\"/out/\" insertCachingProcSet=1"},
        // 1215: job name, split, ranges byte, ZIP, no printer, folder, element type (1 files, 2 inside).
        {"PPML with the objects beside the job", kPpmlOutputKind, Settings(10, false, false, false, true, false),
         "jobName='Job' jobSplit=10 byRanges=0 createZipFile=0 printerName='' outputFolder=\"/out/\" ppmlElementsFormat=1"},
        {"PPML in a ZIP with the objects inside", kPpmlOutputKind, Settings(std::nullopt, false, false, true, true, true),
         "jobName='Job' byRanges=0 createZipFile=1 printerName='' outputFolder=\"/out/\" ppmlElementsFormat=2"},
        {"PPML by ranges with the objects inside, no ZIP", kPpmlOutputKind, Settings(-1, true, false, false, true, true),
         "jobName='Job' jobSplit=-1 byRanges=1 createZipFile=0 printerName='' outputFolder=\"/out/\" ppmlElementsFormat=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const bool pdf = c.outputKind == kPdfOutputKind, postScript = c.outputKind == kOptimizedPostScriptOutputKind;
        // A double stands in for the one driver module that this row's kind addresses, and each
        // row makes its own. Settings sent to another module would not reach the handler below.
        BusDouble driver(pdf ? kPdfDriverModuleInterface : postScript ? kPostScriptDriverModuleInterface
                                                                      : kPpmlDriverModuleInterface);
        ASSERT_TRUE(driver.IsInstalled());
        // Has to be chosen by the same test as the module above and the decoder below; a kind
        // added to one of the three needs its branch in all of them.
        const int32_t selector = SelectorNumber(pdf ? OutputDriverSelector::kSetScriptedPDFParams
                                          : postScript ? OutputDriverSelector::kSetScriptedOptPSParams
                                                       : OutputDriverSelector::kSetScriptedPPMLParams);
        // Starts empty for each row, so a request that never arrives fails the comparison and
        // cannot pass on the text of the row before.
        std::string seen;
        // Runs inside SendOutputDriverSettings. The arguments are decoded here, while the request
        // block is at hand, and only the finished text is kept for the check after the call.
        driver.OnSelector(selector, [&](ModuleRequestBlock& block) {
            seen = pdf ? DecodePdf(block.argumentArea) : postScript ? DecodeOptPS(block.argumentArea) : DecodePpml(block.argumentArea);
            // The driver's answer goes into the reply area and the block's status is set to 0.
            // With two different values, the 7 expected below proves that the sender returns the
            // reply and not the status.
            SetAreaInt16(block.replyArea, 0, 7);
            block.status = 0;
        });
        // This call fills seen, so it has to come before the comparison of the text.
        EXPECT_EQ(SendOutputDriverSettings(c.outputKind, c.settings), 7) << "the driver's answer";
        EXPECT_EQ(seen, c.want);
    }
}

}  // namespace JobRunTestFile
