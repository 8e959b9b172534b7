// The requests of the matrix-symbol companion Tindrel ('Roz6'), as the main merge plug-in sends them and the
// module service decodes them. Every request is the long form: the arguments are pointers in the slots of the
// argument area (SlotArguments.h); the sender puts its own code at reply offset 360, which the service does not
// read, and the service answers only through the status word (and the out-arguments).
#pragma once

#include <cstdint>

#include "common/bus/SlotArguments.h"

class IDFile;
class IPMUnknown;
class PMString;
class UIDRef;

enum class MatrixSymbolSelector : int32_t {
    kExportSymbolFrameEPS = 1330,
    kClearSymbolTempFiles = 1331,
    kOpenSymbolDialog = 1332,
    kRemoveSymbol = 1333,
    kEncodeTextIntoSymbolFrame = 1334,
    kPlacePlainTextInFrame = 1335,
    kCheckSymbolFont = 1336,
    kRunTemplateEditor = 1337,
    kReadSymbolDataText = 1338,
};
constexpr int32_t SelectorNumber(MatrixSymbolSelector selector) { return static_cast<int32_t>(selector); }

// ---- 1330: a symbol frame's EPS file, and its record stored with new data text.
struct ExportSymbolFrameEPSRequest {
    const UIDRef* frame = nullptr;               // slot 0
    const uint8_t* exportFile = nullptr;         // slot 1: write the EPS file
    const uint8_t* storeRecord = nullptr;        // slot 2: store the record with the new data text
    const char* data = nullptr;                  // slot 3: the new data text, not terminated
    const uint32_t* length = nullptr;            // slot 4: its length in bytes
    uint8_t* isSymbolFrame = nullptr;            // slot 5, out: the frame carries a symbol
    IDFile* epsFile = nullptr;                   // slot 6, out: the written EPS file
    int32_t* version = nullptr;                  // slot 7, out: version of the stored record
    uint8_t* sizeModeMatchesPrevious = nullptr;  // slot 8, out: the record's size mode is "match previous" (5)
    void Encode(uint8_t* a) const
    {
        PutSlotArgument(a, 0, frame);
        PutSlotArgument(a, 1, exportFile);
        PutSlotArgument(a, 2, storeRecord);
        PutSlotArgument(a, 3, data);
        PutSlotArgument(a, 4, length);
        PutSlotArgument(a, 5, isSymbolFrame);
        PutSlotArgument(a, 6, epsFile);
        PutSlotArgument(a, 7, version);
        PutSlotArgument(a, 8, sizeModeMatchesPrevious);
    }
    static ExportSymbolFrameEPSRequest Decode(const uint8_t* a)
    {
        return {SlotArgument<const UIDRef>(a, 0), SlotArgument<const uint8_t>(a, 1), SlotArgument<const uint8_t>(a, 2),
                SlotArgument<const char>(a, 3),   SlotArgument<const uint32_t>(a, 4), SlotArgument<uint8_t>(a, 5),
                SlotArgument<IDFile>(a, 6),       SlotArgument<int32_t>(a, 7),        SlotArgument<uint8_t>(a, 8)};
    }
};

// ---- 1332 and 1333: the create and edit dialog for the frame, the frame's symbol removed (null or invalid: the
// single selected text frame).
struct SymbolFrameRequest {
    const UIDRef* frame = nullptr;  // slot 0
    void Encode(uint8_t* a) const { PutSlotArgument(a, 0, frame); }
    static SymbolFrameRequest Decode(const uint8_t* a) { return {SlotArgument<const UIDRef>(a, 0)}; }
};

// ---- 1334: text into a symbol frame with its stored options.
struct EncodeTextIntoSymbolFrameRequest {
    const UIDRef* frame = nullptr;          // slot 0
    const char* text = nullptr;             // slot 1: UTF-8, not terminated
    const int32_t* length = nullptr;        // slot 2: its length in bytes
    const uint8_t* encode = nullptr;        // slot 3
    const uint8_t* store = nullptr;         // slot 4
    const uint8_t* reportErrors = nullptr;  // slot 5
    int16_t* cancel = nullptr;              // slot 6: the caller's cancel flag, or null
    void Encode(uint8_t* a) const
    {
        PutSlotArgument(a, 0, frame);
        PutSlotArgument(a, 1, text);
        PutSlotArgument(a, 2, length);
        PutSlotArgument(a, 3, encode);
        PutSlotArgument(a, 4, store);
        PutSlotArgument(a, 5, reportErrors);
        PutSlotArgument(a, 6, cancel);
    }
    static EncodeTextIntoSymbolFrameRequest Decode(const uint8_t* a)
    {
        return {SlotArgument<const UIDRef>(a, 0),  SlotArgument<const char>(a, 1),    SlotArgument<const int32_t>(a, 2),
                SlotArgument<const uint8_t>(a, 3), SlotArgument<const uint8_t>(a, 4), SlotArgument<const uint8_t>(a, 5),
                SlotArgument<int16_t>(a, 6)};
    }
};

// ---- 1335: plain text into a frame.
struct PlacePlainTextInFrameRequest {
    const UIDRef* frame = nullptr;   // slot 0
    const PMString* text = nullptr;  // slot 1
    void Encode(uint8_t* a) const
    {
        PutSlotArgument(a, 0, frame);
        PutSlotArgument(a, 1, text);
    }
    static PlacePlainTextInFrameRequest Decode(const uint8_t* a)
    {
        return {SlotArgument<const UIDRef>(a, 0), SlotArgument<const PMString>(a, 1)};
    }
};

// ---- 1336: the symbol font check; each state 0, -6085 (missing) or -6086 (not the expected font, too small).
struct CheckSymbolFontRequest {
    IPMUnknown* document = nullptr;           // slot 0, or null
    int16_t* fontState = nullptr;             // slot 1, out
    int16_t* documentFontCopyState = nullptr; // slot 2, out
    void Encode(uint8_t* a) const
    {
        PutSlotArgument(a, 0, document);
        PutSlotArgument(a, 1, fontState);
        PutSlotArgument(a, 2, documentFontCopyState);
    }
    static CheckSymbolFontRequest Decode(const uint8_t* a)
    {
        return {SlotArgument<IPMUnknown>(a, 0), SlotArgument<int16_t>(a, 1), SlotArgument<int16_t>(a, 2)};
    }
};

// ---- 1337: the template editor with the template data (null: empty).
struct RunTemplateEditorRequest {
    const PMString* templateData = nullptr;  // slot 0
    void Encode(uint8_t* a) const { PutSlotArgument(a, 0, templateData); }
    static RunTemplateEditorRequest Decode(const uint8_t* a) { return {SlotArgument<const PMString>(a, 0)}; }
};

// ---- 1338: a frame's data text.
struct ReadSymbolDataTextRequest {
    const UIDRef* frame = nullptr;  // slot 0
    PMString* text = nullptr;       // slot 1, out
    void Encode(uint8_t* a) const
    {
        PutSlotArgument(a, 0, frame);
        PutSlotArgument(a, 1, text);
    }
    static ReadSymbolDataTextRequest Decode(const uint8_t* a)
    {
        return {SlotArgument<const UIDRef>(a, 0), SlotArgument<PMString>(a, 1)};
    }
};
