#include "driver/RecordRanges.h"

#include <algorithm>

#include "driver/DriverState.h"

std::vector<OutputRecordRange> BuildRecordRanges(int32_t firstRecord, int32_t endRecord, int32_t recordsPerPageSet,
                                                 int32_t pageSetsPerJob)
{
    std::vector<OutputRecordRange> ranges;
    if (endRecord <= firstRecord || recordsPerPageSet < 1 || pageSetsPerJob < 1) return ranges;
    // Counted in records: each range takes at most pageSetsPerJob page sets of recordsPerPageSet records, the
    // last one what is left (a partly filled page set counts as one).
    int64_t remaining = static_cast<int64_t>(endRecord) - firstRecord;
    const int64_t recordsPerRange = static_cast<int64_t>(recordsPerPageSet) * pageSetsPerJob;
    int64_t start = firstRecord;
    while (remaining > 0) {
        const int64_t pageSetsLeft = (remaining + recordsPerPageSet - 1) / recordsPerPageSet;
        const int64_t count = std::min<int64_t>(pageSetsPerJob, pageSetsLeft);
        ranges.push_back({static_cast<int32_t>(start), static_cast<int32_t>(start + count)});
        remaining -= std::min(remaining, count * recordsPerPageSet);
        start += recordsPerRange;
    }
    return ranges;
}

std::string FormatSkippedPageSetLine(int32_t firstRecord, int32_t lastRecord, const std::string& jobName,
                                     int32_t oversetBoxes, int32_t missingPictures, int32_t damagedPictures,
                                     bool skipped)
{
    std::string line = "Record " + std::to_string(firstRecord);
    if (lastRecord != firstRecord) line += " to " + std::to_string(lastRecord);
    line += ", in job " + jobName + ", contained " + std::to_string(oversetBoxes) + " overset text boxes, " +
            std::to_string(missingPictures) + " missing variable pictures, and " + std::to_string(damagedPictures) +
            " damaged variable pictures.";
    line += skipped ? " Document was skipped." : " Document was processed anyway.";
    return line;
}

std::string FormatOmittedPageLine(int32_t pageNumber, const std::string& jobName)
{
    return "Page " + std::to_string(pageNumber) + ", in job " + jobName + " was omitted.";
}
