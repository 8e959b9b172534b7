// Reads DDF text, from a file or from a memory handle, into a RecordDefinitionSet.
//
// DDF is a postfix statement language: each statement is a list of values, then a keyword, then a semicolon.
// A few statements open a record (a definition, a variable link, a search criteria, a style record and its price
// and currency formats, the picture search) and make it the target of the attribute statements that follow.
// Malformed statements change nothing and the parse goes on; the first non-zero status of a step ends it.
//
// Passwords: an older file may carry "odbcPassword" or "httpPassword". When its definition is complete the
// password goes to the secret sink under the definition's source name and user id, and the definition itself
// keeps an empty password. Without a sink the password is dropped. Passwords are never logged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "main/datasource/IDataSourceSecretSink.h"
#include "main/datasource/RecordDefinition.h"
#include "common/foundation/MemoryLayer.h"

// Input is read in pieces of this size; a text whose first piece holds no signature is refused.
constexpr int32_t kDDFReadPieceSize = 8192;
// The token buffer grows in steps of this size, so tokens of any length are read.
constexpr int32_t kDDFTokenGrowth = 8192;

// Where a parse stopped: for a statement that failed, its semicolon; for a read error or a missing signature,
// the place after the last byte read. The offset counts from 0, line and column from 1 (CR, LF and CR LF end
// a line).
struct RecordDefinitionParsePlace {
    int64_t byteOffset = 0;
    int32_t line = 1;
    int32_t column = 1;
};

// What a parse passed over without a status, for tools that tell a person: a text that ends inside a quoted value
// (a quote never closed swallows every statement after it) or inside a statement (values without their keyword and
// semicolon: the statement is ignored), and the definitions that name no record delimiter (neither "osType" nor
// "recordDelimiter"), which read their data with the parser's default, CR.
struct RecordDefinitionParseEnd {
    bool insideQuote = false;
    RecordDefinitionParsePlace quoteOpened;  // the opening quote
    bool insideStatement = false;
    RecordDefinitionParsePlace statementStarted;  // the first byte of the statement's first value
    std::vector<std::string> withoutRecordDelimiter;  // names of definitions, as written
};

struct RecordDefinitionParseOptions {
    // Set when a user-chosen DDF file is opened: "databasePath" and "databaseFullPath" are ignored.
    bool skipDataFilePaths = false;
    // Receives the passwords that older files carry; may be null.
    IDataSourceSecretSink* secrets = nullptr;
    // Receives what the parse passed over (filled when the text was read to its end); may be null.
    RecordDefinitionParseEnd* end = nullptr;
};

// Parses the file (descriptor above 0; read from its current position) or, when handle is not null, the handle,
// into the set. Bytes are taken from the front of the handle, which is empty at the end. Status 39 for a read
// error (also when the handle cannot shrink after a piece was taken), 108 when no signature was seen (in the first 8,192 bytes, or at all), else a handler's status.
int16_t ParseRecordDefinitionStream(int descriptor, Handle handle, RecordDefinitionSet* set,
                                    const RecordDefinitionParseOptions& options, RecordDefinitionParsePlace* place,
                                    int16_t status);

// The new set of ParseRecordDefinitionSetFromSource: its name, the list it joins, what it is parsed from (the file
// of a descriptor above 0, or the handle when not null) and how.
struct ParseRecordDefinitionSetArguments {
    const uint8_t* setName = nullptr;
    int descriptor = -1;
    Handle handle = nullptr;
    RecordDefinitionSet** list = nullptr;
    // Status 108 counts as success (an empty new file).
    bool acceptMissingSignature = false;
    RecordDefinitionParseOptions options = {};
    // Receives where the parse stopped; may be null.
    RecordDefinitionParsePlace* place = nullptr;
};

// Makes an empty set of the name in the list (38 when memory runs out), parses the file or the handle into it,
// closes the descriptor and answers 0 with the new set. On any other failure the new set is freed, *newSet is null
// and the status is answered.
int16_t ParseRecordDefinitionSetFromSource(const ParseRecordDefinitionSetArguments& arguments,
                                           RecordDefinitionSet** newSet, int16_t status);
