/*
 * Gives links in text and on page items one replacement key, which must be set before the visit.
 * Each visitor works in two steps: a test decodes the link into a record held by the visitor, then
 * the processing step puts the new key into that record, encodes it and stores it. The record and
 * its aux-keys handle are reused from link to link, so the processing step relies on the test
 * having just run for the same link. Decoding and encoding report through the shared status word.
 */
#include "main/merge/KeyChangeVisitors.h"

#include <algorithm>
#include <cstring>

#include "common/foundation/PStringUtils.h"
#include "host/base/StringTables.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/TextEditPrimitives.h"
#include "main/foundation/CompanionRequests.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/ProgressDialog.h"
#include "main/foundation/TagAttributes.h"

namespace {


// The link's key becomes the replacement key, cut to what a link key holds.
void PutKey(VariableLinkInfo& info, const uint8_t* key)
{
    // A longer key is cut to the capacity rather than refused. Clearing the whole field first
    // leaves no bytes of the old key behind a shorter new one.
    const uint8_t length = std::min<uint8_t>(key[0], static_cast<uint8_t>(kLinkKeyCapacity));
    std::memset(info.key, 0, sizeof info.key);
    info.key[0] = length;
    std::memcpy(info.key + 1, key + 1, length);
}

// Clears the record for the next link, keeping (and emptying) its aux-keys handle.
void ResetLinkInfo(VariableLinkInfo& info)
{
    // The handle is saved across the assignment because a default record would lose it. Setting
    // its size to 0 keeps the aux keys of one link from reaching the next.
    Handle auxKeys = info.auxKeys;
    info = VariableLinkInfo();
    info.auxKeys = auxKeys;
    if (auxKeys) MemSetHandleSize(auxKeys, 0);
}

// The destination must hold 256 bytes. A null key yields the empty key.
void CopyKey(uint8_t* destination, const uint8_t* key)
{
    std::memset(destination, 0, 256);
    if (key) CopyPString(destination, key);
}

}  // namespace

// ---- Story visitor

ORVSChangeKeysTextCallback::ORVSChangeKeysTextCallback(ProductMode mode, int16_t showProgress, int32_t progressTotal,
                                                       const char* messageKey, int32_t* changed)
    : fMode(mode), fChanged(changed)
{
    // Failure is assumed until the handle exists, so an early return leaves the result at 1.
    fResult = 1;
    fOwnerName = GetProductModeName();
    fLinkInfo.auxKeys = MemNewHandle(0);
    if (!fLinkInfo.auxKeys) return;
    fProgress.Open(showProgress, progressTotal, messageKey);
    fResult = 0;
}

ORVSChangeKeysTextCallback::~ORVSChangeKeysTextCallback()
{
    fProgress.Close();
    if (fLinkInfo.auxKeys) MemDisposeHandle(fLinkInfo.auxKeys);
}

void ORVSChangeKeysTextCallback::SetReplacementKey(const uint8_t* key) { CopyKey(fReplacementKey, key); }

int16_t ORVSChangeKeysTextCallback::IsLinkRun(const UIDRef&, const DataTagAttribute& tag)
{
    // Tags under another owner's table are refused before the record is touched. An owned tag is
    // accepted even if decoding fails; the failure then stays in the status word.
    if (tag.label.table.GetUTF8String() != fOwnerName) return 0;
    ResetLinkInfo(fLinkInfo);
    *fStatus = DecodeLinkInfo(tag.data.data(), static_cast<int32_t>(tag.data.size()), &fLinkInfo, nullptr,
                              nullptr, *fStatus);
    return 1;
}

int32_t ORVSChangeKeysTextCallback::ProcessLinkRun(const UIDRef& story)
{
    if (!fPendingTag) return 0;
    // Only the key changes; the other decoded fields go back into the new tag as they were read.
    PutKey(fLinkInfo, fReplacementKey);
    Ptr blob = nullptr;
    *fStatus = EncodeLinkInfo(&fLinkInfo, &blob, *fStatus);
    if (*fStatus != 0) {
        MemDisposePtr(blob);
        return 1;
    }
    const TagLabelKey& label = fPendingTag->label;
    const std::optional<DataTagAttribute> tag =
        CreateDataTagAttribute(label.table, label.key, label.field, PMString(), reinterpret_cast<uint8_t*>(blob),
                               MemGetPtrSize(blob), story.GetDataBase(), fMode);
    MemDisposePtr(blob);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!tag || !model) return 1;
    // The call gets a local copy of the start, so fPendingStart keeps its value.
    int32_t start = fPendingStart;
    const int32_t result =
        ApplyTextAttributesToRangeClipped(model, start, fPendingLength - fThreadEnd, {tag->ToTextAttribute()});
    // The pending tag is replaced so that it matches what was just applied to the text.
    fPendingTag = tag;
    if (fChanged) ++*fChanged;
    return result;
}

// ---- Frame visitor

ORVSChangeKeysFrameCallback::ORVSChangeKeysFrameCallback(ProductMode mode, int16_t showProgress, int32_t progressTotal,
                                                         const char* messageKey, int32_t* changed)
    : fMode(mode), fChanged(changed)
{
    fResult = 1;
    fLinkInfo.auxKeys = MemNewHandle(0);
    if (!fLinkInfo.auxKeys) return;
    fProgress.Open(showProgress, progressTotal, messageKey);
    fResult = 0;
}

ORVSChangeKeysFrameCallback::~ORVSChangeKeysFrameCallback()
{
    fProgress.Close();
    if (fLinkInfo.auxKeys) MemDisposeHandle(fLinkInfo.auxKeys);
}

void ORVSChangeKeysFrameCallback::SetReplacementKey(const uint8_t* key) { CopyKey(fReplacementKey, key); }

// Reads the three carriers of a key separately, as an item may have just one of them. A status of
// -1 in the link or rule-tag record marks it as absent, and ProcessItemLink passes over that part.
int16_t ORVSChangeKeysFrameCallback::AcceptData(const char* data)
{
    ResetLinkInfo(fLinkInfo);
    bool linked = false;
    if (data) {
        *fStatus = DecodeLinkInfo(reinterpret_cast<const uint8_t*>(data), MemGetPtrSize(const_cast<char*>(data)),
                                  &fLinkInfo, nullptr, nullptr, *fStatus);
        linked = true;
    } else {
        fLinkInfo.status = -1;
    }

    fRuleTag = RuleTagRecord();
    bool ruleTagged = false;
    if (GetFrameRuleTag(ToRuleObjectRef(fCurrentItem), &fRuleTag, nullptr) != 0 || fRuleTag.status != 0)
        fRuleTag.status = -1;
    else
        ruleTagged = true;

    FrameScriptTag script;
    const bool scriptTagged = GetFrameScriptTag(fCurrentItem, script) == 0;
    return (linked || ruleTagged || scriptTagged) ? 1 : 0;
}

int32_t ORVSChangeKeysFrameCallback::ProcessItemLink()
{
    PutKey(fLinkInfo, fReplacementKey);

    // A "SEQ-" script tag takes the key behind its prefix; the prefix keeps its case.
    FrameScriptTag script;
    // A name must have at least the 4 characters of the prefix. Shortening it to 4 serves both the
    // comparison and the append: "seq-old" with the key "new" becomes "seq-new". A name with
    // another prefix is shortened only in this local copy, which is not stored.
    if (GetFrameScriptTag(fCurrentItem, script) == 0 && script.scriptName[0] > 3) {
        script.scriptName[0] = 4;
        if (EqualCStringPStringNoCase("SEQ-", script.scriptName) == 0) {
            AppendPString(script.scriptName, fReplacementKey);
            SetFrameScriptTag(fCurrentItem, script);
        }
    }

    if (fLinkInfo.status == 0) {
        Ptr blob = nullptr;
        *fStatus = EncodeLinkInfo(&fLinkInfo, &blob, *fStatus);
        // Returning here leaves the rule tag as it was, but a script tag rewritten above stays
        // changed.
        if (*fStatus != 0) {
            MemDisposePtr(blob);
            return *fStatus;
        }
        const int32_t length = MemGetPtrSize(blob);
        // Only a stored link is counted; changes to a script tag or rule tag do not raise the
        // counter.
        if (SetFrameTagDataEntry(fCurrentItem, kMainPageItemKind, FrameTagKey("AQMp"), blob, length, fMode) == 1 &&
            fChanged)
            ++*fChanged;
    }

    if (fRuleTag.status == 0) {
        std::memset(fRuleTag.setText, 0, sizeof fRuleTag.setText);
        // One byte of setText is taken by the length, so the key is cut to the remaining size.
        const uint8_t length = std::min<uint8_t>(fReplacementKey[0], sizeof fRuleTag.setText - 1);
        fRuleTag.setText[0] = length;
        std::memcpy(fRuleTag.setText + 1, fReplacementKey + 1, length);
        // This failure goes only into the status word; the method itself still answers 0.
        if (SetFrameRuleTag(ToRuleObjectRef(fCurrentItem), &fRuleTag) != 0) *fStatus = kRuleTagStoreFailed;
    }
    return 0;
}
