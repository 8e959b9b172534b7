/*
 * Answers requests that arrive as a block with a selector and an argument area.
 * HandleScriptingModuleRequest guards the call, Dispatch decodes the area into the request type
 * that belongs to the selector, and one function per selector checks its pointers, does the work
 * and writes through them. Script input and return values live in the shared plug-in state, so
 * they last from one request to the next. Script result texts and file names are allocated with
 * malloc, whereas return values, labels and embedded file data come from MemNewPtr, so each must
 * be released in its own way.
 */
#include "scripting/ScriptingModule.h"

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PluginDialogs.h"
#include "common/foundation/WorkingFolders.h"
#include "host/doc/UIDRef.h"
#include "scripting/FileFolderMethods.h"
#include "scripting/NamedPageItems.h"
#include "scripting/OmbrelState.h"
#include "scripting/ScriptRunning.h"
#include "scripting/ScriptingActions.h"
#include "scripting/pdftools/EmbeddedFileData.h"
#include "scripting/pdftools/PdfFileInfo.h"

namespace {

// The first byte is the length, so the text has at most 255 bytes and needs no terminator. Null
// gives an empty string.
std::string LengthPrefixedText(const uint8_t* pstring)
{
    return pstring ? std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]) : std::string();
}

bool IsPlainFile(const IDFile& file) { return file.Exists() && !file.IsFolder(); }

// Looks for the script, runs it and hands back its returned values as one text. Each kind of
// outcome has its own status, but the script's error code and message are not passed on.
int16_t RunScriptFileForModule(const ScriptRunRequest& request)
{
    const std::string name = LengthPrefixedText(request.scriptName);
    char** text = request.resultText;
    int32_t* length = request.resultLength;
    const IDFile* folder = request.folder;

    // The name is first taken as a path of its own, and only then looked up in folders.
    IDFile file(name);
    if (name.empty() || !IsPlainFile(file)) {
        file = (folder ? *folder : GetScriptsPanelMakerFolder()).Append(name);
        // The second default folder is tried only when the caller named no folder; a folder that
        // was given is the only one searched.
        if (!IsPlainFile(file) && !folder) file = GetScriptsMakerFolder().Append(name);
    }
    // An empty name is refused even though a folder could be built from it.
    if (name.empty() || !IsPlainFile(file)) return kScriptFileNotFound;

    const ScriptRunOutcome outcome = RunHostScriptFile(file);
    switch (outcome.kind) {
    case ScriptRunOutcome::Kind::kNoRunner: return kNoScriptRunner;
    case ScriptRunOutcome::Kind::kRunnerRefused: return kScriptRunnerRefused;
    case ScriptRunOutcome::Kind::kFailed: return kScriptRunFailed;
    case ScriptRunOutcome::Kind::kRan: break;
    }
    std::string joined;
    for (const PMString& value : outcome.returnedValues) {
        const std::string bytes = value.GetPlatformString();
        // Empty values are left out and take no separator: "a", "" and "b" become "a\rb", 3 bytes.
        // A caller can therefore not count on the position of a value.
        if (bytes.empty()) continue;
        if (!joined.empty()) joined += '\r';
        joined += bytes;
    }
    // The text is handed over only when both pointers are given; without them the script has still
    // run and the answer is 0. The text has no terminator, so the length is needed to read it. An
    // empty text still gets a block of 1 byte, so that malloc is not asked for 0.
    if (text && length) {
        *length = static_cast<int32_t>(joined.size());
        *text = static_cast<char*>(std::malloc(joined.empty() ? 1 : joined.size()));
        if (*text)
            std::memcpy(*text, joined.data(), joined.size());
        else
            *length = 0;
    }
    return 0;
}

// Gives the name of the file at an index, counted from 0, in the given folder or the default ones.
// A caller can list scripts by raising the index until kScriptingNoFileAtIndex comes back, though
// a missing pointer or a failed allocation gives the same status.
int16_t GetScriptFileNameForModule(const ScriptFileNameRequest& request)
{
    const int32_t* index = request.index;
    char** name = request.name;
    int32_t* length = request.length;
    const IDFile* folder = request.folder;
    if (!name || !length) return kScriptingNoFileAtIndex;
    *name = nullptr;
    *length = 0;
    // Negative values must be stopped before the casts below, which would turn them into huge
    // positive indexes.
    if (!index || *index < 0) return kScriptingNoFileAtIndex;
    std::vector<IDFile> files;
    ListFolderFiles(folder ? *folder : GetScriptsPanelMakerFolder(), files);
    // The second default folder is read only when the index lies beyond the files of the first.
    if (!folder && static_cast<size_t>(*index) >= files.size()) ListFolderFiles(GetScriptsMakerFolder(), files);
    if (static_cast<size_t>(*index) >= files.size()) return kScriptingNoFileAtIndex;
    const std::string fileName = PMString(files[static_cast<size_t>(*index)].GetName()).GetPlatformString();
    // The copy includes the terminator but the reported length does not: "run.js" takes 7 bytes
    // and reports 6.
    char* copy = static_cast<char*>(std::malloc(fileName.size() + 1));
    if (!copy) return kScriptingNoFileAtIndex;
    std::memcpy(copy, fileName.c_str(), fileName.size() + 1);
    *name = copy;
    *length = static_cast<int32_t>(fileName.size());
    return 0;
}

// Stores one text as both the input and the return value. Until something replaces the return
// value, GetScriptReturnValue therefore answers the text that was passed in.
int16_t SetScriptValues(const ScriptValuesRequest& request)
{
    const Ptr* bytes = request.bytes;
    const uint32_t* length = request.length;
    if (!bytes || !length) return kModuleArgumentMissing;
    PMString value;
    // The bytes are taken by length and need no terminator; a null block or a length of 0 stores
    // an empty text.
    if (*bytes && *length > 0) value.SetPlatformString(std::string_view(*bytes, *length));
    // Marks the value as plain data, so that it is not treated as a key to be translated.
    value.SetTranslatable(false);
    OmbrelState& state = GetOmbrelState();
    state.scriptInputValue = value;
    state.scriptReturnValue = value;
    return 0;
}

// Both outputs are optional, so a caller can ask for the length alone. The block is a new copy
// without a terminator, and the length is already set when its allocation fails.
int16_t GetScriptReturnValue(const ScriptReturnValueRequest& request)
{
    Ptr* text = request.text;
    int32_t* length = request.length;
    const std::string bytes = GetOmbrelState().scriptReturnValue.GetPlatformString();
    if (length) *length = static_cast<int32_t>(bytes.size());
    if (text) {
        *text = MemNewPtr(static_cast<uint32_t>(bytes.size()));
        if (!*text) return kModuleOutOfMemory;
        if (!bytes.empty()) std::memcpy(*text, bytes.data(), bytes.size());
    }
    return 0;
}

int16_t GetItemScriptNameForModule(const GetItemScriptNameRequest& request)
{
    const UIDRef* item = request.item;
    uint8_t* name = request.name;
    if (!item || !name) return kModuleArgumentMissing;
    ScriptNameFields fields;
    // Label size and position are read as well as written: the caller's values go in as starting
    // values before the lookup.
    if (request.labelSize) fields.labelSize = *request.labelSize;
    if (request.labelPosition) fields.labelPosition = *request.labelPosition;
    // Any failure of the lookup is answered as a missing argument, with the outputs untouched.
    if (GetItemScriptName(*item, fields) != 0) return kModuleArgumentMissing;
    // The length has to fit in one byte, so a name of 300 bytes is cut to 255. The caller's buffer
    // must have room for 256 bytes, the length byte included.
    const size_t nameLength = std::min<size_t>(fields.name.size(), 255);
    name[0] = static_cast<uint8_t>(nameLength);
    std::memcpy(name + 1, fields.name.data(), nameLength);
    if (Ptr* label = request.label) {
        *label = nullptr;
        // A null label means that the item has none, or that the allocation failed; an empty label
        // is a block holding just the terminator.
        if (fields.hasLabel) {
            *label = MemNewPtr(static_cast<uint32_t>(fields.label.size() + 1));
            if (*label) std::memcpy(*label, fields.label.c_str(), fields.label.size() + 1);
        }
    }
    if (request.show) *request.show = fields.show ? 1 : 0;
    if (request.iconID) *request.iconID = fields.iconID;
    if (request.labelSize) *request.labelSize = fields.labelSize;
    if (request.labelPosition) *request.labelPosition = fields.labelPosition;
    // An empty name has its own status, but the outputs above have been filled by then.
    return fields.name.empty() ? kItemScriptNameEmpty : 0;
}

// Only the item and the name are required. Each optional field that is not given keeps the default
// of ScriptNameFields, not the value the item had.
int16_t SetItemScriptNameForModule(const SetItemScriptNameRequest& request)
{
    if (!request.item || !request.name) return kModuleArgumentMissing;
    ScriptNameFields fields;
    fields.name = LengthPrefixedText(request.name);
    if (request.label) fields.label = request.label;
    if (request.show) fields.show = *request.show != 0;
    if (request.iconID) fields.iconID = *request.iconID;
    if (request.labelSize) fields.labelSize = *request.labelSize;
    if (request.labelPosition) fields.labelPosition = *request.labelPosition;
    SetItemScriptName(*request.item, fields);
    return 0;
}

// Copies the data of an embedded file into a new block. The outputs are cleared before the work
// starts, so they stay null and 0 when the extraction or the allocation fails.
int16_t GetPDFEmbeddedFileForModule(const PDFEmbeddedFileDataRequest& request)
{
    const char* path = request.pdfPath;
    const char* name = request.fileName;
    Ptr* data = request.data;
    int32_t* size = request.size;
    if (!path || !name || !data || !size) return kModuleArgumentMissing;
    *data = nullptr;
    *size = 0;
    std::string bytes;
    const int16_t result = QVRGetPDFEmbeddedFileData(path, name, bytes);
    if (result != 0) return result;
    *data = MemNewPtr(static_cast<uint32_t>(bytes.size()));
    if (!*data) return kModuleOutOfMemory;
    if (!bytes.empty()) std::memcpy(*data, bytes.data(), bytes.size());
    *size = static_cast<int32_t>(bytes.size());
    return 0;
}

int16_t GetPDFPageCountForModule(const PDFPageCountRequest& request)
{
    if (!request.pdfPath || !request.pageCount) return kModuleArgumentMissing;
    return GetPDFPageCount(request.pdfPath, *request.pageCount);
}

int16_t SetPDFEmbeddedFileForModule(const SetPDFEmbeddedFileDataRequest& request)
{
    const char* path = request.pdfPath;
    const char* name = request.fileName;
    const char* data = request.data;
    const int32_t* size = request.size;
    const int16_t* compress = request.compress;
    const char* output = request.outputPath;
    // The output path is required: empty rewrites the PDF in place, none at all is refused.
    if (!path || !name || !size || !compress || !output || *size < 0 || (*size > 0 && !data))
        return kModuleArgumentMissing;
    // A null data pointer gets this far only with size 0 and is replaced by an empty text, which
    // stores an empty file.
    return QVRSetPDFEmbeddedFileData(path, name, std::string_view(data ? data : "", static_cast<size_t>(*size)),
                                     *compress, output);
}

int16_t Dispatch(const ModuleRequestBlock* block)
{
    const ModuleRequestArgumentArea* area = block->argumentArea;
    // The selector decides how the argument area is read, so each case must use the decoder of its
    // own request type.
    switch (static_cast<ScriptingSelector>(block->selector)) {
    case ScriptingSelector::kPresence: return 0;
    case ScriptingSelector::kAboutDialog:
        OpenPluginDialogAt(kScriptingModuleDialogRsrc, kPluginDialogModal, false, -1, -1, true, WidgetID(), kOmbrelPluginID);
        return 0;
    case ScriptingSelector::kRunScriptFile: return RunScriptFileForModule(DecodeScriptRunRequest(area));
    case ScriptingSelector::kGetScriptFileName: return GetScriptFileNameForModule(DecodeScriptFileNameRequest(area));
    case ScriptingSelector::kSetScriptValues: return SetScriptValues(DecodeScriptValuesRequest(area));
    case ScriptingSelector::kGetScriptReturnValue: return GetScriptReturnValue(DecodeScriptReturnValueRequest(area));
    case ScriptingSelector::kGetItemScriptName: return GetItemScriptNameForModule(DecodeGetItemScriptNameRequest(area));
    case ScriptingSelector::kSetItemScriptName: return SetItemScriptNameForModule(DecodeSetItemScriptNameRequest(area));
    case ScriptingSelector::kGetPDFEmbeddedFileData:
        return GetPDFEmbeddedFileForModule(DecodePDFEmbeddedFileDataRequest(area));
    case ScriptingSelector::kGetPDFPageCount: return GetPDFPageCountForModule(DecodePDFPageCountRequest(area));
    case ScriptingSelector::kSetPDFEmbeddedFileData:
        return SetPDFEmbeddedFileForModule(DecodeSetPDFEmbeddedFileDataRequest(area));
    }
    // A selector without a case ends up here, which tells the caller that the request was not
    // handled.
    return static_cast<int16_t>(RequestNotHandled);
}

}  // namespace

IDFile GetScriptsPanelMakerFolder() { return GetHostScriptsFolder().Append("Scripts Panel").Append(kMakerFolderName); }

IDFile GetScriptsMakerFolder() { return GetHostScriptsFolder().Append(kMakerFolderName); }

int32_t HandleScriptingModuleRequest(ModuleRequestBlock* block)
{
    // Without a block there is nowhere to store a status, so the answer is only returned.
    if (!block) return RequestNotHandled;
    int16_t result;
    // Nothing a library throws crosses the bus.
    try {
        result = Dispatch(block);
    } catch (const std::bad_alloc&) {
        // Running out of memory in a string or vector gets the same status as a failed MemNewPtr
        // in the functions above.
        result = kModuleOutOfMemory;
    } catch (...) {
        result = static_cast<int16_t>(RequestNotHandled);
    }
    // The status goes into the block as well as into the return value, because HandleModuleRequest
    // returns nothing and its callers have only the block to read.
    block->status = result;
    return block->status;
}

namespace {

class QVRScriptingModule : public CPMUnknown<IQVRScriptingModule> {
public:
    explicit QVRScriptingModule(IPMUnknown* boss) : CPMUnknown(boss) {}
    void HandleModuleRequest(ModuleRequestBlock* block) override { HandleScriptingModuleRequest(block); }
};

}  // namespace

CREATE_PMINTERFACE(QVRScriptingModule, kQVRScriptingModuleImpl.Get())
