// The host's JavaScript runner: runs ".jsx" and ".js" files (and source texts) in the script engine, one engine
// heap per run, so that a run asked for while another script runs (a method that runs a script) gets a heap of
// its own and leaves the caller's alone.
//
// What a script sees:
//   app                 the application: name, version, documents, activeDocument, scriptArgs, open(file), and
//                       the methods and properties that the providers' dictionaries list for the application
//   app.documents       the open documents (an array, in the order of the document list)
//   document            name, fullName, pageItems, allPageItems, stories, save([file]), close(),
//                       exportFile(file) (.pdf: every page, .png: the first), and the providers' members
//   page item           id, parentStory (text frames), allPageItems (groups), and the providers' members
//   story               id, contents (read and written), length, and the providers' members; text ranges and
//                       table cells: contents
//   File(path)          a file value (fsName, fullName, name, exists), for methods that take files
//   alert(text)         the host's information alert
// The value of the script's last statement is what it returns: an array gives one value per element.
//
// Errors: a script error stops the run with its message and line; a provider's error thrown back into the
// script names the method and, for a missing or wrong parameter, the parameter. A script that runs past its
// time limit is stopped (the engine checks the limit every few thousand instructions, and an error it throws
// past the limit cannot be caught for long: every instruction after it throws again).
//
// The engine throws C++ exceptions for script errors (see DuktapeOverrides.h): the native functions here keep
// only objects whose destructors may run at any call into the engine.
#include "duktape.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/base/CAlert.h"
#include "host/base/FileUtils.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostImplementation.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"
#include "host/script/IScriptArgs.h"
#include "host/script/ScriptRegistration.h"
#include "host/script/ScriptProvider.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/output/DocumentExport.h"
#include "host/text/TableGrid.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"

// ---------------------------------------------------------------------------------------------------------------
// The engine's hooks (declared in the configuration's overrides).

namespace {

// What one run keeps: its time limit, and whether it was reached.
struct RunContext {
    bool hasDeadline = false;
    std::chrono::steady_clock::time_point deadline;
    bool timedOut = false;
};

}  // namespace

int VeldspinnerScriptTimedOut(void* udata)
{
    auto* run = static_cast<RunContext*>(udata);
    if (!run || !run->hasDeadline) return 0;
    if (!run->timedOut && std::chrono::steady_clock::now() < run->deadline) return 0;
    run->timedOut = true;
    return 1;
}

void VeldspinnerScriptFatal(void*, const char* message)
{
    // The engine's state is broken (an error outside any protected call, or no memory left): nothing can go on.
    std::fprintf(stderr, "veldspinner: script engine: fatal error: %s\n", message ? message : "unknown");
    std::abort();
}

namespace {

// Hidden properties of the wrappers and functions.
#define VS_HIDDEN(name) DUK_HIDDEN_SYMBOL("vs" name)
constexpr const char* kKindKey = VS_HIDDEN("kind");
constexpr const char* kDataBaseKey = VS_HIDDEN("db");
constexpr const char* kUIDKey = VS_HIDDEN("uid");
constexpr const char* kFirstKey = VS_HIDDEN("a");
constexpr const char* kSecondKey = VS_HIDDEN("b");
constexpr const char* kMethodKey = VS_HIDDEN("method");
constexpr const char* kPropertyKey = VS_HIDDEN("property");
constexpr const char* kFilePathKey = VS_HIDDEN("path");
constexpr const char* kFilePrototypeKey = VS_HIDDEN("fileProto");
constexpr const char* kPrototypesKey = VS_HIDDEN("protos");
constexpr int kMaxValueDepth = 32;

// ---------------------------------------------------------------------------------------------------------------
// Errors thrown into scripts: blamed on the script's line that called the native function.

[[noreturn]] void ThrowScriptError(duk_context* ctx, duk_errcode_t type, const std::string& message, ErrorCode number = 0)
{
    duk_push_error_object(ctx, type, "%s", message.c_str());
    // The calling script's file and line, not the native function's.
    duk_inspect_callstack_entry(ctx, -2);
    if (duk_is_object(ctx, -1)) {
        if (duk_get_prop_string(ctx, -1, "lineNumber")) duk_put_prop_string(ctx, -3, "lineNumber");
        else duk_pop(ctx);
        if (duk_get_prop_string(ctx, -1, "function") && duk_get_prop_string(ctx, -1, "fileName")) {
            duk_put_prop_string(ctx, -4, "fileName");
        } else {
            duk_pop(ctx);
        }
        duk_pop(ctx);  // the function (or undefined)
    }
    duk_pop(ctx);  // the call-stack entry
    if (number != 0) {
        duk_push_int(ctx, number);
        duk_put_prop_string(ctx, -2, "number");
    }
    (void)duk_throw(ctx);
    std::abort();  // duk_throw does not return
}

// ---------------------------------------------------------------------------------------------------------------
// Script objects in the engine.

void PushValue(duk_context* ctx, const ScriptData& value, int depth = 0);
void PushObject(duk_context* ctx, const ScriptObject& object);

ScriptObject::Kind KindOf(duk_context* ctx, duk_idx_t index)
{
    if (!duk_is_object(ctx, index)) return ScriptObject::Kind::kNone;
    duk_get_prop_string(ctx, index, kKindKey);
    const auto kind = static_cast<ScriptObject::Kind>(duk_get_uint_default(ctx, -1, 0));
    duk_pop(ctx);
    return kind;
}

// The script object a wrapper stands for; kNone for any other value.
ScriptObject ObjectOf(duk_context* ctx, duk_idx_t index)
{
    index = duk_normalize_index(ctx, index);
    const ScriptObject::Kind kind = KindOf(ctx, index);
    if (kind == ScriptObject::Kind::kNone) return ScriptObject();
    if (kind == ScriptObject::Kind::kApplication) return ScriptObject::Application();
    duk_get_prop_string(ctx, index, kDataBaseKey);
    auto* db = static_cast<IDataBase*>(duk_get_pointer(ctx, -1));
    duk_get_prop_string(ctx, index, kUIDKey);
    const UID uid = duk_get_uint_default(ctx, -1, kInvalidUID);
    duk_get_prop_string(ctx, index, kFirstKey);
    const int32_t first = duk_get_int_default(ctx, -1, 0);
    duk_get_prop_string(ctx, index, kSecondKey);
    const int32_t second = duk_get_int_default(ctx, -1, 0);
    duk_pop_n(ctx, 4);
    const UIDRef ref(db, uid);
    switch (kind) {
        case ScriptObject::Kind::kDocument: return ScriptObject::Document(ref);
        case ScriptObject::Kind::kPageItem: return ScriptObject::PageItem(ref);
        case ScriptObject::Kind::kStory: return ScriptObject::Story(ref);
        case ScriptObject::Kind::kTextRange: return ScriptObject::TextRange(ref, first, second);
        case ScriptObject::Kind::kTableCell: return ScriptObject::TableCell(ref, first, second);
        default: return ScriptObject();
    }
}

// The wrapper of 'this', which must still be valid.
ScriptObject ThisObject(duk_context* ctx)
{
    duk_push_this(ctx);
    const ScriptObject object = ObjectOf(ctx, -1);
    duk_pop(ctx);
    if (object.GetKind() == ScriptObject::Kind::kNone) ThrowScriptError(ctx, DUK_ERR_TYPE_ERROR, "not a script object");
    if (!object.IsValid())
        ThrowScriptError(ctx, DUK_ERR_ERROR, std::string("the ") + ScriptObject::KindName(object.GetKind()) + " no longer exists",
                         kScriptObjectGoneError);
    return object;
}

std::string ToUTF8(duk_context* ctx, duk_idx_t index)
{
    duk_size_t length = 0;
    const char* text = duk_safe_to_lstring(ctx, index, &length);
    return std::string(text ? text : "", length);
}

void PushText(duk_context* ctx, const PMString& text)
{
    const std::string utf8 = text.GetUTF8String();
    duk_push_lstring(ctx, utf8.data(), utf8.size());
}

void PushFile(duk_context* ctx, const IDFile& file)
{
    duk_push_object(ctx);
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, kFilePrototypeKey);
    duk_set_prototype(ctx, -3);
    duk_pop(ctx);
    duk_push_lstring(ctx, file.GetPath().data(), file.GetPath().size());
    duk_put_prop_string(ctx, -2, kFilePathKey);
}

bool IsFile(duk_context* ctx, duk_idx_t index)
{
    if (!duk_is_object(ctx, index)) return false;
    const bool has = duk_has_prop_string(ctx, index, kFilePathKey);
    return has;
}

IDFile FileOf(duk_context* ctx, duk_idx_t index)
{
    duk_get_prop_string(ctx, index, kFilePathKey);
    const std::string path = ToUTF8(ctx, -1);
    duk_pop(ctx);
    return IDFile(path);
}

// A script's value as a script value: numbers that are whole and fit 32 bits are integers, arrays are lists,
// wrappers are objects; functions and other objects cannot be passed.
ScriptData ValueOf(duk_context* ctx, duk_idx_t index, bool& ok, int depth = 0)
{
    index = duk_normalize_index(ctx, index);
    ok = true;
    switch (duk_get_type(ctx, index)) {
        case DUK_TYPE_UNDEFINED:
        case DUK_TYPE_NULL: return ScriptData();
        case DUK_TYPE_BOOLEAN: return ScriptData::Boolean(duk_get_boolean(ctx, index) != 0);
        case DUK_TYPE_NUMBER: {
            const double number = duk_get_number(ctx, index);
            ScriptData integer = ScriptData::Real(number);
            int32_t whole = 0;
            if (integer.GetInt32(whole) == kSuccess && !(number == 0 && std::signbit(number))) return ScriptData::Integer(whole);
            return integer;
        }
        case DUK_TYPE_STRING: {
            duk_size_t length = 0;
            const char* text = duk_get_lstring(ctx, index, &length);
            return ScriptData::Text(PMString(std::string_view(text, length)));
        }
        case DUK_TYPE_OBJECT: {
            if (IsFile(ctx, index)) return ScriptData::File(FileOf(ctx, index));
            const ScriptObject object = ObjectOf(ctx, index);
            if (object.GetKind() != ScriptObject::Kind::kNone) return ScriptData::Object(object);
            if (duk_is_array(ctx, index) && depth < kMaxValueDepth) {
                ScriptData::List list;
                const duk_size_t length = duk_get_length(ctx, index);
                for (duk_size_t i = 0; i < length && ok; ++i) {
                    duk_get_prop_index(ctx, index, static_cast<duk_uarridx_t>(i));
                    list.push_back(ValueOf(ctx, -1, ok, depth + 1));
                    duk_pop(ctx);
                }
                return ScriptData::MakeList(std::move(list));
            }
            break;
        }
        default: break;
    }
    ok = false;
    return ScriptData();
}

void PushValue(duk_context* ctx, const ScriptData& value, int depth)
{
    switch (value.GetType()) {
        case ScriptValueType::kNothing: duk_push_undefined(ctx); return;
        case ScriptValueType::kInteger:
        case ScriptValueType::kEnumeration: {
            int32_t integer = 0;
            ScriptID enumeration = 0;
            if (value.GetType() == ScriptValueType::kInteger) {
                (void)value.GetInt32(integer);
                duk_push_int(ctx, integer);
            } else {
                (void)value.GetEnumeration(enumeration);
                duk_push_uint(ctx, enumeration);
            }
            return;
        }
        case ScriptValueType::kBoolean: {
            bool flag = false;
            (void)value.GetBoolean(flag);
            duk_push_boolean(ctx, flag);
            return;
        }
        case ScriptValueType::kReal: {
            double real = 0;
            (void)value.GetReal(real);
            duk_push_number(ctx, real);
            return;
        }
        case ScriptValueType::kText: {
            PMString text;
            (void)value.GetPMString(text);
            PushText(ctx, text);
            return;
        }
        case ScriptValueType::kFile: {
            IDFile file;
            (void)value.GetFile(file);
            PushFile(ctx, file);
            return;
        }
        case ScriptValueType::kObject: {
            ScriptObject object;
            (void)value.GetObject(object);
            PushObject(ctx, object);
            return;
        }
        case ScriptValueType::kList: {
            ScriptData::List list;
            (void)value.GetList(list);
            const duk_idx_t array = duk_push_array(ctx);
            if (depth >= kMaxValueDepth) return;
            for (size_t i = 0; i < list.size(); ++i) {
                PushValue(ctx, list[i], depth + 1);
                duk_put_prop_index(ctx, array, static_cast<duk_uarridx_t>(i));
            }
            return;
        }
    }
    duk_push_undefined(ctx);
}

// ---------------------------------------------------------------------------------------------------------------
// The providers' methods and properties.

std::string MethodLabel(const ScriptMethodInfo& method) { return "method '" + method.name + "'"; }

std::string ParameterName(const ScriptMethodInfo& method, ScriptID parameter)
{
    for (const ScriptParameterInfo& info : method.parameters)
        if (info.id == parameter) return info.name;
    return ScriptIDText(parameter);
}

const ScriptParameterInfo* ParameterInfo(const ScriptMethodInfo& method, ScriptID parameter)
{
    for (const ScriptParameterInfo& info : method.parameters)
        if (info.id == parameter) return &info;
    return nullptr;
}

// Throws the error of a failed call or property access into the script.
[[noreturn]] void ThrowCallError(duk_context* ctx, ErrorCode error, const std::string& what, const std::string& parameter,
                                 ScriptValueType expected)
{
    switch (error) {
        case kScriptMissingParameterError:
            ThrowScriptError(ctx, DUK_ERR_TYPE_ERROR, "missing required parameter '" + parameter + "' of " + what, error);
        case kScriptWrongTypeError:
            if (parameter.empty()) ThrowScriptError(ctx, DUK_ERR_TYPE_ERROR, "wrong type of value for " + what, error);
            ThrowScriptError(ctx, DUK_ERR_TYPE_ERROR,
                             "wrong type of parameter '" + parameter + "' of " + what +
                                 (expected != ScriptValueType::kNothing ? std::string(": expected ") + ScriptValueTypeName(expected) : ""),
                             error);
        case kScriptObjectGoneError: ThrowScriptError(ctx, DUK_ERR_ERROR, "the object of " + what + " no longer exists", error);
        case kScriptNoSuchMethodError:
        case kScriptNotHandled: ThrowScriptError(ctx, DUK_ERR_ERROR, what + " is not served", error);
        case kScriptReadOnlyError: ThrowScriptError(ctx, DUK_ERR_ERROR, what + " is read-only", error);
        default: ThrowScriptError(ctx, DUK_ERR_ERROR, what + " failed with error " + std::to_string(error), error);
    }
}

// A method of a dictionary: its arguments are the method's parameters in the dictionary's order (undefined: not
// given); it answers nothing, the one value answered, or an array of the values when it answers several.
duk_ret_t CallDictionaryMethod(duk_context* ctx)
{
    const duk_idx_t count = duk_get_top(ctx);
    duk_push_current_function(ctx);
    duk_get_prop_string(ctx, -1, kMethodKey);
    const auto* method = static_cast<const ScriptMethodInfo*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    if (!method) return DUK_RET_TYPE_ERROR;
    const ScriptObject target = ThisObject(ctx);
    if (static_cast<size_t>(count) > method->parameters.size())
        ThrowScriptError(ctx, DUK_ERR_RANGE_ERROR,
                         MethodLabel(*method) + " takes " + std::to_string(method->parameters.size()) + " parameters, not " +
                             std::to_string(count));
    ErrorCode error = kSuccess;
    ScriptID failed = 0;
    {
        ScriptRequestData data = ScriptRequestData::Method();
        for (duk_idx_t i = 0; i < count; ++i) {
            if (duk_is_undefined(ctx, i)) continue;
            const ScriptParameterInfo& parameter = method->parameters[static_cast<size_t>(i)];
            bool ok = false;
            const ScriptData value = ValueOf(ctx, i, ok);
            if (!ok) {
                error = kScriptWrongTypeError;
                failed = parameter.id;
                break;
            }
            data.AddParameter(parameter.id, value);
        }
        if (error == kSuccess) {
            error = ScriptUtils::CallMethod(target, method->id, data);
            failed = data.GetFailedParameter();
        }
        if (error == kSuccess) {
            const std::vector<ScriptReturnData>& answers = data.GetReturnData();
            if (answers.empty()) return 0;
            if (answers.size() == 1) {
                PushValue(ctx, answers.front().value);
                return 1;
            }
            const duk_idx_t array = duk_push_array(ctx);
            for (size_t i = 0; i < answers.size(); ++i) {
                PushValue(ctx, answers[i].value);
                duk_put_prop_index(ctx, array, static_cast<duk_uarridx_t>(i));
            }
            return 1;
        }
    }
    const ScriptParameterInfo* parameter = ParameterInfo(*method, failed);
    ThrowCallError(ctx, error, MethodLabel(*method), failed ? ParameterName(*method, failed) : std::string(),
                   parameter ? parameter->type : ScriptValueType::kNothing);
}

const ScriptPropertyInfo* CurrentProperty(duk_context* ctx)
{
    duk_push_current_function(ctx);
    duk_get_prop_string(ctx, -1, kPropertyKey);
    const auto* property = static_cast<const ScriptPropertyInfo*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return property;
}

duk_ret_t GetDictionaryProperty(duk_context* ctx)
{
    const ScriptPropertyInfo* property = CurrentProperty(ctx);
    if (!property) return DUK_RET_TYPE_ERROR;
    const ScriptObject target = ThisObject(ctx);
    ScriptData value;
    const ErrorCode error = ScriptUtils::GetProperty(target, property->id, value);
    if (error != kSuccess) ThrowCallError(ctx, error, "property '" + property->name + "'", std::string(), property->type);
    PushValue(ctx, value);
    return 1;
}

duk_ret_t SetDictionaryProperty(duk_context* ctx)
{
    const ScriptPropertyInfo* property = CurrentProperty(ctx);
    if (!property) return DUK_RET_TYPE_ERROR;
    const ScriptObject target = ThisObject(ctx);
    if (property->readOnly) ThrowCallError(ctx, kScriptReadOnlyError, "property '" + property->name + "'", std::string(), property->type);
    bool ok = false;
    const ScriptData value = ValueOf(ctx, 0, ok);
    const ErrorCode error = ok ? ScriptUtils::SetProperty(target, property->id, value) : kScriptWrongTypeError;
    if (error != kSuccess) ThrowCallError(ctx, error, "property '" + property->name + "'", std::string(), property->type);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The host's own members.

InterfacePtr<IDocumentList> DocumentList()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    return InterfacePtr<IDocumentList>(application.get(), IID_IDOCUMENTLIST);
}

void PushObjectArray(duk_context* ctx, const std::vector<ScriptObject>& objects)
{
    const duk_idx_t array = duk_push_array(ctx);
    for (size_t i = 0; i < objects.size(); ++i) {
        PushObject(ctx, objects[i]);
        duk_put_prop_index(ctx, array, static_cast<duk_uarridx_t>(i));
    }
}

duk_ret_t AppName(duk_context* ctx)
{
    ThisObject(ctx);
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    const std::string name = application->GetApplicationName();
    duk_push_lstring(ctx, name.data(), name.size());
    return 1;
}

duk_ret_t AppVersion(duk_context* ctx)
{
    ThisObject(ctx);
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    const std::string version = application->GetVersionString();
    duk_push_lstring(ctx, version.data(), version.size());
    return 1;
}

duk_ret_t AppDocuments(duk_context* ctx)
{
    ThisObject(ctx);
    std::vector<ScriptObject> documents;
    InterfacePtr<IDocumentList> list = DocumentList();
    for (int32_t i = 0; list && i < list->GetDocCount(); ++i)
        documents.push_back(ScriptObject::Document(GetUIDRef(list->GetNthDoc(i))));
    PushObjectArray(ctx, documents);
    return 1;
}

duk_ret_t AppActiveDocument(duk_context* ctx)
{
    ThisObject(ctx);
    InterfacePtr<IDocumentList> list = DocumentList();
    IDocument* front = list ? list->GetFrontDocument() : nullptr;
    if (!front) return 0;
    PushObject(ctx, ScriptObject::Document(GetUIDRef(front)));
    return 1;
}

// app.scriptArgs: the application's script arguments.
IScriptArgs* Arguments(duk_context* ctx)
{
    IScriptArgs* args = GetScriptArgs();
    if (!args) ThrowScriptError(ctx, DUK_ERR_ERROR, "no script arguments without a running host");
    return args;
}

duk_ret_t ArgsGetValue(duk_context* ctx)
{
    PMString value;
    if (Arguments(ctx)->Get(PMString(ToUTF8(ctx, 0)), value)) PushText(ctx, value);
    else duk_push_string(ctx, "");
    return 1;
}

duk_ret_t ArgsSetValue(duk_context* ctx)
{
    Arguments(ctx)->Set(PMString(ToUTF8(ctx, 0)), PMString(ToUTF8(ctx, 1)));
    return 0;
}

duk_ret_t ArgsIsDefined(duk_context* ctx)
{
    PMString value;
    duk_push_boolean(ctx, Arguments(ctx)->Get(PMString(ToUTF8(ctx, 0)), value));
    return 1;
}

duk_ret_t ArgsClear(duk_context* ctx)
{
    Arguments(ctx)->Clear();
    return 0;
}

duk_ret_t AppScriptArgs(duk_context* ctx)
{
    ThisObject(ctx);
    duk_push_object(ctx);
    const duk_function_list_entry functions[] = {{"getValue", ArgsGetValue, 1},
                                                 {"setValue", ArgsSetValue, 2},
                                                 {"isDefined", ArgsIsDefined, 1},
                                                 {"clear", ArgsClear, 0},
                                                 {nullptr, nullptr, 0}};
    duk_put_function_list(ctx, -1, functions);
    return 1;
}

duk_ret_t DocumentName(duk_context* ctx)
{
    const ScriptObject object = ThisObject(ctx);
    InterfacePtr<IDocument> document(object.GetRef(), IID_IDOCUMENT);
    PushText(ctx, document->GetDocumentName());
    return 1;
}

duk_ret_t DocumentFullName(duk_context* ctx)
{
    const ScriptObject object = ThisObject(ctx);
    InterfacePtr<IDocument> document(object.GetRef(), IID_IDOCUMENT);
    if (document->GetFile().IsEmpty()) return 0;
    PushFile(ctx, document->GetFile());
    return 1;
}

// The items of a hierarchy's children, and with allItems the items inside groups after their group.
void CollectItems(IDataBase* db, UID parent, bool allItems, std::vector<ScriptObject>& items)
{
    InterfacePtr<IHierarchy> hierarchy(db, parent, IID_IHIERARCHY);
    if (!hierarchy) return;
    for (const UID child : hierarchy->GetChildren()) {
        const ClassID kind = db->GetClass(child);
        if (kind != kSplineItemBoss && kind != kGroupItemBoss) continue;
        items.push_back(ScriptObject::PageItem(UIDRef(db, child)));
        if (allItems && kind == kGroupItemBoss) CollectItems(db, child, true, items);
    }
}

// The page items of the document's spreads (their layers after the pages layer), in spread and layer order.
duk_ret_t DocumentItems(duk_context* ctx, bool allItems)
{
    const ScriptObject object = ThisObject(ctx);
    IDataBase* db = object.GetRef().GetDataBase();
    InterfacePtr<ISpreadList> spreads(object.GetRef(), IID_ISPREADLIST);
    std::vector<ScriptObject> items;
    for (int32_t s = 0; spreads && s < spreads->Count(); ++s) {
        InterfacePtr<IHierarchy> spread(db, spreads->GetNthUID(s), IID_IHIERARCHY);
        for (int32_t l = 1; spread && l < spread->GetChildCount(); ++l) CollectItems(db, spread->GetChildUID(l), allItems, items);
    }
    PushObjectArray(ctx, items);
    return 1;
}
duk_ret_t DocumentPageItems(duk_context* ctx) { return DocumentItems(ctx, false); }
duk_ret_t DocumentAllPageItems(duk_context* ctx) { return DocumentItems(ctx, true); }

duk_ret_t DocumentStories(duk_context* ctx)
{
    const ScriptObject object = ThisObject(ctx);
    IDataBase* db = object.GetRef().GetDataBase();
    std::vector<ScriptObject> stories;
    for (const UID story : TextUtils::GetStories(db)) {
        // A table cell's text is a story of its own: it belongs to its cell, not to the document's stories.
        if (TextUtils::TableOfCellStory(db, story) != kInvalidUID) continue;
        stories.push_back(ScriptObject::Story(UIDRef(db, story)));
    }
    PushObjectArray(ctx, stories);
    return 1;
}

InterfacePtr<IDocFileHandler> FileHandler(duk_context* ctx)
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDocFileHandler> files(application.get(), IID_IDOCFILEHANDLER);
    if (!files) ThrowScriptError(ctx, DUK_ERR_ERROR, "no documents without a running host");
    return files;
}

// The file an argument names (a File or a path); an error for anything else.
IDFile FileArgument(duk_context* ctx, duk_idx_t index, const char* what)
{
    bool ok = false;
    const ScriptData value = ValueOf(ctx, index, ok);
    IDFile file;
    if (!ok || value.GetFile(file) != kSuccess)
        ThrowScriptError(ctx, DUK_ERR_TYPE_ERROR, std::string(what) + " needs a file", kScriptWrongTypeError);
    return file;
}

std::string FileError(IDocFileHandler& files, ErrorCode error)
{
    const std::string reason = files.GetErrorString();
    return reason.empty() ? "error " + std::to_string(error) : reason;
}

// app.open(file): the document of the file, opened with a window (the one already open, when it is).
duk_ret_t AppOpen(duk_context* ctx)
{
    ThisObject(ctx);
    const IDFile file = FileArgument(ctx, 0, "open");
    InterfacePtr<IDocFileHandler> files = FileHandler(ctx);
    UIDRef document;
    if (InterfacePtr<IDocumentList> list = DocumentList(); list && list->FindDoc(file)) {
        document = GetUIDRef(list->FindDoc(file));
    } else if (const ErrorCode error = files->OpenDocument(file, document, true); error != kSuccess) {
        ThrowScriptError(ctx, DUK_ERR_ERROR, "cannot open " + file.GetPath() + ": " + FileError(*files, error), error);
    }
    PushObject(ctx, ScriptObject::Document(document));
    return 1;
}

// document.save([file]): saves in place, or as the file (which the document then belongs to).
duk_ret_t DocumentSave(duk_context* ctx)
{
    const ScriptObject object = ThisObject(ctx);
    InterfacePtr<IDocFileHandler> files = FileHandler(ctx);
    const bool saveAs = !duk_is_undefined(ctx, 0);
    const IDFile file = saveAs ? FileArgument(ctx, 0, "save") : IDFile();
    const ErrorCode error = saveAs ? files->SaveAs(object.GetRef(), file) : files->Save(object.GetRef());
    if (error != kSuccess) ThrowScriptError(ctx, DUK_ERR_ERROR, "cannot save the document: " + FileError(*files, error), error);
    return 0;
}

// document.close(): closes without saving.
duk_ret_t DocumentClose(duk_context* ctx)
{
    const ScriptObject object = ThisObject(ctx);
    InterfacePtr<IDocFileHandler> files = FileHandler(ctx);
    if (const ErrorCode error = files->Close(object.GetRef()); error != kSuccess)
        ThrowScriptError(ctx, DUK_ERR_ERROR, "cannot close the document: " + FileError(*files, error), error);
    return 0;
}

// document.exportFile(file): every page into a PDF file, or the first page into a PNG file, by the extension.
duk_ret_t DocumentExportFile(duk_context* ctx)
{
    const ScriptObject object = ThisObject(ctx);
    const IDFile file = FileArgument(ctx, 0, "exportFile");
    std::string extension = file.GetExtension();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ExportReport report;
    ErrorCode error = kSuccess;
    if (extension == "pdf") error = ExportPDF(object.GetRef(), PDFExportSettings(), file.GetPath(), {}, &report);
    else if (extension == "png") error = ExportPNG(object.GetRef(), 0, 150, file.GetPath(), &report);
    else ThrowScriptError(ctx, DUK_ERR_RANGE_ERROR, "exportFile writes .pdf and .png files, not " + file.GetName());
    if (error != kSuccess)
        ThrowScriptError(ctx, DUK_ERR_ERROR,
                         "cannot export " + file.GetPath() + ": " + (report.message.empty() ? "error " + std::to_string(error) : report.message),
                         error);
    duk_push_int(ctx, report.pagesWritten);
    return 1;
}

duk_ret_t ObjectID(duk_context* ctx)
{
    const ScriptObject object = ThisObject(ctx);
    duk_push_uint(ctx, object.GetRef().GetUID());
    return 1;
}

duk_ret_t ItemParentStory(duk_context* ctx)
{
    const ScriptObject object = ThisObject(ctx);
    const UID story = TextUtils::StoryOfFrame(object.GetRef().GetDataBase(), object.GetRef().GetUID());
    if (story == kInvalidUID) return 0;
    PushObject(ctx, ScriptObject::Story(UIDRef(object.GetRef().GetDataBase(), story)));
    return 1;
}

duk_ret_t ItemAllPageItems(duk_context* ctx)
{
    const ScriptObject object = ThisObject(ctx);
    std::vector<ScriptObject> items;
    CollectItems(object.GetRef().GetDataBase(), object.GetRef().GetUID(), true, items);
    PushObjectArray(ctx, items);
    return 1;
}

// pageItem.select([addToSelection]): the item becomes the layout selection (or joins it), as a click on it would
// make it; what the plug-ins do with the selection then works on it.
duk_ret_t ItemSelect(duk_context* ctx)
{
    const ScriptObject object = ThisObject(ctx);
    const bool add = duk_get_top(ctx) > 0 && duk_to_boolean(ctx, 0);
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    if (!selection) ThrowScriptError(ctx, DUK_ERR_ERROR, "no selection without a running host");
    selection->SelectItems(UIDList(object.GetRef()), add);
    return 0;
}

// document.group(items): the page items (an array of at least two of the document's page items with one parent)
// made one group, as one undoable command; answers the group.
duk_ret_t DocumentGroup(duk_context* ctx)
{
    const ScriptObject object = ThisObject(ctx);
    IDataBase* db = object.GetRef().GetDataBase();
    if (!duk_is_array(ctx, 0)) ThrowScriptError(ctx, DUK_ERR_TYPE_ERROR, "group takes an array of page items");
    UIDList items(db);
    const duk_size_t count = duk_get_length(ctx, 0);
    for (duk_size_t i = 0; i < count; ++i) {
        duk_get_prop_index(ctx, 0, static_cast<duk_uarridx_t>(i));
        const ScriptObject item = ObjectOf(ctx, -1);
        duk_pop(ctx);
        if (item.GetKind() != ScriptObject::Kind::kPageItem || item.GetRef().GetDataBase() != db || !item.IsValid())
            ThrowScriptError(ctx, DUK_ERR_TYPE_ERROR, "group takes page items of its own document");
        items.Append(item.GetRef().GetUID());
    }
    if (items.Length() < 2) ThrowScriptError(ctx, DUK_ERR_RANGE_ERROR, "a group needs two page items or more");
    UIDRef group;
    if (const ErrorCode error = LayoutCmdUtils::GroupItems(items, &group); error != kSuccess)
        ThrowScriptError(ctx, DUK_ERR_ERROR, "the page items cannot be grouped (they need one parent)", error);
    PushObject(ctx, ScriptObject::PageItem(group));
    return 1;
}

// The text that a story, a text range or a table cell stands for: the story's (or the cell's) text without its
// final paragraph end, or the range's characters.
struct TextSpan {
    UIDRef story;
    int32_t start = 0;
    int32_t length = 0;
};

TextSpan SpanOf(duk_context* ctx, const ScriptObject& object)
{
    TextSpan span{object.GetRef(), 0, 0};
    if (object.GetKind() == ScriptObject::Kind::kTableCell) {
        InterfacePtr<ITableModel> table(object.GetRef(), IID_ITABLEMODEL);
        const TableGrid& grid = table->GetGrid();
        const int32_t cell = TableGrids::CellAt(grid, object.GetRow(), object.GetColumn());
        span.story = UIDRef(object.GetRef().GetDataBase(), grid.cells[static_cast<size_t>(cell)].story);
    }
    InterfacePtr<ITextModel> text(span.story, IID_ITEXTMODEL);
    if (!text) ThrowScriptError(ctx, DUK_ERR_ERROR, "the text no longer exists", kScriptObjectGoneError);
    if (object.GetKind() == ScriptObject::Kind::kTextRange) {
        span.start = object.GetStart();
        span.length = object.GetLength();
    } else {
        span.length = std::max(0, text->TotalLength() - 1);
    }
    return span;
}

duk_ret_t TextContents(duk_context* ctx)
{
    const TextSpan span = SpanOf(ctx, ThisObject(ctx));
    InterfacePtr<ITextModel> text(span.story, IID_ITEXTMODEL);
    PushText(ctx, text->GetText(span.start, span.length));
    return 1;
}

// Replaces the text (one undoable command); a text range then covers the new text.
duk_ret_t SetTextContents(duk_context* ctx)
{
    const ScriptObject object = ThisObject(ctx);
    const TextSpan span = SpanOf(ctx, object);
    const ErrorCode error = TextCmdUtils::ReplaceText(span.story, span.start, span.length, PMString(ToUTF8(ctx, 0)));
    if (error != kSuccess) ThrowScriptError(ctx, DUK_ERR_ERROR, "the text could not be replaced (error " + std::to_string(error) + ")", error);
    if (object.GetKind() == ScriptObject::Kind::kTextRange) {
        duk_push_this(ctx);
        duk_push_int(ctx, static_cast<duk_int_t>(PMString(ToUTF8(ctx, 0)).GetUTF16().size()));
        duk_put_prop_string(ctx, -2, kSecondKey);
        duk_pop(ctx);
    }
    return 0;
}

duk_ret_t TextLength(duk_context* ctx)
{
    const ScriptObject object = ThisObject(ctx);
    duk_push_int(ctx, SpanOf(ctx, object).length);
    return 1;
}

duk_ret_t ObjectIsValid(duk_context* ctx)
{
    duk_push_this(ctx);
    duk_push_boolean(ctx, ObjectOf(ctx, -1).IsValid());
    return 1;
}

duk_ret_t ObjectToString(duk_context* ctx)
{
    duk_push_this(ctx);
    const ScriptObject object = ObjectOf(ctx, -1);
    duk_push_sprintf(ctx, "[object %s]", ScriptObject::KindName(object.GetKind()));
    return 1;
}

// A property of the host's own (a getter, and a setter when it can be written), or a method (no getter).
struct HostMember {
    ScriptObject::Kind objectClass;
    const char* name;
    duk_c_function getter;
    duk_c_function setter = nullptr;
    duk_c_function method = nullptr;
    duk_idx_t arguments = 0;
};

constexpr HostMember kHostMembers[] = {
    {ScriptObject::Kind::kApplication, "name", AppName},
    {ScriptObject::Kind::kApplication, "version", AppVersion},
    {ScriptObject::Kind::kApplication, "documents", AppDocuments},
    {ScriptObject::Kind::kApplication, "activeDocument", AppActiveDocument},
    {ScriptObject::Kind::kApplication, "scriptArgs", AppScriptArgs},
    {ScriptObject::Kind::kDocument, "name", DocumentName},
    {ScriptObject::Kind::kDocument, "fullName", DocumentFullName},
    {ScriptObject::Kind::kDocument, "pageItems", DocumentPageItems},
    {ScriptObject::Kind::kDocument, "allPageItems", DocumentAllPageItems},
    {ScriptObject::Kind::kDocument, "stories", DocumentStories},
    {ScriptObject::Kind::kPageItem, "id", ObjectID},
    {ScriptObject::Kind::kPageItem, "parentStory", ItemParentStory},
    {ScriptObject::Kind::kPageItem, "allPageItems", ItemAllPageItems},
    {ScriptObject::Kind::kStory, "id", ObjectID},
    {ScriptObject::Kind::kStory, "contents", TextContents, SetTextContents},
    {ScriptObject::Kind::kStory, "length", TextLength},
    {ScriptObject::Kind::kTextRange, "contents", TextContents, SetTextContents},
    {ScriptObject::Kind::kTextRange, "length", TextLength},
    {ScriptObject::Kind::kTableCell, "contents", TextContents, SetTextContents},
    {ScriptObject::Kind::kApplication, "open", nullptr, nullptr, AppOpen, 1},
    {ScriptObject::Kind::kDocument, "save", nullptr, nullptr, DocumentSave, DUK_VARARGS},
    {ScriptObject::Kind::kDocument, "close", nullptr, nullptr, DocumentClose, 0},
    {ScriptObject::Kind::kPageItem, "select", nullptr, nullptr, ItemSelect, DUK_VARARGS},
    {ScriptObject::Kind::kDocument, "group", nullptr, nullptr, DocumentGroup, 1},
    {ScriptObject::Kind::kDocument, "exportFile", nullptr, nullptr, DocumentExportFile, 1},
};

// An accessor property; a dictionary's property rides on both functions.
void DefineAccessor(duk_context* ctx, duk_idx_t object, const std::string& name, duk_c_function getter, duk_c_function setter,
                    const ScriptPropertyInfo* property = nullptr)
{
    object = duk_normalize_index(ctx, object);
    duk_push_lstring(ctx, name.data(), name.size());
    duk_uint_t flags = DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_SET_ENUMERABLE;
    duk_push_c_function(ctx, getter, 0);
    if (property) {
        duk_push_pointer(ctx, const_cast<ScriptPropertyInfo*>(property));
        duk_put_prop_string(ctx, -2, kPropertyKey);
    }
    if (setter) {
        duk_push_c_function(ctx, setter, 1);
        if (property) {
            duk_push_pointer(ctx, const_cast<ScriptPropertyInfo*>(property));
            duk_put_prop_string(ctx, -2, kPropertyKey);
        }
        flags |= DUK_DEFPROP_HAVE_SETTER;
    }
    duk_def_prop(ctx, object, flags);
}

// The prototype of a class's wrappers: the host's members, then the dictionaries' in load order (a name the
// host or an earlier provider took stays theirs).
void PushPrototype(duk_context* ctx, ScriptObject::Kind kind)
{
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, kPrototypesKey);
    if (duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(kind))) {
        duk_remove(ctx, -2);
        duk_remove(ctx, -2);
        return;
    }
    duk_pop(ctx);
    const duk_idx_t prototype = duk_push_object(ctx);
    for (const HostMember& member : kHostMembers) {
        if (member.objectClass != kind) continue;
        if (member.method) {
            duk_push_c_function(ctx, member.method, member.arguments);
            duk_put_prop_string(ctx, prototype, member.name);
        } else {
            DefineAccessor(ctx, prototype, member.name, member.getter, member.setter);
        }
    }
    duk_push_c_function(ctx, ObjectIsValid, 0);
    duk_put_prop_string(ctx, prototype, "isValid");
    duk_push_c_function(ctx, ObjectToString, 0);
    duk_put_prop_string(ctx, prototype, "toString");
    for (const std::string& name : ScriptUtils::MemberNames(kind)) {
        if (duk_has_prop_lstring(ctx, prototype, name.data(), name.size())) continue;
        if (const ScriptMethodInfo* method = ScriptUtils::FindMethod(kind, name)) {
            duk_push_c_function(ctx, CallDictionaryMethod, DUK_VARARGS);
            duk_push_pointer(ctx, const_cast<ScriptMethodInfo*>(method));
            duk_put_prop_string(ctx, -2, kMethodKey);
            duk_put_prop_lstring(ctx, prototype, name.data(), name.size());
        } else if (const ScriptPropertyInfo* property = ScriptUtils::FindProperty(kind, name)) {
            DefineAccessor(ctx, prototype, name, GetDictionaryProperty, SetDictionaryProperty, property);
        }
    }
    duk_dup(ctx, prototype);
    duk_put_prop_index(ctx, -3, static_cast<duk_uarridx_t>(kind));
    duk_remove(ctx, -2);
    duk_remove(ctx, -2);
}

void PushObject(duk_context* ctx, const ScriptObject& object)
{
    if (object.GetKind() == ScriptObject::Kind::kNone) {
        duk_push_null(ctx);
        return;
    }
    const duk_idx_t wrapper = duk_push_object(ctx);
    PushPrototype(ctx, object.GetKind());
    duk_set_prototype(ctx, wrapper);
    duk_push_uint(ctx, static_cast<duk_uint_t>(object.GetKind()));
    duk_put_prop_string(ctx, wrapper, kKindKey);
    if (object.GetKind() == ScriptObject::Kind::kApplication) return;
    duk_push_pointer(ctx, object.GetRef().GetDataBase());
    duk_put_prop_string(ctx, wrapper, kDataBaseKey);
    duk_push_uint(ctx, object.GetRef().GetUID());
    duk_put_prop_string(ctx, wrapper, kUIDKey);
    duk_push_int(ctx, object.GetStart());
    duk_put_prop_string(ctx, wrapper, kFirstKey);
    duk_push_int(ctx, object.GetLength());
    duk_put_prop_string(ctx, wrapper, kSecondKey);
}

// ---------------------------------------------------------------------------------------------------------------
// File values and the global functions.

IDFile ThisFile(duk_context* ctx)
{
    duk_push_this(ctx);
    if (!IsFile(ctx, -1)) ThrowScriptError(ctx, DUK_ERR_TYPE_ERROR, "not a File");
    const IDFile file = FileOf(ctx, -1);
    duk_pop(ctx);
    return file;
}

duk_ret_t FilePath(duk_context* ctx)
{
    const IDFile file = ThisFile(ctx);
    duk_push_lstring(ctx, file.GetPath().data(), file.GetPath().size());
    return 1;
}

duk_ret_t FileName(duk_context* ctx)
{
    const std::string name = ThisFile(ctx).GetName();
    duk_push_lstring(ctx, name.data(), name.size());
    return 1;
}

duk_ret_t FileExists(duk_context* ctx)
{
    duk_push_boolean(ctx, ThisFile(ctx).Exists());
    return 1;
}

// File(path) and new File(path): a file value; a relative path is taken from the current folder.
duk_ret_t FileConstructor(duk_context* ctx)
{
    const std::string path = duk_is_undefined(ctx, 0) ? std::string() : ToUTF8(ctx, 0);
    if (path.empty()) ThrowScriptError(ctx, DUK_ERR_TYPE_ERROR, "File needs a path");
    PushFile(ctx, IDFile(path));
    return 1;
}

duk_ret_t Alert(duk_context* ctx)
{
    CAlert::InformationAlert(PMString(ToUTF8(ctx, 0)));
    return 0;
}

// Sets up the globals of a new heap: app, File, alert.
duk_ret_t SetUpGlobals(duk_context* ctx, void*)
{
    duk_push_global_stash(ctx);
    duk_push_array(ctx);
    duk_put_prop_string(ctx, -2, kPrototypesKey);
    const duk_idx_t fileProto = duk_push_object(ctx);
    DefineAccessor(ctx, fileProto, "fsName", FilePath, nullptr);
    DefineAccessor(ctx, fileProto, "fullName", FilePath, nullptr);
    DefineAccessor(ctx, fileProto, "name", FileName, nullptr);
    DefineAccessor(ctx, fileProto, "exists", FileExists, nullptr);
    duk_push_c_function(ctx, FilePath, 0);
    duk_put_prop_string(ctx, fileProto, "toString");
    duk_put_prop_string(ctx, -2, kFilePrototypeKey);
    duk_pop(ctx);

    duk_push_global_object(ctx);
    PushObject(ctx, ScriptObject::Application());
    duk_put_prop_string(ctx, -2, "app");
    duk_push_c_function(ctx, FileConstructor, 1);
    duk_put_prop_string(ctx, -2, "File");
    duk_push_c_function(ctx, Alert, 1);
    duk_put_prop_string(ctx, -2, "alert");
    duk_pop(ctx);
    return 0;
}

// The error on the top of the stack into the result: its text, file and line.
duk_ret_t ReadError(duk_context* ctx, void* udata)
{
    auto& result = *static_cast<ScriptRunResult*>(udata);
    if (duk_is_error(ctx, -1)) {
        if (duk_get_prop_string(ctx, -1, "lineNumber")) result.line = duk_get_int_default(ctx, -1, 0);
        duk_pop(ctx);
        if (duk_get_prop_string(ctx, -1, "fileName") && duk_is_string(ctx, -1)) result.sourceName = ToUTF8(ctx, -1);
        duk_pop(ctx);
    }
    result.message = PMString(ToUTF8(ctx, -1));
    return 0;
}

// The value on the top of the stack into the result: an array's elements, or the one value; functions and
// other objects by their text.
duk_ret_t ReadReturned(duk_context* ctx, void* udata)
{
    auto& result = *static_cast<ScriptRunResult*>(udata);
    const auto add = [&](duk_idx_t index) {
        bool ok = false;
        ScriptData value = ValueOf(ctx, index, ok);
        result.returned.push_back(ok ? value : ScriptData::Text(PMString(ToUTF8(ctx, index))));
    };
    if (duk_is_undefined(ctx, -1)) return 0;
    if (duk_is_array(ctx, -1)) {
        const duk_size_t length = duk_get_length(ctx, -1);
        for (duk_size_t i = 0; i < length; ++i) {
            duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(i));
            add(-1);
            duk_pop(ctx);
        }
        return 0;
    }
    add(-1);
    return 0;
}

struct HeapDeleter {
    void operator()(duk_context* ctx) const { duk_destroy_heap(ctx); }
};

ErrorCode RunSource(const std::string& source, const std::string& sourceName, const RunScriptParams& params,
                    ScriptRunResult& result)
{
    result = ScriptRunResult{};
    result.sourceName = sourceName;
    RunContext context;
    if (params.timeLimitMilliseconds > 0) {
        context.hasDeadline = true;
        context.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(params.timeLimitMilliseconds);
    }
    std::unique_ptr<duk_context, HeapDeleter> heap(duk_create_heap(nullptr, nullptr, nullptr, &context, nullptr));
    duk_context* ctx = heap.get();
    if (!ctx) {
        result.error = kScriptRunError;
        result.message = PMString("the script engine could not start");
        return result.error;
    }
    if (duk_safe_call(ctx, SetUpGlobals, nullptr, 0, 1) != DUK_EXEC_SUCCESS) {
        (void)duk_safe_call(ctx, ReadError, &result, 1, 1);
        result.error = kScriptRunError;
        return result.error;
    }
    duk_pop(ctx);

    duk_push_lstring(ctx, sourceName.data(), sourceName.size());
    // Evaluated as global code: the value of the last statement is the script's answer.
    if (duk_pcompile_lstring_filename(ctx, DUK_COMPILE_EVAL, source.data(), source.size()) != 0 ||
        duk_pcall(ctx, 0) != DUK_EXEC_SUCCESS) {
        (void)duk_safe_call(ctx, ReadError, &result, 1, 1);
        result.error = context.timedOut ? kScriptTimedOutError : kScriptRunError;
        if (context.timedOut)
            result.message = PMString(("the script ran past its time limit of " + std::to_string(params.timeLimitMilliseconds) +
                                       " ms and was stopped")
                                          .c_str());
        return result.error;
    }
    if (duk_safe_call(ctx, ReadReturned, &result, 1, 1) != DUK_EXEC_SUCCESS) {
        (void)duk_safe_call(ctx, ReadError, &result, 1, 1);
        result.error = kScriptRunError;
    }
    return result.error;
}

// ---------------------------------------------------------------------------------------------------------------

bool IsJavaScriptFile(const IDFile& file)
{
    std::string extension = file.GetExtension();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == "jsx" || extension == "js";
}

// Script files are read whole; one larger than this is refused rather than read.
constexpr int64_t kMaxScriptFileSize = 64 * 1024 * 1024;
// Runs inside runs (a script whose method runs a script) each take a heap and a stretch of the C++ stack: a
// script that runs itself stops at this depth with an error instead of exhausting the stack.
constexpr int kMaxNestedRuns = 16;

class JavaScriptRunner : public CPMUnknown<IScriptRunner> {
public:
    explicit JavaScriptRunner(IPMUnknown* boss) : CPMUnknown(boss) {}

    bool CanRunFile(const IDFile& file) const override { return IsJavaScriptFile(file); }

    ErrorCode RunFile(const IDFile& file, const RunScriptParams& params, ScriptRunResult& result) override
    {
        result = ScriptRunResult{};
        result.sourceName = file.GetPath();
        if (TooDeep(result)) return result.error;
        if (!CanRunFile(file)) {
            result.error = kScriptNoRunnerError;
            result.message = PMString("no runner for the file");
            return result.error;
        }
        std::string source;
        if (!ReadSource(file, source)) {
            result.error = kScriptFileError;
            result.message = PMString(file.IsFolder() ? "the script is a folder" : (file.Exists() ? "cannot read the script" : "no such script"));
            return result.error;
        }
        const DepthGuard guard(fDepth);
        return RunSource(source, file.GetPath(), params, result);
    }

    ErrorCode RunText(const std::string& source, const std::string& sourceName, const RunScriptParams& params,
                      ScriptRunResult& result) override
    {
        result = ScriptRunResult{};
        result.sourceName = sourceName;
        if (TooDeep(result)) return result.error;
        const DepthGuard guard(fDepth);
        return RunSource(source, sourceName, params, result);
    }

private:
    struct DepthGuard {
        explicit DepthGuard(int& depth) : fDepth(depth) { ++fDepth; }
        ~DepthGuard() { --fDepth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
        int& fDepth;
    };

    bool TooDeep(ScriptRunResult& result) const
    {
        if (fDepth < kMaxNestedRuns) return false;
        result.error = kScriptRunError;
        result.message = PMString(("scripts run inside scripts more than " + std::to_string(kMaxNestedRuns) + " deep").c_str());
        return true;
    }

    int fDepth = 0;  // runs under way, the outermost included

    static bool ReadSource(const IDFile& file, std::string& source)
    {
        if (file.IsFolder()) return false;
        const int64_t size = file.GetSize();
        if (size < 0 || size > kMaxScriptFileSize) return false;
        std::ifstream in(file.GetPath(), std::ios::binary);
        if (!in) return false;
        source.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !in.bad();
    }
};

// The runner's boss and implementations, in the host's scripting numbers (0x5C00 to 0x5CFF).
constexpr ClassID kJavaScriptRunnerBoss{0x5C10};  // a provider of kScriptRunnerService
constexpr ImplementationID kJavaScriptRunnerImpl{0x5C11};
constexpr ImplementationID kJavaScriptRunnerServiceImpl{0x5C12};

class JavaScriptRunnerService : public CServiceProvider {
public:
    explicit JavaScriptRunnerService(IPMUnknown* boss) : CServiceProvider(boss, kScriptRunnerService) {}
};

constexpr InterfaceEntry kRunnerInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kJavaScriptRunnerServiceImpl},
    {IID_ISCRIPTRUNNER, kJavaScriptRunnerImpl},
};

}  // namespace

void RegisterJavaScriptRunner(ObjectModel& model)
{
    RegisterHostImplementation<JavaScriptRunner>(model, kJavaScriptRunnerImpl);
    RegisterHostImplementation<JavaScriptRunnerService>(model, kJavaScriptRunnerServiceImpl);
    model.AddClass(kHostPluginID, kJavaScriptRunnerBoss, ClassID(), kRunnerInterfaces);
}
