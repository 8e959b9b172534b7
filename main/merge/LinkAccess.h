// Link access for dialogs, panels, menu actions and the request handler: they never touch a selection or a story
// directly when they read or attach variable links. The suite wrappers forward to Lumenfield's selection suites
// on the selection manager's current selection; the text-model functions read and write the link of a text
// position through the data-tag manager; the page-item functions the link kept with an item ('AQMp').
//
// Every suite wrapper takes the engine status word after the operation's arguments (before the text where a
// text is passed): a non-zero status is returned at once with nothing done; a suite that the selection does not
// offer answers 0; otherwise the operation runs with a zero status and its result is returned. The read
// wrappers set the link's status to -1 before they look. The list wrappers consume their list: the suite
// works on a copy of its own.
#pragma once

#include <cstdint>
#include <memory>

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/merge/LinkSuites.h"

class ISelectionManager;
class ITextModel;

// ---- Text selections.

// The selected range and its story (start and length -1 first). Runs whatever the status; answers it unchanged.
int16_t GetSelectedTextRange(ISelectionManager* selection, int32_t& start, int32_t& length, UIDRef& story, int16_t status);
// Trims and selects the range; nothing and 0 while the smart-tags preference is off.
int16_t SelectTrimmedTextRange(ISelectionManager* selection, int32_t& start, int32_t& length, int16_t flag, int16_t status);
int16_t ApplySequenceToSelectedText(ISelectionManager* selection, int32_t start, int32_t length,
                                    const VariableLinkInfo* link, int16_t status);
// What a link sequence inserted at the selected text is made of.
struct LinkSequenceInsertion {
    int32_t position = 0;
    int32_t length = 0;
    int16_t flags = 0;
    const VariableLinkInfo* link = nullptr;
    const PMString* linkText = nullptr;
    int16_t trailingCharacter = 0;
};
int16_t InsertSequenceAtSelectedText(ISelectionManager* selection, const LinkSequenceInsertion& insertion,
                                     int32_t* insertedLength, int16_t status);
// 0 without a selection manager.
int16_t ReadLinkAtTextPosition(ISelectionManager* selection, int32_t position, int32_t length, int16_t flag,
                               VariableLinkInfo* link, int32_t* outStart, int32_t* outLength, int16_t status);
int16_t ReadNextTextLink(ISelectionManager* selection, int32_t position, int32_t length, int16_t flag,
                         VariableLinkInfo* link, int32_t* outStart, int32_t* outLength, int16_t status);
int16_t ReadPreviousTextLink(ISelectionManager* selection, int32_t position, int32_t length, int16_t flag,
                             VariableLinkInfo* link, int32_t* outStart, int32_t* outLength, int16_t status);
// Length 0 selects the tag at the position; otherwise the range is tagged and selected.
int16_t TagOrSelectTextRange(ISelectionManager* selection, int32_t position, int32_t length, int16_t flag, int16_t status);
int16_t UpdateTextRangeWithData(ISelectionManager* selection, int32_t start, int32_t length, int16_t flag, int16_t status);
int16_t ChangeKeysInTextRange(ISelectionManager* selection, int32_t start, int32_t length, int16_t flag,
                              const ChangeKeysParams* params, int16_t status, const PMString* text);
int16_t ProofSelectedTextRange(ISelectionManager* selection, int32_t start, int32_t length, int16_t flag, int16_t status);
// What a table-cell sequence operation on the selection takes: the operation (TableCellSequences.h), its two
// columns and whether the selection is selected again afterwards.
struct CellSequenceRun {
    const VariableLinkInfo* link = nullptr;
    int32_t operation = 0;
    int32_t firstColumn = 0;
    int32_t secondColumn = 0;
    int16_t select = 0;
};
int16_t RunTextCellSequence(ISelectionManager* selection, int32_t start, int32_t length, const CellSequenceRun& run,
                            int16_t status);

// ---- Table-cell selections.

// The selected cells (all -1 first). Runs whatever the status; answers it unchanged.
int16_t GetSelectedCellArea(ISelectionManager* selection, CellArea& area, int16_t status);
int16_t ApplySequenceToCells(ISelectionManager* selection, CellArea area, const VariableLinkInfo* link, int16_t status);
int16_t InsertSequenceInCells(ISelectionManager* selection, CellArea area, int16_t flags, const VariableLinkInfo* link,
                              const PMString* linkText, int16_t trailingCharacter, int32_t* insertedLength, int16_t status);
// 0 without a selection manager.
int16_t ReadLinkAtCell(ISelectionManager* selection, const UIDRef& cell, int16_t flag, VariableLinkInfo* link,
                       int32_t* outStart, int32_t* outLength, int16_t status);
int16_t SelectCellTag(ISelectionManager* selection, CellArea area, int16_t flag, int16_t status);
int16_t UpdateCellsWithData(ISelectionManager* selection, CellArea area, int16_t flag, int16_t status);
int16_t ChangeKeysInCells(ISelectionManager* selection, CellArea area, int16_t flag, const ChangeKeysParams* params,
                          int16_t status, const PMString* text);
int16_t ProofSelectedCells(ISelectionManager* selection, CellArea area, int16_t flag, int16_t status);
int16_t RunTableCellSequence(ISelectionManager* selection, CellArea area, const CellSequenceRun& run, int16_t status);

// ---- Page-item selections.

// The selected items (the list is cleared first). Runs whatever the status; answers it unchanged.
int16_t GetSelectedFrames(ISelectionManager* selection, UIDList& items, int16_t flag, int16_t status);
int16_t ApplySequenceToFrames(ISelectionManager* selection, std::unique_ptr<UIDList> items, const VariableLinkInfo* link,
                              int16_t status);
int16_t ReadLinkOfFrames(ISelectionManager* selection, std::unique_ptr<UIDList> items, int16_t flag,
                         VariableLinkInfo* link, int16_t status);
int16_t RemoveLinksFromFrames(ISelectionManager* selection, std::unique_ptr<UIDList> items, int16_t flag, int16_t status);
int16_t UpdateFramesWithData(ISelectionManager* selection, std::unique_ptr<UIDList> items, int16_t flag, int16_t status);
int16_t ChangeKeysInFrames(ISelectionManager* selection, std::unique_ptr<UIDList> items, int16_t flag,
                           const ChangeKeysParams* params, int16_t status, const PMString* text);
int16_t ProofSelectedFrames(ISelectionManager* selection, std::unique_ptr<UIDList> items, int16_t flag, int16_t status);

// ---- The whole selection.

enum : int32_t {
    kLinkSelectionNone = 1,
    kLinkSelectionText = 2,
    kLinkSelectionCells = 3,
    kLinkSelectionItems = 5,
};
// Which suite the selection offers: text before cells before page items; kLinkSelectionNone for none.
int32_t GetLinkSelectionKind(ISelectionManager* selection);
// Changes the keys of the links in the selection and, with the proof flag, proofs it afterwards. Each step runs
// only while the status is 0 and leaves its result in it; answers the status.
int16_t ChangeKeysInSelection(ISelectionManager* selection, const ChangeKeysParams* params, int16_t proof,
                              const PMString* text, int16_t status);
// Updates the links in the selection with the current record's data, as the change does: answers the status.
int16_t UpdateSelectionWithData(ISelectionManager* selection, int16_t status);

// ---- Links at text positions.

// The link of the data tag at the position (see IORVSDataTagManager::GetDataTagAt): the link's status is -1
// first and 0 once a tag of the current mode was decoded; the tag's run comes back. Answers 0 or the decoder's
// error; with a non-zero status, no model or no link nothing is done.
int16_t GetTextLinkInfo(ITextModel* model, int32_t position, int32_t length, VariableLinkInfo* link, int32_t* outStart,
                        int32_t* outLength, int16_t status);
// The link of the next (previous) tag: the decoder's result when one was read, -1 when none was found.
int16_t GetNextTextLinkInfo(ITextModel* model, int32_t position, int32_t length, VariableLinkInfo* link,
                            int32_t* outStart, int32_t* outLength);
int16_t GetPreviousTextLinkInfo(ITextModel* model, int32_t position, int32_t length, VariableLinkInfo* link,
                                int32_t* outStart, int32_t* outLength);
// The run that InsertAndTagLinkText writes and tags: [position, position + length) of the model, the link text
// that replaces it (or null: the run is tagged as it stands), whether the run's last character is left untagged (a
// trailing character) and the link.
struct InsertLinkTextArguments {
    ITextModel* model = nullptr;
    int32_t position = 0;
    int32_t length = 0;
    const PMString* linkText = nullptr;
    bool trailingCharacter = false;
    const VariableLinkInfo* link = nullptr;
};
// Replaces the run by the link text (when given and not empty) and tags the inserted characters with the link, all
// but the last one with the trailing-character flag. The run tagged comes back. Answers the encoder's status; 0 with
// nothing tagged when there is nothing to tag, no model or no link.
int16_t InsertAndTagLinkText(const InsertLinkTextArguments& arguments, int32_t* outStart, int32_t* outLength,
                             int16_t status);

// ---- Links kept with page items.

// The item's link: the link's status is -1 first; no entry answers 0 with the status left at -1; otherwise the
// decoder's result, the status 0 when it succeeded.
int16_t GetFrameLinkInfo(const UIDRef& item, VariableLinkInfo* link);
// Stores the link as the item's entry: 0 done, -1 when it cannot be encoded or stored.
int16_t SetFrameLinkInfo(const UIDRef& item, const VariableLinkInfo* link);
