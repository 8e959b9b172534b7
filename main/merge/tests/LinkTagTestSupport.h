// Stories whose runs carry variable links, for the tests of the merge and of the runs that drive it: a data tag
// (the link's blob under the current product mode's tag labels) applied to a range of a story.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/UIDRef.h"
#include "host/text/TextCmdUtils.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/TagText.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/merge/tests/LinkRunTestSupport.h"

// Tags [start, start + length) of the story with the variable link (name, key; the key is the step of a merge
// job's record slot).
inline void TagLinkRun(const UIDRef& story, int32_t start, int32_t length, const std::string& linkName,
                       const std::string& key)
{
    VariableLinkInfo info;
    Put(info.linkName, linkName);
    Put(info.key, key);
    TagLinkRun(story, start, length, info);
}
