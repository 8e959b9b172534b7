// The dialogs' copies of the current record definition: fetched into a request, edited there and stored back
// over the current definition.
#pragma once

#include <cstdint>
#include <vector>

struct ExtractionRecord;
struct RecordDefinitionRequest;

// The current record definition fetched into the request, which is cleared first (so it carries no rule-set
// data); a definition that cannot be read leaves the request empty. Answers the engine's status.
int16_t FetchCurrentDefinition(RecordDefinitionRequest& request);

// The request's definition stored over the current definition (without rule-set data), then recorded with the
// front document. Follows the engine's status chain.
int16_t StoreOverCurrentDefinition(RecordDefinitionRequest& request, int16_t status);

// Stores the link under its own name in the current definition (added, or replacing a link of that name).
// Follows the status chain: a non-zero status comes back unchanged and nothing is stored.
int16_t StoreCurrentDefinitionLink(const ExtractionRecord& link, int16_t status);
// Deletes the current definition's link of that name (length-prefixed) when there is one; follows the status
// chain as the store does.
int16_t DeleteCurrentDefinitionLink(const uint8_t* name, int16_t status);
// Replaces every variable link of the current definition by the links given, in their order. While the old
// links are deleted (from the last to the first) a placeholder link "__*Default*__" whose field is the "none"
// text keeps the definition from being without links; it is deleted at the end. Follows the status chain.
int16_t ReplaceCurrentDefinitionLinks(const std::vector<ExtractionRecord>& links, int16_t status);
