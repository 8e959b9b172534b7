// A small RTF reader: the text of an RTF document with paragraphs, bold, italic, underline, font size, the font
// family from the font table, alignment, \uN characters (and the \ucN fallback they skip), \'hh bytes of the
// document's Windows-1252 code page, the usual special characters and groups. Destinations it does not show
// (colour table, style sheet, information, pictures, headers and footers, anything marked \*) are skipped.
//
// The result has the form of Tagged Text's: text with paragraph ends U+000D and the runs of attributes.
#pragma once

#include <string>
#include <string_view>

#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "host/text/TaggedText.h"

namespace Rtf {

// Whether the bytes begin like RTF ("{\rtf").
bool CanRead(std::string_view bytes);
// False with a message for bytes that are not RTF or go past the reader's limits (groups nested deeper than
// 1,024, a control word longer than 32 letters or a parameter longer than 10 digits).
bool Parse(std::string_view bytes, TaggedText::Parsed& out, std::string& error);
// A new story of the document from the bytes, in one undo step.
ErrorCode Import(const UIDRef& document, std::string_view bytes, UIDRef* story, std::string* error = nullptr);

}  // namespace Rtf
