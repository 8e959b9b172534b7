// Ombrel's script methods: one handler per method, each reading its parameters by four-letter ID and answering
// one list whose first element is its status (QVSt and UnZF say otherwise). A required parameter that is
// missing, or a parameter of the wrong type, ends the handler with the host's error and no list.
//
// The method table (GetScriptMethodTable) gives each method its script ID, the name scripts call it by on the
// application object, its handler and its parameters; the provider's dictionary and its dispatch are both made
// from it.
#pragma once

#include <span>
#include <vector>

#include "host/script/ScriptProvider.h"

using ScriptMethodHandler = ErrorCode (*)(ScriptID method, ScriptRequestData& data);

struct ScriptMethodParameter {
    const char* id;    // four letters
    const char* name;  // as scripts name it
    ScriptValueType type;
    bool required;
};

struct ScriptMethodEntry {
    const char* id;
    const char* name;
    ScriptMethodHandler handler;
    std::vector<ScriptMethodParameter> parameters;
};

// Every method of the provider, in script-ID order.
std::span<const ScriptMethodEntry> GetScriptMethodTable();
// The entry of the ID, or nullptr.
const ScriptMethodEntry* FindScriptMethod(ScriptID method);

// The methods that drive Lumenfield, each group appended to the table by its own file: links and rules, record
// definitions with data files, search folders and preferences, and sessions, runs and output parameters.
void AppendLinkScriptMethods(std::vector<ScriptMethodEntry>& table);
void AppendDefinitionScriptMethods(std::vector<ScriptMethodEntry>& table);
void AppendRunScriptMethods(std::vector<ScriptMethodEntry>& table);

// Appends the list as the method's one answer.
void AnswerList(ScriptRequestData& data, ScriptID method, ScriptData::List values);

// ---- Handlers, by the area they belong to.

// Scripts folder and self-test.
ErrorCode HandleSelfTest(ScriptID, ScriptRequestData&);
ErrorCode HandleRunScript(ScriptID, ScriptRequestData&);
// Named page items.
ErrorCode HandleNameItem(ScriptID, ScriptRequestData&);
ErrorCode HandleGetItemName(ScriptID, ScriptRequestData&);
ErrorCode HandleFindNamedItem(ScriptID, ScriptRequestData&);
// Files, folders and archives.
ErrorCode HandleDeleteFolder(ScriptID, ScriptRequestData&);
ErrorCode HandleVerifyFolder(ScriptID, ScriptRequestData&);
ErrorCode HandleGetConfigFolder(ScriptID, ScriptRequestData&);
ErrorCode HandleGetPluginsFolder(ScriptID, ScriptRequestData&);
ErrorCode HandleZipFolder(ScriptID, ScriptRequestData&);
ErrorCode HandleUnzipArchive(ScriptID, ScriptRequestData&);
// Session utilities.
ErrorCode HandleAlert(ScriptID, ScriptRequestData&);
ErrorCode HandleGetScriptInputValue(ScriptID, ScriptRequestData&);
ErrorCode HandleGetScriptReturnValue(ScriptID, ScriptRequestData&);
ErrorCode HandleSetScriptInputValue(ScriptID, ScriptRequestData&);
ErrorCode HandleSetScriptReturnValue(ScriptID, ScriptRequestData&);
ErrorCode HandleCommandInterceptSwitch(ScriptID, ScriptRequestData&);
ErrorCode HandleApplicationInfo(ScriptID, ScriptRequestData&);
ErrorCode HandleSetScriptingDocument(ScriptID, ScriptRequestData&);
ErrorCode HandleShowPanel(ScriptID, ScriptRequestData&);
ErrorCode HandleProgressBar(ScriptID, ScriptRequestData&);
ErrorCode HandleOverrideMasterItems(ScriptID, ScriptRequestData&);
ErrorCode HandleGetDocumentFonts(ScriptID, ScriptRequestData&);
ErrorCode HandleRecomposeDocument(ScriptID, ScriptRequestData&);
ErrorCode HandleBatchSelection(ScriptID, ScriptRequestData&);
// Companions.
ErrorCode HandleFitDocument(ScriptID, ScriptRequestData&);
ErrorCode HandleAssignDataFrame(ScriptID, ScriptRequestData&);
ErrorCode HandleGetDataFrame(ScriptID, ScriptRequestData&);
ErrorCode HandlePlaceGroupedPicture(ScriptID, ScriptRequestData&);
ErrorCode HandleHTTPReplaceableParameter(ScriptID, ScriptRequestData&);
ErrorCode HandleODBCReplaceableParameter(ScriptID, ScriptRequestData&);
// URLs, module messages and the status companion.
ErrorCode HandleFetchURL(ScriptID, ScriptRequestData&);
ErrorCode HandleDownloadURL(ScriptID, ScriptRequestData&);
ErrorCode HandleSendModuleMessage(ScriptID, ScriptRequestData&);
ErrorCode HandlePostQCMessage(ScriptID, ScriptRequestData&);
ErrorCode HandleQCgp(ScriptID, ScriptRequestData&);
ErrorCode HandleQCop(ScriptID, ScriptRequestData&);
ErrorCode HandleQChf(ScriptID, ScriptRequestData&);
ErrorCode HandleQCho(ScriptID, ScriptRequestData&);
// PDF tools.
ErrorCode HandleConcatenatePDF(ScriptID, ScriptRequestData&);
ErrorCode HandleDeletePDFPages(ScriptID, ScriptRequestData&);
ErrorCode HandleImposePDF(ScriptID, ScriptRequestData&);
ErrorCode HandleManageTemplateFields(ScriptID, ScriptRequestData&);
ErrorCode HandleGetPDFInfo(ScriptID, ScriptRequestData&);
ErrorCode HandleGetPDFEmbeddedFile(ScriptID, ScriptRequestData&);
ErrorCode HandleSetPDFEmbeddedFile(ScriptID, ScriptRequestData&);
ErrorCode HandleStampPDF(ScriptID, ScriptRequestData&);
