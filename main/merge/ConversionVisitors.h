// The two story visitors that convert between the two ways text carries variable links: data tags (attributes
// of the text, DataTagManager.h) and tag markup typed into the text (TagText.h).
//
// ORVSConvertStoryCallback turns the markup of each story it visits into data tags (ApplyDataTagsInText over the
// range it is given); its progress is shown after every story. ORVSConvertLinksToTagsCallback writes every data
// tag of the current product mode back as markup: the tag is taken off the run and the run wrapped in
// "<!$key; name; rule; style; : >" ... "<!!>" (WriteLinkAsTagText), and the walk goes on behind the markup.
// A link whose markup would be longer than the writer allows stays a data tag and is counted as left.
//
// Failures: the links-to-tags visitor reports 1 from GetResult when it has no memory for its link record's
// handles, and then no pass is run. A writer failure other than a link too long ends the walk of the story and
// is the walk's result.
#pragma once

#include <cstdint>
#include <string>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/UIDRef.h"
#include "main/merge/StoryCallback.h"
#include "main/merge/TagText.h"
#include "main/merge/VariableLinkInfo.h"

class ORVSConvertStoryCallback : public ORVSStoryCallback {
public:
    // goOn: the caller's Yes to going on past an invalid tag given, or the question asked at each (TagText.h).
    // mode: the product mode whose tags the markup becomes.
    ORVSConvertStoryCallback(ProductMode mode, int16_t showProgress, int32_t progressTotal, const char* messageKey,
                             Confirmation goOn);
    ~ORVSConvertStoryCallback() override;
    ORVSConvertStoryCallback(const ORVSConvertStoryCallback&) = delete;
    ORVSConvertStoryCallback& operator=(const ORVSConvertStoryCallback&) = delete;

    // Converts the markup of [start, start + length) into data tags; 1 for no story, else 0. start and length
    // are left as they were given.
    int32_t VisitStory(const UIDRef& story, int32_t& start, int32_t& length, const UIDRef& item, int16_t* abort) override;

    // What the visits did so far.
    const TagTextCounts& Counts() const { return fCounts; }

private:
    ProductMode fMode;
    TagTextCounts fCounts;
    Confirmation fGoOn;
};

class ORVSConvertLinksToTagsCallback : public ORVSStoryCallback {
public:
    // mode: the product mode whose markup the tags become.
    ORVSConvertLinksToTagsCallback(ProductMode mode, int16_t showProgress, int32_t progressTotal,
                                   const char* messageKey);
    ~ORVSConvertLinksToTagsCallback() override;
    ORVSConvertLinksToTagsCallback(const ORVSConvertLinksToTagsCallback&) = delete;
    ORVSConvertLinksToTagsCallback& operator=(const ORVSConvertLinksToTagsCallback&) = delete;

    // A run of the mode's tag, not a lone character at the end of its thread, holding no anchored item, whose
    // link decodes.
    int16_t IsLinkRun(const UIDRef& story, const DataTagAttribute& tag) override;
    int32_t ProcessLinkRun(const UIDRef& story) override;

    // Links written as markup, and links left as data tags because their markup would be too long.
    int32_t Written() const { return fWritten; }
    int32_t LeftTooLong() const { return fLeftTooLong; }

private:
    ProductMode fMode;
    std::string fOwnerName;
    VariableLinkInfo fLinkInfo;
    Handle fSpareHandle = nullptr;
    bool fDecoded = false;
    int32_t fWritten = 0;
    int32_t fLeftTooLong = 0;
};
