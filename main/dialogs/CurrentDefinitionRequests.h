// The dialogs' copies of the current record definition: fetched into a request, edited there and stored back
// over the current definition.
#pragma once

#include <cstdint>

struct RecordDefinitionRequest;

// The current record definition fetched into the request, which is cleared first (so it carries no rule-set
// data); a definition that cannot be read leaves the request empty. Answers the engine's status.
int16_t FetchCurrentDefinition(RecordDefinitionRequest& request);

// The request's definition stored over the current definition (without rule-set data), then recorded with the
// front document. Follows the engine's status chain.
int16_t StoreOverCurrentDefinition(RecordDefinitionRequest& request, int16_t status);
