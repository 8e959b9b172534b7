/*
 * Merges record data into the frames of a document, one item and one link at a time. BeginItem
 * decides by scope and frame rules whether an item is visited, AcceptData decodes its link data
 * and clears the state of the previous link, ProcessItemLink does the merge, and EndItem books the
 * outcome. Inside ProcessItemLink a value is looked up, fetched, finished by composition and
 * rules, accounted for, and then sent down the text road or the file road. The steps share one
 * owned value block (fValue with fValueLength), a missing code that says why data is absent, and a
 * status word that carries errors from step to step. Run-wide results go to the
 * FrameMergeRunState, and a fatal condition raises the abort flag.
 */
#include "main/merge/FrameMergeVisitor.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/foundation/NumberUtils.h"
#include "common/foundation/PStringUtils.h"
#include "common/frametag/FrameTagDataBlock.h"
#include "host/base/WindowsCodePage.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/ControlBoxes.h"
#include "main/document/FrameStoryOps.h"
#include "main/document/ItemCommands.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/StoryText.h"
#include "main/document/PageInfo.h"
#include "main/document/PlacedContentLinks.h"
#include "main/document/TaggedTextReplace.h"
#include "main/document/TextEditPrimitives.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/CompanionRequests.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MatrixSymbolRequests.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/MergeRunResult.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/ProgressDialog.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/merge/BarcodeDataFormat.h"
#include "main/merge/FirstOnLinks.h"
#include "main/merge/InlineLinkMarkers.h"
#include "main/merge/LinkValueFinishing.h"
#include "main/merge/LinkReportLists.h"
#include "main/merge/LinkSpaceRemoval.h"
#include "main/merge/LinkValueLookup.h"
#include "main/merge/PriceText.h"

namespace {

PMString Translated(const char* key)
{
    PMString text(key);
    text.Translate();
    return text;
}

}  // namespace

// Turns UTF-8 into UTF-16 without ever failing: a byte that does not fit a valid sequence is
// emitted as the character with that byte's number, and decoding resumes at the next byte. A lone
// 0xE9 therefore comes out as U+00E9.
std::u16string DecodeLenientUTF8(const uint8_t* bytes, int32_t length)
{
    std::u16string out;
    int32_t i = 0;
    auto push = [&](char32_t c) {
        if (c > 0xFFFF) {
            // Characters above U+FFFF need a surrogate pair. For U+1F600 the remainder is 0xF600,
            // whose upper bits give 0xD83D and whose low ten bits give 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    };
    while (i < length) {
        const uint8_t lead = bytes[i];
        // Number of continuation bytes the lead byte announces. Continuation bytes (0x80 to 0xBF)
        // and 0xF8 upwards get 0 and are handled as single bytes below.
        int32_t extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 && lead < 0xF0 ? 2 : lead >= 0xC0 && lead < 0xE0 ? 1 : 0;
        // The last continuation byte sits at i + extra, so that index must be inside the block.
        // This test is what keeps the loop below from reading past the end.
        if (lead < 0x80 || extra == 0 || i + extra >= length) {
            // A single byte, a byte that leads nothing, or a sequence cut off by the end: the byte by itself.
            push(lead);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three continuation bytes. For C3 A9 the lead gives 3, and (3 << 6) | 0x29 is 0xE9.
        char32_t c = lead & (0x3F >> extra);
        bool valid = true;
        for (int32_t k = 1; k <= extra; ++k) {
            const uint8_t next = bytes[i + k];
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // F4 to F7 can lead to numbers beyond the Unicode range, which a surrogate pair cannot
        // hold. Only the lead byte is consumed here, so the bytes after it are examined again on
        // their own.
        if (!valid || c > 0x10FFFF) {
            push(lead);
            ++i;
            continue;
        }
        push(c);
        i += extra + 1;
    }
    return out;
}

// Asks for the data of an image link, which comes back in up to three pieces, and joins them into
// one new block. Returns 0 on success. On any other result *value and *length stay as they were,
// so the caller still owns its old block.
int16_t FetchImageLinkData(const UIDRef& item, int32_t* recordNumber, const ExtractionRecord* link, Ptr* value,
                           int32_t* length)
{
    if (!value || !length) return 1;
    UIDRef target = item;
    Ptr pieces[3] = {nullptr, nullptr, nullptr};
    int32_t lengths[3] = {0, 0, 0};
    const auto status = static_cast<int16_t>(SendAqmpRequest({.item = &target,
                                                              .recordNumber = recordNumber,
                                                              .link = link,
                                                              .pieces = {&pieces[0], &pieces[1], &pieces[2]},
                                                              .lengths = {&lengths[0], &lengths[1], &lengths[2]}}));
    // Each piece is a block of the memory service that the answer hands over: only what the block holds counts.
    int64_t total = 0;
    for (int i = 0; i < 3; ++i) {
        // A missing piece counts as empty, and a reported length is cut to the real block size, so
        // the copy below cannot read beyond a piece. The sum is 64-bit because three int32 lengths
        // can exceed INT32_MAX.
        if (!pieces[i]) lengths[i] = 0;
        else lengths[i] = std::clamp(lengths[i], 0, MemGetPtrSize(pieces[i]));
        total += lengths[i];
    }
    Ptr joined = nullptr;
    int16_t result = status;
    if (result == 0 && (total <= 0 || total > INT32_MAX)) result = 1;  // nothing to place
    if (result == 0) {
        joined = MemNewPtr(static_cast<uint32_t>(total));
        if (!joined) result = 113;
    }
    int32_t at = 0;
    // Runs on failure too, because the pieces must be released whatever the result. Copying
    // happens only when the joined block exists. Lengths of 4, 0 and 6 put the third piece at
    // offset 4 of a 10-byte block.
    for (int i = 0; i < 3; ++i) {
        if (joined && lengths[i] > 0) std::memcpy(joined + at, pieces[i], static_cast<size_t>(lengths[i]));
        at += lengths[i];
        if (pieces[i]) MemDisposePtr(pieces[i]);
    }
    if (result != 0) return result;
    // The caller's old block is released only now that its replacement is complete.
    if (*value) MemDisposePtr(*value);
    *value = joined;
    *length = static_cast<int32_t>(total);
    return 0;
}

// Chooses the road for a frame and its link: 1 is the text road, 0 the file road. An empty graphic
// frame, like other non-text frames, takes text only from a text link. A text frame takes text
// from any link except article and grouped-picture links, and also when it has no link at all.
int16_t CheckFrameAgainstLinkType(const UIDRef& item, const ExtractionRecord* link, bool matrixSymbols)
{
    if (IsEmptyGraphicFrame(item) == 1) {
        InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
        if (frame && frame->IsGraphicFrame()) return link && link->type == VariableLinkType::kText ? 1 : 0;
    }
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    if (frame && frame->IsTextFrame()) {
        // A matrix-symbol frame stays on the text road whatever its link type, since
        // MatrixSymbolStep is reached from there.
        if (matrixSymbols && CheckMatrixSymbolFrame(item) == 1) return 1;
        return !link || (link->type != VariableLinkType::kArticle && link->type != VariableLinkType::kGroupedPicture) ? 1 : 0;
    }
    return link && link->type == VariableLinkType::kText ? 1 : 0;
}

ORVSPullFrameCallback::ORVSPullFrameCallback(const PullVisitorArguments& args) : fState(args.state)
{
    const int16_t showProgress = args.showProgress;
    const int32_t progressTotal = args.progressTotal;
    const char* messageKey = args.messageKey;
    // The result stays 1 until the last line of the constructor, so an early return leaves the
    // object marked as not ready. The destructor reads it as well and closes the progress display
    // only after a complete start.
    fResult = 1;
    fContext = &fState.context;
    fFrames = &fState.frames;
    fFirstOn = &fState.firstOn;
    ShareStatusWord(&fContext->status);
    if (AcquireMergeSession(fSession, *fContext, args.definition, args.session, args.fieldCount, args.dataFileName,
                            args.utf8) != 0)
        return;
    // An empty handle that all links of the pass share. AcceptData carries it over each reset, and
    // the destructor disposes of it.
    fLinkInfo.auxKeys = MemNewHandle(0);
    fRuleActions = std::make_unique<RuleActionList>();
    fFrameRuleActions = std::make_unique<RuleActionList>();
    if (!fLinkInfo.auxKeys) return;
    const MergeRunContext& run = *fContext;
    fOwnerName = GetProductModeName();
    fMergeData = run.mergeData;
    fAssetPass = run.assetPass;
    fMergeKind = run.runKind;
    fProcessedOut = args.processedOut;
    // The three answers are copied out of the arguments, so they hold for the whole pass.
    fPicturePrompt = args.answers[0];
    fArticlePrompt = args.answers[1];
    fCloneOption = args.answers[2];
    // No abort flag is attached at this point. SetAbort and ProcessItemLink therefore test the
    // pointer before they use it.
    fAbort = nullptr;
    fScope = args.scope;
    fProgress.show = showProgress;
    fProgress.total = progressTotal;
    if (showProgress && messageKey) {
        fProgress.message = Translated(messageKey).GetPlatformString();
        UpdateMergeProgressDialogByKey(messageKey, 0, 1, 0, 0, 0);
    }
    fResult = 0;
}

ORVSPullFrameCallback::~ORVSPullFrameCallback()
{
    FreeValue();
    if (fLinkInfo.auxKeys) MemDisposeHandle(fLinkInfo.auxKeys);
    if (fResult == 0 && fProgress.show) UpdateMergeProgressDialog(nullptr, -1, 1, 0, 0, 0);
}

void ORVSPullFrameCallback::GetDataSourceState(int16_t* fieldCount, uint8_t* dataFileName) const
{
    if (fieldCount) *fieldCount = fSession.fieldCount;
    // The file name is a Pascal string, so its length byte is copied along with the characters.
    // The caller's buffer needs up to 256 bytes.
    if (dataFileName) std::memcpy(dataFileName, fSession.dataFileName, size_t{fSession.dataFileName[0]} + 1);
}

bool ORVSPullFrameCallback::IsTextFrame() const
{
    InterfacePtr<IGraphicFrameData> frame(fCurrentItem, IID_IGRAPHICFRAMEDATA);
    return frame && frame->IsTextFrame();
}

void ORVSPullFrameCallback::SetAbort()
{
    if (fAbort) *fAbort = 1;
}

// Releases the value block and clears what describes it. The bar code mark must go with the block,
// or the next value would be decoded as single-byte text in a UTF-8 session.
void ORVSPullFrameCallback::FreeValue()
{
    if (fValue) MemDisposePtr(fValue);
    fValue = nullptr;
    fValueLength = 0;
    fBarcodeText = 0;
}

std::string ORVSPullFrameCallback::ValueAsText() const
{
    if (!fValue || fValueLength <= 0) return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(fValue);
    // Text that the bar code step has produced is read byte by byte through the Windows code page,
    // even when the session's data is UTF-8.
    if (fSession.utf8 == 1 && !fBarcodeText) return PMString(DecodeLenientUTF8(bytes, fValueLength)).GetUTF8String();
    std::u16string text;
    for (int32_t i = 0; i < fValueLength; ++i) text.push_back(WindowsCodePage::ToUnicode(bytes[i]));
    return PMString(text).GetUTF8String();
}

// Returns 1 when the item's links are to be merged and 0 when the item is skipped. An item outside
// the scope is skipped before any rule runs, so its frame rules have no effect in this pass.
int16_t ORVSPullFrameCallback::BeginItem()
{
    fPDFPage = -1;
    if (fProcessedOut) *fProcessedOut = 0;
    const bool textFrame = IsTextFrame();
    const bool visit = textFrame ? fScope == kFrameScopeTextFrames || fScope == kFrameScopeAllItems
                                 : fScope == kFrameScopeNoTextFrames || fScope == kFrameScopeAllItems;
    if (!visit) return 0;
    return EvaluateRulesOfFrame() ? 1 : 0;
}

// Runs the frame's rules and returns whether the item may still be visited. Without merge data, or
// with rules switched off in the preferences, the answer is true and nothing is evaluated.
bool ORVSPullFrameCallback::EvaluateRulesOfFrame()
{
    if (!fMergeData || !fContext->Preferences().applyRulesToLinkValues) return true;
    fFrameRuleActions->count = 0;
    RecordDefinition* definition = fSession.definition;
    DataSourceSession* session = fSession.session;
    const RuleTagRecordFinder findRecord = [definition, session](const uint8_t* criteriaName, const uint8_t* keyText) {
        return FindRuleTagRecord(definition, session, criteriaName, keyText);
    };
    const int16_t result =
        EvaluateFrameRules(ToRuleObjectRef(fCurrentItem), RunKindNumber(fMergeKind), fFrameRuleActions.get(),
                           fAssetPass, RulePlaceOfItem(*fContext, fCurrentItem, RunKindNumber(fMergeKind)), findRecord);
    // An error raises the abort flag but does not return at once: whether the frame still exists
    // decides the answer.
    if (result < 0) SetAbort();
    // A rule may have deleted the frame.
    IDataBase* db = fCurrentItem.GetDataBase();
    if (!db || !db->IsValidUID(fCurrentItem.GetUID())) return false;
    if (fAssetPass) {
        // The page of a placed PDF that a rule chose ("Set PDF Page Number to Import:").
        const int16_t count = std::clamp<int16_t>(fFrameRuleActions->count, 0, 33);
        for (int16_t i = 0; i < count; ++i) {
            const RuleActionRecord& action = fFrameRuleActions->actions[i];
            if (action.code != kRuleActionSetPDFPage) continue;
            // At most 32 bytes are looked at, so a text without a terminator is not overrun. Text
            // that does not parse is ignored, and if several actions set a page, the last one that
            // parses wins.
            const size_t length = strnlen(action.text, 32);
            int32_t page = 0;
            if (length > 0 && ParseSignedDecimal(action.text, static_cast<int16_t>(length), &page) == 0) fPDFPage = page;
        }
    }
    return true;
}

// Loads the link data of the current item and resets everything the previous link left behind.
// Returns 0, with the old state untouched, when there is no data or the frame's content was
// already replaced in this pass.
int16_t ORVSPullFrameCallback::AcceptData(const char* data)
{
    if (!data) return 0;
    const std::vector<UID>& done = fFrames->frameDone;
    if (std::find(done.begin(), done.end(), fCurrentItem.GetUID()) != done.end()) return 0;
    // Assigning a fresh VariableLinkInfo would lose the handle, so it is saved first and put back
    // afterwards.
    Handle auxKeys = fLinkInfo.auxKeys;  // kept for the whole pass
    fLinkInfo = VariableLinkInfo();
    fLinkInfo.auxKeys = auxKeys;
    *fStatus = DecodeLinkInfoAndFree(const_cast<Ptr>(data), 0, &fLinkInfo, *fStatus);
    // The old value has to be released before ProcessItemLink fetches a new one. This also resets
    // the bar code mark.
    FreeValue();
    fHasData = fDelete = fLocked = fAssociateMe = fResetStyles = fSymbolExported = fTextRoad = fFound = 0;
    fMarkupKind = MarkupKind::kPlainText;
    fMissingCode = 0;
    fFileKind = 0;
    fLink = nullptr;
    fStyle = nullptr;
    fSearchKey = PMString();
    fPDFPageCount = 1;
    // -1 means that no record has been found yet.
    fRecordNumber = -1;
    fPlacement = 0;
    fPlacedFileName.clear();
    fValueText.clear();
    fBarcodeError = 0;
    fRuleActions->count = 0;
    return 1;
}

// Takes one link through all its steps. The return value is always 0: errors travel in the status
// word, which is written back after the stages so that code sharing the word sees the current
// state.
int32_t ORVSPullFrameCallback::ProcessItemLink()
{
    int16_t& word = *fStatus;  // the walk's status word
    fProcessed = 1;
    bool merge = false;
    int16_t status = LookUpLink(merge, word);
    word = status;
    // A link that is left out of this pass ends here without a value, an account or a report
    // entry.
    if (status != 0 || !merge) return 0;
    status = FetchValue(status);
    status = FinishValue(status);
    word = status;
    if (status == 0) AccountOutcome();
    if (status == 0 && fLink && fValue) {
        // A bar code error is kept apart from the status, so the text is still merged and TextRoad
        // can mark it afterwards.
        fBarcodeError = ApplyBarcodeDataFormat(fLink, &fValue, &fValueLength,
                                               {fMissingCode, 1, fSession.utf8, &fScratch, &fBarcodeText}, 0);
    }
    // Rules and AccountOutcome may have raised the abort flag while the status is still 0. The
    // flag is checked here so that the document is not changed after that.
    if (status == 0 && !(fAbort && *fAbort)) status = fTextRoad ? TextRoad(status) : FileRoad(status);
    word = status;
    status = AddReportEntry(status);
    word = status;
    FreeValue();
    return 0;
}

// Finds the definition record of the link, chooses its road and sets merge when the link belongs
// to this pass. A return of 0 with merge still false means skip, not failure.
int16_t ORVSPullFrameCallback::LookUpLink(bool& merge, int16_t status)
{
    merge = false;
    if (status != 0) return status;
    ExtractionRecord* link = nullptr;
    status = FindExtractionRecord(fSession.definition, fLinkInfo.linkName, &link, 0);
    if (status != 0) return status;
    fLink = link;
    fTextRoad = CheckFrameAgainstLinkType(fCurrentItem, fLink, fFrames->matrixSymbols != 0) == 1 ? 1 : 0;
    if (fMergeKind == RunKind::kSingle || fFirstOn->tracker) {
        // A merge (or a merge job's record set) with first-on links runs twice: the first pass merges every other link and counts the first-on
        // links, the second merges only them, each with the key of the first occurrence on its page or spread.
        const bool firstOnLink = fLink && (fLink->magicKey[0] == kFirstOnPageLink || fLink->magicKey[0] == kFirstOnSpreadLink);
        FirstOnState& firstOn = *fFirstOn;
        if (firstOnLink) ++firstOn.linkCount;
        // Only links that match the pass go on. In pass 0 a first-on link is skipped, and in the
        // later pass every other link is skipped.
        if (firstOnLink != (firstOn.pass != 0)) return 0;
        if (firstOnLink) TakeFirstOnKey();
    }
    // An asset pass that wants only file links has no use for text links, so they are dropped
    // before any value is fetched.
    if (fMergeKind == RunKind::kJob && fAssetPass && fTextRoad && fContext->assetPassFileLinksOnly) return 0;
    merge = true;
    return 0;
}

// Replaces the link's key with that of the first occurrence on the item's page or spread. The key
// is first set to kNoLinkKey, which remains in place when there is no tracker or the tracker finds
// nothing.
void ORVSPullFrameCallback::TakeFirstOnKey()
{
    std::memset(fLinkInfo.key, 0, sizeof fLinkInfo.key);
    const size_t noLink = std::strlen(kNoLinkKey);
    fLinkInfo.key[0] = static_cast<uint8_t>(noLink);
    std::memcpy(fLinkInfo.key + 1, kNoLinkKey, noLink);
    if (FirstOnLinkTracker* tracker = fFirstOn->tracker) {
        int32_t pageIndex = -1, spreadIndex = -1;
        PageInfoOut out;
        out.pageIndex = &pageIndex;
        out.spreadIndex = &spreadIndex;
        UIDRef item = fCurrentItem;
        // The page and spread indexes start at -1 and are filled through the pointers in out. Only
        // the one that matches the link's kind is used in the search below.
        GetPageInfoOfItem(item, out);
        const std::string linkName(reinterpret_cast<const char*>(fLink->magicKeyText + 1), fLink->magicKeyText[0]);
        VariableLinkInfo found;
        const bool hit = fLink->magicKey[0] == kFirstOnPageLink
                             ? tracker->FindFirstOnPage(pageIndex, fLink->magicKey[1], fLink->magicKey[2], linkName, found)
                             : tracker->FindFirstOnSpread(spreadIndex, fLink->magicKey[1], fLink->magicKey[2], linkName, found);
        if (hit) CopyPString(fLinkInfo.key, found.key);
    }
    // The item keeps the key it was merged with.
    Ptr blob = nullptr;
    if (EncodeLinkInfo(&fLinkInfo, &blob, 0) == 0 && blob)
        SetFrameTagDataEntry(fCurrentItem, kMainPageItemKind, fDataKey, blob, MemGetPtrSize(blob), fState.mode);
}

// Finds the record for the link's key and reads the value from it. An absent value is not an
// error: it is told through fMissingCode, while the status is kept for real failures.
int16_t ORVSPullFrameCallback::FetchValue(int16_t status)
{
    if (status != 0) return status;
    fRecordNumber = -1;
    // A line test does not use the key stored in the frame but always searches with "1".
    if (fMergeKind == RunKind::kLineTest) fSearchKey = PMString("1");
    else fSearchKey = MakePMStringFromPString(fSearchKey, fLinkInfo.key, false);
    status = ResolveLinkRecord({*fContext, fMergeKind}, fLinkInfo, fCurrentItem, &fRecordNumber, &fValue, &fValueLength,
                               &fMissingCode, status);
    if (status != 0) return status;
    LinkDataLookup lookup;
    lookup.stringSet = 1;
    lookup.utf8 = fSession.utf8;
    lookup.recordIndex = fRecordNumber;
    lookup.link = fLink;
    lookup.item = fCurrentItem;
    // Beyond the range there is no record to read, so whatever ResolveLinkRecord left is kept.
    // Otherwise that value is dropped and the record's own data is fetched.
    if (fMissingCode != kMissingBeyondRange) {
        FreeValue();
        status = GetLinkDataForRecord(fSession.definition, fSession.session, &fLinkInfo, lookup, &fValue,
                                      &fValueLength, &fMissingCode, status);
        if (status != 0) return status;
        // The lookup may hand back another link record than the one passed in, and the later steps
        // must use that one. A negative record index leaves the number found earlier in force.
        fLink = lookup.link;
        fStyle = lookup.style;
        if (lookup.recordIndex >= 0) fRecordNumber = lookup.recordIndex;
    }
    // With the stack pad marker disabled, running out of records counts as nothing missing, so
    // AccountOutcome does not count a skipped link.
    if (fMissingCode == kMissingBeyondRange && !fContext->Preferences().pictureMarkers[kMarkerStackPad].enabled)
        fMissingCode = kMissingNone;
    if (fLink && fLink->type == VariableLinkType::kOutsideImage) {
        // The value of an image link is the outside image companion's answer for the item and the record; a
        // companion that answers nothing leaves the link without data.
        fMissingCode = kMissingNone;
        const int16_t fetched = FetchImageLinkData(fCurrentItem, &fRecordNumber, fLink, &fValue, &fValueLength);
        if (fetched != 0) {
            // A failed fetch leaves the earlier value in place, so it is released here. The link
            // then counts as empty, and its no-data option decides what happens to the frame.
            FreeValue();
            fMissingCode = kMissingEmpty;
            FrameMergeRunState& frames = *fFrames;
            // The flag lives in the run state, so the user sees this alert once per run and not
            // once per frame.
            if (fetched == kImageCompanionAbsent && !frames.imageCompanionReported) {
                frames.imageCompanionReported = 1;
                ShowErrorAlertText(Translated(kImageCompanionMissingKey));
            }
        }
    }
    return 0;
}

// Composes the final value from the raw one and then applies the link's own rule. The composition
// comes first, so the rule works on the composed value. Without a link record the value stays as
// fetched.
int16_t ORVSPullFrameCallback::FinishValue(int16_t status)
{
    if (status != 0 || !fLink) return status;
    status = ComposeLinkValue({fLink, fStyle, fSession.utf8, fRecordNumber, fCurrentItem}, &fValue, &fValueLength,
                              &fMissingCode, status);
    fMarkupKind = fLink->importFilter;
    // The link's rule may change the value (or give one to an empty field).
    if (status != 0 || !fMergeData || fLinkInfo.ruleName[0] == 0) return status;
    // After a failed lookup or beyond the range there is no record the rule could work on.
    if (fMissingCode == kMissingLookupFailed || fMissingCode == kMissingBeyondRange) return status;
    fRuleActions->count = 0;
    int16_t ruleError = 0;
    // Remembered so that a change of the code by the rule can be recognised below.
    const int16_t before = fMissingCode;
    LinkRuleValue rule;
    rule.context = fContext;
    rule.recordIndex = fRecordNumber;
    rule.link = fLink;
    rule.item = fCurrentItem;
    rule.value = &fValue;
    rule.length = &fValueLength;
    rule.utf8 = &fSession.utf8;
    rule.resultCode = &fMissingCode;
    rule.actions = fRuleActions.get();
    rule.mode = RunKindNumber(fMergeKind);
    rule.assetPass = fAssetPass;
    rule.ruleError = &ruleError;
    status = ApplyLinkRuleToValue(fLinkInfo, rule, status);
    // A rule error stops the run through the abort flag, while the status only reports what the
    // call itself returned.
    if (ruleError) SetAbort();
    // A changed code shows that the rule altered the state of the value, for example by filling an
    // empty field, so its inline link markers are expanded here.
    if (status == 0 && fMissingCode != before)
        ExpandInlineLinkMarkersInBlock(&fValue, &fValueLength, fRecordNumber, fCurrentItem);
    return status;
}

// Turns the missing code and the link's options into the flags that the roads and the report read,
// and updates the run's counters. It runs before either road, because fHasData, fDelete and
// fLocked decide what they may do.
void ORVSPullFrameCallback::AccountOutcome()
{
    fHasData = fValue ? 1 : 0;
    fDelete = 0;
    if (fMissingCode == kMissingBeyondRange) CountSkippedLink(*fContext);
    if (fMissingCode == kMissingEmpty && fLink) {
        switch (fLink->nodata) {
        case NoDataOption::kLeaveEmpty: CountEmptyLinkData(*fContext); break;
        // Clearing fHasData makes TextRoad return early, so the frame keeps the text it already
        // has.
        case NoDataOption::kUseCopy: fHasData = 0; break;
        case NoDataOption::kDelete:
        case NoDataOption::kDeleteSpaceAfter:
        case NoDataOption::kDeleteSpaceBefore:
        // All four delete options only mark the frame here. Which spaces go with it is decided
        // from the same option in DeleteItemAndSpaces.
        case NoDataOption::kDeleteBothSpaces: fDelete = 1; break;
        default: break;
        }
    }
    // A lock on either the frame's own link data or the link record is enough. The same holds for
    // the next flag.
    fLocked = (fLinkInfo.locked || (fLink && fLink->locked)) ? 1 : 0;
    fAssociateMe = (fLinkInfo.associateMe || (fLink && fLink->associateMe)) ? 1 : 0;
    fResetStyles = fLink ? fLink->resetStyles : 0;
    if (fMissingCode == kMissingLookupFailed) {
        // Outside the merge mode a failed lookup is only noted in the context. In merge mode it
        // alerts the user, sets the run's result code and aborts. The failure is counted in both
        // cases.
        if (fState.mode != ProductMode::kMerge) {
            fContext->silentLookupFailure = 1;
        } else {
            ShowErrorAlert(nullptr, 196);
            SetMergeResultCode(kLinkLookupFailureResult);
            SetAbort();
        }
        CountLinkLookupFailure(*fContext);
    }
    if (fMissingCode == kMissingStop) SetAbort();
}

// ---- The text road

int16_t ORVSPullFrameCallback::TextRoad(int16_t status)
{
    if (status != 0) return status;
    // Nothing is written without merge data, in an asset pass or into a locked frame. A deletion
    // needs fHasData too, because fDelete is acted on only in the steps after this test.
    if (!fMergeData || !fHasData || fAssetPass || fLocked) return 0;
    fRangeStart = fRangeEnd = 0;
    if (!IsTextFrame()) {
        // A frame that cannot be converted is left as it is, and the merge goes on without an
        // error.
        if (TextCmdUtils::ConvertToTextFrames(UIDList(fCurrentItem.GetDataBase(), {fCurrentItem.GetUID()})) != kSuccess)
            return 0;
    }
    UIDRef story;
    GetStoryRefOfFrame(story, fCurrentItem, 0, nullptr);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return 0;
    // The final return of a story is not part of the range, so an empty story with a total length
    // of 1 gives the range 0 to 0.
    fRangeEnd = model->TotalLength() - 1;
    ClassID tagClass;
    GetTagAttributeBossID(tagClass);
    int32_t start = 0;
    // Tag attributes are cleared before the new text is written, while the range still describes
    // the old text.
    ClearTextAttributeOnRange(model, start, fRangeEnd, tagClass);
    if (fFrames->matrixSymbols && CheckMatrixSymbolFrame(fCurrentItem) == 1)
        status = MatrixSymbolStep(status);
    else
        status = StoryTextStep(model, status);
    IDataBase* db = fCurrentItem.GetDataBase();
    // The step may have deleted the frame. Marking and styling are then skipped, since there is no
    // merged text left to work on.
    if (status != 0 || !db || !db->IsValidUID(fCurrentItem.GetUID())) return status;
    // Merged text that could not be encoded as a bar code is marked.
    if (fBarcodeError != 0 && fRangeEnd - fRangeStart - 1 > 0)
        HighlightMergedText(model, fRangeStart + 1, fRangeEnd - fRangeStart - 1);
    // The styles and case that the link's rules handed back go over the merged text.
    if (fRuleActions->count > 0 &&
        !ApplyRuleTextActions(*fRuleActions, model, fRangeStart, fRangeEnd - fRangeStart, fRecordNumber,
                              fLinkInfo.ruleName))
        SetAbort();
    return status;
}

// Asks the user what to do with a frame whose data is missing, naming the link and the page. If
// the confirmation returns 0, the choice is to delete, whatever was put into choice.
MissingDataAnswer ORVSPullFrameCallback::MissingDataChoice() const
{
    MissingDataAnswer choice = MissingDataAnswer::kDelete;
    PMString linkName;
    MakePMStringFromPString(linkName, fLinkInfo.linkName, false);
    // The question names the page the frame is on.
    UIDRef item = fCurrentItem;
    uint8_t pageName[256] = {};
    PageInfoOut out;
    out.pageName = pageName;
    GetPageInfoOfItem(item, out);
    PMString pageText;
    MakePMStringFromPString(pageText, pageName, false);
    if (ConfirmMissingFileAction(*fContext, &choice, linkName, pageText) == 0) choice = MissingDataAnswer::kDelete;
    return choice;
}

// Deletes the frame and, if it was anchored in text, the spaces around its place as the link's
// no-data option says.
void ORVSPullFrameCallback::DeleteItemAndSpaces()
{
    IDataBase* db = fCurrentItem.GetDataBase();
    UID anchorStory = kInvalidUID;
    int32_t anchorPosition = -1;
    // The anchor has to be looked up before the deletion, since afterwards the frame's UID no
    // longer leads to a place in the text.
    const bool anchored = TextUtils::FindAnchor(db, fCurrentItem.GetUID(), &anchorStory, &anchorPosition);
    DeletePageItem(fCurrentItem);
    if (!anchored || !fLink) return;
    UIDRef frame;
    GetFirstTextFrameOfStory(frame, UIDRef(db, anchorStory));
    RemoveLinkedSpacesAroundPosition(1, fLink->nodata, frame, anchorPosition);
}

// Replaces the story's text with the value and leaves fRangeEnd just behind the new text. A value
// with markup goes through an import filter first. If nothing was imported, it is written as plain
// text.
int16_t ORVSPullFrameCallback::StoryTextStep(ITextModel* model, int16_t status)
{
    if (status != 0) return status;
    PMString text;
    if (fDelete) {
        const MissingDataAnswer choice = MissingDataChoice();
        if (choice == MissingDataAnswer::kLeave) return 0;
        if (choice == MissingDataAnswer::kDelete) {
            DeleteItemAndSpaces();
            return 0;
        }
        // Any answer other than leave or delete keeps the frame and writes a notice in place of
        // the value.
        text = Translated(kLinkDeletedTextKey);
    } else if (fValue) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(fValue);
        if (fSession.utf8 == 1 && !fBarcodeText) {
            text = PMString(DecodeLenientUTF8(bytes, fValueLength));
        } else {
            std::u16string platform;
            for (int32_t i = 0; i < fValueLength; ++i) platform.push_back(WindowsCodePage::ToUnicode(bytes[i]));
            text = PMString(platform);
        }
        if (fStyle && fRangeEnd > fRangeStart) {
            // A link with a style record: the size, shift, kerning, position and underline of the text go back to
            // the story's own before the value is written, so that the previous record's price styling goes.
            PriceAttributes sampled;
            SamplePriceAttributes(model, fRangeStart, model->GetText(fRangeStart, fRangeEnd - fRangeStart).GetUTF16(),
                                  sampled);
            ResetPriceAttributes(model, fRangeStart, fRangeEnd - fRangeStart, sampled);
        }
        if (fMarkupKind != MarkupKind::kPlainText) {
            uint32_t start = static_cast<uint32_t>(fRangeStart);
            const int32_t encoding = fSession.utf8 == 1 ? kMarkupEncodingUTF8 : kMarkupEncodingPlatform;
            TaggedTextReplaceResult replaced;
            if (ReplaceTextRangeWithTaggedText({model, fRangeEnd - fRangeStart, text, fMarkupKind, encoding}, start,
                                               replaced) != kSuccess) {
                // Error code 2 raises the abort flag and ends the step without an error status.
                // Any other failure is returned as a tagged text import error.
                if (ErrorUtils::PMGetGlobalErrorCode() == 2) {
                    SetAbort();
                    return 0;
                }
                return kTaggedTextImportFailed;
            }
            // When the filter reports no import, control falls through and the text is written
            // unchanged by the plain replacement below.
            if (replaced.imported) {
                uint32_t inserted = replaced.insertedLength;
                const bool taggedText = fMarkupKind == MarkupKind::kTaggedText ||
                                        (fMarkupKind == MarkupKind::kAnyFilter &&
                                         replaced.reportedKind == MarkupKind::kTaggedText);
                if (inserted != 0 && taggedText) {
                    // An import of tagged text ends with one character too many, which is removed
                    // here. With 12 characters inserted at 0, the one at 11 is deleted and the
                    // range ends at 11. With kAnyFilter this depends on the kind the import
                    // reports.
                    int32_t last = fRangeStart + static_cast<int32_t>(inserted) - 1;
                    DeleteTextRange(model, last, 1, 0);
                    --inserted;
                }
                fRangeEnd = fRangeStart + static_cast<int32_t>(inserted);
                return 0;
            }
        }
    }
    // Everything but the first character is deleted, and that one is then replaced by the new
    // text. Old text of 5 characters loses 4 from position 1, and writing "Hi" over the remaining
    // one gives a range end of 2.
    if (fRangeEnd - fRangeStart > 1) {
        int32_t second = fRangeStart + 1;
        DeleteTextRange(model, second, fRangeEnd - fRangeStart - 1, 0);
    }
    uint32_t start = static_cast<uint32_t>(fRangeStart);
    // In an empty story there is no character to replace, so the length is 0 and the text is
    // simply inserted.
    ReplaceTextRange(model, start, fRangeEnd > fRangeStart ? 1 : 0, text, fScratch);
    fRangeEnd = fRangeStart + text.CharCount();
    return 0;
}

// Does for a matrix-symbol frame what StoryTextStep does for ordinary text, but hands the value to
// the encoder. The answers for missing data are the same, and the notice text is then encoded as a
// symbol.
int16_t ORVSPullFrameCallback::MatrixSymbolStep(int16_t status)
{
    if (status != 0) return status;
    std::string data;
    if (fDelete) {
        const MissingDataAnswer choice = MissingDataChoice();
        if (choice == MissingDataAnswer::kLeave) return 0;
        if (choice == MissingDataAnswer::kDelete) {
            DeleteItemAndSpaces();
            return 0;
        }
        data = Translated(kLinkDeletedTextKey).GetUTF8String();
    } else {
        // UTF-8 data passes through byte for byte. Other data is converted by ValueAsText, so that
        // the encoder receives UTF-8 there as well.
        data = fSession.utf8 == 1 ? std::string(fValue, static_cast<size_t>(fValueLength)) : ValueAsText();
    }
    EncodeMatrixBarcodeDataInFrame(fCurrentItem, data.data(), static_cast<int32_t>(data.size()), SymbolUpdatedInRun(),
                                   fAbort);
    UIDRef story;
    // Encoding changes the content of the frame, so the story is looked up again and its length
    // measured anew. TextRoad needs the new range for its later steps.
    GetStoryRefOfFrame(story, fCurrentItem, 0, nullptr);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    fRangeEnd = model ? model->TotalLength() - 1 : 0;
    return 0;
}

// True for single merges and line tests whatever the job type, and for jobs only when they build,
// merge the current document, preview or test. Other run kinds and job types give false.
bool ORVSPullFrameCallback::SymbolUpdatedInRun() const
{
    const MergeResult job = fFrames->jobType;
    return fMergeKind == RunKind::kSingle || fMergeKind == RunKind::kLineTest ||
           (fMergeKind == RunKind::kJob && (job == MergeResult::kBuildDocument || job == MergeResult::kMergeCurrentDocument ||
                                            job == MergeResult::kPreview || job == MergeResult::kTest));
}

// ---- Report and end of item

int16_t ORVSPullFrameCallback::AddReportEntry(int16_t status)
{
    // Without an active collection or a current report this does nothing and passes the status on.
    if (status != 0 || !fState.linkReports.options.collecting || !fState.linkReports.current) return status;
    // Deletion takes precedence over a comparison of the names. Otherwise the entry counts as
    // changed when the value differs from the file name that was placed.
    const LinkChangeKind change = fDelete                          ? LinkChangeKind::kDeleted
                                  : fValueText != fPlacedFileName ? LinkChangeKind::kChanged
                                                                  : LinkChangeKind::kUnchanged;
    uint8_t placed[256] = {};
    uint8_t value[256] = {};
    auto put = [](uint8_t* out, const std::string& text) {
        // The length of a Pascal string is one byte, so longer text is cut to 255 bytes.
        const size_t n = std::min<size_t>(text.size(), 255);
        out[0] = static_cast<uint8_t>(n);
        std::memcpy(out + 1, text.data(), n);
    };
    put(placed, fPlacedFileName);
    put(value, fValueText);
    UIDRef item = fCurrentItem;
    uint8_t pageName[256] = {};
    int32_t pageIndex = -1;
    PageInfoOut out;
    out.pageIndex = &pageIndex;
    out.pageName = pageName;
    GetPageInfoOfItem(item, out);
    // An item that lies on no page is reported with the name of its pasteboard side instead of a
    // page name.
    if (pageIndex < 0) {
        PMString side;
        GetPasteboardSideName(fCurrentItem, &side);
        put(pageName, side.GetUTF8String());
    }
    const std::array<uint8_t, 8> callerBytes{};
    FrameLinkReportEntry entry;
    entry.changeKind = change;
    entry.placedFile = placed;
    entry.valueText = value;
    entry.missingCode = fMissingCode;
    entry.placementResult = fPlacement;
    entry.callerBytes = callerBytes;
    entry.pageName = pageName;
    entry.mergeFlag = fMergeData;
    entry.locked = fLocked;
    entry.associateMe = fAssociateMe;
    entry.item = fCurrentItem;
    entry.useKeyfieldCase = fSession.definition ? fSession.definition->useKeyfieldCase : 0;
    return AddFrameLinkReportEntry(fState.linkReports, fLinkInfo, entry, status);
}

// Books the outcome of the item's last link and hands numbering frames to the job. It must run
// while fPlacement, fRecordNumber and fValueText still belong to that link, since AcceptData
// clears them.
int32_t ORVSPullFrameCallback::EndItem()
{
    // The flag is combined by OR, so a mark already set for this item is not lost. BeginItem sets
    // it back to 0.
    if (fProcessedOut) *fProcessedOut |= fProcessed;
    FrameMergeRunState& frames = *fFrames;
    if (fProcessed && (fPlacement == kPlacementNotPlaced || fPlacement == kPlacementNotPlaceable)) {
        if (fMergeKind == RunKind::kJob) {
            // A job records such files only when it counts results per page, and then both missing
            // and damaged ones. The other run kinds list only files that were not placed.
            if (frames.perPageAssetResults) {
                UIDRef item = fCurrentItem;
                int32_t page = -1;
                PageInfoOut out;
                out.pageIndex = &page;
                GetPageInfoOfItem(item, out);
                // An item on no page has index -1 and is counted with page 0.
                page = std::max(0, page);
                if (fPlacement == kPlacementNotPlaced) ++frames.pageAssetResults[page].missing;
                else ++frames.pageAssetResults[page].damaged;
                frames.missingAssets.push_back({fCurrentItem, fRecordNumber, fValueText, fPlacement});
            }
        } else if (fPlacement == kPlacementNotPlaced) {
            frames.missingAssets.push_back({fCurrentItem, fRecordNumber, fValueText, fPlacement});
        }
    }
    // Cleared so that the next item is not booked with the outcome of this one if none of its
    // links is merged.
    fProcessed = 0;
    // A numbering frame (control box of kind 0 or 1) is kept for its page by the running job.
    IDataBase* db = fCurrentItem.GetDataBase();
    int32_t kind = -1;
    // The UID is checked first because the merge may have deleted the frame. The function pointer
    // may be null, in which case numbering frames are not looked for.
    if (frames.setPageNumberingFrame && db && db->IsValidUID(fCurrentItem.GetUID()) &&
        GetNumberingFrameKind(fCurrentItem, &kind) == 1 && (kind == 0 || kind == 1)) {
        UIDRef item = fCurrentItem;
        int32_t page = -1;
        PageInfoOut out;
        out.pageIndex = &page;
        GetPageInfoOfItem(item, out);
        // A numbering frame on the pasteboard has no page index and is not kept.
        if (page >= 0) frames.setPageNumberingFrame(page, fCurrentItem, static_cast<int16_t>(kind), 0);
    }
    return 0;
}
