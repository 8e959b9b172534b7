// The template editor: a compiled host script of the suite, kept beside the application in the suite's option
// folder, that edits the data templates of the create and edit dialog. The plug-in does not hold the editor; it
// starts the script through the scripting plug-in with the template text as an argument. What runs is always
// that one file of the suite's folder: neither the template text nor anything a document holds names it.
#pragma once

#include <cstdint>

#include "host/base/IDFile.h"
#include "host/base/PMString.h"

constexpr const char* kTemplateEditorScriptName = "QVR 2D Template Editor.jsxbin";
// The script arguments the editor reads: the kind of template ("2D") and the template text.
constexpr const char* kTemplateSourceArgument = "templateSource";
constexpr const char* kTemplateSourceValue = "2D";
constexpr const char* kTemplateDataArgument = "templateData";

constexpr const char* kScriptFileNotFoundKey = "0x169b00kTNDRExternalScriptFileNotFound";
constexpr const char* kScriptErrorKey = "0x169b00kTNDRExternalScriptError";

// Application folder / "Plug-Ins" / "Talvern" / "Options" / "VDP", wherever the maker folder lies.
IDFile GetTemplateEditorFolder();

// Sets the script arguments (the template text, empty when none is given) and asks the scripting plug-in to run
// the editor. Answers the request's status: 0 ran; the scripting plug-in's error; -1 when it is not there. Any
// failure is shown in an error alert: a missing script file (-6151) as such, every other as a script error.
int32_t RunTemplateEditor(const PMString* templateData);
