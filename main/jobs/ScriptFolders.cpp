/*
 * Finds script files in the plug-in's and the application's folders, gets them run, and keeps the
 * document and page a run is currently on. Option scripts and preprocessing scripts share one
 * lookup that prefers source over compiled form, while session scripts are picked by index from a
 * sorted folder listing. A preprocessing script's outcome becomes a code that lets its caller go
 * on or stop; a failing session script only raises an alert. The page reference sits in the run
 * context beside the engine runner pointer, which has to be set before the alternative text switch
 * can work.
 */
#include "main/jobs/ScriptFolders.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/foundation/ModuleRequestBus.h"
#include "main/foundation/CompanionRequests.h"
#include "main/jobs/MergeRun.h"
#include "common/foundation/WorkingFolders.h"
#include "host/base/FileUtils.h"
#include "host/base/StringTables.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/script/IScriptArgs.h"
#include "host/script/ScriptProvider.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergePrefs.h"

namespace {

constexpr const char* kCommonOptionsFolderName = "Common";
constexpr const char* kScriptsFolderName = "Scripts";
constexpr const char* kScriptsPanelFolderName = "Scripts Panel";
constexpr const char* kSessionFolderName = "Session";
constexpr const char* kMergeModeArgument = "VDP";
constexpr const char* kPricingModeArgument = "Catalog";

// A length-prefixed copy of the UTF-8 text (cut at 255 bytes).
void ToLengthPrefixed(const std::string& text, uint8_t (&out)[256])
{
    // One count byte and at most 255 text bytes exactly fill the buffer: a 300-byte text is stored
    // with length 255. No terminating zero is written.
    const size_t length = std::min<size_t>(text.size(), 255);
    out[0] = static_cast<uint8_t>(length);
    std::memcpy(out + 1, text.data(), length);
}

bool IsRegularFile(const IDFile& file) { return file.Exists() && !file.IsFolder(); }

// The option-script lookup in one folder: the ".jsx" source of a ".jsxbin" name first, then the name.
bool FindInFolder(const IDFile& folder, PMString& name)
{
    const std::string wanted = name.GetUTF8String();
    constexpr std::string_view kCompiled = ".jsxbin";
    if (wanted.size() >= kCompiled.size() && wanted.compare(wanted.size() - kCompiled.size(), kCompiled.size(), kCompiled) == 0) {
        // Cutting the last three characters turns "Sort.jsxbin" into "Sort.jsx". The caller's name
        // changes only when that source file exists, so afterwards name and folder together point
        // at the file that was found.
        const std::string source = wanted.substr(0, wanted.size() - 3);
        if (IsRegularFile(folder.Append(source))) {
            name = PMString(source);
            return true;
        }
    }
    return IsRegularFile(folder.Append(wanted));
}

int16_t RunPreprocessingScript(const char* scriptName)
{
    // Clearing first keeps arguments of an earlier script from reaching this one. This happens
    // before the lookup, so the mode stays set even when there turns out to be no script.
    if (IScriptArgs* args = GetScriptArgs()) {
        args->Clear();
        const bool pricing = CurrentRunContext().prefsState.productMode == ProductMode::kPricing;
        args->Set(PMString(kScriptModeArgumentName), PMString(pricing ? kPricingModeArgument : kMergeModeArgument));
    }
    IDFile folder;
    GetPluginMakerFolder(folder);
    folder = folder.Append(kOptionsFolderName).Append(kCommonOptionsFolderName);
    // The host runs JavaScript source, not compiled scripts: a site's ".jsx" is taken before the ".jsxbin" of
    // that name, as the option scripts are.
    PMString script(scriptName);
    // No script counts as success, so the caller goes on.
    if (!FindInFolder(folder, script)) return 0;
    uint8_t name[256];
    ToLengthPrefixed(script.GetUTF8String(), name);
    char* answer = nullptr;
    int32_t length = 0;
    const auto status = static_cast<int16_t>(RunScriptFile(name, &answer, &length, &folder));
    int16_t result = status;
    if (status == 0 && answer) {
        // A number stops the run unless it is 0; any other answer lets it go on. The answer is the script's bytes,
        // as long as the length says: the block carries no terminating zero.
        const char* end = answer + std::max<int32_t>(0, length);
        int32_t number = 0;
        const auto [rest, error] = std::from_chars(answer, end, number);
        // The whole answer has to be a number that fits 16 bits: "12" gives 12, while "12 pages",
        // "40000" or an empty answer leave the result at the status, which is 0 here.
        if (error == std::errc() && rest == end && number >= INT16_MIN && number <= INT16_MAX) result = static_cast<int16_t>(number);
    }
    // Reached on failure too, so a block handed back along with an error status is also released;
    // free accepts null.
    std::free(answer);
    return result;
}

}  // namespace


int16_t FindOptionScriptFile(PMString& name, IDFile& folder)
{
    IDFile modeFolder, customFolder;
    GetModeOptionsFolder(ProductModeNumber(CurrentRunContext().prefsState.productMode), modeFolder);
    GetCustomOptionsFolder(customFolder);
    // Both forms are tried in one folder before the next is searched, so a compiled script in the
    // mode's folder wins over a source script in Custom.
    for (const IDFile& candidate : {modeFolder, customFolder}) {
        if (FindInFolder(candidate, name)) {
            folder = candidate;
            return 0;
        }
    }
    return 2;
}

int16_t ListScriptFileAt(const IDFile& folder, int32_t index, PMString& name)
{
    if (!folder.IsFolder() || index < 0) return 1;
    std::vector<std::string> names;
    std::error_code error;
    // With the error code argument, a folder that cannot be opened yields no entries instead of
    // throwing, and the function then answers 1.
    for (const auto& entry : std::filesystem::directory_iterator(folder.GetPath(), error)) {
        std::error_code kindError;
        if (entry.is_directory(kindError)) continue;
        const std::string file = entry.path().filename().string();
        // Matching ".jsx" anywhere in the name lets ".jsxbin" files through as well.
        if (file.empty() || file[0] == '.' || file.find(".jsx") == std::string::npos) continue;
        names.push_back(file);
    }
    if (static_cast<size_t>(index) >= names.size()) return 1;
    // Directory iteration has no defined order; sorting gives an index the same meaning from one
    // call to the next as long as the folder's files stay the same.
    std::sort(names.begin(), names.end());
    name = PMString(names[static_cast<size_t>(index)]);
    return 0;
}

int16_t FindSessionScriptsFolder(IDFile& folder)
{
    const IDFile scripts = FileUtils::GetAppFolder().Append(kScriptsFolderName);
    const IDFile candidates[] = {scripts.Append(kScriptsPanelFolderName).Append(kMakerFolderName).Append(kSessionFolderName),
                                 scripts.Append(kMakerFolderName).Append(kSessionFolderName)};
    for (const IDFile& candidate : candidates) {
        // The first folder that exists is taken even when it is empty; the second is then not
        // looked at.
        if (candidate.IsFolder()) {
            folder = candidate;
            return 0;
        }
    }
    return 1;
}

int16_t RunHostEngineScript(const char* engineName, const std::string& script)
{
    InterfacePtr<IScriptRunner> runner(ScriptUtils::QueryScriptRunner(IDFile("engine.jsx")));
    if (!runner) return kNoScriptingUtilities;
    ScriptRunResult result;
    const ErrorCode error = runner->RunText(script, engineName ? engineName : "", RunScriptParams(), result);
    return error == kSuccess ? 0 : static_cast<int16_t>(error);
}

int16_t DisableAutoAltText(int16_t flag)
{
    // The pointer is null until a runner is installed, and Reset clears it again along with the
    // page reference.
    const EngineScriptRunner run = CurrentRunContext().scriptFolders.runEngineScript;
    if (!run) return kNoScriptingUtilities;
    return run(kPluginScriptEngineName, std::string(kAutoAltTextScript) + (flag != 0 ? "true;" : "false;"));
}

int16_t RunSessionScripts()
{
    IDFile folder;
    if (FindSessionScriptsFolder(folder) != 0) return 1;
    PMString script;
    // The folder is listed afresh for every index, and the loop ends at the first index past the
    // last script.
    for (int32_t index = 0; ListScriptFileAt(folder, index, script) == 0; ++index) {
        uint8_t name[256];
        ToLengthPrefixed(script.GetUTF8String(), name);
        // Null outs: only the launch status matters here, not what the script answers.
        if (RunScriptFile(name, nullptr, nullptr, &folder) != 0) {
            PMString message = TranslateKey(kErrorLaunchingScriptKey);
            message.Append(PMString(" [^0]"));
            ShowErrorAlertTextWithParams(message, &script, nullptr, nullptr);
        }
    }
    return 0;
}

int16_t RunMergePreprocessingScript() { return RunPreprocessingScript(kMergePreprocessingScriptName); }

int16_t RunWorkflowPreprocessingScript() { return RunPreprocessingScript(kWorkflowPreprocessingScriptName); }

void SetCurrentPageRef(RunContext& ctx, int32_t pageNumber, const UIDRef& document)
{
    ScriptFolderState& state = ctx.scriptFolders;
    state.pageDocument = document;
    // Cleared before the checks, so an early return cannot leave a page of the previous document
    // beside the new one.
    state.page = UIDRef();
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (pageNumber < 1 || !pages || pageNumber > pages->GetPageCount()) return;
    // Page numbers start at 1 and the page list at 0: page 3 is entry 2.
    state.page = UIDRef(document.GetDataBase(), pages->GetNthPageUID(pageNumber - 1));
}

void KeepCurrentPageForRules(int32_t pageNumber, const UIDRef& itemOrDocument)
{
    IDataBase* db = itemOrDocument.GetDataBase();
    // Without a database the document reference is invalid, so this clears both document and page.
    SetCurrentPageRef(CurrentRunContext(), pageNumber, db ? LayoutUtils::GetDocumentRef(db) : UIDRef());
}

void ClearCurrentPageRef(RunContext& ctx)
{
    ScriptFolderState& state = ctx.scriptFolders;
    state.pageDocument = UIDRef();
    state.page = UIDRef();
}

void GetCurrentPageRefs(const RunContext& ctx, UIDRef* document, UIDRef* page)
{
    const ScriptFolderState& state = ctx.scriptFolders;
    if (document) *document = state.pageDocument;
    if (page) *page = state.page;
}
