// The small set of text edits and reads that the merge visitors, the Tagged Text import and the keyword links
// go through. Each edit processes one host text command at once, inside the caller's command sequence (one undo
// step of it), and answers the command's error code; 1 when the command could not be made (no text model, no
// style group). The story's final paragraph return is never touched.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "host/base/WideString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "host/text/TextAttributes.h"

class IAnchoredObjectSettings;
class ITextModel;

ErrorCode ApplyTextAttributesToRange(ITextModel* model, int32_t start, int32_t length, const AttributeList& attributes);
// The same, one character shorter when the range reaches the story's end; always 0.
ErrorCode ApplyTextAttributesToRangeClipped(ITextModel* model, int32_t& start, int32_t length,
                                            const AttributeList& attributes);
// Removes one attribute class from the range.
ErrorCode ClearTextAttributeOnRange(ITextModel* model, int32_t& start, int32_t length, const ClassID& attributeClass);
// Applies the root style of the kind to the range, then the named style (nullptr: none); 1 when the document
// has no styles of the kind or none of that name (the root style stays applied).
ErrorCode ApplyCharacterStyleToRange(ITextModel* model, int32_t start, int32_t length, const PMString* styleName);
ErrorCode ApplyParagraphStyleToRange(ITextModel* model, int32_t start, int32_t length, const PMString* styleName);
// Inserts the text; on success the position moves past it.
ErrorCode InsertTextAtPosition(ITextModel* model, int32_t& position, const PMString& text);
ErrorCode InsertWideTextAtPosition(ITextModel* model, int32_t& position, const WideString& text);
// Deletes the range. A one-character delete that leaves the story no shorter is done again with a space
// inserted before the character: the space and the character go together. The flag has no effect.
ErrorCode DeleteTextRange(ITextModel* model, int32_t& start, int32_t length, int16_t flag);
// The line (the text between CR or LF characters) around the position, within its text thread: the line's end
// character counts, the thread's final character does not. 1 (line start -1, length 0) when the position lies
// in no thread.
int32_t FindTextLineBounds(ITextModel* model, int32_t position, int32_t& lineStart, int32_t& lineLength,
                           int32_t& threadStart, int32_t& threadLength);
// The total length of every story of the front document (0 without one); always 0.
int32_t CountFrontDocumentTextLength(int32_t& total);
// Replaces the target range by the whole source story but its final paragraph return, with its character
// attributes; each paragraph whose end came from the source takes the source paragraph's formatting. copied is
// set to that length first. 1 when the source or the target has no text. The flag has no effect.
ErrorCode CopyStoryTextIntoRange(int32_t& copied, int32_t& start, int32_t length, const UIDRef& source,
                                 ITextModel* target, int16_t flag);
// Anchors a page item at the position (the position stays); 1 when the story has no text or the item no
// geometry.
ErrorCode AnchorItemAtTextPosition(const UIDRef& story, int32_t& position, const UIDRef& item);
// Gives the new item the anchoring of the item it replaces (its settings as replaced holds them): 0 copied; 1
// when the new item is anchored in no story (it has no anchor to hold the settings) or either side has none.
// With AnchorItemAtTextPosition and a delete of the old item, this replaces an anchored item by another at the
// same text position with the same anchoring.
int32_t CopyAnchoredObjectSettings(const UIDRef& newItem, const IAnchoredObjectSettings* replaced);
// The name of the character (paragraph) style in effect at the position; empty when none is applied.
PMString& GetCharacterStyleNameAt(PMString& name, ITextModel* model, int32_t& position, int32_t length);
PMString& GetParagraphStyleNameAt(PMString& name, ITextModel* model, int32_t& position, int32_t length);
// The formatting in effect at the position; each output may be null. The full font name ("family style") is
// appended to what the output holds.
void GetTextAttributesAt(ITextModel* model, int32_t position, PMString* fontFamily, PMString* fontStyle,
                         PMString* swatchName, double* pointSize, int32_t* alignment, PMString* fullFontName);

// The import filters the plug-in keeps by kind: the Tagged Text filter, the RTF filter and the plain text filter
// (any other kind).
enum class ImportFilterKind : int32_t {
    kText = 0,
    kTaggedText = 1,
    kRTF = 2,
};
// The index of the import provider that reports the format name; without one the index of the provider that
// reports "Text Import Filter", or 6 when none does.
int32_t FindImportProviderIndex(const PMString& name);
// Stores the providers' indexes for the three kinds (at start-up, when the providers are registered).
void StoreImportFilterIndexes();
// Keeps the session's two text-import options (typographer's quotes, removal of text formatting) and sets them
// for an import into the document: quotes as the document's text preference says, formatting kept. Restore
// puts the kept options back (nothing when none are kept). ImportBytesThroughFilter calls both around its import.
void SaveImportTextSettings(IDataBase* document);
void RestoreImportTextSettings();
// Imports the bytes through the filter kept for the kind into a new story of the database's document, written to
// story: 0 imported, -2 the filter refuses the bytes, -1 otherwise (no such filter, bad arguments, the import
// failed). A kind whose index is not stored yet is looked up first. The import runs in a transaction of the
// database with the document's import options; the session's options are back afterwards, whatever the outcome.
int32_t ImportBytesThroughFilter(IDataBase* db, const uint8_t* bytes, int32_t count, ImportFilterKind filterKind,
                                 UIDRef& story);
