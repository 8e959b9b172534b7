// Script folders and preprocessing scripts. Lumenfield never runs a script itself: it finds the file and asks the
// scripting plug-in to run it (RunScriptFile, request 1201 to 'AQMS'). Where the scripts live:
//
//   <application>/Plug-Ins/Talvern/Options/VDP       option scripts of merge mode
//   <application>/Plug-Ins/Talvern/Options/Catalog   option scripts of pricing mode
//   <application>/Plug-Ins/Talvern/Options/Custom    option scripts of both modes (searched second)
//   <application>/Plug-Ins/Talvern/Options/Common    "QVR Preprocessing.jsxbin", "QVR WF Preprocessing.jsxbin",
//                                                     each taken in its ".jsx" source form first (the form the
//                                                     host's runner runs)
//   <application>/Scripts/Scripts Panel/Talvern/Session, else <application>/Scripts/Talvern/Session
//                                                     session scripts
//
// A missing folder or script is not an error. Without the scripting plug-in every run request answers -1018,
// so a present preprocessing script stops the run (its caller is told why) and session scripts each show their
// alert.
#pragma once

#include <cstdint>
#include <string>

#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/jobs/JobStatus.h"

struct RunContext;

constexpr const char* kMergePreprocessingScriptName = "QVR Preprocessing.jsxbin";
constexpr const char* kWorkflowPreprocessingScriptName = "QVR WF Preprocessing.jsxbin";
constexpr const char* kScriptModeArgumentName = "mode";
constexpr const char* kErrorLaunchingScriptKey = "0x1B9E00kORVSRuleErrorLaunchingExternalScript";

constexpr const char* kPluginScriptEngineName = "QVRPluginEngine";
constexpr const char* kAutoAltTextScript = "app.generalPreferences.autoGenerateAltText = ";
constexpr int16_t kNoScriptingUtilities = 1;

// Runs a line of JavaScript in the host's script engine of that name and answers the host's result. The host's
// scripting utilities: RunHostEngineScript, installed at start-up (tests install their own).
using EngineScriptRunner = int16_t (*)(const char* engineName, const std::string& script);
// The host's JavaScript runner: the script runs in a heap of its own, named by the engine's name in messages.
// 0 when it ran, kNoScriptingUtilities without a runner, else the runner's error.
int16_t RunHostEngineScript(const char* engineName, const std::string& script);

// The current page reference: a document and one of its pages (zero when cleared), and the host's script
// runner. A member of the plug-in's state object.
struct ScriptFolderState {
    UIDRef pageDocument;
    UIDRef page;
    EngineScriptRunner runEngineScript = nullptr;
    void Reset() { *this = ScriptFolderState{}; }
};
ScriptFolderState& GetScriptFolderState();

// Looks the option script up in the current mode's folder, then in Custom; in each, a ".jsxbin" name's ".jsx"
// source comes first and then becomes the name. 0 with the folder, or 2.
int16_t FindOptionScriptFile(PMString& name, IDFile& folder);
// The script at the index (0-based) among the folder's files (not folders, not beginning with ".", ".jsx" in
// the name) in ascending byte order of their names. 0 with the name, 1 otherwise (also for no folder).
int16_t ListScriptFileAt(const IDFile& folder, int32_t index, PMString& name);
// The session-scripts folder: 0 with it, 1 when neither place exists.
int16_t FindSessionScriptsFolder(IDFile& folder);
// Runs the session scripts in the order of ListScriptFileAt; one that fails shows its alert and the next
// runs. 1 without a session folder, else 0.
int16_t RunSessionScripts();
// Sets the "mode" argument and runs the preprocessing script of Common, when there is one ("QVR
// Preprocessing.jsx" before "QVR Preprocessing.jsxbin"; the workflow script likewise). 0 to go on; the run
// request's failure (a compiled script alone has no runner), or the number the script answered, stops the
// caller.
int16_t RunMergePreprocessingScript();
int16_t RunWorkflowPreprocessingScript();

// Switches the host's automatic alternative text on (flag not 0) or off, through the plug-in's script engine.
// The host's result; kNoScriptingUtilities without the host's scripting utilities.
int16_t DisableAutoAltText(int16_t flag);

// The current page reference: the document, and its page n (1-based); n < 1 or a document without such a page
// clears the page but keeps the document.
void SetCurrentPageRef(RunContext& ctx, int32_t pageNumber, const UIDRef& document);
// The rule requests' current page: page n (1-based) of the document that the item (or the document reference)
// belongs to, on the plug-in's run context. Installed at start-up as the rules requests' keepCurrentPage.
void KeepCurrentPageForRules(int32_t pageNumber, const UIDRef& itemOrDocument);
// Forgets the document and the page.
void ClearCurrentPageRef(RunContext& ctx);
// The document and the page (each invalid when none), into those given (each may be null).
void GetCurrentPageRefs(const RunContext& ctx, UIDRef* document, UIDRef* page);
