// Tindrel's module service: the requests that other plug-ins send under the module code 'Roz6', and the
// plug-in's temporary-files folder that the symbol EPS files are written into.
//
// Every request uses the long form: argument k of a selector is the pointer in the slot at offset 584 + 8k of
// the argument area (the block's second pointer); a null pointer is an argument not given. The service writes
// each operation's 16-bit result, sign-extended, into the block's status word and never writes the reply area.
//
//   1331  ClearSymbolTempFiles: the temporary-files folder emptied; result 0.
//
// The selectors of symbol frames (1330 EPS file of a frame, 1332 create/edit dialog, 1333 removal, 1334 encode
// into a frame, 1335 plain text into a frame, 1336 font check, 1337 template editor, 1338 a frame's data text)
// work on documents, frames and their text; the service takes them when those are in place. Until then they
// are answered as any other selector: -1018, not handled.
#pragma once

#include <cstdint>

#include "common/bus/ModuleRequest.h"
#include "host/base/IDFile.h"
#include "matrixcodes/TindrelPlugIn.h"

constexpr int32_t kClearSymbolTempFilesSelector = 1331;

// The session interface of the module service.
class ITNDRModule : public IModuleRequestHandler {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITNDRMODULE;
};

// Dispatches a request on its selector and writes the status; an unknown selector answers -1018.
void Handle2DCodeModuleMessage(ModuleRequestBlock* block);

// Maker folder / "Tindrel" / name, every missing level created.
IDFile GetSymbolWorkFolder(const char* name);
// The folder of the symbol EPS files.
constexpr const char* kSymbolTempFolderName = "TempFiles";
// Deletes the temporary-files folder with everything in it and creates it again, empty. Answers 0.
int16_t ClearSymbolTempFiles();
