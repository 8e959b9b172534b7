// The font box EPS: the document's fonts set on a page of their own (the font box), exported on one page as EPS, whose font resources are cut out into
// ".pfa" files of their own for an output driver. The export writes "VSfontbox.eps" into the product's
// TempFiles folder; the extraction finds each "%%BeginResource: font NAME" and its "%%EndResource" and copies
// what lies between into NAME.pfa in the output folder.
//
// Font names come from the file, so they are made safe before they name a file: a separator, a colon or a
// control byte becomes '_', and so does a leading dot, so that no name leaves the output folder or names its
// parent. Each font file is written to a temporary file beside its target and renamed over it, so an existing
// file is replaced whole, never reused. The search buffer is as large as the file needs, never more than three
// quarters of the free physical memory.
#pragma once

#include <cstdint>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"

constexpr int32_t kFontResourceExtracted = 1;
constexpr int32_t kFontResourceFailed = 3;  // no end marker, or the file could not be written

// One extracted font; a list the caller owns (FreeFontResourceList), each entry a zero-filled block of the
// memory service.
struct FontResourceEntry {
    int32_t status;
    char fontName[64];  // zero-terminated, cut at 63 bytes
    char fileName[64];  // the safe name + ".pfa", zero-terminated
    FontResourceEntry* next;
};

// The safe file name of a font ("Sample-Roman" gives "Sample-Roman.pfa"), at most 63 bytes and terminated.
void MakeFontResourceFileName(const char* fontName, char (&fileName)[64]);

// The size of the search buffer to try first for a file of that length with that much free memory: the file's
// length (at least 4,096 bytes so that a marker always fits) but at most three quarters of the free memory; 0
// when the free memory is below 400,000 bytes.
int32_t FontBoxSearchBufferSize(int32_t availableMemory, int64_t fileLength);

// Searches the open file from its current position for the pattern (a length-prefixed string) in chunks of
// the buffer's size; a pattern cut by a chunk's end is found in the next chunk. Answers the pattern's absolute
// offset or -1 (also on a read error). The file position is left after the last chunk read.
int64_t FindPatternInFile(int descriptor, const uint8_t* pattern, uint8_t* buffer, int32_t bufferSize);

// Copies [start, end) of the open source file into a new file at targetPath through the buffer (its own when
// null), which replaces any file of that name once it is complete. 0, -1 for a bad range, or the file layer's
// error; on an error the target is as it was.
int32_t CopyFileRange(int sourceDescriptor, const char* targetPath, uint8_t* buffer, int32_t bufferSize, int64_t start,
                      int64_t end);

// Cuts every font resource of the EPS into outputFolder (null: the EPS's folder), appending entries to the list
// and adding their number to count; progress text goes into progressMessage (256 bytes, may be null). 0 when
// done (also when no file is at the path), -1 without memory for the buffer (the list untouched), else the
// file error of a font file that could not be written (the entries made so far stay). With deleteSource the EPS
// is deleted afterwards whatever the outcome; a failed deletion answers its error.
int32_t ExtractFontResources(const char* epsPath, const char* outputFolder, uint8_t* progressMessage,
                             FontResourceEntry** head, bool deleteSource, int32_t* count);

void FreeFontResourceList(FontResourceEntry* head);

// Exports the font box page as EPS with its fonts embedded, without questions, into the TempFiles folder of the
// product work folder; the path (zero-terminated UTF-8 in a new memory-service block the caller frees) when path
// is not null. 0, the export's error, or 1 when the page is not in the document or the folder cannot be made.
ErrorCode ExportFontBoxEPS(const UIDRef& document, UID fontBoxPage, Ptr* path);

// One font of the document's font list as the collection keeps it: the family's font UID, the font's name and its
// style (empty for a font found by name). Two entries are one font when all three are equal.
struct FontListEntry {
    int32_t fontUID = 0;
    PMString fontName;
    PMString styleName;
    bool operator==(const FontListEntry&) const = default;
};

// The job control's two steps that build the font box (CreateFontBox and AddFontSample), installed by the
// plug-in's start-up: the collection lies below the job control and reaches them through these.
using FontBoxCreator = ErrorCode (*)(const UIDRef& document, UIDRef& page, UIDRef& textFrame);
using FontSampleAdder = ErrorCode (*)(const UIDRef& textFrame, int32_t& position, int32_t fontUID, const PMString& styleName);

// A member of the plug-in's state: the fonts collected so far, in the order found (the font-collection request
// empties it at the start of a run of its own), and the hooks.
struct FontBoxState {
    std::vector<FontListEntry> fonts;
    FontBoxCreator createFontBox = nullptr;
    FontSampleAdder addFontSample = nullptr;
    void Reset() { *this = FontBoxState(); }
};
FontBoxState& GetFontBoxState();

// 1 when the collected fonts hold an entry of the same font UID, font name and style name.
int16_t IsFontListed(const FontListEntry& entry);

// Sets a sample of every font of the document's font list that is not collected yet on the font box (made when
// the first such font is met) and collects it: first the faces of the text, then the installed fonts that
// placed files use (looked up by name in the host's font manager, with an empty style; a name the manager
// cannot find ends the collection without an error). Progress shows message 217 and moves every 10 percent.
// fontBoxPage receives the font box's page when one was made (else kInvalidUID), fontsAdded the number of
// samples set. 0; 1 when the document has no font list (or the font box steps are not installed); or the
// error of making the font box or of setting a sample, which ends the collection.
ErrorCode CollectFontsOnFontBox(const UIDRef& document, UID* fontBoxPage, int32_t* fontsAdded);
