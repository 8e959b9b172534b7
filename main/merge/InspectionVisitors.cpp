/*
 * Counts link uses through two visitors, one for link runs in stories and one for page items. In
 * both, a decoding step (IsLinkRun or AcceptData) fills fInfo and the processing step then
 * compares its link name with the filter, so decoding has to come first. The counter belongs to
 * the caller and is incremented but not reset here, so it needs its starting value before the
 * walk.
 */
#include "main/merge/InspectionVisitors.h"

#include <cstring>
#include <string>

#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "main/datasource/RecordDefinition.h"
#include "main/foundation/EngineGlobals.h"
#include "main/merge/DocumentPasses.h"

namespace {

// The character that stands for an anchored or inline object in text.

// The definition in use: the engine's current one, else the current name's in the current set.
RecordDefinition* CountDefinition()
{
    if (RecordDefinition* current = GetEngineGlobals().currentDefinition) return current;
    RecordDefinition* definition = nullptr;
    if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) != 0) return nullptr;
    return definition;
}

// Takes the filter (length-prefixed) when one is given.
bool TakeFilter(const uint8_t* filter, uint8_t (&copy)[256])
{
    if (!filter) return false;
    // The length byte counts the bytes after it: a 4-byte name copies 5 bytes, and the longest,
    // 255, fills the 256-byte copy exactly.
    std::memcpy(copy, filter, size_t{filter[0]} + 1);
    return true;
}

// The two length-prefixed names are the same bytes.
bool SameName(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

}  // namespace

// ---- Text

ORVSGetOrTextLinkCountCallback::ORVSGetOrTextLinkCountCallback(int16_t showProgress, int32_t* count,
                                                               const char* messageKey, const uint8_t* filter)
    : fCount(count)
{
    fFiltered = TakeFilter(filter, fFilter);
    fProgress.Open(showProgress, 0, messageKey);
}

ORVSGetOrTextLinkCountCallback::~ORVSGetOrTextLinkCountCallback() { fProgress.Close(); }

int16_t ORVSGetOrTextLinkCountCallback::IsLinkRun(const UIDRef&, const DataTagAttribute& tag)
{
    return DecodeTagLink(tag, fInfo);
}

int32_t ORVSGetOrTextLinkCountCallback::ProcessLinkRun(const UIDRef& story)
{
    if (!fCount || !IsCountableLinkRun(story, fPendingStart, fPendingLength)) return 0;
    // A filter of length zero is still a filter and matches only links with an empty name, whereas
    // a null filter lets every countable run through.
    if (!fFiltered || SameName(fInfo.linkName, fFilter)) ++*fCount;
    return 0;
}

// ---- Frames

ORVSGetOrFrameLinkCountCallback::ORVSGetOrFrameLinkCountCallback(int16_t showProgress, int32_t* count,
                                                                 const char* messageKey, int32_t scope,
                                                                 const uint8_t* filter)
    : fCount(count), fScope(scope)
{
    fFiltered = TakeFilter(filter, fFilter);
    // The definition only decides this result; neither the scope test nor the counting reads it.
    fResult = 1;
    fDefinition = CountDefinition();
    if (fDefinition) fResult = 0;
    fProgress.Open(showProgress, 0, messageKey);
}

ORVSGetOrFrameLinkCountCallback::~ORVSGetOrFrameLinkCountCallback() { fProgress.Close(); }

int16_t ORVSGetOrFrameLinkCountCallback::BeginItem()
{
    // With kScopeAllButTextFrames, for example, a picture frame answers 1 and a text frame 0.
    const bool text = IsTextFrameItem(fCurrentItem);
    return (text && (fScope == kScopeTextFrames || fScope == kScopeAllItems)) ||
                   (!text && (fScope == kScopeAllButTextFrames || fScope == kScopeAllItems))
               ? 1
               : 0;
}

int16_t ORVSGetOrFrameLinkCountCallback::AcceptData(const char* data)
{
    return AcceptLinkInfoData(data, &fInfo, fStatus);
}

int32_t ORVSGetOrFrameLinkCountCallback::ProcessItemLink()
{
    if (!fCount) return 0;
    if (!fFiltered || SameName(fInfo.linkName, fFilter)) ++*fCount;
    return 0;
}
