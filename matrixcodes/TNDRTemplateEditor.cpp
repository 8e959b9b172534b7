#include "matrixcodes/TNDRTemplateEditor.h"

#include <cstring>

#include "common/foundation/CaretPlaceholders.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/WorkingFolders.h"
#include "host/base/StringTables.h"
#include "host/script/IScriptArgs.h"
#include "host/script/ScriptProvider.h"
#include "matrixcodes/TindrelAlerts.h"
#include "matrixcodes/TindrelRequests.h"

IDFile GetTemplateEditorFolder()
{
    IDFile folder;
    GetPluginMakerFolder(folder);
    return folder.Append(kOptionsFolderName).Append(kMergeModeOptionsFolderName);
}

int32_t RunTemplateEditor(const PMString* templateData)
{
    if (IScriptArgs* args = GetScriptArgs()) {
        args->Clear();
        args->Set(PMString(kTemplateSourceArgument), PMString(kTemplateSourceValue));
        args->Set(PMString(kTemplateDataArgument), templateData ? *templateData : PMString());
    }

    // The script is named by its full path, so that the scripting plug-in never takes a file of that name from
    // anywhere else; a path too long for the request's 255 bytes goes as the bare name with the folder.
    const IDFile folder = GetTemplateEditorFolder();
    const std::string path = folder.Append(kTemplateEditorScriptName).GetPath();
    uint8_t name[256] = {};
    CStringToPString(name, path.size() <= 255 ? path.c_str() : kTemplateEditorScriptName);
    const int32_t status = RunScriptFileRequest(name, nullptr, nullptr, &folder);
    if (status != 0) {
        PMString message = TranslateKey(status == kScriptFileNotFoundStatus ? kScriptFileNotFoundKey : kScriptErrorKey);
        PMString scriptName(kTemplateEditorScriptName);
        scriptName.SetTranslatable(false);
        ReplaceCaretPlaceholders(message, &scriptName);
        ShowAlert(message, kTNDRErrorAlert);
    }
    return status;
}
