// Small operations that several parts of the driver use: path handles and file names, a few text helpers, host
// queries (the output document's name, the interface language), memory helpers and the page-rule tests.
//
// The path-handle file operations answer the operating system's error number of the underlying call (0 success),
// or -1 for a null handle or an empty path; none of these operations shows a message.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/DriverRequests.h"
#include "host/base/IDs.h"
#include "host/base/PMString.h"

class IDFile;

constexpr uint16_t kPathNoMemory = 0xFFFF;

// ---- Path handles and file names.
// The handle's path + separator + the length-prefixed name: 0, -1 for a null handle, 0xFFFF without memory.
int32_t AppendPathName(PathHandle handle, const uint8_t* name);
// The handle's path becomes the string's UTF-8 text: 0 or 0xFFFF.
int32_t SetPathFromPMString(PathHandle handle, const PMString& text);
int32_t SetPMStringFromUTF8(PMString& text, const char* utf8);
int32_t CreatePathFile(PathHandle handle, uint32_t creator, uint32_t type);
// 2 (ENOENT) when the file was not there.
int32_t DeletePathFile(PathHandle handle);
// Permission 0 and 3 read-write, 2 write-only, else read-only.
int32_t OpenPathFile(PathHandle handle, int16_t permission, int* descriptor);
// The part after the last separator (all of it without one) as a C string into buffer (size bytes); -1 for a
// null argument.
int32_t FileNameFromPath(char* buffer, size_t size, const char* path);
// The same as a length-prefixed string (at most 255 bytes) into a 256-byte buffer.
int32_t FileNameFromPathP(uint8_t* buffer, const char* path);
// 1 when both are equal after dropping one trailing separator from each, else 0.
int32_t SamePath(const char* a, const char* b);
// Renames when both paths are given; *result 0 or -1; -10 when the rename fails, else the incoming status.
int32_t RenamePath(const char* oldPath, const char* newPath, int32_t* result, int32_t status);
// The file renamed to the length-prefixed name in its own folder: 0 or -1.
int32_t RenameInFolder(const char* path, const uint8_t* newName);
int32_t RenamePathInFolder(PathHandle handle, const uint8_t* newName);
void FileToPathString(const IDFile& file, PMString& path);
// Whether a file can be created in the folder: creates and deletes a file of a new, unique name there (never one
// that exists). *error receives the failing call's error number (0 when writable, -1 without memory).
bool IsFolderWritable(const char* folder, int32_t* error);

// ---- Texts.
void CStringToPStringInPlace(uint8_t* buffer);
uint8_t* CopyPStringTo(const uint8_t* source, uint8_t* destination);
void ReplaceNonASCIIWithUnderscore(PMString& text);
void WrapPMString(PMString& text, const char* prefix, const char* suffix);
// Carriage return, "!", "(", "/", ";", "<", "^" and "-".
bool IsReservedNameChar(uint8_t c);
// Whether the pattern occurs in the buffer (also true for a null buffer or pattern, or an empty pattern, when n is
// at least m).
bool FindBytes(const uint8_t* buffer, int32_t n, const uint8_t* pattern, int32_t m);

// ---- Host queries.
// The run's output document's name as a length-prefixed UTF-8 text in the driver's 256-byte buffer; empty without
// a document.
const uint8_t* GetOutputDocumentName();
// CopyTextToClipboard is the carried helpers' (common/foundation/SystemServices.h).
// The host's user-interface language name ("English" for an English locale): 0 found, 1 not.
int32_t GetUILanguageName(PMString& name);
// The host's transparency flattener presets: their number (-1 when the host keeps none), and the name of the
// entry at index (from 0): 0 found, 1 when there is no such entry.
int32_t CountHostListEntries();
int32_t GetHostListEntryName(int32_t index, PMString& name);

// ---- Dialog helpers (widgets looked up at any depth of the panel).
class IPanelControlData;
// The widget's text; empty without a panel, without such a widget or without text.
void CopyWidgetText(IPanelControlData* panel, WidgetID widgetID, PMString& text);
// Sets the widget's current text again, with redraw and change notification (what follows the text redraws).
void RefreshWidgetValue(IPanelControlData* panel, WidgetID widgetID);

// ---- Page items.
// The page item that owns the item for the questions about its content: the item itself when it stands on a
// layer or is a frame; else its nearest enclosing frame (a text column's is its text frame), or the item itself
// when it has none.
UIDRef FindOwnerWithInterface(const UIDRef& item);
// The item's nearest enclosing page item that stands on a layer of its spread; the invalid reference when no
// parent does (an item that stands on a layer itself has none).
UIDRef FindAncestorPassingTest(const UIDRef& item);

// ---- Memory helpers.
// 0, -50 for a null handle, or the memory error (-108).
int16_t MemAppendHandle(Handle source, Handle destination);
int16_t MemNewHandleFromBytes(const void* bytes, Handle* handle, int32_t size);

// ---- Page rules.
// ApplyPageRules for page index + 1 with a cleared rule area: true when it answers 0.
bool ApplyPageRulesToPage(const UIDRef& document, int32_t pageIndex);
// Whether the page's rules hold an omit action (codes 25 to 28); false when the request fails.
bool PageHasOmitAction(const UIDRef& document, int32_t pageIndex);
// The document's pages for which PageHasOmitAction is true.
int32_t CountPagesWithOmitAction(const UIDRef& document);
