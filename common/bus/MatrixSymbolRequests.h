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
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.frame);
        wire.Slot(1, self.exportFile);
        wire.Slot(2, self.storeRecord);
        wire.Slot(3, self.data);
        wire.Slot(4, self.length);
        wire.Slot(5, self.isSymbolFrame);
        wire.Slot(6, self.epsFile);
        wire.Slot(7, self.version);
        wire.Slot(8, self.sizeModeMatchesPrevious);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static ExportSymbolFrameEPSRequest Decode(const uint8_t* a)
    {
        return busslots::DecodeFields<ExportSymbolFrameEPSRequest>(a);
    }
};

// ---- 1332 and 1333: the create and edit dialog for the frame, the frame's symbol removed (null or invalid: the
// single selected text frame).
struct SymbolFrameRequest {
    const UIDRef* frame = nullptr;  // slot 0
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.frame);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static SymbolFrameRequest Decode(const uint8_t* a) { return busslots::DecodeFields<SymbolFrameRequest>(a); }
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
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.frame);
        wire.Slot(1, self.text);
        wire.Slot(2, self.length);
        wire.Slot(3, self.encode);
        wire.Slot(4, self.store);
        wire.Slot(5, self.reportErrors);
        wire.Slot(6, self.cancel);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static EncodeTextIntoSymbolFrameRequest Decode(const uint8_t* a)
    {
        return busslots::DecodeFields<EncodeTextIntoSymbolFrameRequest>(a);
    }
};

// ---- 1335: plain text into a frame.
struct PlacePlainTextInFrameRequest {
    const UIDRef* frame = nullptr;   // slot 0
    const PMString* text = nullptr;  // slot 1
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.frame);
        wire.Slot(1, self.text);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static PlacePlainTextInFrameRequest Decode(const uint8_t* a)
    {
        return busslots::DecodeFields<PlacePlainTextInFrameRequest>(a);
    }
};

// ---- 1336: the symbol font check; each state 0, -6085 (missing) or -6086 (not the expected font, too small).
struct CheckSymbolFontRequest {
    IPMUnknown* document = nullptr;           // slot 0, or null
    int16_t* fontState = nullptr;             // slot 1, out
    int16_t* documentFontCopyState = nullptr; // slot 2, out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
        wire.Slot(1, self.fontState);
        wire.Slot(2, self.documentFontCopyState);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static CheckSymbolFontRequest Decode(const uint8_t* a) { return busslots::DecodeFields<CheckSymbolFontRequest>(a); }
};

// ---- 1337: the template editor with the template data (null: empty).
struct RunTemplateEditorRequest {
    const PMString* templateData = nullptr;  // slot 0
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.templateData);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static RunTemplateEditorRequest Decode(const uint8_t* a)
    {
        return busslots::DecodeFields<RunTemplateEditorRequest>(a);
    }
};

// ---- 1338: a frame's data text.
struct ReadSymbolDataTextRequest {
    const UIDRef* frame = nullptr;  // slot 0
    PMString* text = nullptr;       // slot 1, out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.frame);
        wire.Slot(1, self.text);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static ReadSymbolDataTextRequest Decode(const uint8_t* a)
    {
        return busslots::DecodeFields<ReadSymbolDataTextRequest>(a);
    }
};
