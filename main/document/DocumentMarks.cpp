/*
 * Reads and writes marks on page items and documents as tag-data entries and draws the item marks
 * with adornments. Changes to items run inside a named command sequence, so an entry and its
 * adornment are undone together. Questions about variable marks and rule tags also follow the
 * items anchored in a frame's story. The display switches do not use entries: they are read from
 * an interface on the document's workspace and changed through commands.
 */
#include "main/document/DocumentMarks.h"

#include <cstring>
#include <string>
#include <unordered_set>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDocument.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/text/TextUtils.h"
#include "main/document/FrameStoryOps.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/PDFPageImportOptions.h"
#include "main/document/PageItemCollections.h"
#include "main/foundation/DocumentTagSwitches.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/TagSwitchCommands.h"

namespace {

constexpr int32_t kPassThruImageKey = FrameTagKey("rozL");
constexpr int32_t kVariableMarkKey = FrameTagKey("rozH");
constexpr int32_t kPreflightInfoKey = FrameTagKey("rozO");
constexpr int32_t kMarkLength = 4;

// Asked for at each access, so a changed preference counts from the next read or write on.
ProductMode Mode() { return GetMergePrefsState().productMode; }

bool ItemHas(const UIDRef& item, int32_t key)
{
    // Passes no place for data or length, so just the presence of the entry is asked and there is
    // no copy to dispose.
    return item.IsValid() && GetFrameTagDataEntry(item, kMainPageItemKind, key, nullptr, nullptr, Mode()) == 1;
}

// Stores the bytes under the key (a copy in a block of the memory service, which the store takes over).
bool StoreItemEntry(const UIDRef& item, int32_t key, const void* bytes, int32_t length)
{
    Ptr block = MemNewPtr(static_cast<uint32_t>(length));
    if (!block) return false;
    if (length > 0) std::memcpy(block, bytes, static_cast<size_t>(length));
    // The block belongs to the store from here on and must not be disposed in this function,
    // whatever the answer.
    return SetFrameTagDataEntry(item, kMainPageItemKind, key, block, length, Mode()) == 1;
}

void RemoveItemEntry(const UIDRef& item, int32_t key)
{
    // A null block is what tells the store to remove the entry; a length of 0 with a block would
    // keep an empty one.
    SetFrameTagDataEntry(item, kMainPageItemKind, key, nullptr, 0, Mode());
}

// One undoable step named by the (translated) key; the sequence is ended whatever happened inside.
template <typename Steps>
void InNamedSequence(const char* nameKey, Steps steps)
{
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // Without a sequence the steps still run, but unnamed and not grouped by this function. The
    // steps are handed the pointer as it is, so they must allow for null.
    if (sequence) {
        PMString name(nameKey);
        name.Translate();
        sequence->SetName(name);
    }
    steps(sequence);
    if (sequence) CmdUtils::EndCommandSequence(sequence);
}

void ToggleMark(const UIDRef& item, int32_t key, ClassID adornment, const char* markKey, const char* unmarkKey)
{
    // Read once, before the sequence begins, because the name of the undo step and the branch
    // inside must agree. A marked item gives a step named by unmarkKey that removes entry and
    // adornment.
    const bool marked = ItemHas(item, key);
    InNamedSequence(marked ? unmarkKey : markKey, [&](ICommandSequence*) {
        if (!item.IsValid()) return;
        if (marked) {
            RemoveItemEntry(item, key);
            LayoutCmdUtils::RemoveAdornment(UIDList(item), adornment);
        } else {
            const char zeros[kMarkLength] = {};
            // The adornment depends on the stored entry, so the layout does not show a mark the
            // data lacks when memory or the store fails.
            if (StoreItemEntry(item, key, zeros, kMarkLength))
                LayoutCmdUtils::AddAdornment(UIDList(item), adornment);
        }
    });
}

// Whether the item, or an item anchored in the story of a text frame it is, passes the test; every story is
// looked at once, so stories that anchor each other end the search.
template <typename Test>
bool DeepTest(const UIDRef& item, Test test, std::unordered_set<UID>& storiesSeen)
{
    if (!item.IsValid()) return false;
    // The item itself is tested before its story, so a second frame of a story already seen still
    // has its own mark checked.
    if (test(item)) return true;
    UIDRef story;
    GetStoryRefOfFrame(story, item, 0, nullptr);
    // The insert fails for a story met before. If story A anchors a frame of story B and B anchors
    // a frame of A, the second visit to A stops here; without this the recursion would not end.
    if (!story.IsValid() || !storiesSeen.insert(story.GetUID()).second) return false;
    // Anchored items are reported by UID alone and belong to the frame's own database, which also
    // is why a set of bare UIDs is enough to tell stories apart.
    for (const TextUtils::AnchoredItem& anchored : TextUtils::GetAnchoredItems(story))
        if (DeepTest(UIDRef(item.GetDataBase(), anchored.item), test, storiesSeen)) return true;
    return false;
}

UIDRef TargetDocument(const UIDRef* document)
{
    // The front document may be missing too, so callers have to test the answer before using it.
    if (document && document->IsValid()) return *document;
    return GetFrontDocumentRef();
}

}  // namespace

void TogglePassThruImageMark(const UIDRef& item)
{
    ToggleMark(item, kPassThruImageKey, kPassThruImageAdornmentBoss, kMarkImageAsPassThruKey,
               kUnmarkImageAsPassThruKey);
}

int16_t ItemHasPassThruImageMark(const UIDRef& item) { return ItemHas(item, kPassThruImageKey) ? 1 : 0; }

void ToggleVariableMark(const UIDRef& item)
{
    ToggleMark(item, kVariableMarkKey, kVariableMarkAdornmentBoss, kMarkAsVariableKey, kUnmarkAsVariableKey);
}

int16_t ItemHasVariableMarkDeep(const UIDRef& item)
{
    // A new set for each question: one kept between calls would make later searches skip stories.
    std::unordered_set<UID> seen;
    return DeepTest(item, [](const UIDRef& i) { return ItemHas(i, kVariableMarkKey); }, seen) ? 1 : 0;
}

int16_t ItemHasRuleTagDeep(const UIDRef& item)
{
    std::unordered_set<UID> seen;
    return DeepTest(item, [](const UIDRef& i) { return FrameHasRuleAction(i, nullptr); }, seen) ? 1 : 0;
}

void SetPDFPageImportOptions(const UIDRef& frame, int32_t pageNumber, const int32_t* cropKind,
                             const int16_t* transparent, const int16_t* omit)
{
    if (!frame.IsValid()) return;
    InNamedSequence(kSetPDFPageNumberKey, [&](ICommandSequence*) {
        int32_t crop = cropKind ? *cropKind : 0;
        int16_t isTransparent = transparent ? *transparent : 0;
        int16_t omitMissing = omit ? *omit : 0;
        // The current options are read only when the crop kind or the transparency is missing.
        // With crop kind null, transparency 1 and omit null, crop and omit come from the frame and
        // transparency stays 1; with crop kind and transparency both given, a missing omit is 0.
        if (!cropKind || !transparent) {
            int32_t currentPage = 0, currentCrop = 0;
            int16_t currentTransparent = 0, currentOmit = 0;
            GetPDFPageImportOptions(frame, currentPage, currentCrop, currentTransparent, currentOmit, nullptr);
            if (!cropKind) crop = currentCrop;
            if (!transparent) isTransparent = currentTransparent;
            if (!omit) omitMissing = currentOmit;
        }
        PMString json;
        WritePDFPageImportOptions(pageNumber, crop, isTransparent, omitMissing, json);
        const std::string text = json.GetUTF8String();
        StoreItemEntry(frame, kPDFImportOptionsKey, text.data(), static_cast<int32_t>(text.size()));
        // The older entry holds the bare int32 and not JSON, so the number is written as its 4 raw
        // bytes. Both forms then name the same page.
        if (ItemHas(frame, kOlderPDFPageNumberKey))
            StoreItemEntry(frame, kOlderPDFPageNumberKey, &pageNumber, static_cast<int32_t>(sizeof pageNumber));
        LayoutCmdUtils::AddAdornment(UIDList(frame), kPDFPageNumberAdornmentBoss);
    });
}

void RemovePDFPageImportOptions(const UIDRef& frame)
{
    if (!frame.IsValid()) return;
    InNamedSequence(kRemovePDFPageNumberKey, [&](ICommandSequence*) {
        // A frame can carry either form without the other, so each is looked for by itself.
        if (ItemHas(frame, kPDFImportOptionsKey)) RemoveItemEntry(frame, kPDFImportOptionsKey);
        if (ItemHas(frame, kOlderPDFPageNumberKey)) RemoveItemEntry(frame, kOlderPDFPageNumberKey);
        LayoutCmdUtils::RemoveAdornment(UIDList(frame), kPDFPageNumberAdornmentBoss);
    });
}

int16_t GetPreflightInfoText(const UIDRef* document, PMString& text)
{
    const UIDRef target = TargetDocument(document);
    if (!target.IsValid()) return 1;
    Ptr copy = nullptr;
    int32_t length = 0;
    if (GetFrameTagDataEntry(target, kMainDocumentKind, kPreflightInfoKey, &copy, &length, Mode()) != 1) return 1;
    // The stored bytes have no terminating zero, so the length has to go along with them. An entry
    // without data gives an empty text, and the answer is still 0.
    text.SetCString(std::string_view(copy ? copy : "", copy ? static_cast<size_t>(length) : 0));
    if (copy) MemDisposePtr(copy);
    return 0;
}

int16_t SetPreflightInfoText(const UIDRef* document, const PMString& text)
{
    const UIDRef target = TargetDocument(document);
    if (!target.IsValid()) return 1;
    const std::string utf8 = text.GetUTF8String();
    // An empty text is stored as an entry of length 0 (a block is still handed over: no block would remove it).
    Ptr block = MemNewPtr(static_cast<uint32_t>(utf8.empty() ? 1 : utf8.size()));
    if (!block) return 1;
    if (!utf8.empty()) std::memcpy(block, utf8.data(), utf8.size());
    // The store answers 1 for success while this function answers 0, so the result is turned
    // round. The length is the true size, 0 for an empty text, not the size of the block.
    return SetFrameTagDataEntry(target, kMainDocumentKind, kPreflightInfoKey, block,
                                static_cast<int32_t>(utf8.size()), Mode()) == 1
               ? 0
               : 1;
}

namespace {

// The document's workspace, where its switches live; invalid without the document.
UIDRef DocumentWorkspace(const UIDRef& document)
{
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    if (!doc) return UIDRef();
    // The document names its workspace by UID only; the reference needs the document's database to
    // go with it.
    return UIDRef(document.GetDataBase(), doc->GetDocWorkspace());
}

UIDRef FrontWorkspace() { return DocumentWorkspace(GetFrontDocumentRef()); }

ErrorCode SetFrontDocumentSwitch(ClassID commandClass, uint16_t value)
{
    const UIDRef workspace = FrontWorkspace();
    if (!workspace.IsValid()) return 1;
    // Every non-zero value means on: 1 and 2 both reach the command as true.
    return ProcessTagSwitchCommand(commandClass, workspace, value != 0);
}

InterfacePtr<IDocumentTagSwitches> FrontSwitches()
{
    const UIDRef workspace = FrontWorkspace();
    if (!workspace.IsValid()) return InterfacePtr<IDocumentTagSwitches>();
    return InterfacePtr<IDocumentTagSwitches>(workspace, IID_IORVSDOCUMENTTAGSWITCHES);
}

}  // namespace

ErrorCode SetSequenceDisplay(uint16_t value)
{
    return SetFrontDocumentSwitch(kORVSSetTagDisplayedCmdBoss, value);
}

ErrorCode SetSequenceDisplayOf(const UIDRef& document, uint16_t value)
{
    const UIDRef workspace = DocumentWorkspace(document);
    if (!workspace.IsValid()) return 1;
    return ProcessTagSwitchCommand(kORVSSetTagDisplayedCmdBoss, workspace, value != 0);
}

int16_t IsSequenceDisplayOnOf(const UIDRef& document)
{
    const UIDRef workspace = DocumentWorkspace(document);
    InterfacePtr<IDocumentTagSwitches> switches(workspace, IID_IORVSDOCUMENTTAGSWITCHES);
    // A document without a workspace or without the interface answers 0, which a caller cannot
    // tell from a switch that is off.
    return workspace.IsValid() && switches ? switches->GetTagsDisplayed() : 0;
}

ErrorCode SetChartTagDisplay(uint16_t value)
{
    return SetFrontDocumentSwitch(kORVSSetTarrowChartTagsDisplayedCmdBoss, value);
}

int16_t IsSequenceDisplayOn()
{
    InterfacePtr<IDocumentTagSwitches> switches = FrontSwitches();
    // Without a front document the interface pointer is empty, and the answer is 0 as for off.
    return switches ? switches->GetTagsDisplayed() : 0;
}

int16_t AreChartTagsDisplayed()
{
    InterfacePtr<IDocumentTagSwitches> switches = FrontSwitches();
    return switches ? switches->GetChartTagsDisplayed() : 0;
}

int16_t AreChartTagsDisplayedOf(const UIDRef& document)
{
    const UIDRef workspace = DocumentWorkspace(document);
    InterfacePtr<IDocumentTagSwitches> switches(workspace, IID_IORVSDOCUMENTTAGSWITCHES);
    return workspace.IsValid() && switches ? switches->GetChartTagsDisplayed() : 0;
}
