/*
 * Lets two external scripts take part in a run: one imposes finished PDF files on a template, the
 * other splits the records into jobs at tray breaks. Requests go out and answers come back as
 * JSON, through RunOptionsScript. AdjustImpositionSettings has to come before RunImpositionScript,
 * because it makes the working copy of the template whose path the later request carries.
 * RunTrayBreakScript likewise stores the ranges that NextTrayBreakJobSize hands out one per call.
 * Paths, ranges and position live in the driver state, where a cancelled adjustment or tray-break
 * script also changes the run's state.
 */
#include "driver/ImpositionScripts.h"

#include "driver/DriverBuild.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "common/bus/OutputDriverRequests.h"
#include "common/foundation/WorkingFolders.h"
#include "common/pdffiles/JsonSupport.h"
#include "driver/DriverAlerts.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverRequests.h"
#include "driver/DriverState.h"
#include "driver/JobFiles.h"
#include "host/base/CAlert.h"
#include "host/base/FileUtils.h"
#include "host/base/PMString.h"
#include "host/base/StringTables.h"
#include "host/script/IScriptArgs.h"

namespace {

constexpr const char* kScriptNotFoundKey = VSPD_KEY_PREFIX "kVSPDScriptFileNotFoundKey";
constexpr const char* kTemplateDataName = "QVRIMPOSITION";

ImpositionValues& Values() { return GetDriverState().imposition; }

// The length is limited to the field's capacity, so a field filled to its last byte without a
// closing zero is still read within its bounds.
std::string PrefsText(const uint8_t* text, size_t capacity)
{
    return std::string(reinterpret_cast<const char*>(text), strnlen(reinterpret_cast<const char*>(text), capacity));
}

std::string ImpositionTemplateSetting()
{
    const PDFSettings& pdf = GetDriverPrefs().pdfCurrent;
    return PrefsText(pdf.impositionTemplatePath, sizeof pdf.impositionTemplatePath);
}

std::string BaseJobNameText()
{
    const uint8_t* name = GetDriverState().jobFiles.baseJobName;
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

void ErrorAlert(const std::string& text) { CAlert::ErrorAlert(PMString(text)); }

// Job condition the main merge plug-in records for a cancelled run.
constexpr int32_t kRunCancelledCondition = 1;
constexpr const char* kAdjustmentCancelledText =
    "QVR Strevan answered -1 (cancelled) to the imposition settings: the run ends without output.";

// Whether the run has an output dialog to go back to when the user cancels the adjustment: the PPML build's
// dialog in a run that shows its interface. The PDF and PostScript builds have no output dialog, and a scripted
// run opens none: going back would copy the template and ask the script again, for ever.
bool OutputDialogCanReopen()
{
    const OutputRunRequestValues& request = GetDriverState().run.request;
    const bool showsInterface = request.scripted == 0 || request.scriptedWithUI != 0;
    return kThisDriverBuild.kind == DriverBuildKind::kPPML && showsInterface;
}

// The run ends as the dialog's Cancel would end it, with the script's answer as the reason: the host's error
// alert when the run shows alerts, the main merge plug-in's log for a scripted run (a run that asks nobody shows
// no alert), and the cancelled condition, so that whoever started the run learns that it wrote nothing.
void EndRunOnCancelledAdjustment()
{
    PMString reason(kAdjustmentCancelledText, PMString::kDontTranslateDuringCall);
    reason.SetTranslatable(false);
    ShowErrorAlertAndLog(reason);
    (void)SendJobConditionCode(kRunCancelledCondition);
    GetDriverState().run.state = kJobEnd;
}

// The first of "^0" to "^3" that the text holds takes the name.
PMString ScriptNotFoundText(const std::string& name)
{
    PMString key(kScriptNotFoundKey);
    key.Translate();
    std::string text = key.GetUTF8String();
    // The placeholders are tried by number, not by their place in the text: in "^1 in ^0" the name
    // replaces ^0 and ^1 stays. A text without one is returned as it is.
    for (const char* placeholder : {"^0", "^1", "^2", "^3"}) {
        const size_t at = text.find(placeholder);
        if (at == std::string::npos) continue;
        text.replace(at, 2, name);
        break;
    }
    return PMString(text);
}

struct ScriptLabels {
    const char* scriptName;
    const char* launchFailed;
    const char* noData;
};
constexpr ScriptLabels kImpositionLabels{kImpositionScriptName, "Unable to launch QVR Strevan!",
                                         "No data returned by QVR Strevan!"};
constexpr ScriptLabels kTrayBreakLabels{kTrayBreakScriptName, "Unable to launch QVR Tray Break Utility!",
                                        "No data returned by QVR Tray Break Utility!"};

// Finds and runs the script with the arguments; false (after its alert) when it could not give an answer.
bool RunOptionsScript(const ScriptLabels& labels, const std::vector<std::pair<std::string, std::string>>& arguments,
                      std::string& answer)
{
    std::string name = labels.scriptName;
    IDFile folder;
    if (FindOptionsScript(name, folder) != 0) {
        CAlert::ErrorAlert(ScriptNotFoundText(labels.scriptName));
        return false;
    }
    if (IScriptArgs* args = GetScriptArgs()) {
        // Arguments set for an earlier script are dropped, so this one sees just its own.
        args->Clear();
        for (const auto& [argument, value] : arguments) args->Set(PMString(argument), PMString(value));
    }
    uint8_t scriptName[256];
    const size_t length = std::min<size_t>(name.size(), 255);
    scriptName[0] = static_cast<uint8_t>(length);
    std::memcpy(scriptName + 1, name.data(), length);
    char* text = nullptr;
    int32_t textLength = 0;
    const int16_t result = RunHostScript(scriptName, &text, &textLength, &folder);
    const bool answered = result == 0 && text && textLength > 0;
    if (answered) answer.assign(text, static_cast<size_t>(textLength));
    // Freed before the checks, so that no return below leaks it; the answer already holds its own
    // copy, and freeing null does nothing.
    std::free(text);
    if (result != 0) {
        ErrorAlert(labels.launchFailed);
        return false;
    }
    if (!answered) {
        ErrorAlert(labels.noData);
        return false;
    }
    return true;
}

bool ParseAnswer(const std::string& text, rapidjson::Document& document)
{
    return ParseJsonText(UnquoteScriptResult(text), document);
}

// Null stands for a missing member and for a value that is no object, on which FindMember would
// assert. Callers can thus look into an answer of unexpected shape.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject()) return nullptr;
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

std::string StringMember(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* value = Member(object, name);
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : std::string();
}

// A JSON number taken as an integer of the script's (a fraction is cut, a number out of range saturates).
int64_t NumberMember(const rapidjson::Value& object, const char* name, int64_t fallback)
{
    const rapidjson::Value* value = Member(object, name);
    if (!value || !value->IsNumber()) return fallback;
    if (value->IsInt64()) return value->GetInt64();
    const double number = value->GetDouble();
    // NaN is the one value unequal to itself; it would pass the clamp unchanged, and casting it to
    // an integer is undefined.
    if (number != number) return fallback;
    // The limits lie inside the 64-bit range, so the cast is defined: 1e30 becomes
    // 9000000000000000000 and 2.7 becomes 2.
    return static_cast<int64_t>(std::clamp(number, -9.0e18, 9.0e18));
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

IDFile GetImpositionFolder()
{
    IDFile maker;
    GetMakerFolder(maker);
    const IDFile folder = maker.Append("Imposition");
    (void)FileUtils::CreateFolder(folder, true);
    return folder;
}

// A PDF counts as a template when the data embedded under kTemplateDataName holds a '['. The
// search is bound by the length returned and ends before the data is freed.
bool IsImpositionTemplatePDF(const std::string& pdfPath)
{
    char* data = nullptr;
    int32_t length = 0;
    const int16_t result = GetPDFEmbeddedData(pdfPath.c_str(), kTemplateDataName, &data, &length);
    const bool isTemplate = result == 0 && data && length > 0 &&
                            std::string_view(data, static_cast<size_t>(length)).find('[') != std::string_view::npos;
    std::free(data);
    return isTemplate;
}

int32_t FindOptionsScript(std::string& name, IDFile& folder)
{
    std::string plain;
    const size_t binary = name.find(".jsxbin");
    // Swaps .jsxbin for .jsx: in "Tool.jsxbin" the extension starts at 4, and 4 + 7 - 3 keeps 8
    // characters, "Tool.jsx".
    if (binary != std::string::npos) plain = name.substr(0, binary + 7 - 3);
    IDFile vdp, custom;
    GetModeOptionsFolder(0, vdp);
    GetCustomOptionsFolder(custom);
    // The folder counts before the form: a .jsxbin in the first folder wins over a .jsx in the
    // second, but within one folder the .jsx wins. On success name and folder are both set to what
    // was found; on 2 they stay as they were.
    for (const IDFile& place : {vdp, custom}) {
        for (const std::string& candidate : {plain, name}) {
            if (candidate.empty()) continue;
            const IDFile file = place.Append(candidate);
            if (file.Exists() && !file.IsFolder()) {
                folder = place;
                name = candidate;
                return 0;
            }
        }
    }
    return 2;
}

// Clears TempFiles before copying, so the working copy of an earlier call goes away with it.
std::string CopyTemplateToTempFiles(const std::string& templatePath)
{
    const IDFile tempFiles = GetImpositionFolder().Append("TempFiles");
    (void)FileUtils::CreateFolder(tempFiles, true);
    // With an error code, a folder that cannot be opened gives an empty loop and an entry that
    // cannot be removed is passed over, both without an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(tempFiles.GetPath(), error))
        std::filesystem::remove_all(entry.path(), error);
    const std::string name = std::filesystem::path(templatePath).filename().string();
    const IDFile copy = tempFiles.Append(name);
    (void)FileUtils::CopyFile(IDFile(templatePath), copy);
    return copy.GetPath();
}

std::string BuildImpositionRequest(const std::string& workingTemplatePath, const char* command,
                                   const std::vector<std::pair<std::string, std::string>>* files)
{
    const DriverPrefsRecord& prefs = GetDriverPrefs();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    auto text = [&](const std::string& value) {
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    writer.StartObject();
    writer.Key("JSONID");
    writer.String("QVRVSIMPOSE");
    writer.Key("Version");
    writer.Int(100);
    writer.Key("BaseJobName");
    text(BaseJobNameText());
    writer.Key("PDFImpositionTemplatePath");
    text(workingTemplatePath.substr(0, 1023));
    writer.Key("PDFImpositionTemplatePathOriginal");
    text(ImpositionTemplateSetting());
    // Sent as text in both cases, "All" or a number such as "50", so the member keeps one JSON
    // type.
    writer.Key("PageSetsPerJob");
    text(JobSplitModeSetting(prefs.general) == JobSplitMode::kAllInOneJob
             ? std::string("All")
             : std::to_string(prefs.general.pageSetsPerJob.Get()));
    writer.Key("Command");
    writer.String(command);
    writer.Key("Result");
    writer.Int(0);
    // The list needs both the files and the impose command; the settings request passes null and
    // goes out without FilesToImpose.
    if (files && std::strcmp(command, kImposeFilesCommand) == 0) {
        writer.Key("FilesToImpose");
        writer.StartObject();
        writer.Key("Count");
        writer.Uint(static_cast<unsigned>(files->size()));
        writer.Key("FileInfo");
        writer.StartArray();
        for (const auto& [fileName, path] : *files) {
            writer.StartObject();
            writer.Key("Name");
            text(fileName);
            writer.Key("Path");
            text(path);
            // The three Imposed members go out blank as places for the script's answer;
            // RunImpositionScript reads them back from the same entry.
            writer.Key("ImposedPath");
            writer.String("");
            writer.Key("ImposedErrorCode");
            writer.Int(0);
            writer.Key("ImposedErrorMessage");
            writer.String("");
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string BuildTrayBreakRequest()
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    const std::string base = BaseJobNameText();
    writer.StartObject();
    writer.Key("JSONID");
    writer.String("QVRTRAYBREAK");
    writer.Key("Version");
    writer.Int(100);
    writer.Key("BaseJobName");
    writer.String(base.c_str(), static_cast<rapidjson::SizeType>(base.size()));
    writer.Key("Command");
    writer.String("kTrayBreakGetRecordRanges");
    writer.Key("Result");
    writer.Int(0);
    writer.Key("RecordRanges");
    writer.StartObject();
    writer.Key("Count");
    writer.Int(0);
    writer.Key("RangeInfo");
    writer.StartArray();
    writer.EndArray();
    writer.EndObject();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Takes off one pair of outer quotes and leaves escapes inside untouched. The size test keeps a
// lone quote from counting as both ends. The result is a view into the caller's text, which has to
// live as long as the view is used.
std::string_view UnquoteScriptResult(std::string_view text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

namespace {

// Returns 0 when ranges were stored, 1 when the answer is unusable and 2 when the script reported
// a cancel (Result -1). The ranges are collected apart and stored at the end, so an answer with
// one bad entry leaves those of an earlier answer in place.
int32_t ParseTrayBreakDocument(const char* text, size_t length)
{
    rapidjson::Document document;
    if (!ParseJsonText(std::string_view(text ? text : "", text ? length : 0), document) || !document.IsObject()) {
        ErrorAlert("Error parsing Tray Break data!");
        return 1;
    }
    if (!Member(document, "Result")) {
        ErrorAlert("Error: Tray Break data has no Result value!");
        return 1;
    }
    // Tested before RecordRanges, so a cancelled answer may come without ranges and raises no
    // alert.
    if (NumberMember(document, "Result", 0) == -1) return 2;
    const rapidjson::Value* ranges = Member(document, "RecordRanges");
    if (!ranges) {
        ErrorAlert("Error: Tray Break data has no RecordRanges value!");
        return 1;
    }
    const int64_t count = NumberMember(*ranges, "Count", 0);
    const rapidjson::Value* info = Member(*ranges, "RangeInfo");
    if (count <= 0 || !info || !info->IsArray()) return 1;
    // Count is the script's word: never more entries than the array holds.
    const size_t taken = static_cast<size_t>(std::min<int64_t>(count, info->Size()));
    std::vector<TrayBreakRange> parsed;
    for (size_t i = 0; i < taken; ++i) {
        const rapidjson::Value& entry = (*info)[static_cast<rapidjson::SizeType>(i)];
        TrayBreakRange range;
        range.name = StringMember(entry, "Name");
        range.startRecord = ClampToInt32(NumberMember(entry, "StartRecord", 0));
        range.endRecord = ClampToInt32(NumberMember(entry, "EndRecord", 0));
        // A job of no page sets would be asked for again and again.
        if (range.endRecord < range.startRecord) {
            // Both ends belong to the range: 5 to 5 is one record and passes, 5 to 4 is refused. A
            // missing EndRecord reads as 0 and is refused as well when the start is above 0.
            ErrorAlert("Error: Tray Break data has a record range that ends before it starts!");
            return 1;
        }
        parsed.push_back(std::move(range));
    }
    if (parsed.empty()) return 1;
    Values().trayBreakRanges = std::move(parsed);
    // The position goes back to the first range together with the new list, or
    // NextTrayBreakJobSize would start in the middle of it.
    Values().trayBreakJob = 0;
    return 0;
}

}  // namespace

int32_t ParseTrayBreakAnswer(const char* text, size_t length)
{
    // A JsonAssertion raised while the answer is read is turned into the same alert and code as a
    // parse error.
    try {
        return ParseTrayBreakDocument(text, length);
    } catch (const JsonAssertion&) {
        ErrorAlert("Error parsing Tray Break data!");
        return 1;
    }
}

void RunTrayBreakScript()
{
    if (JobSplitModeSetting(GetDriverPrefs().general) != JobSplitMode::kTrayBreaks) return;
    const OutputRun& run = GetDriverState().run;
    std::string answer;
    // The script's EndRecord is inclusive and the run's is one past the last: 101 goes out as 100.
    // Widening to 64 bits first keeps the subtraction from overflowing.
    if (!RunOptionsScript(kTrayBreakLabels,
                          {{"TrayBreakData", BuildTrayBreakRequest()},
                           {"DatabaseFilePath", run.request.dataFilePath},
                           {"StartRecord", std::to_string(run.request.firstRecord)},
                           {"EndRecord", std::to_string(static_cast<int64_t>(run.request.endRecord) - 1)}},
                          answer))
        return;
    const std::string_view json = UnquoteScriptResult(answer);
    // Just a cancel changes the run's state; after an unusable answer (1) the run goes on with the
    // ranges it had.
    if (ParseTrayBreakAnswer(json.data(), json.size()) == 2) GetDriverState().run.state = kJobIdle;
}

void AdjustImpositionSettings()
{
    const std::string setting = ImpositionTemplateSetting();
    if (setting.empty()) return;
    // Set before the adjustment is considered, because RunImpositionScript sends this path even
    // when no adjustment is asked for. It also stays in force when the script fails below.
    Values().workingTemplatePath = CopyTemplateToTempFiles(setting);
    if (GetDriverPrefs().pdfCurrent.adjustImpositionSettings != 1) return;
    std::string answer;
    if (!RunOptionsScript(kImpositionLabels,
                          {{"ImpositionData", BuildImpositionRequest(Values().workingTemplatePath,
                                                                     kAdjustSettingsCommand, nullptr)}},
                          answer))
        return;
    rapidjson::Document document;
    if (!ParseAnswer(answer, document)) {
        ErrorAlert("Error parsing JSON returned by QVR Strevan");
        return;
    }
    if (!Member(document, "Result")) return;
    if (NumberMember(document, "Result", 0) == -1) {
        if (OutputDialogCanReopen()) {
            GetDriverState().run.state = kJobOutputDialog;
            return;
        }
        EndRunOnCancelledAdjustment();
        return;
    }
    const rapidjson::Value* path = Member(document, "PDFImpositionTemplatePath");
    // The script may answer with another template; from here on that path is the one
    // RunImpositionScript sends. Without a text value the copy made above stays.
    if (path && path->IsString()) Values().workingTemplatePath.assign(path->GetString(), path->GetStringLength());
}

// Every path returns 0, failures included: those show in alerts, and a failure of the file itself
// also in the run's errors and the job condition. imposedPath is written just when Result is 0 and
// the entry exists, so the caller has to give it a start value; it becomes empty when the entry
// names no ImposedPath.
int16_t RunImpositionScript(const std::string& pdfPath, std::string* imposedPath)
{
    if (ImpositionTemplateSetting().empty()) return 0;
    const std::vector<std::pair<std::string, std::string>> files{
        {std::filesystem::path(pdfPath).filename().string(), pdfPath}};
    std::string answer;
    if (!RunOptionsScript(kImpositionLabels,
                          {{"ImpositionData",
                            BuildImpositionRequest(Values().workingTemplatePath, kImposeFilesCommand, &files)}},
                          answer))
        return 0;
    rapidjson::Document document;
    if (!ParseAnswer(answer, document)) {
        ErrorAlert("Error parsing JSON returned by QVR Strevan!");
        return 0;
    }
    if (!Member(document, "Result")) {
        ErrorAlert("JSON returned by QVR Strevan does not contain 'Result' field!");
        return 0;
    }
    // The result counts as a 16-bit value: 65536 is success.
    const int16_t result = static_cast<int16_t>(static_cast<uint64_t>(NumberMember(document, "Result", 0)) & 0xFFFF);
    const rapidjson::Value* toImpose = Member(document, "FilesToImpose");
    if (!toImpose) {
        if (result != 0) ErrorAlert("JSON returned by QVR Strevan does not contain 'FilesToImpose' field!");
        return 0;
    }
    const int64_t count = NumberMember(*toImpose, "Count", 0);
    const rapidjson::Value* info = Member(*toImpose, "FileInfo");
    // The entry read is the last one Count names, and only when the array holds it.
    if (count <= 0 || !info || !info->IsArray() || static_cast<uint64_t>(count) > info->Size()) return 0;
    const rapidjson::Value& entry = (*info)[static_cast<rapidjson::SizeType>(count - 1)];
    if (result == 0) {
        if (imposedPath) *imposedPath = StringMember(entry, "ImposedPath");
        return 0;
    }
    if (NumberMember(entry, "ImposedErrorCode", 0) == 0) return 0;
    const std::string message = StringMember(entry, "ImposedErrorMessage").substr(0, 255);
    // The run's error list gets the bare message, cut to 255 bytes, and the alert puts the file
    // name in front.
    AddRunError(message.c_str());
    (void)SendJobConditionCode(kImpositionFailedCondition);
    ErrorAlert(StringMember(entry, "Name") + ": " + message + "\n");
    return 0;
}

// Gives the number of records in the next range and moves on by one: 11 to 20 gives 20 - 11 + 1 =
// 10. Once the ranges are used up, or when there are none, the previous size comes back and the
// position stays. The 64-bit sum keeps 0 to 2147483647 from overflowing; it is clamped to
// 2147483647.
int32_t NextTrayBreakJobSize(int32_t previousSize)
{
    ImpositionValues& values = Values();
    if (values.trayBreakJob >= values.trayBreakRanges.size()) return previousSize;
    const TrayBreakRange& range = values.trayBreakRanges[values.trayBreakJob++];
    return ClampToInt32(static_cast<int64_t>(range.endRecord) - range.startRecord + 1);
}
