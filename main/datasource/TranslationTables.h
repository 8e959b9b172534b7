// Character translation tables: byte-to-byte maps kept as text files in the product folder's "TransTable"
// folder. A record definition names two of them: the export table (applied to record data written into text
// reports) and the import table (applied to field values read from the data source). Each is loaded into one
// cached 256-entry map and applied to byte buffers in place.
//
// Table file (bytes, no encoding detected): one mapping a line; a line ends at CR, LF or CR LF and holds at
// most 255 bytes. Empty lines and lines beginning with ';' are skipped; every other line is trimmed of bytes
// 0 to 32 and the no-break space, then split at its last tab into a from value and a to value. A from value
// alone (no tab, or nothing after it) deletes that byte. A value is decimal (one to three digits, at most
// 255), '$' and two hexadecimal digits, or '<', one byte and '>'. Later lines win.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr const char* kTransTableFolderName = "TransTable";
constexpr const char* kTransTableTemplateFileName = "Standard Template.txt";
constexpr const char* kErrorReadingTransTableKey = "0x1B9E00kORVSErrorReadingTransTable";

// Results of loading a table.
constexpr int16_t kTransTableLoaded = 0;     // in force, or no name given
constexpr int16_t kTransTableMissing = 2;    // the named file does not exist: the identity table is in force
constexpr int16_t kTransTableReadError = -1; // the file cannot be opened or a read failed
constexpr int16_t kTransTableBadLine = -3;   // a line does not parse: reported, the table is reset
// Answer of GetTranslationTablePath.
constexpr int16_t kTransTablePathExists = 0;
constexpr int16_t kTransTablePathMissing = 2;

constexpr int32_t kTransTableMaxLineLength = 255;

struct TranslationTable {
    uint8_t map[256];
    uint8_t keep[256];
    uint8_t loadedName[256];  // length-prefixed; empty: no table in force, applying does nothing
    uint32_t loadedDate;      // modification date of the file when loaded, 0 when missing or unreadable
    // Identity map, every byte kept, no name.
    void Reset();
};

// The engine's two tables, identity tables until one is loaded. A member of LumenfieldState.
struct TranslationTableState {
    TranslationTableState() { Reset(); }
    TranslationTable exportTable;
    TranslationTable importTable;
    void Reset();
};
TranslationTableState& GetTranslationTableState();

// ---- Parsing (no files)

// Parses one line (without its line end) into the table. Empty lines and comments are accepted and change
// nothing. False when the line is malformed or (not being a comment) longer than 255 bytes; the table is then
// unchanged.
bool ParseTranslationTableLine(const uint8_t* line, size_t length, TranslationTable& table);
// Parses a whole text line by line. 0 when every line parsed; otherwise the number (from 1) of the first bad
// line, with the mappings of the lines before it already stored.
int32_t ParseTranslationTableText(const uint8_t* text, size_t length, TranslationTable& table);

// ---- Files

// Builds <maker folder>/Lumenfield/TransTable, creating each level that is missing; *folderCreated (when given)
// is 1 when the "TransTable" folder itself was made by this call, else 0. A non-empty name (length-prefixed)
// is appended as the file name. The UTF-8 path goes to path (1,024 bytes). 0 when the resulting path exists,
// 2 when it does not (also when the path would not fit).
int16_t GetTranslationTablePath(const uint8_t* name, char* path, int16_t* folderCreated);
// With a non-zero status answers it. Otherwise, when both arguments are given, *filePath receives a new
// zero-terminated block (memory layer; the caller frees it) with the table's full path when the file exists,
// or an empty text when it does not. 0, or -108 (the memory layer's word) when the block cannot be made.
int16_t GetTranslationTableFilePath(const uint8_t* name, char** filePath, int16_t status);
// Called once at start-up: when the "TransTable" folder had to be made, writes "Standard Template.txt" into it.
// With a non-zero status answers it and writes nothing.
int16_t WriteTranslationTableTemplate(int16_t status);
// The template's text: a comment block and 256 identity lines, each ending in CR LF.
const char* GetTranslationTableTemplateText();

// Load the export (first) and the import (second) table by length-prefixed name (null or empty: none).
// Results above. An unchanged file of the same name is not read again.
int16_t LoadFirstTranslationTable(const uint8_t* name);
int16_t LoadSecondTranslationTable(const uint8_t* name);

// Apply the export or the import table to the buffer in place; *length becomes the bytes kept.
void ApplyFirstTranslationTable(uint8_t* buffer, int32_t* length);
void ApplySecondTranslationTable(uint8_t* buffer, int32_t* length);
// Whether an import table is loaded (ApplySecondTranslationTable changes nothing otherwise).
bool SecondTranslationTableLoaded();
void ApplyTranslationTable(const TranslationTable& table, uint8_t* buffer, int32_t* length);
