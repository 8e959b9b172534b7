/*
 * Carries link operations from the user's selection to the suite that handles text, table cells or
 * page items, and reads and writes the links stored in text tags and frame tags. The selection
 * wrappers go through Forward or ForwardList, while the whole-selection functions pick a suite by
 * GetLinkSelectionKind and chain their steps with RunStep. The functions for text positions work
 * on a text model through the data tag manager and turn links into blobs and back. For the link
 * readers, link->status tells the outcome: -1 is set before the search, and the tag readers here
 * set 0 after a successful decoding, so a return of 0 alone does not mean that a link was read.
 */
#include "main/merge/LinkAccess.h"

#include <cstring>

#include "common/foundation/MemoryLayer.h"
#include "common/frametag/FrameTagDataBlock.h"
#include "host/doc/IDataBase.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/TaggedTextReplace.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/DataTagManager.h"
#include "main/merge/VariableLinkInfo.h"

namespace {

// Gives an empty pointer both for a null selection and for a selection without this suite, so
// callers need a single test. The cast relies on the interface asked for being the suite's own
// kDefaultIID.
template <typename Suite>
InterfacePtr<Suite> QuerySuite(ISelectionManager* selection)
{
    if (!selection) return InterfacePtr<Suite>();
    return InterfacePtr<Suite>(static_cast<Suite*>(selection->QueryConcreteSuite(Suite::kDefaultIID)));
}

// The common frame of the wrappers: a pending status is answered, a missing suite answers 0, otherwise the
// operation's result with a zero status.
template <typename Suite, typename Operation>
int16_t Forward(ISelectionManager* selection, int16_t status, Operation operation)
{
    // Tested before the suite is looked up, so a pending failure never reaches the selection.
    if (status != 0) return status;
    InterfacePtr<Suite> suite = QuerySuite<Suite>(selection);
    if (!suite) return 0;
    // The operations pass a literal 0 as the suite's status argument, because a pending status has
    // already been answered above.
    return operation(*suite);
}

// Marks the link as not read before the suite is asked. Forward answers 0 when the suite is
// missing, and this mark is then the caller's only sign that nothing was filled in. A null link is
// accepted.
void PresetLink(VariableLinkInfo* link)
{
    if (link) link->status = -1;
}

const char kApplySequenceFailedKey[] = "0x1B9B00kORVSErrorApplySequenceFailed";

}  // namespace

// ---- Text selections.

int16_t GetSelectedTextRange(ISelectionManager* selection, int32_t& start, int32_t& length, UIDRef& story, int16_t status)
{
    // The value -1 marks "no text selection" when the suite is missing; story is not reset. The
    // query runs even with a pending status, and the suite's own result is dropped in favour of
    // the status passed in.
    start = length = -1;
    if (InterfacePtr<IORVSSuiteText> suite = QuerySuite<IORVSSuiteText>(selection)) suite->GetTextSelection(start, length, story, 0);
    return status;
}

int16_t SelectTrimmedTextRange(ISelectionManager* selection, int32_t& start, int32_t& length, int16_t flag, int16_t status)
{
    // Comes before the status test in Forward: with the preference off the answer is 0 and the
    // range stays as given, whatever the status was.
    if (GetMergePrefs().trimPlaceholderKeys == 0) return 0;  // the smart-tags preference
    return Forward<IORVSSuiteText>(selection, status,
                                   [&](IORVSSuiteText& s) { return s.TrimAndSelectRange(start, length, flag, 0); });
}

int16_t ApplySequenceToSelectedText(ISelectionManager* selection, int32_t start, int32_t length,
                                    const VariableLinkInfo* link, int16_t status)
{
    return Forward<IORVSSuiteText>(selection, status, [&](IORVSSuiteText& s) { return s.ApplySequence(start, length, link, 0); });
}

// Unpacks the run description into the suite's separate arguments; RunTableCellSequence does the
// same for a cell area.
int16_t RunTextCellSequence(ISelectionManager* selection, int32_t start, int32_t length, const CellSequenceRun& run,
                            int16_t status)
{
    return Forward<IORVSSuiteText>(selection, status, [&](IORVSSuiteText& s) {
        return s.RunCellSequence(start, length, run.select, run.link, run.operation, run.firstColumn, run.secondColumn, 0);
    });
}

int16_t InsertSequenceAtSelectedText(ISelectionManager* selection, const LinkSequenceInsertion& insertion,
                                     int32_t* insertedLength, int16_t status)
{
    // insertedLength is handed to the suite only. A pending status or a missing suite leaves it as
    // the caller set it, so give it a value before the call.
    return Forward<IORVSSuiteText>(selection, status, [&](IORVSSuiteText& s) {
        return s.InsertSequence(insertion.position, insertion.length, insertion.flags, insertion.link, insertedLength,
                                insertion.linkText, insertion.trailingCharacter, 0);
    });
}

int16_t ReadLinkAtTextPosition(ISelectionManager* selection, int32_t position, int32_t length, int16_t flag,
                               VariableLinkInfo* link, int32_t* outStart, int32_t* outLength, int16_t status)
{
    // Done ahead of the status test, so the link reads as -1 even when a pending status stops the
    // call.
    PresetLink(link);
    return Forward<IORVSSuiteText>(selection, status, [&](IORVSSuiteText& s) {
        return s.ReadLinkAt(position, length, flag, link, outStart, outLength, 0);
    });
}

int16_t ReadNextTextLink(ISelectionManager* selection, int32_t position, int32_t length, int16_t flag,
                         VariableLinkInfo* link, int32_t* outStart, int32_t* outLength, int16_t status)
{
    PresetLink(link);
    return Forward<IORVSSuiteText>(selection, status, [&](IORVSSuiteText& s) {
        // outStart and outLength are not preset here; check link->status before relying on them.
        return s.ReadNextLink(position, length, flag, link, outStart, outLength, 0);
    });
}

int16_t ReadPreviousTextLink(ISelectionManager* selection, int32_t position, int32_t length, int16_t flag,
                             VariableLinkInfo* link, int32_t* outStart, int32_t* outLength, int16_t status)
{
    PresetLink(link);
    return Forward<IORVSSuiteText>(selection, status, [&](IORVSSuiteText& s) {
        // Same contract as ReadNextTextLink, searching in the other direction.
        return s.ReadPreviousLink(position, length, flag, link, outStart, outLength, 0);
    });
}

int16_t TagOrSelectTextRange(ISelectionManager* selection, int32_t position, int32_t length, int16_t flag, int16_t status)
{
    return Forward<IORVSSuiteText>(selection, status, [&](IORVSSuiteText& s) {
        // A length of 0 is a bare insertion point, where there is no text to tag, so the tag at
        // that position is selected instead. A nonzero length tags the range and selects it.
        return length != 0 ? s.TagAndSelectRange(position, length, flag, 0) : s.SelectTagAt(position, 0, flag, 0);
    });
}

int16_t UpdateTextRangeWithData(ISelectionManager* selection, int32_t start, int32_t length, int16_t flag, int16_t status)
{
    return Forward<IORVSSuiteText>(selection, status,
                                   [&](IORVSSuiteText& s) { return s.UpdateRangeWithData(start, length, flag, 0); });
}

int16_t ChangeKeysInTextRange(ISelectionManager* selection, int32_t start, int32_t length, int16_t flag,
                              const ChangeKeysParams* params, int16_t status, const PMString* text)
{
    // The text argument goes behind the status in the suite call, as it does in the cell and frame
    // versions of this function.
    return Forward<IORVSSuiteText>(selection, status,
                                   [&](IORVSSuiteText& s) { return s.ChangeKeysInRange(start, length, flag, params, 0, text); });
}

int16_t ProofSelectedTextRange(ISelectionManager* selection, int32_t start, int32_t length, int16_t flag, int16_t status)
{
    return Forward<IORVSSuiteText>(selection, status, [&](IORVSSuiteText& s) { return s.ProofRange(start, length, flag, 0); });
}

// ---- Table-cell selections.

int16_t GetSelectedCellArea(ISelectionManager* selection, CellArea& area, int16_t status)
{
    // The counterpart of the -1 preset for text: without a table suite the caller sees
    // kNoCellArea, and the status passed in comes back unchanged.
    area = kNoCellArea;
    if (InterfacePtr<IORVSSuiteTable> suite = QuerySuite<IORVSSuiteTable>(selection)) suite->GetCellSelection(area, 0);
    return status;
}

int16_t ApplySequenceToCells(ISelectionManager* selection, CellArea area, const VariableLinkInfo* link, int16_t status)
{
    return Forward<IORVSSuiteTable>(selection, status, [&](IORVSSuiteTable& s) { return s.ApplySequence(area, link, 0); });
}

int16_t RunTableCellSequence(ISelectionManager* selection, CellArea area, const CellSequenceRun& run, int16_t status)
{
    return Forward<IORVSSuiteTable>(selection, status, [&](IORVSSuiteTable& s) {
        return s.RunCellSequence(area, run.select, run.link, run.operation, run.firstColumn, run.secondColumn, 0);
    });
}

int16_t InsertSequenceInCells(ISelectionManager* selection, CellArea area, int16_t flags, const VariableLinkInfo* link,
                              const PMString* linkText, int16_t trailingCharacter, int32_t* insertedLength, int16_t status)
{
    return Forward<IORVSSuiteTable>(selection, status, [&](IORVSSuiteTable& s) {
        // The suite takes insertedLength before linkText, while this wrapper takes it last. Keep
        // that in mind when changing either argument list.
        return s.InsertSequence(area, flags, link, insertedLength, linkText, trailingCharacter, 0);
    });
}

int16_t ReadLinkAtCell(ISelectionManager* selection, const UIDRef& cell, int16_t flag, VariableLinkInfo* link,
                       int32_t* outStart, int32_t* outLength, int16_t status)
{
    // Here too the mark is set before anything can stop the call, and a cell without a readable
    // link is told by link->status and not by the return value.
    PresetLink(link);
    return Forward<IORVSSuiteTable>(selection, status,
                                    [&](IORVSSuiteTable& s) { return s.ReadLinkAt(cell, flag, link, outStart, outLength, 0); });
}

int16_t SelectCellTag(ISelectionManager* selection, CellArea area, int16_t flag, int16_t status)
{
    return Forward<IORVSSuiteTable>(selection, status, [&](IORVSSuiteTable& s) { return s.SelectTagIn(area, flag, 0); });
}

int16_t UpdateCellsWithData(ISelectionManager* selection, CellArea area, int16_t flag, int16_t status)
{
    return Forward<IORVSSuiteTable>(selection, status,
                                    [&](IORVSSuiteTable& s) { return s.UpdateCellRangeWithData(area, flag, 0); });
}

int16_t ChangeKeysInCells(ISelectionManager* selection, CellArea area, int16_t flag, const ChangeKeysParams* params,
                          int16_t status, const PMString* text)
{
    return Forward<IORVSSuiteTable>(selection, status,
                                    [&](IORVSSuiteTable& s) { return s.ChangeKeysInCellRange(area, flag, params, 0, text); });
}

int16_t ProofSelectedCells(ISelectionManager* selection, CellArea area, int16_t flag, int16_t status)
{
    return Forward<IORVSSuiteTable>(selection, status, [&](IORVSSuiteTable& s) { return s.ProofCells(area, flag, 0); });
}

// ---- Page-item selections.

int16_t GetSelectedFrames(ISelectionManager* selection, UIDList& items, int16_t flag, int16_t status)
{
    // The list is emptied first, so a selection without page items yields an empty list and not
    // leftovers from an earlier call. A pending status does not stop the query and is returned as
    // it came.
    items.Clear();
    if (InterfacePtr<IORVSSuiteFrame> suite = QuerySuite<IORVSSuiteFrame>(selection)) suite->GetSelectedItems(items, flag, 0);
    return status;
}

namespace {
// The suite works on a copy; the caller's list goes when this returns, whatever happened.
template <typename Operation>
int16_t ForwardList(ISelectionManager* selection, std::unique_ptr<UIDList> items, int16_t status, Operation operation)
{
    // A null list is treated as an empty one, so the suite is still called and decides what an
    // empty list means.
    const UIDList copy = items ? *items : UIDList();
    // The list is released before the suite runs and also when a pending status or a missing suite
    // stops the call. Callers give up their list in every case and cannot use it again for a
    // retry.
    items.reset();
    return Forward<IORVSSuiteFrame>(selection, status, [&](IORVSSuiteFrame& s) { return operation(s, copy); });
}
}  // namespace

int16_t ApplySequenceToFrames(ISelectionManager* selection, std::unique_ptr<UIDList> items, const VariableLinkInfo* link,
                              int16_t status)
{
    // The list moves into ForwardList, so the frame wrappers must not touch items after this
    // point.
    return ForwardList(selection, std::move(items), status,
                       [&](IORVSSuiteFrame& s, const UIDList& list) { return s.ApplySequence(list, link, 0); });
}

int16_t ReadLinkOfFrames(ISelectionManager* selection, std::unique_ptr<UIDList> items, int16_t flag,
                         VariableLinkInfo* link, int16_t status)
{
    // The mark goes on the link before the list is handed over, as in the text and cell readers.
    PresetLink(link);
    return ForwardList(selection, std::move(items), status,
                       [&](IORVSSuiteFrame& s, const UIDList& list) { return s.ReadLink(list, flag, link, 0); });
}

int16_t RemoveLinksFromFrames(ISelectionManager* selection, std::unique_ptr<UIDList> items, int16_t flag, int16_t status)
{
    return ForwardList(selection, std::move(items), status,
                       [&](IORVSSuiteFrame& s, const UIDList& list) { return s.RemoveLinks(list, flag, 0); });
}

int16_t UpdateFramesWithData(ISelectionManager* selection, std::unique_ptr<UIDList> items, int16_t flag, int16_t status)
{
    return ForwardList(selection, std::move(items), status,
                       [&](IORVSSuiteFrame& s, const UIDList& list) { return s.UpdateItemsWithData(list, flag, 0); });
}

int16_t ChangeKeysInFrames(ISelectionManager* selection, std::unique_ptr<UIDList> items, int16_t flag,
                           const ChangeKeysParams* params, int16_t status, const PMString* text)
{
    return ForwardList(selection, std::move(items), status, [&](IORVSSuiteFrame& s, const UIDList& list) {
        return s.ChangeKeysInItems(list, flag, params, 0, text);
    });
}

int16_t ProofSelectedFrames(ISelectionManager* selection, std::unique_ptr<UIDList> items, int16_t flag, int16_t status)
{
    return ForwardList(selection, std::move(items), status,
                       [&](IORVSSuiteFrame& s, const UIDList& list) { return s.ProofItems(list, flag, 0); });
}

// ---- The whole selection.

int32_t GetLinkSelectionKind(ISelectionManager* selection)
{
    // The order is the priority: a selection that offers more than one suite is treated as text
    // first, then as cells, then as page items. A null selection offers none and gives
    // kLinkSelectionNone.
    if (QuerySuite<IORVSSuiteText>(selection)) return kLinkSelectionText;
    if (QuerySuite<IORVSSuiteTable>(selection)) return kLinkSelectionCells;
    if (QuerySuite<IORVSSuiteFrame>(selection)) return kLinkSelectionItems;
    return kLinkSelectionNone;
}

namespace {
// Runs the step while the status is 0 and keeps its result in it.
template <typename Operation>
void RunStep(int16_t& status, Operation step)
{
    // Once a step fails, the later ones are skipped and the first failure is what the caller gets.
    // A status that is pending at the start skips them all.
    if (status == 0) status = step();
}
}  // namespace

int16_t ChangeKeysInSelection(ISelectionManager* selection, const ChangeKeysParams* params, int16_t proof,
                              const PMString* text, int16_t status)
{
    // Each branch runs the same chain: read the selected range, change its keys, then proof it if
    // asked. A selection of no known kind falls through and returns the status unchanged.
    switch (GetLinkSelectionKind(selection)) {
    case kLinkSelectionText: {
        // The kind was found by this same query a moment ago, so the suite is used without a null
        // test. Keep the branches matched to GetLinkSelectionKind.
        InterfacePtr<IORVSSuiteText> suite = QuerySuite<IORVSSuiteText>(selection);
        int32_t start = -1, length = -1;
        UIDRef story;
        // Must come first: it replaces the -1 presets, and the following steps work on the range
        // it reads.
        RunStep(status, [&] { return suite->GetTextSelection(start, length, story, 0); });
        RunStep(status, [&] { return suite->ChangeKeysInRange(start, length, 1, params, 0, text); });
        // Proofing comes after the change so that it shows the new keys, and RunStep leaves it out
        // when the change failed.
        if (proof != 0) RunStep(status, [&] { return suite->ProofRange(start, length, 1, 0); });
        break;
    }
    case kLinkSelectionCells: {
        InterfacePtr<IORVSSuiteTable> suite = QuerySuite<IORVSSuiteTable>(selection);
        CellArea area = kNoCellArea;
        // If the area cannot be read, the failure keeps the later steps from running on
        // kNoCellArea.
        RunStep(status, [&] { return suite->GetCellSelection(area, 0); });
        RunStep(status, [&] { return suite->ChangeKeysInCellRange(area, 1, params, 0, text); });
        if (proof != 0) RunStep(status, [&] { return suite->ProofCells(area, 1, 0); });
        break;
    }
    case kLinkSelectionItems: {
        InterfacePtr<IORVSSuiteFrame> suite = QuerySuite<IORVSSuiteFrame>(selection);
        UIDList items;
        // Fills the local list that both later steps share; no ownership changes hands here,
        // unlike in the frame wrappers above.
        RunStep(status, [&] { return suite->GetSelectedItems(items, 1, 0); });
        RunStep(status, [&] { return suite->ChangeKeysInItems(items, 1, params, 0, text); });
        if (proof != 0) RunStep(status, [&] { return suite->ProofItems(items, 1, 0); });
        break;
    }
    default:
        break;
    }
    return status;
}

int16_t UpdateSelectionWithData(ISelectionManager* selection, int16_t status)
{
    // Built like ChangeKeysInSelection but with two steps, reading the range and filling it with
    // data. The data step is skipped when the range could not be read.
    switch (GetLinkSelectionKind(selection)) {
    case kLinkSelectionText: {
        InterfacePtr<IORVSSuiteText> suite = QuerySuite<IORVSSuiteText>(selection);
        int32_t start = -1, length = -1;
        UIDRef story;
        RunStep(status, [&] { return suite->GetTextSelection(start, length, story, 0); });
        RunStep(status, [&] { return suite->UpdateRangeWithData(start, length, 1, 0); });
        break;
    }
    case kLinkSelectionCells: {
        InterfacePtr<IORVSSuiteTable> suite = QuerySuite<IORVSSuiteTable>(selection);
        CellArea area = kNoCellArea;
        RunStep(status, [&] { return suite->GetCellSelection(area, 0); });
        RunStep(status, [&] { return suite->UpdateCellRangeWithData(area, 1, 0); });
        break;
    }
    case kLinkSelectionItems: {
        InterfacePtr<IORVSSuiteFrame> suite = QuerySuite<IORVSSuiteFrame>(selection);
        UIDList items;
        RunStep(status, [&] { return suite->GetSelectedItems(items, 1, 0); });
        // The suite is called directly with the local list, so the copy that ForwardList makes is
        // not needed.
        RunStep(status, [&] { return suite->UpdateItemsWithData(items, 1, 0); });
        break;
    }
    default:
        break;
    }
    return status;
}

// ---- Links at text positions.

namespace {

// The manager hangs on the session and may be missing, so each caller tests the pointer before
// use.
InterfacePtr<IORVSDataTagManager> DataTagManager()
{
    return InterfacePtr<IORVSDataTagManager>(GetExecutionContextSession(), IID_IORVSDATATAGMANAGER);
}

enum class TagLookup { kAt, kNext, kPrevious };

// Reads the tag of the lookup and decodes a tag of the current mode into the link. found tells whether a tag
// was there at all.
int16_t ReadTextLink(TagLookup lookup, ITextModel* model, int32_t position, int32_t length, VariableLinkInfo* link,
                     int32_t* outStart, int32_t* outLength, bool& found)
{
    // Both results are set to "nothing found" before the first return, so a missing manager looks
    // the same as a text without tags.
    found = false;
    link->status = -1;
    InterfacePtr<IORVSDataTagManager> manager = DataTagManager();
    if (!manager) return 0;
    const UIDRef story = ::GetUIDRef(model);
    DataTagFound tag;
    Ptr blob = nullptr;
    switch (lookup) {
    case TagLookup::kAt: manager->GetDataTagAt(story, position, length, &tag, &blob); break;
    case TagLookup::kNext: manager->GetNextDataTag(story, position, length, &tag, &blob); break;
    case TagLookup::kPrevious: manager->GetPreviousDataTag(story, position, length, &tag, &blob); break;
    }
    // A negative start means that there is no tag. A blob that came back all the same is released
    // here, since nobody else will do it.
    if (tag.start < 0) {
        if (blob) MemDisposePtr(blob);
        return 0;
    }
    // Set before the tag's mode is checked. A tag of another mode thus reports its range and
    // counts as found, while link->status stays -1; a search can use the range to step past it.
    found = true;
    if (outStart) *outStart = tag.start;
    if (outLength) *outLength = tag.length;
    // Only tags whose table name equals the current mode's name are decoded; the blob of any other
    // tag is released unread.
    if (tag.label.table != PMString(GetProductModeName()) || !blob) {
        if (blob) MemDisposePtr(blob);
        return 0;
    }
    // The decoder takes over the blob and frees it, so it must not be released again below.
    const int16_t decoded = DecodeLinkInfoAndFree(blob, 1, link, 0);
    if (decoded == 0) link->status = 0;
    return decoded;
}

}  // namespace

int16_t GetTextLinkInfo(ITextModel* model, int32_t position, int32_t length, VariableLinkInfo* link, int32_t* outStart,
                        int32_t* outLength, int16_t status)
{
    if (status != 0) return status;
    if (!model || !link) return 0;
    bool found = false;
    // found is not used: no tag and a tag of another mode both answer 0 with link->status -1. A
    // caller that must tell them apart can preset outStart, which is written only when there is a
    // tag.
    return ReadTextLink(TagLookup::kAt, model, position, length, link, outStart, outLength, found);
}

int16_t GetNextTextLinkInfo(ITextModel* model, int32_t position, int32_t length, VariableLinkInfo* link,
                            int32_t* outStart, int32_t* outLength)
{
    if (!model || !link) return -1;
    bool found = false;
    const int16_t result = ReadTextLink(TagLookup::kNext, model, position, length, link, outStart, outLength, found);
    // With no tag ahead the answer is -1, which lets a loop end. A tag of another mode answers 0
    // with link->status -1, so such a loop can go on behind outStart plus outLength.
    return found ? result : -1;
}

int16_t GetPreviousTextLinkInfo(ITextModel* model, int32_t position, int32_t length, VariableLinkInfo* link,
                                int32_t* outStart, int32_t* outLength)
{
    if (!model || !link) return -1;
    bool found = false;
    const int16_t result = ReadTextLink(TagLookup::kPrevious, model, position, length, link, outStart, outLength, found);
    // As in GetNextTextLinkInfo, -1 tells that no tag was found, here in the search backwards.
    return found ? result : -1;
}

int16_t InsertAndTagLinkText(const InsertLinkTextArguments& arguments, int32_t* outStart, int32_t* outLength,
                             int16_t status)
{
    ITextModel* model = arguments.model;
    const int32_t position = arguments.position;
    int32_t length = arguments.length;
    const PMString* linkText = arguments.linkText;
    const VariableLinkInfo* link = arguments.link;
    if (status != 0) return status;
    if (!model || !link) return 0;
    // Without a link text nothing is replaced, and the tag goes on the text already in the range.
    if (linkText && !linkText->IsEmpty()) {
        // ReplaceTextRange gets a copy of the position; the tag below still uses the original one.
        uint32_t start = static_cast<uint32_t>(position);
        ReplaceTextRange(model, start, length, *linkText, 0);
        // The tag must cover the new text, not the replaced range, so the length is counted again
        // in UTF-16 units. A character outside the Basic Multilingual Plane counts as two.
        length = static_cast<int32_t>(linkText->GetUTF16().size());
    }
    if (length == 0) return 0;
    // A trailing character stays outside the tag, so text typed after it does not join the link:
    // length 6 with a trailing character tags 5 units. A length of 1 leaves nothing to tag, and
    // the function ends with 0.
    const int32_t tagged = arguments.trailingCharacter ? length - 1 : length;
    if (tagged <= 0) return 0;
    InterfacePtr<IORVSDataTagManager> manager = DataTagManager();
    // The text has already been replaced at this point; an early return here or after a failed
    // encoding leaves it in place without a tag and does not write the outputs.
    if (!manager) return 0;
    TagLabelKey label;
    // The label carries the current product mode, which is what ReadTextLink later compares to
    // decide whether the tag is one of its own.
    FillTagLabelKey(label, GetMergePrefsState().productMode);
    Ptr blob = nullptr;
    if (const int16_t encoded = EncodeLinkInfo(link, &blob, 0); encoded != 0) return encoded;
    // The blob has no separate length variable, so its size is asked from the allocator that made
    // it.
    const ErrorCode applied = manager->ApplyDataTag(::GetUIDRef(model), label, reinterpret_cast<const uint8_t*>(blob),
                                                    MemGetPtrSize(blob), position, tagged);
    // The blob still belongs to this function after the call and is released whether or not the
    // tag was applied.
    MemDisposePtr(blob);
    // A failed tagging is told to the user by an alert and not by the return value: the outputs
    // are still written and the answer is 0.
    if (applied != kSuccess) ShowErrorAlertByKey(kApplySequenceFailedKey);
    if (outStart) *outStart = position;
    if (outLength) *outLength = tagged;
    return 0;
}

// ---- Links kept with page items.

int16_t GetFrameLinkInfo(const UIDRef& item, VariableLinkInfo* link)
{
    if (!link) return 0;
    // Set before the lookup, so an item without a link for the current mode answers 0 with the
    // status still at -1.
    link->status = -1;
    Ptr copy = nullptr;
    int32_t size = 0;
    // An answer of 1 means that the entry exists. Key, item kind and product mode must match those
    // in SetFrameLinkInfo, or links that were stored will not be found.
    if (GetFrameTagDataEntry(item, kMainPageItemKind, FrameTagKey("AQMp"), &copy, &size, GetMergePrefsState().productMode) != 1 ||
        !copy)
        return 0;
    // The copy passes to the decoder, which frees it, so there is no release on this path.
    const int16_t decoded = DecodeLinkInfoAndFree(copy, 1, link, 0);
    if (decoded == 0) link->status = 0;
    return decoded;
}

int16_t SetFrameLinkInfo(const UIDRef& item, const VariableLinkInfo* link)
{
    if (!link) return -1;
    Ptr blob = nullptr;
    // An encoding that reports success but yields no blob also counts as a failure, because there
    // would be nothing to store.
    if (EncodeLinkInfo(link, &blob, 0) != 0 || !blob) return -1;
    const int32_t size = MemGetPtrSize(blob);
    // Turns the entry call's 1 for success into this function's 0; any other answer becomes -1.
    // The entry is kept per product mode, so each mode reads back its own link.
    return SetFrameTagDataEntry(item, kMainPageItemKind, FrameTagKey("AQMp"), blob, size, GetMergePrefsState().productMode) == 1
               ? 0
               : -1;
}
