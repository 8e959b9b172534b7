// Marks the merge plug-in keeps on single page items and on documents, each one entry of Lumenfield's frame-tag
// data (MainFrameTagData.h):
//   page item  rozL  pass-through image (4 zero bytes; only its presence counts)
//              rozH  marked as variable (4 zero bytes; only its presence counts)
//              rozQ  PDF page import options (JSON, PDFPageImportOptions.h); rozM the older page number alone
//   document   rozO  the document's preflight information (JSON as UTF-8, no terminating zero)
// The label sort order a document keeps ('rozN') is read and written by DocumentLabelSort (dialogs).
// The front document's display switches (Display Sequence, chart tags) live on its workspace
// (DocumentTagSwitches.h) and change through their commands.
//
// Setting or clearing an item mark is one undoable step named after the menu action that asked for it; the mark's
// adornment is added to or removed from the item in the same step, so the layout view shows it.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"

// The adornments that draw the marks.
constexpr ClassID kPassThruImageAdornmentBoss{0xE2C15};
constexpr ClassID kVariableMarkAdornmentBoss{0xE2C0B};
constexpr ClassID kPDFPageNumberAdornmentBoss{0x1B9E18};

constexpr const char* kMarkImageAsPassThruKey = "0x1B9D00kORVSMarkImageAsPassThruMenuKey";
constexpr const char* kUnmarkImageAsPassThruKey = "0x1B9D00kORVSUnMarkImageAsPassThruMenuKey";
constexpr const char* kMarkAsVariableKey = "0x1B9D00kORVSMarkAsVariableMenuKey";
constexpr const char* kUnmarkAsVariableKey = "0x1B9D00kORVSUnMarkAsVariableMenuKey";
constexpr const char* kSetPDFPageNumberKey = "0x1B9D00kORVSSetPDFPageNumberMenuKey";
constexpr const char* kRemovePDFPageNumberKey = "0x1B9D00kORVSRemovePDFPageNumberMenuKey";

// Adds the mark when the item has none, removes it otherwise. An invalid item counts as unmarked; when its mark
// cannot be written, nothing changes.
void TogglePassThruImageMark(const UIDRef& item);
void ToggleVariableMark(const UIDRef& item);
// 1 when the item carries the pass-through image mark, else 0 (also for an invalid item).
int16_t ItemHasPassThruImageMark(const UIDRef& item);

// 1 when the item carries the variable mark, or is a text frame whose story has an anchored item that does
// (looked at the same way, to any depth); else 0.
int16_t ItemHasVariableMarkDeep(const UIDRef& item);
// The same for a readable rule tag.
int16_t ItemHasRuleTagDeep(const UIDRef& item);

// Stores the frame's PDF page import options for the page number. A value not given (null) is kept from the
// frame's current options (or the preference defaults); the omit flag is 0 when it is not given and neither are
// the other two. An older page-number entry the frame still has is brought up to date; none is made.
void SetPDFPageImportOptions(const UIDRef& frame, int32_t pageNumber, const int32_t* cropKind,
                             const int16_t* transparent, const int16_t* omit);
// Takes both forms of the options off the frame.
void RemovePDFPageImportOptions(const UIDRef& frame);

// The document's preflight information: 0 read, 1 when there is no document or no entry (text unchanged). A
// null or invalid document means the front document.
int16_t GetPreflightInfoText(const UIDRef* document, PMString& text);
// 0 stored, else 1.
int16_t SetPreflightInfoText(const UIDRef* document, const PMString& text);

// Switch the front document's Display Sequence (link names shown in place of data) or its display of chart tags
// to the value (non-zero: on), one undoable step through the switch's command. The command's error code; 1
// when there is no front document or no command.
ErrorCode SetSequenceDisplay(uint16_t value);
ErrorCode SetChartTagDisplay(uint16_t value);
// The same switch of a given document (opened with or without a window).
ErrorCode SetSequenceDisplayOf(const UIDRef& document, uint16_t value);
// The front document's switches; 0 without a front document.
int16_t IsSequenceDisplayOn();
int16_t IsSequenceDisplayOnOf(const UIDRef& document);
int16_t AreChartTagsDisplayed();
int16_t AreChartTagsDisplayedOf(const UIDRef& document);
