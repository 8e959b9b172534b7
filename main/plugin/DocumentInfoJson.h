// The document-information export: one JSON text that tells outside tools about a document: its name, the current
// record definition with its variable links and the rule sets of its rule collection (each with how often the
// document uses it), and a tags report of every variable link found in the document and every rule tag on its
// frames and pages. Scripts ask for it through request 612.
//
// The text is a fixed format that callers store or parse, so keys, their order, the separators and the escaping
// never change: it is written piece by piece into one string, without a JSON library. Values are escaped by
// doubling backslashes, putting a backslash before double quotes and writing the control characters U+0000 to
// U+001F as \u00XX; all other characters (non-ASCII included) pass as they are. The text is UTF-8 before it goes
// into the caller's string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/plugin/MergeModuleRequests.h"

// Results besides 0 (the rules companion's own status of its rule-tag collection is passed on as it is).
constexpr int16_t kDocInfoNoDefinition = -6002;         // no current record definition
constexpr int16_t kDocInfoNoRulesCompanion = -1040;     // the rules companion does not answer
constexpr int16_t kDocInfoRuleLinkNamesFailed = -6087;  // a rule set's link names could not be read
// At most this many variable links and rule sets are exported.
constexpr int32_t kDocInfoMaxEntries = 1500;

struct DocumentInfoJsonOptions {
    int16_t usedOnly = 0;    // leave out variable links and rule sets that nothing refers to
    int16_t wrap = 1;        // wrap the whole text in an outer object
    int16_t ddf = 1;         // include the "ddf" member
    int16_t tagsReport = 1;  // include the "tagsReport" member
    int16_t newlines = 0;    // lay the text out over lines
};

// Builds the text for the document (the front document for an invalid reference). 0 and the text; on any error
// the text is left as it was. The variable-link report list is rebuilt on the way.
int16_t GetDocumentInfoJSON(const UIDRef& document, const DocumentInfoJsonOptions& options, PMString& text);

// Appends the value in double quotes, escaped as above (the value is UTF-8).
void AppendJsonStringValue(std::string& out, std::string_view value);

// Request 612 (GetDocumentInfoJSONRequest): the document (an invalid reference or none: the front document), the
// caller's PMString that receives the text, the int16 switches used-only, wrap, ddf, tags report and newlines
// (each left out: its default). Without the text there is nothing to answer into: 1, and nothing runs.
int16_t ExportDocumentInfoJSON(const MergeModuleRequest& request);
