// The smart-tags pass: data tags never hold the white space around the text they bind. A story visitor that
// shrinks every data-tag run of the current product mode to its text without leading and trailing white space
// (spaces, tabs, line feeds and returns: ' Smith ' becomes 'Smith'; TrimTaggedRangeWhiteSpace with spaces
// counted); the white space stays in the text, untagged, and a run of white space only loses
// its tag. Runs that hold an anchored item, a lone character at the end of the story and the tags of the other
// product mode are left alone. Builds run it over their document once per run when the preference that trims
// tagged white space is on; the text merge then no longer trims.
//
// Failures: without the active record definition, or without memory for the link's aux keys, the visitor's
// result is 1 and the pass is not run. A tag whose data does not decode still counts as a link run; the decoding
// status stays in the engine status.
#pragma once

#include <cstdint>
#include <string>

#include "host/doc/UIDRef.h"
#include "main/merge/StoryCallback.h"
#include "main/merge/VariableLinkInfo.h"

struct RecordDefinition;

class ORVSSmartTagsCallback : public ORVSStoryCallback {
public:
    ORVSSmartTagsCallback(int16_t showProgress, const char* messageKey);
    ~ORVSSmartTagsCallback() override;
    ORVSSmartTagsCallback(const ORVSSmartTagsCallback&) = delete;
    ORVSSmartTagsCallback& operator=(const ORVSSmartTagsCallback&) = delete;

    int16_t IsLinkRun(const UIDRef& story, const DataTagAttribute& tag) override;
    int32_t ProcessLinkRun(const UIDRef& story) override;

private:
    std::string fOwnerName;
    VariableLinkInfo fLinkInfo;
    RecordDefinition* fDefinition = nullptr;
};

// Walks the text of the document with the visitor; answers the visitor's result (1 when it could not be set up,
// and then nothing was walked).
int32_t RunSmartTagsPass(const UIDRef& document);
