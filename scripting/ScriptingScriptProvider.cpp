/*
 * Publishes the plug-in's script methods and routes calls to their handlers, both from one table.
 * The table is built on first use from the rows here and those of three Append functions, then
 * sorted by numeric id. The provider's constructor walks it to register each method and its
 * parameters, and HandleMethod later finds the row by binary search and calls its handler. Since
 * both sides read the same rows, a method is added or changed in one place, but the sort order and
 * the id conversion must stay the same for building and searching.
 */
#include "scripting/ScriptingScriptProvider.h"

#include <algorithm>

#include "host/om/IServices.h"
#include "scripting/ScriptMethods.h"

namespace {

using T = ScriptValueType;

// The parameters that several methods share.
const ScriptMethodParameter kPdfParameter{"spdf", "pdf", T::kFile, true};
// Optional here. A method that cannot do without an output file spells out its own "dpdf"
// parameter with true, as imposePDF does, so changing this constant does not affect that row.
const ScriptMethodParameter kOutputParameter{"dpdf", "output", T::kFile, false};
const ScriptMethodParameter kDocumentPartsParameter{"idpt", "documentParts", T::kInteger, false};
// Declared as an integer, as is documentParts, although other on/off parameters in the table are
// booleans; a handler has to read it by the type declared here.
const ScriptMethodParameter kNoCompressionParameter{"ncmp", "noCompression", T::kInteger, false};

// Collects the rows in reading order and sorts them at the end, so a new row may stand anywhere in
// the list. Parameter ids belong to their own method and may recur with another type: "from" is a
// text for runScript, an object for getItemName and kNothing for placeGroupedPicture.
std::vector<ScriptMethodEntry> MakeTable()
{
    // A row holds the method's id, its script name, its handler and its parameters; a parameter
    // holds id, name, type and whether it is required. Each id needs exactly four characters,
    // shorter ones being filled with spaces as in "to  ", because the conversion reads four
    // letters and a terminator. Two rows may share a handler: "MSw0" and "MSw1" both lead to
    // HandleCommandInterceptSwitch, which can tell them apart by the method id it is passed.
    std::vector<ScriptMethodEntry> table = {
        {"QVSt", "selfTest", &HandleSelfTest,
         {{"Btst", "booleanValue", T::kBoolean, true}, {"Itst", "integerValue", T::kInteger, true},
          {"Stst", "textValue", T::kText, true}}},
        {"QVrs", "runScript", &HandleRunScript, {{"from", "from", T::kText, true}}},
        {"QVan", "nameItem", &HandleNameItem,
         {{"to  ", "item", T::kObject, true}, {"QVnn", "name", T::kText, true}, {"QVdt", "label", T::kText, false},
          {"QVsa", "show", T::kBoolean, false}, {"QVic", "icon", T::kInteger, false},
          {"QVts", "labelSize", T::kInteger, false}, {"QVos", "labelPosition", T::kInteger, false}}},
        {"Mgon", "getItemName", &HandleGetItemName, {{"from", "item", T::kObject, true}}},
        {"Mfno", "findNamedItem", &HandleFindNamedItem,
         {{"QVnm", "name", T::kText, true}, {"in  ", "document", T::kNothing, false},
          {"onPg", "page", T::kInteger, false}}},
        {"DelF", "deleteFolder", &HandleDeleteFolder, {{"FldP", "folder", T::kFile, true}}},
        {"VerF", "verifyFolder", &HandleVerifyFolder, {{"FldP", "folder", T::kFile, true}}},
        {"Dgcf", "getConfigFolder", &HandleGetConfigFolder, {}},
        {"Dgpf", "getPluginsFolder", &HandleGetPluginsFolder, {}},
        {"ZipF", "zipFolder", &HandleZipFolder,
         {{"FldP", "folder", T::kFile, true}, {"ZpFP", "archive", T::kFile, true},
          {"zcon", "contentsOnly", T::kBoolean, false}, {"dito", "dito", T::kBoolean, false}}},
        {"UnZF", "unzipArchive", &HandleUnzipArchive,
         {{"ZpFP", "archive", T::kFile, true}, {"FldP", "folder", T::kFile, true}}},
        {"Alrt", "alert", &HandleAlert,
         {{"p_ms", "message", T::kText, true}, {"p_b1", "button1", T::kText, false},
          {"p_b2", "button2", T::kText, false}, {"p_it", "icon", T::kInteger, false}}},
        {"Gsiv", "getScriptInputValue", &HandleGetScriptInputValue, {}},
        {"Gsrv", "getScriptReturnValue", &HandleGetScriptReturnValue, {}},
        {"Ssiv", "setScriptInputValue", &HandleSetScriptInputValue, {{"to  ", "value", T::kText, true}}},
        {"Ssrv", "setScriptReturnValue", &HandleSetScriptReturnValue, {{"to  ", "value", T::kText, true}}},
        {"MSw0", "blockCommands", &HandleCommandInterceptSwitch, {}},
        {"MSw1", "allowCommands", &HandleCommandInterceptSwitch, {}},
        {"Mgai", "getApplicationInfo", &HandleApplicationInfo, {}},
        {"Mscd", "setScriptingDocument", &HandleSetScriptingDocument, {{"to  ", "document", T::kNothing, false}}},
        {"ompi", "overrideMasterItems", &HandleOverrideMasterItems,
         {{"Pgnb", "page", T::kInteger, true}, {"docu", "document", T::kNothing, false}}},
        {"PrBr", "progressBar", &HandleProgressBar,
         {{"p_pc", "percent", T::kInteger, true}, {"p_sm", "message", T::kText, false},
          {"p_pt", "title", T::kText, false}, {"p_dp", "position", T::kInteger, false},
          {"p_hc", "cancelButton", T::kBoolean, false}, {"p_ct", "cancelText", T::kText, false}}},
        {"fntu", "getDocumentFonts", &HandleGetDocumentFonts, {{"docu", "document", T::kNothing, false}}},
        {"STra", "recomposeDocument", &HandleRecomposeDocument, {{"docu", "document", T::kNothing, false}}},
        {"BsDg", "editBatchList", &HandleBatchSelection,
         {{"p_bt", "title", T::kText, false}, {"p_cl", "clear", T::kBoolean, false},
          {"p_af", "extensions", T::kText, false}, {"p_fd", "noDuplicates", T::kBoolean, false},
          {"p_ss", "subfolders", T::kBoolean, false}}},
        {"spnv", "showPanel", &HandleShowPanel, {{"panl", "panel", T::kInteger, true}, {"pvis", "visible", T::kInteger, false}}},
        {"CfDc", "fitDocument", &HandleFitDocument,
         {{"in  ", "document", T::kNothing, false}, {"TgOy", "taggedOnly", T::kBoolean, false},
          {"UsSt", "settings", T::kInteger, false}, {"StPg", "firstPage", T::kInteger, false},
          {"EdPg", "lastPage", T::kInteger, false}, {"IgWS", "ignoreWhiteSpace", T::kBoolean, false},
          {"PrfM", "proofMode", T::kBoolean, false}}},
        {"FTad", "assignDataFrame", &HandleAssignDataFrame,
         {{"FTob", "item", T::kObject, true}, {"FTid", "tag", T::kText, true}, {"FTft", "frameType", T::kInteger, true},
          {"FTfn", "frameName", T::kText, false}, {"FTfs", "scope", T::kInteger, false},
          {"FTmn", "matchName", T::kBoolean, false}, {"FTmf", "matchFile", T::kBoolean, false},
          {"FTic", "ignoreCase", T::kBoolean, false}}},
        {"Midf", "getDataFrame", &HandleGetDataFrame, {{"QvOb", "item", T::kObject, true}}},
        {"PlGP", "placeGroupedPicture", &HandlePlaceGroupedPicture,
         {{"from", "from", T::kNothing, true}, {"on  ", "target", T::kObject, false},
          {"pact", "action", T::kInteger, false}, {"addp", "addPage", T::kBoolean, false},
          {"ipos", "position", T::kInteger, false}, {"toff", "offset", T::kInteger, false},
          {"tsel", "selection", T::kInteger, false}, {"page", "page", T::kInteger, false}}},
        {"HtRp", "setHTTPParameter", &HandleHTTPReplaceableParameter,
         {{"pnam", "name", T::kText, true}, {"Xatv", "value", T::kText, false}, {"p_ds", "description", T::kText, false}}},
        {"OdRp", "setODBCParameter", &HandleODBCReplaceableParameter,
         {{"pnam", "name", T::kText, true}, {"Xatv", "value", T::kText, false}, {"p_ds", "description", T::kText, false}}},
        {"scgr", "fetchURL", &HandleFetchURL, {{"pURL", "url", T::kText, true}, {"pREn", "encoding", T::kInteger, false}}},
        {"scdr", "downloadURL", &HandleDownloadURL,
         {{"pURL", "url", T::kText, true}, {"Mdpt", "destination", T::kFile, true}, {"pTim", "fileTime", T::kInteger, true}}},
        {"sndm", "sendModuleMessage", &HandleSendModuleMessage,
         {{"QVxt", "module", T::kText, true}, {"msgs", "message", T::kText, true}}},
        {"QCsm", "postStatusMessage", &HandlePostQCMessage,
         {{"QCmj", "message", T::kText, true}, {"QCdu", "destination", T::kText, false}}},
        {"QCgp", "getStatusText", &HandleQCgp, {}},
        {"QCop", "openStatus", &HandleQCop, {}},
        {"QChf", "finishStatus", &HandleQChf, {}},
        {"QCho", "sendStatusText", &HandleQCho, {{"QChp", "text", T::kText, false}}},
        {"qvfc", "concatenatePDF", &HandleConcatenatePDF,
         {kPdfParameter, {"spd2", "secondPdf", T::kFile, true}, kDocumentPartsParameter, kNoCompressionParameter,
          kOutputParameter}},
        {"qvfd", "deletePDFPages", &HandleDeletePDFPages,
         {kPdfParameter, {"pgrg", "pages", T::kText, true}, kDocumentPartsParameter, kNoCompressionParameter,
          {"drge", "alerts", T::kInteger, false}, kOutputParameter}},
        {"ipfe", "imposePDF", &HandleImposePDF,
         {{"tpdf", "template", T::kFile, true}, kPdfParameter, {"dpdf", "output", T::kFile, true},
          {"styp", "kind", T::kInteger, false}, {"dplx", "duplex", T::kInteger, false},
          {"rows", "rows", T::kInteger, false}, {"cols", "columns", T::kInteger, false},
          {"rsrt", "reverse", T::kInteger, false}, {"sequ", "stackRows", T::kInteger, false},
          {"padl", "padLast", T::kInteger, false}, kDocumentPartsParameter, kNoCompressionParameter,
          {"pcrp", "clipBox", T::kInteger, false}, {"popt", "optimize", T::kInteger, false},
          {"ppct", "pagesPerBooklet", T::kInteger, false}, {"crpv", "creep", T::kReal, false},
          {"crpm", "creepMode", T::kInteger, false}, {"pppp", "blankPosition", T::kInteger, false},
          {"oppc", "pagesPerGroup", T::kInteger, false}, {"tipl", "layerPlacement", T::kInteger, false},
          {"cgpc", "groupsPerStack", T::kInteger, false}}},
        {"mitf", "manageTemplateFields", &HandleManageTemplateFields,
         {{"tpdf", "template", T::kFile, true}, {"simf", "cellFields", T::kInteger, false},
          {"sslf", "slugFields", T::kInteger, false}}},
        {"gpfe", "getPDFInfo", &HandleGetPDFInfo, {kPdfParameter, {"pnum", "page", T::kInteger, false}}},
        {"sgee", "getPDFEmbeddedFile", &HandleGetPDFEmbeddedFile, {kPdfParameter, {"emfn", "name", T::kText, true}}},
        {"spee", "setPDFEmbeddedFile", &HandleSetPDFEmbeddedFile,
         {kPdfParameter, {"emfn", "name", T::kText, true}, {"emfd", "data", T::kText, true},
          {"cefd", "compress", T::kBoolean, false}, kOutputParameter}},
        {"qvfe", "stampPDF", &HandleStampPDF,
         {kPdfParameter, {"chan", "json", T::kText, true}, {"pmsg", "progressMessage", T::kText, false},
          kNoCompressionParameter, kOutputParameter}},
    };
    // The rows kept elsewhere have to be in before the sort; a row appended after it would be
    // registered but could be missed by the binary search.
    AppendLinkScriptMethods(table);
    AppendDefinitionScriptMethods(table);
    AppendRunScriptMethods(table);
    // Orders by the numeric id, the same key that FindScriptMethod compares. Ids must be unique
    // across all the sources: with two equal ids both rows would be registered, but the search
    // would reach just one of them, and std::sort does not promise which comes first.
    std::sort(table.begin(), table.end(), [](const ScriptMethodEntry& a, const ScriptMethodEntry& b) {
        // The same conversion as IDOf, written out because IDOf is defined further down; the two
        // have to agree or the search fails.
        return MakeScriptID(*reinterpret_cast<const char(*)[5]>(a.id)) < MakeScriptID(*reinterpret_cast<const char(*)[5]>(b.id));
    });
    return table;
}

// Views the pointer as an array of five characters, the form MakeScriptID is given here. The text
// must therefore have at least five readable bytes: "in  " has them, while a bare "in" would be
// read past its end.
ScriptID IDOf(const char* letters) { return MakeScriptID(*reinterpret_cast<const char(*)[5]>(letters)); }

}  // namespace

std::span<const ScriptMethodEntry> GetScriptMethodTable()
{
    // Built once, on the first call, and constant from then on, so spans and row pointers taken
    // from it stay valid while the program runs.
    static const std::vector<ScriptMethodEntry> table = MakeTable();
    return table;
}

// Answers null for an id without a row, which HandleMethod relies on to pass the call to the base
// class. The pointer leads into the static table and is not the caller's to free.
const ScriptMethodEntry* FindScriptMethod(ScriptID method)
{
    const auto table = GetScriptMethodTable();
    const auto found = std::lower_bound(table.begin(), table.end(), method,
                                        [](const ScriptMethodEntry& entry, ScriptID id) { return IDOf(entry.id) < id; });
    // lower_bound gives the first row whose id is not less than the one asked for. An unknown id
    // between two rows thus lands on the later one, so equality has to be checked, after the test
    // for the end.
    return found != table.end() && IDOf(found->id) == method ? &*found : nullptr;
}

// Takes the list by value and moves it on, so a caller that moves its own list in avoids a copy.
// The answer is filed under the method's id.
void AnswerList(ScriptRequestData& data, ScriptID method, ScriptData::List values)
{
    data.AppendReturnData(method, ScriptData::MakeList(std::move(values)));
}

// Registers every row under the application object, so all these methods are called on the
// application and not on a document or item. Parameters are added in the order of the row.
QVRScriptingScriptProvider::QVRScriptingScriptProvider(IPMUnknown* boss) : CScriptProvider(boss)
{
    for (const ScriptMethodEntry& entry : GetScriptMethodTable()) {
        auto method = fDictionary.AddMethod(ScriptObject::Kind::kApplication, entry.name, IDOf(entry.id));
        for (const ScriptMethodParameter& parameter : entry.parameters)
            method.AddParameter(IDOf(parameter.id), parameter.name, parameter.type, parameter.required);
    }
}

ErrorCode QVRScriptingScriptProvider::HandleMethod(ScriptID method, ScriptRequestData& data, IPMUnknown* target)
{
    const ScriptMethodEntry* entry = FindScriptMethod(method);
    // Ids that are not in the table are left to the base class, with the target. The handlers
    // below get no target and work from the id and the request data alone.
    if (!entry) return CScriptProvider::HandleMethod(method, data, target);
    return entry->handler(method, data);
}

namespace {

// Reports the script provider service for its boss; the methods themselves are in
// QVRScriptingScriptProvider.
class QVRScriptingScriptService : public CServiceProvider {
public:
    explicit QVRScriptingScriptService(IPMUnknown* boss) : CServiceProvider(boss, kScriptProviderService) {}
};

}  // namespace

// Ties each class to its implementation id, through which the object model creates it; the ids
// must match those in the plug-in's resources.
CREATE_PMINTERFACE(QVRScriptingScriptProvider, kQVRScriptingScriptProviderImpl.Get())
CREATE_PMINTERFACE(QVRScriptingScriptService, kQVRScriptingScriptServiceImpl.Get())
