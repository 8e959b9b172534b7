// Importing a text file marked up in XPress Tags into a range of a story: the file's bytes go through the
// current record definition's import translation table and are converted into Tagged Text; then either the
// styled text replaces the range (convert), or the Tagged Text source itself does, as plain text.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"

class ITextModel;

// The pass that turns the tag text of a story's range into data tags; installed at start-up (it lives above
// this layer). Without it a converting import leaves tag text as text.
using TagTextPass = int32_t (*)(const UIDRef& story, int32_t start, int32_t length);
struct XPressTagsFileImportState {
    TagTextPass tagTextPass = nullptr;
    void Reset() { *this = XPressTagsFileImportState(); }
};
XPressTagsFileImportState& GetXPressTagsFileImportState();

// The title of the file chooser.
constexpr const char* kChooseXPressTagsFileTitleKey = "0x1B9B00kORVSChooseQVRTaggedTextFileDialogTitleKey";
// The alert when the converted text outgrows its buffer.
constexpr const char* kXPressTagsNotConvertedKey = "0x1B9B00kORVSXPressTagsNotConvertedKey";

// Asks for a file and imports it into the range (start 0 and length 0: the whole story).
void ChooseAndImportXPressTagsFile(ITextModel* model, bool convert, uint32_t start, int32_t length);
// Imports the file (a UTF-8 path) into the range; a converting import then turns the tag text of the inserted
// text (of the whole story when nothing was inserted at 0) into data tags. 0, or -1 after an error alert: 34 the file cannot be opened,
// 206 its length cannot be taken, 70 memory runs out, 35 it cannot be read; the conversion that outgrows its
// buffer is reported with its own alert.
int16_t ImportXPressTagsFile(ITextModel* model, const char* path, bool convert, uint32_t start, int32_t length);
