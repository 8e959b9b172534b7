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

template <typename T>
T* SlotAs(const ModuleRequestBlock* block, uint32_t index)
{
    if (!block->argumentArea) return nullptr;
    return static_cast<T*>(GetAreaPointer(block->argumentArea, PointerSlotOffset(index)));
}

std::string LengthPrefixedText(const uint8_t* pstring)
{
    return pstring ? std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]) : std::string();
}

bool IsPlainFile(const IDFile& file) { return file.Exists() && !file.IsFolder(); }

int16_t RunScriptFileForModule(const ModuleRequestBlock* block)
{
    const std::string name = LengthPrefixedText(SlotAs<const uint8_t>(block, 0));
    auto* text = SlotAs<char*>(block, 1);
    auto* length = SlotAs<int32_t>(block, 2);
    const IDFile* folder = SlotAs<const IDFile>(block, 3);

    IDFile file(name);
    if (name.empty() || !IsPlainFile(file)) {
        file = (folder ? *folder : GetScriptsPanelMakerFolder()).Append(name);
        if (!IsPlainFile(file) && !folder) file = GetScriptsMakerFolder().Append(name);
    }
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
        if (bytes.empty()) continue;
        if (!joined.empty()) joined += '\r';
        joined += bytes;
    }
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

int16_t GetScriptFileNameForModule(const ModuleRequestBlock* block)
{
    const auto* index = SlotAs<const int32_t>(block, 0);
    auto* name = SlotAs<char*>(block, 1);
    auto* length = SlotAs<int32_t>(block, 2);
    const IDFile* folder = SlotAs<const IDFile>(block, 3);
    if (!name || !length) return 1;
    *name = nullptr;
    *length = 0;
    if (!index || *index < 0) return 1;
    std::vector<IDFile> files;
    ListFolderFiles(folder ? *folder : GetScriptsPanelMakerFolder(), files);
    if (!folder && static_cast<size_t>(*index) >= files.size()) ListFolderFiles(GetScriptsMakerFolder(), files);
    if (static_cast<size_t>(*index) >= files.size()) return 1;
    const std::string fileName = PMString(files[static_cast<size_t>(*index)].GetName()).GetPlatformString();
    char* copy = static_cast<char*>(std::malloc(fileName.size() + 1));
    if (!copy) return 1;
    std::memcpy(copy, fileName.c_str(), fileName.size() + 1);
    *name = copy;
    *length = static_cast<int32_t>(fileName.size());
    return 0;
}

int16_t SetScriptValues(const ModuleRequestBlock* block)
{
    const auto* bytes = SlotAs<const Ptr>(block, 0);
    const auto* length = SlotAs<const uint32_t>(block, 1);
    if (!bytes || !length) return kModuleArgumentMissing;
    PMString value;
    if (*bytes && *length > 0) value.SetPlatformString(std::string_view(*bytes, *length));
    value.SetTranslatable(false);
    OmbrelState& state = GetOmbrelState();
    state.scriptInputValue = value;
    state.scriptReturnValue = value;
    return 0;
}

int16_t GetScriptReturnValue(const ModuleRequestBlock* block)
{
    auto* text = SlotAs<Ptr>(block, 0);
    auto* length = SlotAs<int32_t>(block, 1);
    const std::string bytes = GetOmbrelState().scriptReturnValue.GetPlatformString();
    if (length) *length = static_cast<int32_t>(bytes.size());
    if (text) {
        *text = MemNewPtr(static_cast<uint32_t>(bytes.size()));
        if (!*text) return kModuleOutOfMemory;
        if (!bytes.empty()) std::memcpy(*text, bytes.data(), bytes.size());
    }
    return 0;
}

int16_t GetItemScriptNameForModule(const ModuleRequestBlock* block)
{
    const auto* item = SlotAs<const UIDRef>(block, 0);
    auto* name = SlotAs<uint8_t>(block, 1);
    if (!item || !name) return kModuleArgumentMissing;
    ScriptNameFields fields;
    if (auto* size = SlotAs<int32_t>(block, 5)) fields.labelSize = *size;
    if (auto* position = SlotAs<int32_t>(block, 6)) fields.labelPosition = *position;
    if (GetItemScriptName(*item, fields) != 0) return kModuleArgumentMissing;
    const size_t nameLength = std::min<size_t>(fields.name.size(), 255);
    name[0] = static_cast<uint8_t>(nameLength);
    std::memcpy(name + 1, fields.name.data(), nameLength);
    if (auto* label = SlotAs<Ptr>(block, 2)) {
        *label = nullptr;
        if (fields.hasLabel) {
            *label = MemNewPtr(static_cast<uint32_t>(fields.label.size() + 1));
            if (*label) std::memcpy(*label, fields.label.c_str(), fields.label.size() + 1);
        }
    }
    if (auto* show = SlotAs<uint8_t>(block, 3)) *show = fields.show ? 1 : 0;
    if (auto* icon = SlotAs<int32_t>(block, 4)) *icon = fields.iconID;
    if (auto* size = SlotAs<int32_t>(block, 5)) *size = fields.labelSize;
    if (auto* position = SlotAs<int32_t>(block, 6)) *position = fields.labelPosition;
    return fields.name.empty() ? kItemScriptNameEmpty : 0;
}

int16_t SetItemScriptNameForModule(const ModuleRequestBlock* block)
{
    const auto* item = SlotAs<const UIDRef>(block, 0);
    const auto* name = SlotAs<const uint8_t>(block, 1);
    if (!item || !name) return kModuleArgumentMissing;
    ScriptNameFields fields;
    fields.name = LengthPrefixedText(name);
    if (const char* label = SlotAs<const char>(block, 2)) fields.label = label;
    if (const auto* show = SlotAs<const uint8_t>(block, 3)) fields.show = *show != 0;
    if (const auto* icon = SlotAs<const int32_t>(block, 4)) fields.iconID = *icon;
    if (const auto* size = SlotAs<const int32_t>(block, 5)) fields.labelSize = *size;
    if (const auto* position = SlotAs<const int32_t>(block, 6)) fields.labelPosition = *position;
    SetItemScriptName(*item, fields);
    return 0;
}

int16_t GetPDFEmbeddedFileForModule(const ModuleRequestBlock* block)
{
    const char* path = SlotAs<const char>(block, 0);
    const char* name = SlotAs<const char>(block, 1);
    auto* data = SlotAs<Ptr>(block, 2);
    auto* size = SlotAs<int32_t>(block, 3);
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

int16_t GetPDFPageCountForModule(const ModuleRequestBlock* block)
{
    const char* path = SlotAs<const char>(block, 0);
    auto* count = SlotAs<int32_t>(block, 1);
    if (!path || !count) return kModuleArgumentMissing;
    return GetPDFPageCount(path, *count);
}

int16_t SetPDFEmbeddedFileForModule(const ModuleRequestBlock* block)
{
    const char* path = SlotAs<const char>(block, 0);
    const char* name = SlotAs<const char>(block, 1);
    const char* data = SlotAs<const char>(block, 2);
    const auto* size = SlotAs<const int32_t>(block, 3);
    const auto* compress = SlotAs<const int16_t>(block, 4);
    const char* output = SlotAs<const char>(block, 5);
    // The output path is required: empty rewrites the PDF in place, none at all is refused.
    if (!path || !name || !size || !compress || !output || *size < 0 || (*size > 0 && !data))
        return kModuleArgumentMissing;
    return QVRSetPDFEmbeddedFileData(path, name, std::string_view(data ? data : "", static_cast<size_t>(*size)),
                                     *compress, output);
}

int16_t Dispatch(const ModuleRequestBlock* block)
{
    switch (block->selector) {
    case kModulePresenceSelector: return 0;
    case kModuleAboutDialogSelector:
        OpenPluginDialogAt(kScriptingModuleDialogRsrc, kPluginDialogModal, false, -1, -1, true, WidgetID(), kOmbrelPluginID);
        return 0;
    case kRunScriptFileSelector: return RunScriptFileForModule(block);
    case kScriptFileNameSelector: return GetScriptFileNameForModule(block);
    case kSetScriptValuesSelector: return SetScriptValues(block);
    case kGetScriptReturnValueSelector: return GetScriptReturnValue(block);
    case kGetItemScriptNameSelector: return GetItemScriptNameForModule(block);
    case kSetItemScriptNameSelector: return SetItemScriptNameForModule(block);
    case kGetPDFEmbeddedFileSelector: return GetPDFEmbeddedFileForModule(block);
    case kGetPDFPageCountSelector: return GetPDFPageCountForModule(block);
    case kSetPDFEmbeddedFileSelector: return SetPDFEmbeddedFileForModule(block);
    default: return static_cast<int16_t>(RequestNotHandled);
    }
}

}  // namespace

IDFile GetScriptsPanelMakerFolder() { return GetHostScriptsFolder().Append("Scripts Panel").Append(kMakerFolderName); }

IDFile GetScriptsMakerFolder() { return GetHostScriptsFolder().Append(kMakerFolderName); }

int32_t HandleScriptingModuleRequest(ModuleRequestBlock* block)
{
    if (!block) return RequestNotHandled;
    int16_t result;
    // Nothing a library throws crosses the bus.
    try {
        result = Dispatch(block);
    } catch (const std::bad_alloc&) {
        result = kModuleOutOfMemory;
    } catch (...) {
        result = static_cast<int16_t>(RequestNotHandled);
    }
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
