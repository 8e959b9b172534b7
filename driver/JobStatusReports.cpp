/*
 * Reports a run's progress to an outside controller and picks up its request to cancel, over a
 * state file, a response file and a status URL. ReportJobStatus runs the three in turn; each asks
 * JobStatusStepReached whether its own last percent, kept in the shared driver state, is far
 * enough behind, and then builds or reads its text. The text builders and parsers touch no driver
 * state, while the channel functions do the file, network and alert work. A cancel leaves here as
 * bit 0 of the caller's flag, and nothing here stops the run itself.
 */
#include "driver/JobStatusReports.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <tinyxml2.h>

#include "common/pdffiles/JsonSupport.h"
#include "driver/DriverAlerts.h"
#include "driver/DriverRequests.h"
#include "driver/DriverState.h"
#include "host/base/CAlert.h"
#include "host/base/FileSystem.h"
#include "host/base/PMString.h"

namespace {

constexpr const char* kLoadFailedText = "An error occurred while parsing the response file: LoadBuffer failed.";
constexpr const char* kNoSessionCommandText =
    "An error occurred while parsing the response file: sessioncommand element not found.";
constexpr const char* kStatusParseErrorText = "QVRUpdateStatusUrl: json parse error - ";

JobStatusValues& StatusValues() { return GetDriverState().jobStatus; }
const OutputRunRequestValues& Channels() { return GetDriverState().run.request; }

// The value goes in unescaped, which works because it is a number; text would need its quotes and
// ampersands escaped first.
void AppendAttribute(std::string& line, const char* name, int64_t value)
{
    line += ' ';
    line += name;
    line += "=\"";
    line += std::to_string(value);
    line += '"';
}

// The message in a 255-byte length-prefixed buffer, cut when longer, shown and logged with one OK button.
void AlertResponseProblem(const std::string& text)
{
    uint8_t message[256];
    const size_t length = std::min<size_t>(text.size(), 255);
    message[0] = static_cast<uint8_t>(length);
    std::memcpy(message + 1, text.data(), length);
    (void)ShowAlertAndLog(message, kAlertOK);
}

// The file's bytes, at most kMaxResponseFileSize of them; false when it cannot be read, is empty or is larger.
bool ReadResponseFile(const std::string& path, std::string& text)
{
    FileSystem& files = GetFileSystem();
    const int fd = files.Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    struct stat info {};
    // A path that opens but is not a regular file, such as a folder, is refused before a byte is
    // read.
    bool ok = files.FileStat(fd, &info) == 0 && S_ISREG(info.st_mode);
    text.clear();
    if (ok) {
        char buffer[16384];
        for (;;) {
            const ssize_t got = files.Read(fd, buffer, sizeof buffer);
            if (got < 0) {
                ok = false;
                break;
            }
            if (got == 0) break;
            // Counts the bytes really read instead of relying on the file's reported size, so a
            // file that grows during the reading still stops at the limit.
            if (text.size() + static_cast<size_t>(got) > kMaxResponseFileSize) {
                ok = false;
                break;
            }
            text.append(buffer, static_cast<size_t>(got));
        }
    }
    (void)files.Close(fd);
    // After a failure text may still hold the part already read, so callers must go by the answer.
    return ok && !text.empty();
}

}  // namespace

bool JobStatusStepReached(bool channelOn, int32_t percent, int32_t& lastPercent, int32_t step)
{
    if (!channelOn) return false;
    // With a step of 10 and a last percent of 40, 45 answers false and 50 true. If a new run then
    // starts at 3, the last percent drops from 50 to 0 and the next report is due at 10. Storing
    // the reported percent is left to the caller.
    if (percent < lastPercent) lastPercent = 0;
    // With a step of 0, a channel that is on reports again even at an unchanged percent.
    return static_cast<int64_t>(percent) - lastPercent >= step;
}

std::string BuildSessionStateText(const JobStatusCounts& counts, const JobStatusFigures& figures)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sessionstate";
    AppendAttribute(text, "error", counts.error);
    AppendAttribute(text, "status", 2);
    AppendAttribute(text, "percentcomplete", figures.percentComplete);
    AppendAttribute(text, "missingfonts", counts.missingFonts);
    AppendAttribute(text, "oversetboxes", counts.oversetBoxes);
    AppendAttribute(text, "missingpictures", counts.missingPictures);
    AppendAttribute(text, "pagesetsomitted", figures.pageSetsOmitted);
    AppendAttribute(text, "pagesetsprinted", figures.pageSetsPrinted);
    AppendAttribute(text, "pagesomittedbyrule", figures.pagesOmittedByRule);
    text += " />\n";
    return text;
}

// Numbers are written as JSON strings too, so 40 percent becomes "percentComplete":"40". The error
// in counts is not part of this record, unlike in the state file.
std::string BuildStatusURLJSON(const JobStatusCounts& counts, const JobStatusFigures& figures)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    auto member = [&](const char* name, const std::string& value) {
        writer.Key(name);
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    writer.StartObject();
    member("errorCode", "0");
    member("errorDescription", "");
    member("statusCode", "2");
    member("percentComplete", std::to_string(figures.percentComplete));
    member("missingFonts", std::to_string(counts.missingFonts));
    member("oversetBoxes", std::to_string(counts.oversetBoxes));
    member("missingPictures", std::to_string(counts.missingPictures));
    member("pagesetsOmitted", std::to_string(figures.pageSetsOmitted));
    member("pagesetsPrinted", std::to_string(figures.pageSetsPrinted));
    member("pagesOmittedByRule", std::to_string(figures.pagesOmittedByRule));
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

SessionResponse ParseSessionResponse(std::string_view text, std::string* error)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        if (error) {
            const char* description = document.ErrorStr();
            *error = description ? description : "";
        }
        return SessionResponse::kNotXML;
    }
    // Looks at the top level only; a sessioncommand nested inside another element counts as not
    // found.
    const tinyxml2::XMLElement* command = document.FirstChildElement("sessioncommand");
    if (!command) return SessionResponse::kNoSessionCommand;
    const char* action = command->Attribute("action");
    // The comparison is exact: "Cancel", or an element without an action, answers kNoCommand. The
    // null test must come before strcmp.
    return action && std::strcmp(action, "cancel") == 0 ? SessionResponse::kCancel : SessionResponse::kNoCommand;
}

StatusAnswer ParseStatusAnswer(std::string_view answer)
{
    if (answer.empty()) return StatusAnswer::kNone;
    try {
        rapidjson::Document document;
        if (!ParseJsonText(answer, document)) return StatusAnswer::kNotJSON;
        std::string status;
        if (!document.IsObject() || ReadString(document, "status", status) != JsonMember::kPresent)
            return StatusAnswer::kIgnored;
        return status == "canceling" ? StatusAnswer::kCanceling : StatusAnswer::kIgnored;
    } catch (const JsonAssertion&) {
        // A JsonAssertion raised while parsing or reading the member becomes an answer here, so it
        // does not escape into the output run.
        return StatusAnswer::kNotJSON;
    }
}

JobStatusCounts AskJobStatusCounts()
{
    JobStatusCounts counts;
    int32_t conditionCodes[40] = {};
    int32_t fonts = 0, overset = 0, pictures = 0;
    counts.error = GetJobStatusCounts(&fonts, &overset, &pictures, conditionCodes);
    // The locals are copied only after a real answer, so an unanswered request leaves the counts
    // at 0 while error keeps the code. The contents of conditionCodes are not read here.
    if (counts.error != kDriverRequestNotAnswered) {
        counts.missingFonts = fonts;
        counts.oversetBoxes = overset;
        counts.missingPictures = pictures;
    }
    return counts;
}

void WriteSessionStateFile(const JobStatusFigures& figures)
{
    const OutputRunRequestValues& channels = Channels();
    // A reference into the driver state, so that both the reset made by the step test and the
    // assignment below last until the next call.
    int32_t& last = StatusValues().lastStatePercent;
    if (!JobStatusStepReached(channels.hasStateFile, figures.percentComplete, last, channels.stateFileStep)) return;
    const std::string text = BuildSessionStateText(AskJobStatusCounts(), figures);
    // Set before writing: a write that fails is not tried again at the same percent.
    last = figures.percentComplete;
    // Through a new file renamed over the old one, so the controller never reads a mixture of two reports. A file
    // that cannot be written is skipped: the controller sees the previous report.
    (void)ReplaceFileContents(channels.stateFile.GetPath(), text);
}

void PollSessionResponseFile(const JobStatusFigures& figures, uint8_t* cancelFlag)
{
    const OutputRunRequestValues& channels = Channels();
    int32_t& last = StatusValues().lastResponsePercent;
    if (!JobStatusStepReached(channels.hasResponseFile, figures.percentComplete, last, channels.responseFileStep))
        return;
    std::string text;
    // A file that is missing, empty, unreadable or too large is read again at the next call.
    if (!ReadResponseFile(channels.responseFile.GetPath(), text)) return;
    std::string error;
    switch (ParseSessionResponse(text, &error)) {
    case SessionResponse::kCancel:
        // Sets one bit and keeps the others, as the flag belongs to the caller and may already
        // carry a cancel.
        if (cancelFlag) *cancelFlag |= 1;
        break;
    case SessionResponse::kNotXML:
        AlertResponseProblem(kLoadFailedText + error);
        break;
    case SessionResponse::kNoSessionCommand:
        AlertResponseProblem(kNoSessionCommandText);
        break;
    case SessionResponse::kNoCommand:
        break;
    }
    // Reached for a malformed file too, so its alert comes once per step and not at each call.
    last = figures.percentComplete;
}

void QVRUpdateStatusUrl(const JobStatusFigures& figures, uint8_t* cancelFlag)
{
    const OutputRunRequestValues& channels = Channels();
    int32_t& last = StatusValues().lastStatusURLPercent;
    if (!JobStatusStepReached(!channels.statusURL.empty(), figures.percentComplete, last, channels.statusURLStep))
        return;
    const std::string json = BuildStatusURLJSON(AskJobStatusCounts(), figures);
    // Stored before the post, whose result is not looked at, so a failed post waits for the next
    // step.
    last = figures.percentComplete;
    PMString answer;
    (void)PostStatusToURL(json.c_str(), &answer, PMString(channels.statusURL));
    const std::string text = answer.GetPlatformString();
    switch (ParseStatusAnswer(text)) {
    case StatusAnswer::kCanceling:
        if (cancelFlag) *cancelFlag |= 1;
        break;
    case StatusAnswer::kNotJSON:
        CAlert::ErrorAlert(PMString(std::string(kStatusParseErrorText) + answer.GetUTF8String()));
        break;
    case StatusAnswer::kNone:
        // No status service is installed (it lies outside the suite): nothing to say at every step.
    case StatusAnswer::kIgnored:
        break;
    }
}

// A channel that is off or not yet due does not hold back the ones after it. A cancel found in the
// response file does not end the sequence either: the status URL still gets its report.
void ReportJobStatus(const JobStatusFigures& figures, uint8_t* cancelFlag)
{
    WriteSessionStateFile(figures);
    PollSessionResponseFile(figures, cancelFlag);
    QVRUpdateStatusUrl(figures, cancelFlag);
}
