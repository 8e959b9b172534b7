// The script methods that hand a script's request to another plug-in: the companions (copy fitting, data frames,
// grouped pictures, replaceable parameters), the URL transfer service, any module by its code, and the status
// companion.
#include <string>

#include "host/doc/IDataBase.h"
#include "scripting/AutomationBridge.h"
#include "scripting/CompanionRequests.h"
#include "scripting/ScriptMethodSupport.h"
#include "scripting/ScriptMethods.h"
#include "scripting/ScriptingDocument.h"
#include "scripting/URLRequests.h"

using namespace scriptmethods;

namespace {


// A request result of -1 fails the method with that error and no list.
constexpr int16_t kRequestFailed = -1;


// Turns a length-prefixed string into script text: byte 0 is the count and the characters start at
// byte 1, so 3, 'a', 'b', 'c' gives "abc". The count alone sets the end, no terminator is needed,
// and a count of 0 gives an empty text.
ScriptData LengthPrefixedText(const uint8_t* pstring)
{
    PMString text;
    text.SetCString(std::string_view(reinterpret_cast<const char*>(pstring + 1), pstring[0]));
    return ScriptData::Text(text);
}

// The root of the object's document: its database's first object.
UIDRef RootOf(const UIDRef& object)
{
    // An object without a database gives a default reference; the caller tests the result with
    // IsValid before using it.
    IDataBase* db = object.GetDataBase();
    return db ? UIDRef(db, db->GetRootUID()) : UIDRef();
}

}  // namespace

// ---- Companions

ErrorCode HandleFitDocument(ScriptID method, ScriptRequestData& data)
{
    FitDocumentArguments arguments;
    arguments.document = ResolveDocumentParameter(data, ID("in  "));
    // Parameters are read into plain bool and int32_t locals because the request's fields have
    // other types; they are converted once everything is read. The initial values stand for
    // optional parameters the script leaves out.
    bool taggedOnly = false, ignoreWhiteSpace = false, proofMode = false;
    int32_t settings = 0, firstPage = 0, lastPage = 0;
    READ(data.ExtractBoolean(ID("TgOy"), taggedOnly, kOptional));
    READ(data.ExtractInt32(ID("UsSt"), settings, kOptional));
    READ(data.ExtractInt32(ID("StPg"), firstPage, kOptional));
    READ(data.ExtractInt32(ID("EdPg"), lastPage, kOptional));
    READ(data.ExtractBoolean(ID("IgWS"), ignoreWhiteSpace, kOptional));
    READ(data.ExtractBoolean(ID("PrfM"), proofMode, kOptional));
    arguments.taggedOnly = taggedOnly;
    arguments.settings = static_cast<int16_t>(settings);
    arguments.firstPage = static_cast<int16_t>(firstPage);
    arguments.lastPage = static_cast<int16_t>(lastPage);
    arguments.ignoreWhiteSpace = ignoreWhiteSpace ? 1 : 0;
    arguments.proofMode = proofMode ? 1 : 0;
    // Starts at zero, so the list holds defined numbers even if the request leaves a counter
    // unset.
    int32_t counters[3] = {};
    const int16_t result = FitDocumentText(arguments, counters);
    // Of all results, -1 alone fails the method. Another non-zero result, say 5, still returns
    // kSuccess and reaches the script as the first item of the list, so a script has to look at
    // that item.
    if (result == kRequestFailed) return kRequestFailed;
    AnswerList(data, method, {Integer(result), Integer(counters[0]), Integer(counters[1]), Integer(counters[2])});
    return kSuccess;
}

ErrorCode HandleAssignDataFrame(ScriptID method, ScriptRequestData& data)
{
    ScriptObject item;
    DataFrameTagArguments arguments;
    // scope starts at 1 because scripts count from 1; an omitted scope thus becomes 0 in the
    // request.
    int32_t frameType = 0, scope = 1;
    bool matchName = false, matchFile = false, ignoreCase = false;
    READ(data.ExtractObject(ID("FTob"), item));
    READ(data.ExtractText(ID("FTid"), arguments.tagID));
    READ(data.ExtractInt32(ID("FTft"), frameType));
    READ(data.ExtractText(ID("FTfn"), arguments.frameName, kOptional));
    READ(data.ExtractInt32(ID("FTfs"), scope, kOptional));
    READ(data.ExtractBoolean(ID("FTmn"), matchName, kOptional));
    READ(data.ExtractBoolean(ID("FTmf"), matchFile, kOptional));
    READ(data.ExtractBoolean(ID("FTic"), ignoreCase, kOptional));
    arguments.item = item.GetRef();
    // The script's values count from 1 and the request's from 0: frame type 1 is sent as 0, and 3
    // as 2.
    arguments.frameType = frameType - 1;
    arguments.scope = scope - 1;
    arguments.matchName = matchName ? 1 : 0;
    arguments.matchFile = matchFile ? 1 : 0;
    arguments.ignoreCase = ignoreCase ? 1 : 0;
    const int16_t result = AssignDataFrameTag(arguments);
    if (result == kRequestFailed) return kRequestFailed;
    AnswerList(data, method, {Integer(result)});
    return kSuccess;
}

ErrorCode HandleGetDataFrame(ScriptID method, ScriptRequestData& data)
{
    ScriptObject item;
    READ(data.ExtractObject(ID("QvOb"), item));
    DataFrameTagAnswer answer;
    const int16_t result = GetDataFrameTag(item.GetRef(), answer);
    // Stricter than the methods that fail on -1 alone: here a non-zero result of whatever value
    // becomes the method's error, and no list is given.
    if (result != 0) return result;
    // A missing data frame is not an error: the list then begins with -1 instead of 0. The four
    // texts follow in both cases, so the list has five items either way.
    AnswerList(data, method, {Integer(answer.hasDataFrame ? 0 : -1), LengthPrefixedText(answer.texts[0]), LengthPrefixedText(answer.texts[1]),
                              LengthPrefixedText(answer.texts[2]), LengthPrefixedText(answer.texts[3])});
    return kSuccess;
}

ErrorCode HandlePlaceGroupedPicture(ScriptID method, ScriptRequestData& data)
{
    // Kept as untyped script data because it may hold a file or a name; which one is decided after
    // the other parameters are read.
    ScriptData from;
    READ(data.ExtractRequestData(ID("from"), from));
    GroupedPictureArguments arguments;
    ScriptObject target;
    // The receiver takes the document first and the frame second: a page item given as the target is the frame
    // of its document, a document is the target alone.
    if (data.HasRequestData(ID("on  "))) {
        READ(data.ExtractObject(ID("on  "), target));
        const UIDRef object = target.GetRef();
        arguments.document = RootOf(object);
        // A target whose UID equals the root's is the document itself, so the frame keeps its
        // default. Otherwise the target is a page item and is passed on as the frame.
        if (object.GetUID() != arguments.document.GetUID()) arguments.frame = object;
    } else {
        arguments.document = FrontOrFirstDocument();
    }
    // Reached with an invalid reference when the target has no database or no document was found;
    // nothing is sent then.
    if (!arguments.document.IsValid()) return 1;
    int32_t action = 0, position = 2, page = 0;
    bool addPage = false;
    READ(data.ExtractInt32(ID("pact"), action, kOptional));
    READ(data.ExtractBoolean(ID("addp"), addPage, kOptional));
    READ(data.ExtractInt32(ID("ipos"), position, kOptional));
    // offset and selection are read straight into the request, so an omitted one keeps the initial
    // value of GroupedPictureArguments, while action, position and page start from the locals
    // above.
    READ(data.ExtractInt32(ID("toff"), arguments.offset, kOptional));
    READ(data.ExtractInt32(ID("tsel"), arguments.selection, kOptional));
    READ(data.ExtractInt32(ID("page"), page, kOptional));
    arguments.action = static_cast<int16_t>(action);
    arguments.addPage = addPage ? 1 : 0;
    arguments.position = static_cast<int16_t>(position);
    // Positive page numbers become indexes from 0, so 3 is sent as 2. Zero and negative values
    // pass unchanged, which means page 0 and page 1 both give index 0.
    arguments.pageIndex = page > 0 ? page - 1 : page;

    // "from" is a file when it names one that exists, else the name of a grouped picture.
    IDFile file;
    PMString name;
    // The order of the two tests matters: file is filled by GetFile, so Exists is asked after that
    // has succeeded.
    if (from.GetFile(file) == kSuccess && file.Exists()) {
        const int16_t result = PlaceGroupedPictureFile(arguments, file);
        if (result == kRequestFailed) return kRequestFailed;
        AnswerList(data, method, {Integer(result)});
        return kSuccess;
    }
    // Reached when "from" is no existing file. Text is taken as the name; if it cannot be read as
    // text but is a file reference, its path serves as the name. A value that is neither ends with
    // the wrong type error.
    if (from.GetPMString(name) != kSuccess) {
        if (from.GetFile(file) != kSuccess) return kScriptWrongTypeError;
        name = PMString(file.GetPath());
    }
    AnswerList(data, method, {Integer(PlaceGroupedPictureByName(arguments, name))});
    return kSuccess;
}

namespace {

// Shared by the HTTP and ODBC methods, which take the same parameters and differ in the request
// they send; http selects it. The name is required, while an omitted value or description goes out
// as an empty text.
ErrorCode HandleReplaceableParameter(ScriptID method, ScriptRequestData& data, bool http)
{
    PMString name, value, description;
    READ(data.ExtractText(ID("pnam"), name));
    READ(data.ExtractText(ID("Xatv"), value, kOptional));
    READ(data.ExtractText(ID("p_ds"), description, kOptional));
    const int16_t result = http ? SetHTTPReplaceableParameter(name, value, description)
                                : SetODBCReplaceableParameter(name, value, description);
    if (result == kRequestFailed) return kRequestFailed;
    AnswerList(data, method, {Integer(result)});
    return kSuccess;
}

}  // namespace

ErrorCode HandleHTTPReplaceableParameter(ScriptID method, ScriptRequestData& data)
{
    return HandleReplaceableParameter(method, data, true);
}

ErrorCode HandleODBCReplaceableParameter(ScriptID method, ScriptRequestData& data)
{
    return HandleReplaceableParameter(method, data, false);
}

// ---- URLs, module messages and the status companion

ErrorCode HandleFetchURL(ScriptID method, ScriptRequestData& data)
{
    PMString url;
    int32_t encoding = 0;
    READ(data.ExtractText(ID("pURL"), url));
    READ(data.ExtractInt32(ID("pREn"), encoding, kOptional));
    std::string answer;
    int32_t transferCode = 0;
    // Blanks in the address are escaped before the request is made. The answer arrives as raw
    // bytes and is decoded afterwards with the encoding the script chose, 0 when it named none.
    const int16_t result = FetchURLToText(EscapeURLBlanks(url.GetUTF8String()), answer, transferCode);
    if (result == kRequestFailed) return kRequestFailed;
    AnswerList(data, method, {Integer(result), ScriptData::Text(DecodeURLAnswer(answer, static_cast<int16_t>(encoding))),
                              Integer(transferCode)});
    return kSuccess;
}

ErrorCode HandleDownloadURL(ScriptID method, ScriptRequestData& data)
{
    PMString url;
    IDFile destination;
    // The file time is required, unlike the encoding of the fetch method. The same variable goes
    // into the request and comes back to the script as the second list item.
    int32_t fileTime = 0;
    READ(data.ExtractText(ID("pURL"), url));
    READ(data.ExtractFile(ID("Mdpt"), destination));
    READ(data.ExtractInt32(ID("pTim"), fileTime));
    int32_t transferCode = 0, httpStatus = 0;
    std::string errorText;
    const int16_t result = DownloadURLToFile(EscapeURLBlanks(url.GetUTF8String()), destination.GetPath(), fileTime,
                                             transferCode, errorText, httpStatus);
    if (result == kRequestFailed) return kRequestFailed;
    // The error text is a plain std::string and must become a PMString before it can go into the
    // list. It is handed over together with the transfer code and the HTTP status, so the script
    // can tell why a result other than -1 was not a success.
    PMString error;
    error.SetCString(errorText);
    AnswerList(data, method, {Integer(result), Integer(fileTime), Integer(transferCode), ScriptData::Text(error),
                              Integer(httpStatus)});
    return kSuccess;
}

ErrorCode HandleSendModuleMessage(ScriptID method, ScriptRequestData& data)
{
    PMString module, message;
    READ(data.ExtractText(ID("QVxt"), module));
    READ(data.ExtractText(ID("msgs"), message));
    PMString reply;
    // The module is named by the first four bytes of its platform string: "AQMw" gives the code
    // 0x41514D77, and further characters are ignored. A text shorter than four bytes gives code 0,
    // which no router knows.
    const int16_t result = SendScriptMessageToModule(ModuleCodeFromText(module.GetPlatformString()), message, reply);
    if (result == kRequestFailed) return kRequestFailed;
    AnswerList(data, method, {Integer(result), ScriptData::Text(reply)});
    return kSuccess;
}

ErrorCode HandlePostQCMessage(ScriptID method, ScriptRequestData& data)
{
    PMString message, destination;
    READ(data.ExtractText(ID("QCmj"), message));
    READ(data.ExtractText(ID("QCdu"), destination, kOptional));
    PMString reply;
    // The reply is the second argument and the optional destination the third, in contrast to the
    // order in which the script's parameters are read. Without a destination an empty text is
    // passed.
    const int16_t result = PostQCMessage(message, reply, destination);
    if (result == kRequestFailed) return kRequestFailed;
    AnswerList(data, method, {Integer(result), ScriptData::Text(reply)});
    return kSuccess;
}

ErrorCode HandleQCgp(ScriptID method, ScriptRequestData& data)
{
    PMString text;
    // Takes no script parameters; data serves to carry the answer. The request fills text, which
    // follows the result in the list.
    const int16_t result = RequestQCgp(text);
    if (result == kRequestFailed) return kRequestFailed;
    AnswerList(data, method, {Integer(result), ScriptData::Text(text)});
    return kSuccess;
}

ErrorCode HandleQCop(ScriptID method, ScriptRequestData& data)
{
    // No text comes back from this request, so the list holds the result alone.
    const int16_t result = RequestQCop();
    if (result == kRequestFailed) return kRequestFailed;
    AnswerList(data, method, {Integer(result)});
    return kSuccess;
}

ErrorCode HandleQChf(ScriptID method, ScriptRequestData& data)
{
    const int16_t result = RequestQChf();
    if (result == kRequestFailed) return kRequestFailed;
    AnswerList(data, method, {Integer(result)});
    return kSuccess;
}

ErrorCode HandleQCho(ScriptID method, ScriptRequestData& data)
{
    PMString text;
    // An omitted text is passed on as an empty one, so the request is sent either way.
    READ(data.ExtractText(ID("QChp"), text, kOptional));
    const int16_t result = RequestQCho(text);
    if (result == kRequestFailed) return kRequestFailed;
    AnswerList(data, method, {Integer(result)});
    return kSuccess;
}
