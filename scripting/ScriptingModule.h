// Ombrel's module service: the request handler that other plug-ins reach under 'AQMS' (interface 0x12D800 on
// the session). It writes its result into the block's status word (a 16-bit value sign-extended) and never into
// the reply area. Argument slot N is the pointer at byte 584 + 8N of the argument area; a null argument area
// reads as all slots null.
//
//   selector  slots                                                        result
//   1         -                                                            0 (presence test)
//   1201      0 script name or path, length-prefixed UTF-8; 1 char** reply  0; -6151 not found; -6152 no runner;
//             text or null; 2 int32* its length or null; 3 IDFile* folder   -6153 runner refuses; -6154 run failed
//             or null
//   1202      0 int32* index; 1 char** name; 2 int32* length; 3 IDFile*     0; 1 past the end, negative index,
//             folder or null                                               or a null slot 0, 1 or 2
//   1224      0 Ptr* bytes; 1 uint32* length                               0; -6045 for a null slot
//   1227      0 Ptr* block or null; 1 int32* length or null                0; -6007 out of memory
//   1236      0 UIDRef* item; 1 256-byte name buffer; 2 Ptr* label or       0; -6051 empty name; -6045 null slot
//             null; 3 uint8* show; 4 int32* icon; 5 int32* size;            0/1, invalid item or no record
//             6 int32* position (3 to 6 may be null)
//   1259      0 UIDRef* item; 1 name, length-prefixed; 2 label, zero-      0 (also when the write fails);
//             terminated, or null; 3 uint8* show (0); 4 int32* icon (0);   -6045 for a null slot 0 or 1
//             5 int32* size (18); 6 int32* position (0)
//   1298      0 PDF path; 1 embedded file name; 2 Ptr* data; 3 int32* size  the tool's result; -6045 null slot
//   1299      0 PDF path; 1 int32* page count                              the tool's result; -6045 null slot
//   1418      0 PDF path; 1 name; 2 data; 3 int32* size; 4 int16* compress; the tool's result; -6045 null slot
//             5 output path (empty: the PDF is rewritten in place)
//   other     -                                                            -1018
//
// Texts that 1201 and 1202 hand back are blocks of the C runtime heap (the caller frees them with free), 1201's
// without a terminator, 1202's zero-terminated; 1227's and 1298's come from the shared memory service. Texts are
// in the platform encoding (Windows-1252) except paths and names, which are UTF-8.
#pragma once

#include <cstdint>

#include "common/bus/ModuleRequest.h"
#include "host/base/IDFile.h"
#include "host/om/CPMUnknown.h"
#include "scripting/OmbrelPlugIn.h"

constexpr int32_t kModulePresenceSelector = 1;
constexpr int32_t kModuleAboutDialogSelector = 2;
constexpr int32_t kRunScriptFileSelector = 1201;
constexpr int32_t kScriptFileNameSelector = 1202;
constexpr int32_t kSetScriptValuesSelector = 1224;
constexpr int32_t kGetScriptReturnValueSelector = 1227;
constexpr int32_t kGetItemScriptNameSelector = 1236;
constexpr int32_t kSetItemScriptNameSelector = 1259;
constexpr int32_t kGetPDFEmbeddedFileSelector = 1298;
constexpr int32_t kGetPDFPageCountSelector = 1299;
constexpr int32_t kSetPDFEmbeddedFileSelector = 1418;

constexpr int16_t kScriptFileNotFound = -6151;
constexpr int16_t kNoScriptRunner = -6152;
constexpr int16_t kScriptRunnerRefused = -6153;
constexpr int16_t kScriptRunFailed = -6154;
constexpr int16_t kModuleArgumentMissing = -6045;
constexpr int16_t kModuleOutOfMemory = -6007;
constexpr int16_t kItemScriptNameEmpty = -6051;

// The script folder of the suite: application / "Scripts" / "Scripts Panel" / "Talvern", and the second place,
// application / "Scripts" / "Talvern".
IDFile GetScriptsPanelMakerFolder();
IDFile GetScriptsMakerFolder();

// Handles the request; answers the result it wrote into the status word.
int32_t HandleScriptingModuleRequest(ModuleRequestBlock* block);

class IQVRScriptingModule : public IModuleRequestHandler {
public:
    static constexpr InterfaceID kDefaultIID = IID_IQVRSCRIPTINGMODULE;
};
