// The merged-data export of the merge report (report formats 2 and 3): instead of the placeholder list, one
// delimited line per data record that the merged links drew on, laid out like the record definition's data file
// (its delimiter, text qualifier and line end), each link's value in the column of its field, the record's key
// in the key field's column, and up to four extra columns: the pages and documents that used the record, a
// record status naming reference problems, and the links' notes.
//
// An entry's field data (its recorded extra block) is the form the data layer takes for label values: pairs of
// length-prefixed strings, the name of a variable link and then its value, up to an empty name.
#pragma once

#include <cstdint>
#include <string>

#include "main/reports/ReportSettings.h"
#include "main/reports/ReportStatus.h"

class ReportFile;
struct RecordDefinition;

// The marks of an entry's keys while the export runs.
constexpr int16_t kExportMarkPending = 1;
constexpr int16_t kExportMarkMayMatchAgain = 4;
constexpr int16_t kExportMarkDone = 8;

// The progress text of the export.
constexpr const char* kReportExportingDataKey = "0x1B9E00kORVSReportStatusExportingData";

// The output of the export: a buffer of 8192 bytes handed to the file when full and at every line end.
class MergedDataWriter {
public:
    MergedDataWriter(ReportFile& file, const RecordDefinition* definition) : fFile(file), fDefinition(definition) {}
    void SetDefinition(const RecordDefinition* definition) { fDefinition = definition; }
    // One cell: the delimiter unless it is the line's first cell, the qualifier, the value's bytes (none when
    // omitValue; CR and BEL become VT when the definition asks for it; the qualifier's first character doubled),
    // the qualifier again.
    int16_t AppendDelimitedCell(const std::string& value, bool omitValue, int16_t status);
    // The definition's line end, then the buffer goes to the file.
    int16_t WriteExportLineEnd(int16_t status);
    int16_t Flush(int16_t status);
    int64_t BytesWritten() const { return fTotal + static_cast<int64_t>(fBuffer.size()); }

private:
    int16_t Append(const std::string& bytes, int16_t status);
    ReportFile& fFile;
    const RecordDefinition* fDefinition;
    std::string fBuffer;
    int64_t fTotal = 0;
    bool fFirstCell = true;
};

// The whole export of the recorded entries into the report file. A record definition of the entries that cannot
// be found ends it with kExportStatusNoDefinition (or the lookup's status).
int16_t ExportMergedData(ReportFile& file, const ReportSettings& settings);
