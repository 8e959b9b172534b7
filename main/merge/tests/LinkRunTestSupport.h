// Link runs for the tests of the story visitors: a range of a story tagged with a variable link of the current
// product mode, as the data-tag manager tags it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/foundation/MemoryLayer.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/LinkAccess.h"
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

// A text link (name and key) of the current product mode, for the tests that check what became of links.
inline VariableLinkInfo MakeTextLink(const std::string& name, const std::string& key)
{
    VariableLinkInfo info;
    info.linkName[0] = static_cast<uint8_t>(name.size());
    std::memcpy(info.linkName + 1, name.data(), name.size());
    info.key[0] = static_cast<uint8_t>(key.size());
    std::memcpy(info.key + 1, key.data(), key.size());
    return info;
}
inline std::string LinkNameAndKey(const VariableLinkInfo& info)
{
    if (info.status != 0) return "-";
    return std::string(reinterpret_cast<const char*>(info.linkName + 1), info.linkName[0]) + "=" +
           std::string(reinterpret_cast<const char*>(info.key + 1), info.key[0]);
}
// The link kept with a page item as "name=key"; "-" without one.
inline std::string FrameLinkText(const UIDRef& frame)
{
    VariableLinkInfo info;
    info.auxKeys = MemNewHandle(0);
    GetFrameLinkInfo(frame, &info);
    MemDisposeHandle(info.auxKeys);
    return LinkNameAndKey(info);
}
// The link of the current mode's data tag at the position as "name=key"; "-" without one.
inline std::string TextLinkText(const UIDRef& story, int32_t position)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    VariableLinkInfo info;
    info.auxKeys = MemNewHandle(0);
    int32_t start = -1, length = -1;
    GetTextLinkInfo(model, position, 0, &info, &start, &length, 0);
    MemDisposeHandle(info.auxKeys);
    return LinkNameAndKey(info);
}
