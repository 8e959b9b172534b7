// Tindrel's module service: the requests that other plug-ins send under the module code 'Roz6', and the
// plug-in's temporary-files folder that the symbol EPS files are written into.
//
// Every request uses the long form: argument k of a selector is the pointer in the slot at offset 584 + 8k of
// the argument area (the block's second pointer; common/bus/MatrixSymbolRequests.h lays out each request's
// slots); a null pointer is an argument not given. The service writes
// each operation's 16-bit result, sign-extended, into the block's status word and never writes the reply area.
//
//   1330  a symbol frame's EPS file: 0: UIDRef* frame, 1: byte export, 2: byte store the record, 3: char* data
//         text (not terminated), 4: uint32* its length, 5: byte out frame is a symbol frame, 6: IDFile* out EPS
//         file, 7: int32* out version of the stored record, 8: byte out size mode is "match previous". A frame
//         without a record answers 0 with slot 5 at 0. A record or file that cannot be written is reported.
//   1331  ClearSymbolTempFiles: the temporary-files folder emptied; result 0.
//   1332  the create and edit dialog for the frame (slot 0; missing or invalid: the single selected text frame),
//         when it is a text frame. Result 0.
//   1333  the symbol of the frame (slot 0) removed; its text stays. Result 0.
//   1334  text into a symbol frame with its stored options: 0: UIDRef* frame, 1: char* UTF-8 text, 2: int32*
//         its length, 3: byte encode, 4: byte store, 5: byte report errors, 6: int16* stop flag. -1 when the
//         frame, text or length is missing.
//   1335  plain text into a frame: 0: UIDRef* frame, 1: PMString* text.
//   1336  font check: 0: IPMUnknown* document (or null), 1: int16* out font state, 2: int16* out state of the
//         document's copy of the font; each 0, -6085 (missing) or -6086 (not the expected font, or too small).
//   1337  the template editor with the template text of slot 0 (PMString*, null: empty): the status of the
//         script-run request (0 ran; the scripting plug-in's error; -1 when it is not there).
//   1338  a frame's data text: 0: UIDRef* frame, 1: PMString* out. -1 when either is missing or the frame has no
//         record.
//
// Any other selector answers -1018.
#pragma once

#include <cstdint>

#include "common/bus/MatrixSymbolRequests.h"
#include "common/bus/ModuleRequest.h"
#include "host/base/IDFile.h"
#include "matrixcodes/TindrelPlugIn.h"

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
