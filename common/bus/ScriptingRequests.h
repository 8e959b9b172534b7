// Every request the scripting plug-in Ombrel receives under 'AQMS' (scripting/ScriptingModule.cpp), named once:
// the selectors, and per request its slots with the encode/decode pair that the senders (the main merge
// plug-in, the output driver, the rules and matrix-symbol companions, Ombrel's own script methods), the
// receiver and the tests' doubles share.
//
//   selector                     slots                               result (the block's status word)
//   1    kPresence               -                                   0
//   2    kAboutDialog            -                                   0 (the plug-in's dialog, modal)
//   1201 kRunScriptFile          ScriptRunRequest                0; -6151 to -6154
//   1202 kGetScriptFileName      ScriptFileNameRequest               0; 1 past the end or a null out-slot
//   1224 kSetScriptValues        ScriptValuesRequest                 0; -6045 a null slot
//   1227 kGetScriptReturnValue   ScriptReturnValueRequest            0; -6007 out of memory
//   1236 kGetItemScriptName      GetItemScriptNameRequest            0; -6051 empty name; -6045
//   1259 kSetItemScriptName      SetItemScriptNameRequest            0; -6045 a null slot 0 or 1
//   1298 kGetPDFEmbeddedFileData PDFEmbeddedFileDataRequest          the PDF tool's result; -6045
//   1299 kGetPDFPageCount        PDFPageCountRequest                 the PDF tool's result; -6045
//   1418 kSetPDFEmbeddedFileData SetPDFEmbeddedFileDataRequest       the PDF tool's result; -6045
//   any other                                                        -1018
//
// Slot N is the address at byte 584 + 8N of the argument area (PointerSlotOffset); every slot holds the address
// of the sender's variable or buffer, null where the request allows it. The request structs hold those
// addresses, one named member per slot in slot order, and list them once in Fields() (SlotArguments.h): Encode
// writes every member into its slot (null members as null), Decode reads every slot (all null for a null argument
// area), both by walking that list. The receiver writes its result into
// the status word and never into the reply area. Texts handed back by 1201 and 1202 are blocks of the C
// runtime heap (freed with free); those of 1227, 1236 and 1298 come from the shared memory service.
#pragma once

#include <cstdint>

#include "common/bus/ModuleRequest.h"
#include "common/bus/SlotArguments.h"

class IDFile;
struct UIDRef;

enum class ScriptingSelector : int32_t {
    kPresence = 1,
    kAboutDialog = 2,
    kRunScriptFile = 1201,
    kGetScriptFileName = 1202,
    kSetScriptValues = 1224,
    kGetScriptReturnValue = 1227,
    kGetItemScriptName = 1236,
    kSetItemScriptName = 1259,
    kGetPDFEmbeddedFileData = 1298,
    kGetPDFPageCount = 1299,
    kSetPDFEmbeddedFileData = 1418,
};

// The selector as the request block carries it.
constexpr int32_t SelectorNumber(ScriptingSelector selector) { return static_cast<int32_t>(selector); }

// The results of the module service.
constexpr int16_t kScriptingFileNotFound = -6151;     // 1201: no such script file
constexpr int16_t kScriptingNoRunner = -6152;         // 1201: no script runner for the file
constexpr int16_t kScriptingRunnerRefused = -6153;    // 1201: the runner cannot run the file
constexpr int16_t kScriptingRunFailed = -6154;        // 1201: the run failed
constexpr int16_t kScriptingArgumentMissing = -6045;  // a slot the request needs is null
constexpr int16_t kScriptingOutOfMemory = -6007;
constexpr int16_t kScriptingItemNameEmpty = -6051;  // 1236: the item's name record holds no name
constexpr int16_t kScriptingNoFileAtIndex = 1;      // 1202: no script file at the index (or a null out-slot)

// ---- 1201: runs a host script file and hands its returned values back as one text, joined by carriage
// returns, without a terminator.
struct ScriptRunRequest {
    const uint8_t* scriptName = nullptr;  // 0 length-prefixed: a path, or a name in the suite's script folders
    char** resultText = nullptr;          // 1 out, or null: the text (C runtime heap)
    int32_t* resultLength = nullptr;      // 2 out, or null: its length
    const IDFile* folder = nullptr;       // 3 the folder to look in, or null: the suite's two script folders
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.scriptName);
        wire.Slot(1, self.resultText);
        wire.Slot(2, self.resultLength);
        wire.Slot(3, self.folder);
    }
};
inline void EncodeScriptRunRequest(const ScriptRunRequest& r, ModuleRequestArgumentArea* area)
{
    busslots::EncodeFields(r, area);
}
inline ScriptRunRequest DecodeScriptRunRequest(const ModuleRequestArgumentArea* area)
{
    return busslots::DecodeFields<ScriptRunRequest>(area);
}

// ---- 1202: the name of the script file at an index of the script folders (zero-terminated, C runtime heap).
struct ScriptFileNameRequest {
    const int32_t* index = nullptr;  // 0
    char** name = nullptr;           // 1 out
    int32_t* length = nullptr;       // 2 out
    const IDFile* folder = nullptr;  // 3 or null: the suite's two script folders, one after the other
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.index);
        wire.Slot(1, self.name);
        wire.Slot(2, self.length);
        wire.Slot(3, self.folder);
    }
};
inline void EncodeScriptFileNameRequest(const ScriptFileNameRequest& r, ModuleRequestArgumentArea* area)
{
    busslots::EncodeFields(r, area);
}
inline ScriptFileNameRequest DecodeScriptFileNameRequest(const ModuleRequestArgumentArea* area)
{
    return busslots::DecodeFields<ScriptFileNameRequest>(area);
}

// ---- 1224: sets both script value texts (the input and the return value) to the given bytes.
struct ScriptValuesRequest {
    char* const* bytes = nullptr;      // 0 the address of the block (the block may be null for an empty text)
    const uint32_t* length = nullptr;  // 1 its length
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.bytes);
        wire.Slot(1, self.length);
    }
};
inline void EncodeScriptValuesRequest(const ScriptValuesRequest& r, ModuleRequestArgumentArea* area)
{
    busslots::EncodeFields(r, area);
}
inline ScriptValuesRequest DecodeScriptValuesRequest(const ModuleRequestArgumentArea* area)
{
    return busslots::DecodeFields<ScriptValuesRequest>(area);
}

// ---- 1227: the script return value text (memory service, no terminator).
struct ScriptReturnValueRequest {
    char** text = nullptr;      // 0 out, or null
    int32_t* length = nullptr;  // 1 out, or null
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.text);
        wire.Slot(1, self.length);
    }
};
inline void EncodeScriptReturnValueRequest(const ScriptReturnValueRequest& r, ModuleRequestArgumentArea* area)
{
    busslots::EncodeFields(r, area);
}
inline ScriptReturnValueRequest DecodeScriptReturnValueRequest(const ModuleRequestArgumentArea* area)
{
    return busslots::DecodeFields<ScriptReturnValueRequest>(area);
}

// ---- 1236: a page item's script name record.
struct GetItemScriptNameRequest {
    const UIDRef* item = nullptr;      // 0
    uint8_t* name = nullptr;           // 1 out: a 256-byte buffer, length-prefixed
    char** label = nullptr;            // 2 out, or null: the label, zero-terminated (memory service), or null
    uint8_t* show = nullptr;           // 3 out, or null
    int32_t* iconID = nullptr;         // 4 out, or null
    int32_t* labelSize = nullptr;      // 5 in and out, or null
    int32_t* labelPosition = nullptr;  // 6 in and out, or null
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        wire.Slot(1, self.name);
        wire.Slot(2, self.label);
        wire.Slot(3, self.show);
        wire.Slot(4, self.iconID);
        wire.Slot(5, self.labelSize);
        wire.Slot(6, self.labelPosition);
    }
};
inline void EncodeGetItemScriptNameRequest(const GetItemScriptNameRequest& r, ModuleRequestArgumentArea* area)
{
    busslots::EncodeFields(r, area);
}
inline GetItemScriptNameRequest DecodeGetItemScriptNameRequest(const ModuleRequestArgumentArea* area)
{
    return busslots::DecodeFields<GetItemScriptNameRequest>(area);
}

// ---- 1259: writes a page item's script name record.
struct SetItemScriptNameRequest {
    const UIDRef* item = nullptr;            // 0
    const uint8_t* name = nullptr;           // 1 length-prefixed
    const char* label = nullptr;             // 2 zero-terminated, or null
    const uint8_t* show = nullptr;           // 3 or null: 0
    const int32_t* iconID = nullptr;         // 4 or null: 0
    const int32_t* labelSize = nullptr;      // 5 or null: 18
    const int32_t* labelPosition = nullptr;  // 6 or null: 0
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        wire.Slot(1, self.name);
        wire.Slot(2, self.label);
        wire.Slot(3, self.show);
        wire.Slot(4, self.iconID);
        wire.Slot(5, self.labelSize);
        wire.Slot(6, self.labelPosition);
    }
};
inline void EncodeSetItemScriptNameRequest(const SetItemScriptNameRequest& r, ModuleRequestArgumentArea* area)
{
    busslots::EncodeFields(r, area);
}
inline SetItemScriptNameRequest DecodeSetItemScriptNameRequest(const ModuleRequestArgumentArea* area)
{
    return busslots::DecodeFields<SetItemScriptNameRequest>(area);
}

// ---- 1298: the data of a file embedded in a PDF (memory service).
struct PDFEmbeddedFileDataRequest {
    const char* pdfPath = nullptr;   // 0 UTF-8
    const char* fileName = nullptr;  // 1 the embedded file's name, UTF-8
    char** data = nullptr;           // 2 out
    int32_t* size = nullptr;         // 3 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.pdfPath);
        wire.Slot(1, self.fileName);
        wire.Slot(2, self.data);
        wire.Slot(3, self.size);
    }
};
inline void EncodePDFEmbeddedFileDataRequest(const PDFEmbeddedFileDataRequest& r, ModuleRequestArgumentArea* area)
{
    busslots::EncodeFields(r, area);
}
inline PDFEmbeddedFileDataRequest DecodePDFEmbeddedFileDataRequest(const ModuleRequestArgumentArea* area)
{
    return busslots::DecodeFields<PDFEmbeddedFileDataRequest>(area);
}

// ---- 1299: the page count of a PDF file.
struct PDFPageCountRequest {
    const char* pdfPath = nullptr;  // 0 UTF-8
    int32_t* pageCount = nullptr;   // 1 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.pdfPath);
        wire.Slot(1, self.pageCount);
    }
};
inline void EncodePDFPageCountRequest(const PDFPageCountRequest& r, ModuleRequestArgumentArea* area)
{
    busslots::EncodeFields(r, area);
}
inline PDFPageCountRequest DecodePDFPageCountRequest(const ModuleRequestArgumentArea* area)
{
    return busslots::DecodeFields<PDFPageCountRequest>(area);
}

// ---- 1418: embeds a file into a PDF.
struct SetPDFEmbeddedFileDataRequest {
    const char* pdfPath = nullptr;      // 0 UTF-8
    const char* fileName = nullptr;     // 1 the embedded file's name, UTF-8
    const char* data = nullptr;         // 2 the bytes (null only with size 0)
    const int32_t* size = nullptr;      // 3
    const int16_t* compress = nullptr;  // 4
    const char* outputPath = nullptr;   // 5 UTF-8; empty rewrites the PDF in place; null is refused
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.pdfPath);
        wire.Slot(1, self.fileName);
        wire.Slot(2, self.data);
        wire.Slot(3, self.size);
        wire.Slot(4, self.compress);
        wire.Slot(5, self.outputPath);
    }
};
inline void EncodeSetPDFEmbeddedFileDataRequest(const SetPDFEmbeddedFileDataRequest& r, ModuleRequestArgumentArea* area)
{
    busslots::EncodeFields(r, area);
}
inline SetPDFEmbeddedFileDataRequest DecodeSetPDFEmbeddedFileDataRequest(const ModuleRequestArgumentArea* area)
{
    return busslots::DecodeFields<SetPDFEmbeddedFileDataRequest>(area);
}
