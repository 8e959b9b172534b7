// Turns one RecordDefinition with all its entries into DDF text that the parser reads back: written line by line
// to an open file, appended to a memory handle, or both.
//
// Every statement is one line: its indent in tabs, its values, a space, the keyword, a semicolon and CR LF.
// Passwords are never written: a definition whose ODBC or HTTP password is not empty hands it to the secret sink
// instead. The writer stops at the first non-zero status, so a failure leaves a partial text; callers that
// replace a file write to a temporary file first.
#pragma once

#include <cstdint>

#include "main/datasource/IDataSourceSecretSink.h"
#include "main/datasource/RecordDefinition.h"
#include "common/foundation/MemoryLayer.h"

// Lines are built in a buffer of this size (CR LF included).
constexpr int32_t kDDFLineBufferSize = 2048;
// Field-name entries are gathered on a line until the next one would take its text past this length.
constexpr int32_t kDDFFieldNameLineLength = 80;
// Hexadecimal digits per line of rules-store data.
constexpr int32_t kDDFHexDigitsPerLine = 80;

// Writes the definition to the descriptor (when above 0) and/or appends it to the handle (when not null).
// 47 for a failed or short write, 135 when the handle cannot grow, 136 for a line whose escaped content does
// not fit the line buffer.
int16_t WriteRecordDefinition(const RecordDefinition* definition, int descriptor, Handle handle,
                              IDataSourceSecretSink* secrets, int16_t status);

// Writes the definition of the current set named by the length-prefixed name into a new handle that the caller
// owns and frees. When the name is empty or not found the handle is null and the answer 0; 135 when the handle
// cannot be made.
int16_t WriteRecordDefinitionToHandle(const uint8_t* name, Handle* handle, IDataSourceSecretSink* secrets,
                                      int16_t status);
