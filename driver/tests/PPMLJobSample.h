// A small PPML job for the writer's tests: settings as a scripted run leaves them (US Letter, 9 points of bleed,
// external EPS objects), two documents of one page each, and the object files in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "driver/PPMLJobFile.h"
#include "driver/PPMLWriter.h"
#include "host/testing/ScratchFolder.h"

namespace PPMLJobSample {

constexpr int32_t kFixed = 65536;

inline PPMLJobSettings Settings()
{
    PPMLJobSettings s;
    s.baseJobName = "Letters";
    s.presetName = "[Default]";
    s.paperName = "Letter";
    s.paperWidth = 630 * kFixed;  // the page and twice the bleed
    s.paperHeight = 810 * kFixed;
    s.paperWidthText = "630 pts";
    s.paperHeightText = "810 pts";
    s.bleed = 9 * kFixed;
    s.bleedText = "9 pts";
    s.elementTypeText = "External Data";
    s.elementFormatText = "EPS Objects";
    s.elementOPIText = "None";
    s.lineFeedType = PPMLLineEnd::kLF;
    s.lineFeedTypeText = "LF";
    s.destinationText = "Prompt for Folder";
    s.imageObjectsDestinationText = "Keep with PPML";
    return s;
}

inline PPMLJobRunValues Run()
{
    PPMLJobRunValues r;
    r.versionText = "21.115";
    r.jobFileName = "Letters_1-2.ppml";
    r.sourceDocumentPath = "/docs/Letters.indd";
    r.pageWidth = 612 * kFixed;
    r.pageHeight = 792 * kFixed;
    r.firstRecord = 1;
    r.nextFirstRecord = 3;
    r.jobCount = 1;
    r.documentCount = 2;
    r.pagesProcessed = 2;
    r.creationDate = "Saturday, December 19, 2026";
    r.creationTime = "9:07 AM";
    r.freePhysicalMemory = 1 << 30;
    return r;
}

inline PPMLPageEntry Page(int32_t document, int32_t page, int32_t first, int32_t last)
{
    PPMLPageEntry entry;
    entry.documentNumber = document;
    entry.pageNumber = page;
    entry.firstRecord = first;
    entry.lastRecord = last;
    return entry;
}

// An object entry made from an exported run (not the item's own file) at the bounds on its page.
inline PPMLObjectEntry ObjectEntry(const std::string& source, const std::string& objectFile, PPMLRect pageBounds)
{
    PPMLObjectEntry entry;
    entry.sourcePath = source;
    entry.objectFilePath = objectFile;
    entry.labelPath = objectFile;
    entry.pageBounds = pageBounds;
    entry.spreadBounds = pageBounds;
    return entry;
}

// The driver's side of a job file for tests that expect no alert: an alert fails the test, nothing is copied or
// printed, and the clock stands at the given second.
class QuietJobServices final : public PPMLJobServices {
public:
    explicit QuietJobServices(uint32_t now = 0) : fNow(now) {}
    void Alert(int message, const std::string& detail, bool) override { ADD_FAILURE() << message << " " << detail; }
    void Progress(int, const std::string&, int32_t) override {}
    int16_t CopyFile(const std::string&, const std::string&) override { return -1; }
    bool SendToPrinter(const std::string&, const std::string&, bool) override { return false; }
    void Register(const PPMLJobFileResult&) override {}
    uint32_t NowSeconds() override { return fNow; }

private:
    uint32_t fNow;
};

}  // namespace PPMLJobSample
