// Link runs for the tests of the story visitors: a range of a story tagged with a variable link of the current
// product mode, as the data-tag manager tags it.
#pragma once

#include <gtest/gtest.h>

#include "common/foundation/MemoryLayer.h"
#include "host/text/TextCmdUtils.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/VariableLinkInfo.h"

inline void TagLinkRun(const UIDRef& story, int32_t start, int32_t length, const VariableLinkInfo& info)
{
    Ptr blob = nullptr;
    ASSERT_EQ(EncodeLinkInfo(&info, &blob, 0), 0);
    TagLabelKey label;
    FillTagLabelKey(label, GetMergePrefsState().productMode);
    const auto tag = CreateDataTagAttribute(label.table, label.key, label.field, label.value,
                                            reinterpret_cast<const uint8_t*>(blob), MemGetPtrSize(blob),
                                            story.GetDataBase(), GetMergePrefsState().productMode);
    MemDisposePtr(blob);
    ASSERT_TRUE(tag.has_value());
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, start, length, {tag->ToTextAttribute()}), kSuccess);
}
