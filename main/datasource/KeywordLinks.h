// Keyword links: variable links whose value is not a field of the data but a keyword of the merge (the date,
// the page number, the record number and the like), named by a keyword text or made of a data function without
// a field. Every keyword text begins with '_'.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

struct RecordDefinition;
struct ExtractionRecord;

// The keywords in the order in which a link's text is tested against them.
enum KeywordLinkKind : int16_t {
    kKeywordTimeStart = 0,
    kKeywordTime,
    kKeywordDateLong,
    kKeywordDate,
    kKeywordDocumentName,
    kKeywordPageName,
    kKeywordPageNumber,
    kKeywordRecordNumber,
    kKeywordConsecutiveNumber,
    kKeywordPageSetPageNumber,
    kKeywordPageSetPageCount,
    kKeywordJobCount,
    kKeywordJobsToProcess,
    kKeywordDay,
    kKeywordMonthName,
    kKeywordMonth,
    kKeywordYearLong,
    kKeywordYear,
    kKeywordRead2DBarcodeData,
    kKeywordSheetCounter,
    kKeywordJobSheetCounter,
    kKeywordSideNumber,
    kKeywordDataFileName,
    kKeywordDataFilePath,
    kKeywordDataFileRecordCount,
    kKeywordDataFileBaseName,
    kKeywordDecodeBase64,
    kKeywordPadDataLeft,
    kKeywordPadDataRight,
    kKeywordLinkKindCount,
    kKeywordNone = -1,
};

// The string keys of the keyword texts, by KeywordLinkKind.
extern const char* const kKeywordLinkNameKeys[kKeywordLinkKindCount];

// Whether the link text is the translated text of the string key: the whole text, byte for byte and with case
// (a text that only begins with a keyword is another link's name).
bool MatchesKeywordText(const PMString& linkText, const char* stringKey);
// The first keyword, in testing order, whose text the link text is; kKeywordNone when it is none.
KeywordLinkKind FindKeywordLink(const PMString& linkText);

// Whether the name is the translated text of one of the fifteen keywords that name a link on its own (date and
// long date, time and start time, document and page name, page, record, consecutive and page-set numbers, page-set
// page count, job count, day, month and month name): whole text, letter case counts. The other keywords are data
// functions and do not make a name a keyword link.
bool IsKeywordLinkName(const PMString& name);
// Whether the link of the definition is a keyword link: it has no data field (its field is no field of the
// definition) and a data function, or its name is a keyword text.
bool IsKeywordVariableLink(const RecordDefinition* definition, const ExtractionRecord* link);

// The key translations of the variable-link dialogs between keyword names and text-link functions.
// KeywordToTextLinkFunctionKey: for a name that is a keyword (or the keyword popup's text of one), false with
// the translated text of its text-link function in out; true (out unchanged) for any other name.
bool KeywordToTextLinkFunctionKey(const uint8_t* keyword, PMString& out);
// TextLinkFunctionToKeywordKey: for the translated text of a text-link function, false with the translated text
// of its keyword popup item or keyword written as a length-prefixed text of at most 63 characters (64-byte
// buffer); true for any other text. Both compare whole texts.
bool TextLinkFunctionToKeywordKey(const PMString& function, uint8_t* out);
