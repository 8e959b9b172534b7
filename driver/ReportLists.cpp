// The run's report lists: growing texts of lines, each a tab, the text and a carriage return. The errors and
// warnings lists only grow; the files list keeps the first three files, an ellipsis line and the three newest.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "driver/DriverRequests.h"
#include "driver/DriverState.h"
#include "driver/JobFiles.h"

namespace {

constexpr char kListLineEnd = '\r';
constexpr int32_t kFilesListFullLines = 10;
constexpr int32_t kFilesListKeptFirst = 3;
// Line texts are cut so that a line with its tab and carriage return stays a short string; the run's own
// error and warning lines (which name full paths) may be longer.
constexpr size_t kMaxLineText = 253;
constexpr size_t kMaxRunLineText = 4096;

std::string ReportListText(Handle list)
{
    if (!list || !*list) return {};
    const int32_t size = std::max<int32_t>(MemGetHandleSize(list), 0);
    return std::string(*list, static_cast<size_t>(size));
}

void StoreReportListText(Handle list, const std::string& text)
{
    MemSetHandleSize(list, static_cast<uint32_t>(text.size()));
    if (MemError() != 0) return;  // the list keeps its old text
    if (!text.empty()) std::memcpy(*list, text.data(), text.size());
}

std::string MakeListLine(std::string_view text, size_t maximum = kMaxLineText)
{
    std::string line = "\t";
    std::string body(text.substr(0, maximum));
    // A carriage return inside the text would split the entry into two lines.
    std::replace(body.begin(), body.end(), kListLineEnd, ' ');
    line += body;
    line += kListLineEnd;
    return line;
}

std::string_view ListPStringView(const uint8_t* text) { return {reinterpret_cast<const char*>(text + 1), text[0]}; }

// The offsets at which each line of the text starts (complete lines only).
std::vector<size_t> ListLineStarts(const std::string& text)
{
    std::vector<size_t> starts;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kListLineEnd) {
            starts.push_back(start);
            start = i + 1;
        }
    }
    return starts;
}

Handle NewEmptyReportList()
{
    Handle list = MemNewHandle(0);
    return MemError() == 0 ? list : nullptr;
}

void DisposeReportList(Handle& list)
{
    if (list) MemDisposeHandle(list);
    list = nullptr;
}

void AppendRunLine(Handle list, const char* text)
{
    if (!list || !text) return;
    const std::string line = MakeListLine(text, kMaxRunLineText);
    (void)MemAppendBytes(line.data(), list, static_cast<int32_t>(line.size()));
}

}  // namespace

void AddToMessageList(Handle list, const uint8_t* text)
{
    if (!list || !*list || !text) return;
    const std::string line = MakeListLine(ListPStringView(text));
    (void)MemAppendBytes(line.data(), list, static_cast<int32_t>(line.size()));
}

void AddToFilesList(Handle list, const uint8_t* text)
{
    if (!list || !*list || !text) return;
    std::string content = ReportListText(list);
    const std::vector<size_t> starts = ListLineStarts(content);
    const auto lineAt = [&](size_t index) {
        const size_t end = index + 1 < starts.size() ? starts[index + 1] : content.find(kListLineEnd, starts[index]) + 1;
        return std::string_view(content).substr(starts[index], end - starts[index]);
    };
    const bool trimmed = starts.size() > kFilesListKeptFirst && lineAt(kFilesListKeptFirst) == kFilesListEllipsisLine;
    if (trimmed) {
        // The oldest line after the ellipsis makes room for the new one.
        if (starts.size() > kFilesListKeptFirst + 1) {
            const size_t from = starts[kFilesListKeptFirst + 1];
            content.erase(from, lineAt(kFilesListKeptFirst + 1).size());
        }
    } else if (static_cast<int32_t>(starts.size()) == kFilesListFullLines) {
        // Lines 4 to 8 give way to the ellipsis line.
        const size_t from = starts[kFilesListKeptFirst];
        const size_t to = starts[8];
        content.replace(from, to - from, kFilesListEllipsisLine);
    }
    content += MakeListLine(ListPStringView(text));
    StoreReportListText(list, content);
}

int32_t MeasureLeadingLines(Handle list, int32_t lineCount)
{
    if (!list || !*list || lineCount <= 0) return 0;
    const int32_t size = std::max<int32_t>(MemGetHandleSize(list), 0);
    int32_t found = 0;
    for (int32_t i = 0; i < size; ++i) {
        if ((*list)[i] == kListLineEnd && ++found >= lineCount) return i + 1;
    }
    return size;
}

void CreateReportLists()
{
    JobFileValues& values = GetDriverState().jobFiles;
    DisposeReportLists();
    values.jobFirstRecord = 0;
    values.filesList = NewEmptyReportList();
    values.errorsList = NewEmptyReportList();
    values.warningsList = NewEmptyReportList();
}

void DisposeReportLists()
{
    JobFileValues& values = GetDriverState().jobFiles;
    DisposeReportList(values.filesList);
    DisposeReportList(values.errorsList);
    DisposeReportList(values.warningsList);
}

void AddRunError(const char* text)
{
    const Handle list = GetDriverState().jobFiles.errorsList;
    if (!list || !text) return;
    AppendRunLine(list, text);
    // The main merge plug-in keeps a code once, so each line may send it; a line the list could not take (no
    // memory) is still an error of the run.
    (void)SendJobConditionCode(kRunListedErrorsCondition);
}

void AddRunWarning(const char* text) { AppendRunLine(GetDriverState().jobFiles.warningsList, text); }

std::string RunErrorsText() { return ReportListText(GetDriverState().jobFiles.errorsList); }

std::string RunWarningsText() { return ReportListText(GetDriverState().jobFiles.warningsList); }
