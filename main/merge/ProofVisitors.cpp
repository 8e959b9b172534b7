/*
 * Does the work at each linked frame or tagged run that a walk reaches: writes a proof label,
 * keeps only the first character, swaps a run's text with the text kept in its tag, or shows the
 * tag in an alert. In the proof and optimize visitors an accept step decodes the link's bytes into
 * fLinkInfo and the process step that follows reads them from there, so the two must run as a pair
 * for each link. After an edit the text visitors correct fPosition, fPendingLength and fRangeEnd,
 * because the walk goes on in a story whose length has changed. A constructor that fails leaves
 * fResult at 1, and an error in the status word makes the proof steps do nothing from then on.
 */
#include "main/merge/ProofVisitors.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "common/foundation/PStringUtils.h"
#include "common/pageitems/PageItemQueries.h"
#include "host/base/StringTables.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/DocumentMarks.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/FrameSnapshots.h"
#include "main/document/FrameStoryOps.h"
#include "main/document/TaggedTextReplace.h"
#include "main/document/TextEditPrimitives.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/CompanionRequests.h"
#include "main/foundation/MatrixSymbolRequests.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/FrameMergeRun.h"
#include "main/merge/FrameMergeVisitor.h"

namespace {

// Clears the record for the next link, keeping (and emptying) its aux-keys handle.
void ResetProofLinkInfo(VariableLinkInfo& info)
{
    // The handle is set aside first because assigning a fresh record would overwrite it; the
    // visitor allocated it once and disposes of it in its destructor.
    Handle auxKeys = info.auxKeys;
    info = VariableLinkInfo();
    info.auxKeys = auxKeys;
    if (auxKeys) MemSetHandleSize(auxKeys, 0);
}

// The key is a Pascal string with its length in byte 0, so "10" (length 2) does not match although
// it begins with '1'.
bool KeyIsOne(const VariableLinkInfo& info) { return info.key[0] == 1 && info.key[1] == '1'; }

// The active record definition (the one a merge would use now), or null.
RecordDefinition* FindActiveDefinition()
{
    RecordDefinition* definition = nullptr;
    const uint8_t* name = GetActiveRecordDefinitionName();
    if (!name || name[0] == 0 || FindRecordDefinition(name, &definition, 0) != 0) return nullptr;
    return definition;
}

// The definition's link of the name, or null.
ExtractionRecord* FindLink(const RecordDefinition* definition, const uint8_t* name, int16_t* failed)
{
    ExtractionRecord* link = nullptr;
    // A null definition counts as a failed lookup, so callers need no check of their own.
    const int16_t found = definition ? FindExtractionRecord(definition, name, &link, 0) : 1;
    if (failed) *failed = found;
    return found == 0 ? link : nullptr;
}

// The text of a frame's story and its length before the closing paragraph mark; the model is null for an item
// that is no text frame.
InterfacePtr<ITextModel> FrameStoryModel(const UIDRef& item)
{
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    if (!frame || !frame->IsTextFrame()) return InterfacePtr<ITextModel>();
    UIDRef story;
    GetStoryRefOfFrame(story, item, 0, nullptr);
    return InterfacePtr<ITextModel>(story, IID_ITEXTMODEL);
}

// Deletes every character after the first up to the story's closing mark: 0 when there was nothing to delete or
// the deletion was done.
ErrorCode KeepFirstCharacter(ITextModel* model)
{
    // "Widget" and its closing mark give a TotalLength of 7 and text = 6; five characters are
    // deleted from index 1, leaving "W" and the mark. An empty story gives 0 and stays as it is.
    const int32_t text = model->TotalLength() - 1;
    if (text <= 1) return kSuccess;
    int32_t second = 1;
    return DeleteTextRange(model, second, text - 1, 0);
}

}  // namespace

// A link named Price with key "2" becomes Price(2) between the two chevrons. With key "1" the
// parentheses appear only when showKey is set.
PMString MakeProofText(const VariableLinkInfo& info, bool showKey)
{
    PMString text = TranslateKey(kLeftChevronKey);
    PMString name;
    MakePMStringFromPString(name, info.linkName, false);
    text.Append(name);
    if (showKey || !KeyIsOne(info)) {
        PMString key;
        MakePMStringFromPString(key, info.key, false);
        text.Append(std::string_view("("));
        text.Append(key);
        text.Append(std::string_view(")"));
    }
    text.Append(TranslateKey(kRightChevronKey));
    // The label holds a link name from the document, which must not be looked up as a string-table
    // key.
    text.SetTranslatable(false);
    return text;
}

// A scope other than the three constants visits nothing.
int16_t ItemInFrameScope(const UIDRef& item, int32_t scope)
{
    const bool textFrame = IsTextFrameItem(item);
    const bool visit = textFrame ? scope == kFrameScopeTextFrames || scope == kFrameScopeAllItems
                                 : scope == kFrameScopeNoTextFrames || scope == kFrameScopeAllItems;
    return visit ? 1 : 0;
}

// ---- Proof (text)

ORVSProofStoryCallback::ORVSProofStoryCallback(const MergePassState& state, int16_t showProgress, int32_t progressTotal,
                                               const char* messageKey)
    : fProof(state.proof)
{
    // Failure is the starting value, so the early return below needs no further step. The
    // destructor still runs for such an object, which is why it tests the handle.
    fResult = 1;
    fOwnerName = GetProductModeName();
    fLinkInfo.auxKeys = MemNewHandle(0);
    if (!fLinkInfo.auxKeys) return;
    fProgress.Open(showProgress, progressTotal, messageKey);
    fResult = 0;
}

ORVSProofStoryCallback::~ORVSProofStoryCallback()
{
    fProgress.Close();
    if (fLinkInfo.auxKeys) MemDisposeHandle(fLinkInfo.auxKeys);
}

int16_t ORVSProofStoryCallback::AcceptRun(const UIDRef& story, const DataTagAttribute& tag)
{
    // The tag's table field names its owner; runs tagged under another product mode are passed
    // over before fLinkInfo is touched.
    if (tag.label.table.GetUTF8String() != fOwnerName) return 0;
    // A run of one character at the end of its thread, or one that holds anchored items, is no link run.
    if (!IsCountableLinkRun(story, fPosition, fRunLength)) return 0;
    ResetProofLinkInfo(fLinkInfo);
    *fStatus = DecodeLinkInfo(tag.data.data(), static_cast<int32_t>(tag.data.size()), &fLinkInfo, nullptr, nullptr,
                              *fStatus);
    // The run is accepted even when decoding failed; ProcessLinkRun sees the error in the status
    // word and leaves the text alone.
    return 1;
}

int16_t ORVSProofStoryCallback::IsLinkRun(const UIDRef& story, const DataTagAttribute& tag)
{
    return AcceptRun(story, tag);
}

int32_t ORVSProofStoryCallback::ProcessLinkRun(const UIDRef& story)
{
    if (!fPendingTag || *fStatus != 0) return 0;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return 0;
    // A run joined from several pieces may hold an anchored item beyond its first piece.
    if (HoldsAnchoredItem(story, fPendingStart, fPendingLength)) return 0;
    // Text labels take the key switch from sequenceAppliedFlag, frame labels from showKeyFlag.
    const PMString text = MakeProofText(fLinkInfo, fProof.sequenceAppliedFlag != 0);
    // The last fThreadEnd characters of the run are not part of the edit; they are added back when
    // fPendingLength is set.
    const int32_t changeable = fPendingLength - fThreadEnd;
    if (changeable <= 0) return 0;
    if (changeable > 1) {
        int32_t second = fPendingStart + 1;
        if (DeleteTextRange(model, second, changeable - 1, 0) != kSuccess) {
            // The run stays as it is: the walk goes on behind it.
            fPosition = fPendingStart + fPendingLength;
            fRunLength = 0;
            return 0;
        }
    }
    const int32_t deleted = changeable - 1;
    uint32_t start = static_cast<uint32_t>(fPendingStart);
    const bool replaced = ReplaceTextRange(model, start, 1, text, fSpare) == kSuccess;
    // When the replacement fails the run is already down to one character, so the lengths are
    // corrected for that, but it is not counted as proofed.
    const int32_t newLength = replaced ? text.CharCount() : 1;
    // A run of 8 at position 20 with fThreadEnd 0 loses 7 characters, and a label of 10 replaces
    // the one left: the change is 10 - 1 - 7 = 2. The range end moves by 2, and the walk continues
    // at 30, behind the label, so the label is not read as a new run.
    const int32_t change = newLength - 1 - deleted;
    fProgress.total += change;
    fRangeEnd += change;
    fPendingLength = newLength + fThreadEnd;
    fPosition = fPendingStart + newLength;
    fRunLength = 0;
    if (replaced) ++fProofed;
    return 0;
}

// ---- Optimize (text)

ORVSOptimizeStoryCallback::ORVSOptimizeStoryCallback(const MergePassState& state, int16_t showProgress,
                                                     int32_t progressTotal, const char* messageKey)
    : ORVSProofStoryCallback(state, showProgress, progressTotal, messageKey)
{
    // The base constructor has run by now; its failure is kept and no definition is looked up.
    if (fResult != 0) return;
    fDefinition = FindActiveDefinition();
    if (!fDefinition) fResult = 1;
}

// Returns 1 for a bar-code story as well; its runs are refused one by one in IsLinkRun through
// fSkipStory.
int16_t ORVSOptimizeStoryCallback::BeginStory(const UIDRef& story, int32_t&, int32_t&)
{
    // The story of a 2D bar-code frame holds the symbol's data: left whole.
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    UIDRef frame;
    if (model) GetFirstTextFrameOfTextModel(frame, model.get());
    fSkipStory = frame.IsValid() && CheckMatrixSymbolFrame(frame) == 1 ? 1 : 0;
    return 1;
}

int16_t ORVSOptimizeStoryCallback::IsLinkRun(const UIDRef& story, const DataTagAttribute& tag)
{
    if (fSkipStory) return 0;
    return AcceptRun(story, tag);
}

int32_t ORVSOptimizeStoryCallback::ProcessLinkRun(const UIDRef& story)
{
    if (!fPendingTag || *fStatus != 0) return 0;
    const ExtractionRecord* link = FindLink(fDefinition, fLinkInfo.linkName, nullptr);
    // A link unknown to the definition, locked in the tag or in the definition, or set to kUseCopy
    // for missing data keeps its full text.
    if (!link || fLinkInfo.locked != 0 || link->locked != 0 || link->nodata == NoDataOption::kUseCopy) return 0;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return 0;
    const int32_t changeable = fPendingLength - fThreadEnd;
    if (changeable < 2) {
        fPendingLength = fThreadEnd + 1;
        fPosition = fPendingStart + fPendingLength;
        fRunLength = 0;
        return 0;
    }
    ClassID boss;
    GetTagAttributeBossID(boss);
    int32_t from = fPendingStart + 1;
    // The tag is taken off the tail before the tail is deleted. With changeable 6 at position 40,
    // five characters from 41 go, the range end drops by 5 and the walk continues at 41. If either
    // call fails the lengths stay as they were, and fPosition below passes the whole run.
    if (ClearTextAttributeOnRange(model, from, changeable - 1, boss) == kSuccess) {
        int32_t second = fPendingStart + 1;
        if (DeleteTextRange(model, second, changeable - 1, 0) == kSuccess) {
            fProgress.total -= changeable - 1;
            fRangeEnd -= changeable - 1;
            fPendingLength = fThreadEnd + 1;
            ++fShortened;
        }
    }
    fPosition = fPendingStart + fPendingLength;
    fRunLength = 0;
    return 0;
}

// ---- Toggle and trace

PMString GetTagDisplayText(const DataTagAttribute& tag)
{
    // The label is built from the tag's link data when it decodes to a named link; otherwise the
    // value stored in the tag is shown.
    VariableLinkInfo info;
    if (!tag.data.empty() &&
        DecodeLinkInfo(tag.data.data(), static_cast<int32_t>(tag.data.size()), &info, nullptr, nullptr, 0) == 0 &&
        info.linkName[0] != 0)
        return MakeProofText(info, false);
    PMString value = tag.label.value;
    value.SetTranslatable(false);
    return value;
}

// The document's switch is read once, here, so it must already hold the state that the runs are to
// be rewritten to.
ORVSToggleStoryCallback::ORVSToggleStoryCallback(ProductMode mode, const UIDRef& document)
    : fMode(mode), fDisplayOn(IsSequenceDisplayOnOf(document))
{
}

int16_t ORVSToggleStoryCallback::IsLinkRun(const UIDRef&, const DataTagAttribute&) { return 1; }

int32_t ORVSToggleStoryCallback::ProcessLinkRun(const UIDRef& story)
{
    if (!fPendingTag) return 0;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return 1;
    const int32_t length = fPendingLength - fThreadEnd;
    if (length <= 0) return 0;
    // The tag keeps the run's own text as its value while its display text is shown, and gives it back when the
    // switch goes off; a tag that holds no kept text (tagged while the names were shown) keeps its run as it is.
    DataTagAttribute tag = *fPendingTag;
    TagLabelKey filler;
    FillTagLabelKey(filler, fMode);
    PMString text;
    // A run "12.99" of the link Price shows the label while "12.99" waits in the tag's value;
    // switching off writes "12.99" back and puts the filler in its place, which marks the tag as
    // holding no kept text.
    if (fDisplayOn) {
        tag.label.value = model->GetText(fPendingStart, length);
        // Asks the unchanged tag: the copy's value has just become the run's own text, which the
        // fallback would return as the display text.
        text = GetTagDisplayText(*fPendingTag);
    } else {
        if (tag.label.value == filler.value) {
            fPosition = fPendingStart + fPendingLength;
            fRunLength = 0;
            return 0;
        }
        text = tag.label.value;
        tag.label.value = filler.value;
    }
    tag.label.value.SetTranslatable(false);
    text.SetTranslatable(false);
    // An empty replacement would leave no character to carry the tag, so the run stays as it is.
    if (text.CharCount() == 0) {
        fPosition = fPendingStart + fPendingLength;
        fRunLength = 0;
        return 0;
    }
    uint32_t start = static_cast<uint32_t>(fPendingStart);
    if (const ErrorCode replaced = ReplaceTextRange(model, start, length, text, 0); replaced != kSuccess) return replaced;
    int32_t at = fPendingStart;
    // The new value exists only in the local copy until it is applied over the new text; without
    // this step the next switch could not find the kept text.
    if (const ErrorCode applied = ApplyTextAttributesToRangeClipped(model, at, text.CharCount(), {tag.ToTextAttribute()});
        applied != kSuccess)
        return applied;
    fPendingTag = tag;
    fPosition = fPendingStart + text.CharCount();
    fPendingLength = text.CharCount() + fThreadEnd;
    // Read afresh from the model instead of adding the difference as the proof does.
    fRangeEnd = model->TotalLength();
    fRunLength = 0;
    return 0;
}

int16_t ORVSTraceStoryCallback::IsLinkRun(const UIDRef&, const DataTagAttribute&) { return 1; }

int32_t ORVSTraceStoryCallback::ProcessLinkRun(const UIDRef&)
{
    // Answering No does not end the walk: the remaining runs are still offered and return here
    // without an alert.
    if (fStop) return 0;
    if (!fPendingTag) {
        fStop = 1;
        return 0;
    }
    PMString start, length;
    start.AppendNumber(fPendingStart);
    length.AppendNumber(fPendingLength);
    const PMString message = TranslateKey(kTagAlertKey, GetTagDisplayText(*fPendingTag), start, length);
    if (!AskYesNoText(message, true, kAlertQuestionIcon)) fStop = 1;
    return 0;
}

// ---- Proof (frames)

ORVSProofFrameCallback::ORVSProofFrameCallback(const MergePassState& state, int16_t showProgress, int32_t progressTotal,
                                               const char* messageKey, int32_t scope)
    : fProof(state.proof), fFrames(state.frames), fScope(scope)
{
    fResult = 1;
    fLinkInfo.auxKeys = MemNewHandle(0);
    if (!fLinkInfo.auxKeys) return;
    fProgress.Open(showProgress, progressTotal, messageKey);
    fResult = 0;
}

ORVSProofFrameCallback::~ORVSProofFrameCallback()
{
    fProgress.Close();
    if (fLinkInfo.auxKeys) MemDisposeHandle(fLinkInfo.auxKeys);
}

int16_t ORVSProofFrameCallback::BeginItem() { return ItemInFrameScope(fCurrentItem, fScope); }

int16_t ORVSProofFrameCallback::AcceptData(const char* data)
{
    // Cleared before the null test, so an item without data does not leave the previous item's
    // link in the record.
    ResetProofLinkInfo(fLinkInfo);
    if (!data) return 0;
    *fStatus = DecodeLinkInfo(reinterpret_cast<const uint8_t*>(data), MemGetPtrSize(const_cast<char*>(data)),
                              &fLinkInfo, nullptr, nullptr, *fStatus);
    return 1;
}

// Takes one of three ways: a snapshot carrying the label for a graphic frame, a newly encoded
// symbol for a bar-code frame, or the label as the whole story of an ordinary text frame.
int32_t ORVSProofFrameCallback::ProcessItemLink()
{
    if (*fStatus != 0) return 0;
    PMString label = MakeProofText(fLinkInfo, fProof.showKeyFlag != 0);
    if (!IsTextFrameItem(fCurrentItem)) {
        RenderFrameSnapshot(fCurrentItem, label, 1, 0, 1);
        ++fProofed;
        return 0;
    }
    label.Append(TranslateKey(kBoxTagProofKey));
    label.SetTranslatable(false);
    if (fFrames.matrixSymbols && CheckMatrixSymbolFrame(fCurrentItem) == 1) {
        RemoveTagsFromFrameStory(fCurrentItem);
        const std::string bytes = label.GetUTF8String();
        // The length passed is that of the UTF-8 bytes, not the characters; an accented letter
        // takes two.
        EncodeMatrixBarcodeInFrame(fCurrentItem, bytes.data(), static_cast<int32_t>(bytes.size()));
        ++fProofed;
        return 0;
    }
    InterfacePtr<ITextModel> model = FrameStoryModel(fCurrentItem);
    if (!model) return 0;
    if (KeepFirstCharacter(model) != kSuccess) return 0;
    uint32_t start = 0;
    // An empty story has only its closing mark, a TotalLength of 1, so the label is inserted with
    // nothing replaced; otherwise it replaces the one character kept above.
    if (ReplaceTextRange(model, start, model->TotalLength() > 1 ? 1 : 0, label, fScratch) == kSuccess) ++fProofed;
    return 0;
}

// ---- Optimize (frames)

ORVSOptimizeTextFrameCallback::ORVSOptimizeTextFrameCallback(const MergePassState& state, int16_t showProgress,
                                                             int32_t progressTotal, const char* messageKey,
                                                             int32_t scope)
    : fFrames(state.frames), fScope(scope)
{
    fResult = 1;
    fLinkInfo.auxKeys = MemNewHandle(0);
    if (!fLinkInfo.auxKeys) return;
    fDefinition = FindActiveDefinition();
    // Leaves fResult at 1 with the progress not yet opened; the handle is released by the
    // destructor.
    if (!fDefinition) return;
    fProgress.Open(showProgress, progressTotal, messageKey);
    fResult = 0;
}

ORVSOptimizeTextFrameCallback::~ORVSOptimizeTextFrameCallback()
{
    fProgress.Close();
    if (fLinkInfo.auxKeys) MemDisposeHandle(fLinkInfo.auxKeys);
}

int16_t ORVSOptimizeTextFrameCallback::BeginItem() { return ItemInFrameScope(fCurrentItem, fScope); }

int16_t ORVSOptimizeTextFrameCallback::AcceptData(const char* data)
{
    ResetProofLinkInfo(fLinkInfo);
    if (!data) return 0;
    *fStatus = DecodeLinkInfo(reinterpret_cast<const uint8_t*>(data), MemGetPtrSize(const_cast<char*>(data)),
                              &fLinkInfo, nullptr, nullptr, *fStatus);
    // Unlike the frame proof, an item whose data cannot be decoded is refused here.
    return *fStatus == 0 ? 1 : 0;
}

int32_t ORVSOptimizeTextFrameCallback::ProcessItemLink()
{
    int16_t failed = 0;
    const ExtractionRecord* link = FindLink(fDefinition, fLinkInfo.linkName, &failed);
    if (failed != 0 || !link) return *fStatus;
    const bool matrixSymbols = fFrames.matrixSymbols != 0;
    // The story of a bar-code frame is the symbol's data, and one character of it would be no use
    // as a placeholder.
    if (matrixSymbols && CheckMatrixSymbolFrame(fCurrentItem) == 1) return 0;
    if (CheckFrameAgainstLinkType(fCurrentItem, link, matrixSymbols) != 1) return 0;
    if (fLinkInfo.locked != 0 || link->locked != 0 || link->nodata == NoDataOption::kUseCopy) return 0;
    InterfacePtr<ITextModel> model = FrameStoryModel(fCurrentItem);
    if (!model) return 0;
    const int32_t before = model->TotalLength();
    // KeepFirstCharacter also succeeds when there was nothing to delete, so the lengths are
    // compared: a story of one character is not counted as shortened.
    if (KeepFirstCharacter(model) == kSuccess && model->TotalLength() < before) ++fShortened;
    return 0;
}
