/*
 * Runs named operations on a whole document and reports each as an outcome: whether something
 * changed, whether something failed, and a one-line summary. A static table ties each name to a
 * function of one shared shape, taking the document and a list of parameter strings; a caller
 * finds the entry by name and calls through it. The functions turn the counts and statuses of the
 * engine's passes into that outcome, so a pass that did part of its work can report changed and
 * failed together. Operations with parameters check them before they touch the document. Search
 * and sequence operations hand their parameters to the engine through the shared preferences,
 * which they overwrite for one call and then put back.
 */
#include "main/plugin/DocumentCommands.h"

#include <cstring>

#include "main/document/DocumentMarks.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/OrphanedStories.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/TagLinkConversion.h"
#include "main/merge/DataTagDisplay.h"
#include "main/merge/ItemVisitorCommands.h"
#include "main/merge/ProofPasses.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/TableCellSequences.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/suites/SequencePageItems.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITableModel.h"
#include "host/text/TextUtils.h"

namespace {

// Looks for orphans first and returns early with nothingToDo when there are none, so the deletion
// is reached only when at least one story was found. The parameter list is unnamed because the
// table gives this command none; the type must still match the other commands.
DocumentCommandOutcome DeleteOrphans(const UIDRef& document, const std::vector<std::string>&)
{
    DocumentCommandOutcome outcome;
    // Without orphans there is nothing to confirm or report: the caller says so itself (the deletion's road would
    // show its no-orphans alert, which is a person's answer to the menu).
    if (FindOrphanedStories(document).empty()) {
        outcome.nothingToDo = true;
        outcome.summary = "the document has no orphaned stories";
        return outcome;
    }
    // The confirmation is passed as already given, since the command itself is the request to
    // delete.
    const OrphanedStoryDeletion deletion = DeleteOrphanedStories(document, Confirmation::kGiven);
    outcome.changed = deletion.deleted > 0;
    // A run counts as failed when a story could not be deleted, and also when stories were found
    // but the deletion was not confirmed, a case the failed count alone would not show. With 3
    // found, 2 deleted and 1 failed, changed and failed are both true and the summary reads "2
    // orphaned stories deleted, 1 could not be deleted".
    outcome.failed = deletion.failed != 0 || (deletion.found > 0 && !deletion.confirmed);
    outcome.summary = std::to_string(deletion.deleted) + " orphaned stories deleted";
    if (deletion.failed != 0) outcome.summary += ", " + std::to_string(deletion.failed) + " could not be deleted";
    return outcome;
}

// One call clears both kinds of link, those in text and those on page items, and counts them
// separately. Item failures and a removal that stopped early both mark the outcome failed, while
// changed still tells whether any link was removed before that.
DocumentCommandOutcome RemoveLinkInfo(const UIDRef& document, const std::vector<std::string>&)
{
    const LinkInfoRemoval removal = RemoveDocumentLinkInfo(GetMergePrefsState().productMode, document);
    DocumentCommandOutcome outcome;
    outcome.changed = removal.items > 0 || removal.textLinks > 0;
    outcome.failed = !removal.completed || removal.itemFailures != 0;
    outcome.summary = std::to_string(removal.textLinks) + " text links and " + std::to_string(removal.items) +
                      " item links removed";
    if (removal.itemFailures != 0)
        outcome.summary += ", " + std::to_string(removal.itemFailures) + " items could not be cleared";
    if (!removal.completed) outcome.summary += ", the removal did not finish";
    return outcome;
}

// The longest search or replacement text the settings keep.
constexpr size_t kPlaceholderTextLimit = 63;

// Writes a length-prefixed string into a setting slot: the length in byte 0, the text from byte 1.
// The slot must have room for 64 bytes and the text must not exceed 63; nothing is checked here,
// so SearchReplace tests both lengths before it calls. "abc" is stored as 3, 'a', 'b', 'c' and
// then zeros.
void PutSettingText(uint8_t* slot, const std::string& text)
{
    // Clearing the whole slot leaves no bytes of an earlier, longer text behind the new one.
    std::memset(slot, 0, kPlaceholderTextLimit + 1);
    slot[0] = static_cast<uint8_t>(text.size());
    std::memcpy(slot + 1, text.data(), text.size());
}

// Renames the variable links called SEARCH ("*": every link) to REPLACE with the placeholder search and replace,
// as the dialog would with only its variable-link part on. The user's settings are put back afterwards and never
// saved.
DocumentCommandOutcome SearchReplace(const UIDRef& document, const std::vector<std::string>& parameters)
{
    DocumentCommandOutcome outcome;
    const std::string& search = parameters.at(0);
    const std::string& replace = parameters.at(1);
    // This is a reference to the live settings, not a copy: the checks below read the user's
    // preference through it, and the assignment further down changes what the engine sees.
    PlaceholderSearchReplaceSettings& settings = GetMergePrefs().placeholderSearchReplace;
    std::string problem;
    // The first rule broken gives the message, and the settings are still untouched at that point.
    // "*" is a wildcard only as SEARCH, so it is refused as REPLACE. An empty REPLACE passes only
    // when the preference that removes emptied names is on, because the link is then removed and
    // not renamed.
    if (search.empty())
        problem = "SEARCH is empty";
    else if (search.size() > kPlaceholderTextLimit || replace.size() > kPlaceholderTextLimit)
        problem = "SEARCH and REPLACE hold at most 63 bytes";
    else if (replace == "*")
        problem = "REPLACE cannot be \"*\"";
    else if (replace.empty() && settings.removeEmptiedNames == 0)
        problem = "an empty REPLACE removes links only with the preference that removes emptied placeholders on";
    if (!problem.empty()) {
        outcome.failed = true;
        outcome.summary = "nothing rewritten: " + problem;
        return outcome;
    }

    // A full copy taken before the overwrite; it is the only source for putting the user's
    // settings back.
    const PlaceholderSearchReplaceSettings saved = settings;
    // Starts from a fresh settings object so that search texts or switched-on parts left from the
    // dialog do not take part in this run. Only the choices on key names, letter case and emptied
    // names are carried over from the user.
    PlaceholderSearchReplaceSettings run{};
    run.keyNameOperation = saved.keyNameOperation;
    run.additionalKeyNamesOperation = saved.additionalKeyNamesOperation;
    run.matchCase = saved.matchCase;
    run.removeEmptiedNames = saved.removeEmptiedNames;
    run.variableLinkName.enabled = 1;
    PutSettingText(run.variableLinkName.matchText, search);
    PutSettingText(run.variableLinkNameReplacement, replace);
    settings = run;
    // The search and replacement texts are not arguments of this call; they reach it through the
    // preferences just set, so the assignment must come before it and the restoring one after it.
    const PlaceholderRewrite rewrite = SearchReplacePlaceholders(GetMergePrefsState().productMode, document);
    settings = saved;

    const PlaceholderRewriteCounts& items = rewrite.items;
    const PlaceholderRewriteCounts& text = rewrite.text;
    // The sum is taken before the comparison, so one link rewritten or removed, in text or on an
    // item, is enough for changed. With 4 text links and 2 item links rewritten and 1 text link
    // removed, the summary reads "6 links renamed, 1 removed".
    outcome.changed = items.rewritten + items.removed + text.rewritten + text.removed > 0;
    outcome.failed = !rewrite.completed || items.failed + text.failed > 0;
    outcome.summary = std::to_string(text.rewritten + items.rewritten) + " links renamed";
    if (const int32_t removed = text.removed + items.removed; removed > 0)
        outcome.summary += ", " + std::to_string(removed) + " removed";
    if (const int32_t failed = text.failed + items.failed; failed > 0)
        outcome.summary += ", " + std::to_string(failed) + " could not be rewritten";
    if (!rewrite.completed) outcome.summary += ", the search and replace did not finish";
    return outcome;
}

// The status and the counts are judged separately: a conversion that returns 0 is still reported
// as failed when it met invalid tags or tag frames that cover no frame. The tags converted in the
// same run still set changed.
DocumentCommandOutcome TagsToLinks(const UIDRef& document, const std::vector<std::string>&)
{
    TagLinkConversionCounts counts;
    const int32_t status = ConvertTextTagsToVariableLinks(document, Confirmation::kGiven, &counts);
    DocumentCommandOutcome outcome;
    outcome.changed = counts.text.applied > 0 || counts.tagFramesConverted > 0;
    outcome.failed = status != 0 || counts.text.invalid > 0 || counts.tagFramesUnmatched > 0;
    outcome.summary = std::to_string(counts.text.applied) + " tags converted to variable links, " +
                      std::to_string(counts.tagFramesConverted) + " tag frames converted";
    if (counts.text.invalid > 0) outcome.summary += ", " + std::to_string(counts.text.invalid) + " invalid tags left as text";
    if (counts.text.aborted > 0) outcome.summary += ", stopped at an invalid tag";
    if (counts.tagFramesUnmatched > 0)
        outcome.summary += ", " + std::to_string(counts.tagFramesUnmatched) + " tag frames cover no frame";
    if (status != 0) outcome.summary += ", the conversion failed (" + std::to_string(status) + ")";
    return outcome;
}

// A link whose tag text would be too long stays a variable link and makes the outcome failed even
// with a status of 0. With 8 links written and 1 too long, changed and failed are both true, and
// the summary gives both numbers.
DocumentCommandOutcome LinksToTags(const UIDRef& document, const std::vector<std::string>&)
{
    TagLinkConversionCounts counts;
    const int32_t status = ConvertVariableLinksToTextTags(document, &counts);
    DocumentCommandOutcome outcome;
    outcome.changed = counts.linksWritten > 0;
    outcome.failed = status != 0 || counts.linksLeftTooLong > 0;
    outcome.summary = std::to_string(counts.linksWritten) + " variable links written as text tags";
    if (counts.linksLeftTooLong > 0)
        outcome.summary += ", " + std::to_string(counts.linksLeftTooLong) +
                           " left as variable links (their tag text would be longer than " +
                           std::to_string(kTagTextOpeningLimit) + " characters)";
    if (status != 0) outcome.summary += ", the conversion failed (" + std::to_string(status) + ")";
    return outcome;
}

// Text runs and frames are counted apart for the summary but added together for changed, so a
// document with linked frames only still counts as changed.
DocumentCommandOutcome Proof(const UIDRef& document, const std::vector<std::string>&)
{
    const ProofPassResult proofed = ProofDocument(document);
    DocumentCommandOutcome outcome;
    outcome.changed = proofed.frames + proofed.runs > 0;
    outcome.failed = proofed.status != 0;
    outcome.summary = std::to_string(proofed.runs) + " linked text runs and " + std::to_string(proofed.frames) +
                      " linked frames proofed";
    if (proofed.status != 0) outcome.summary += ", the proof failed (status " + std::to_string(proofed.status) + ")";
    return outcome;
}

// Makes the document's record definition current before the pass, because the links are measured
// against it. The result of that step is dropped; a definition that was not found shows up as
// status 1 of the pass itself.
DocumentCommandOutcome Optimize(const UIDRef& document, const std::vector<std::string>&)
{
    DocumentCommandOutcome outcome;
    // The links are weighed against the record definition the document carries.
    (void)ActivateDocumentRecordDefinition(document);
    const ProofPassResult optimized = OptimizeDocument(document);
    outcome.changed = optimized.frames + optimized.runs > 0;
    outcome.failed = optimized.status != 0;
    // Status 1 gets its own message in place of the counts. The outcome is already marked failed
    // by the line above, as with any other status but 0.
    if (optimized.status == 1) {
        outcome.summary = "nothing optimized: the document's record definition was not found";
        return outcome;
    }
    outcome.summary = std::to_string(optimized.runs) + " linked text runs and " + std::to_string(optimized.frames) +
                      " linked text frames shortened";
    if (optimized.status != 0) outcome.summary += ", the pass failed (status " + std::to_string(optimized.status) + ")";
    return outcome;
}

// The switch returns nothing, so its success is read from the state before and after it. Equal
// states mean failed, different ones changed, and the state read afterwards chooses the wording.
// Running the command twice brings the display back to where it was.
DocumentCommandOutcome DisplaySequence(const UIDRef& document, const std::vector<std::string>&)
{
    DocumentCommandOutcome outcome;
    const int16_t before = IsSequenceDisplayOnOf(document);
    ToggleDisplaySequenceOf(document);
    const int16_t after = IsSequenceDisplayOnOf(document);
    outcome.changed = after != before;
    outcome.failed = after == before;
    outcome.summary = after == before ? std::string("Display Sequence was not switched")
                                      : std::string("Display Sequence ") + (after ? "on: link names shown" : "off: values shown");
    return outcome;
}

// A whole number of the command line; false for anything else.
bool WholeNumber(const std::string& text, int32_t min, int32_t max, int32_t& number)
{
    if (text.empty()) return false;
    // Receives how many characters the conversion consumed, which is what tells a whole number
    // from a number followed by other text.
    size_t used = 0;
    long long value = 0;
    try {
        value = std::stoll(text, &used, 10);
    } catch (...) {
        // The conversion throws when the text does not start with a number or when the value does
        // not fit a long long; both count as not a number here.
        return false;
    }
    // "12x" consumes 2 of 3 characters and is refused, as is "9" where the range is 1 to 8. The
    // output is written only after this test, so a refused text leaves it as it was, and the cast
    // below cannot lose anything because both limits are 32-bit.
    if (used != text.size() || value < min || value > max) return false;
    number = static_cast<int32_t>(value);
    return true;
}

// Numbers the linked page items of every spread in the order ORDER (1 to 8, as the sequence page items dialog
// shows them) from FIRST by INCREMENT; the grid size, the item filter, groups, the restart and the proof come
// from the user's preferences. The order, the scope and the numbers are put back afterwards and never saved.
DocumentCommandOutcome SequenceItems(const UIDRef& document, const std::vector<std::string>& parameters)
{
    DocumentCommandOutcome outcome;
    int32_t order = 0, first = 0, increment = 0;
    // All three parameters are checked before a preference is written, so a refusal needs nothing
    // put back. INCREMENT may be 0 or negative: FIRST 10 with INCREMENT -2 asks for 10, 8, 6.
    if (!WholeNumber(parameters.at(0), 1, 8, order) || !WholeNumber(parameters.at(1), INT32_MIN, INT32_MAX, first) ||
        !WholeNumber(parameters.at(2), INT32_MIN, INT32_MAX, increment)) {
        outcome.failed = true;
        outcome.summary = "nothing numbered: ORDER is a number from 1 to 8, FIRST and INCREMENT whole numbers";
        return outcome;
    }
    MergePrefsRecord& prefs = GetMergePrefs();
    const MergePrefsRecord saved = prefs;
    prefs.sequenceModes.order.Set(static_cast<int16_t>(order));
    // The scope is set here whatever the user's preference holds, since the command covers every
    // spread and has no parameter for it.
    prefs.sequenceModes.scope.Set(3);
    prefs.sequenceNumbers.first.Set(first);
    prefs.sequenceNumbers.increment.Set(increment);
    (void)ActivateDocumentRecordDefinition(document);
    // The sequencing call takes the session's selection manager next to the document; order, scope
    // and numbers travel through the preferences set above.
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    const int32_t numbered = SequencePageItems(document, selection.get());
    // Only the two groups written above are restored, although the whole record was copied. A
    // further preference overwritten for the run would need its own line here.
    prefs.sequenceModes = saved.sequenceModes;
    prefs.sequenceNumbers = saved.sequenceNumbers;
    outcome.changed = numbered > 0;
    outcome.summary = std::to_string(numbered) + " page items numbered in order " + std::to_string(order);
    return outcome;
}

// Runs a table-cell sequence operation (1 apply the sequence, 2 row tagger, 3 column tagger, 4 to 7 the column
// tagger over the first 1 to 4 rows) on all the cells of every table of the document, as the variable-link panel
// runs it on selected cells, with a link template named LINK.
DocumentCommandOutcome TagTableCells(const UIDRef& document, const std::vector<std::string>& parameters)
{
    DocumentCommandOutcome outcome;
    int32_t operation = 0, firstColumn = 0, secondColumn = 0;
    const std::string& name = parameters.at(0);
    // The name must fit the link's length-prefixed field, so its length is checked before the copy
    // below. The columns accept -1 for the last column, and their upper limit is only that of the
    // type, as the tables are not known yet.
    if (name.empty() || name.size() > kLinkNameCapacity ||
        !WholeNumber(parameters.at(1), kApplySequenceToCells, kTagUnassignedCellsByColumnLast, operation) ||
        !WholeNumber(parameters.at(2), -1, INT32_MAX, firstColumn) ||
        !WholeNumber(parameters.at(3), -1, INT32_MAX, secondColumn)) {
        outcome.failed = true;
        outcome.summary = "nothing tagged: LINK is a name of 1 to 63 characters, OPERATION a number from 1 to 7, the "
                          "columns numbers from 0 (-1: the last column)";
        return outcome;
    }
    (void)ActivateDocumentRecordDefinition(document);
    // A single template serves all the tables. Its name and key are length-prefixed, so the key
    // below, length 1 followed by '1', is the text "1".
    VariableLinkInfo link;
    link.linkName[0] = static_cast<uint8_t>(name.size());
    std::memcpy(link.linkName + 1, name.data(), name.size());
    link.key[0] = 1;
    link.key[1] = '1';
    // An empty handle made and owned by this function. Each run gets a pointer to the template
    // that holds it, so it may be released only after the last table.
    link.auxKeys = MemNewHandle(0);
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    int32_t tables = 0;
    int32_t failures = 0;
    for (const UID uid : TextUtils::GetTables(document.GetDataBase())) {
        const UIDRef table(document.GetDataBase(), uid);
        InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
        // A table without a model, or any table when there is no selection manager, is passed over
        // and not counted, neither as run nor as failed.
        if (!model || !selection) continue;
        // Covers the whole table: it starts at row 0, column 0 and spans the row and column
        // counts. A table of 4 rows and 3 columns gives {0, 0, 4, 3}.
        const CellArea area{0, 0, model->GetRowCount(), model->GetColumnCount()};
        // The operation receives the selection manager and the area, as it does from the panel, so
        // the cells must be selected before it runs.
        selection->SelectCells(table, area.row, area.column, area.rows, area.columns);
        const int16_t status = RunTableCellSequence(selection.get(), area,
                                                    CellSequenceRun{&link, operation, firstColumn, secondColumn, 0}, 0);
        ++tables;
        // A failing table does not stop the loop; the remaining tables are still processed.
        if (status != 0) ++failures;
    }
    // Keeps the cells of the last table from staying selected after the command.
    if (selection) selection->DeselectAll();
    MemDisposeHandle(link.auxKeys);
    // At least one table must have succeeded. With 3 tables and 1 failure, changed and failed are
    // both true; with no tables, both are false.
    outcome.changed = tables > failures;
    outcome.failed = failures > 0;
    outcome.summary = "operation " + std::to_string(operation) + " run on " + std::to_string(tables) + " tables";
    if (failures > 0) outcome.summary += ", " + std::to_string(failures) + " failed";
    return outcome;
}

}  // namespace

// Returns the command table. The number in each row is the count of parameters, and it must cover
// the highest index the function reads: tag-table-cells gives 4 and reads indexes 0 to 3. The
// functions read with at(), which throws when the list is shorter, so the count should be checked
// before the call. A new command needs a function of the same shape and a row here.
const std::vector<DocumentCommand>& DocumentCommands()
{
    // Built once, on the first call, and constant from then on, so references and pointers to its
    // entries stay valid while the program runs.
    static const std::vector<DocumentCommand> commands{
        {"delete-orphans", "", 0,
         "the stories of DOCUMENT that no frame shows (not the text of table cells or on paths) are deleted",
         DeleteOrphans},
        {"remove-link-info", "", 0,
         "the variable links of DOCUMENT's text and page items are removed (the text stays), with the rule tags "
         "of its frames and pages",
         RemoveLinkInfo},
        {"search-replace", "SEARCH REPLACE", 2,
         "the variable links of DOCUMENT named SEARCH (\"*\": every link) are renamed REPLACE",
         SearchReplace},
        {"tags-to-links", "", 0,
         "the tag markup typed into the text of DOCUMENT (<!$key;link name: text>) becomes variable links, and its "
         "tag frames links and rules of the frames they cover; an invalid tag is said and left as text",
         TagsToLinks},
        {"links-to-tags", "", 0,
         "every variable link in the text of DOCUMENT is written back as tag markup (<!$key; link name; rule; style; "
         ": >text<!!>)",
         LinksToTags},
        {"proof", "", 0,
         "every linked text run and frame of DOCUMENT shows its link's name (and key) in place of its value, as a proof "
         "links run does",
         Proof},
        {"optimize", "", 0,
         "the linked text of DOCUMENT is shortened to its first characters (locked links and links that keep their "
         "text when there is no data are left), so that merges replace short placeholders",
         Optimize},
        {"display-sequence", "", 0,
         "Display Sequence of DOCUMENT is switched over: its linked runs show their links' names, or again the "
         "values they held",
         DisplaySequence},
        {"sequence-items", "ORDER FIRST INCREMENT", 3,
         "the linked page items of every spread of DOCUMENT get the keys FIRST, FIRST + INCREMENT, ... in grid order "
         "ORDER (1 to 4 rows: 1 left to right from the top, 2 right to left, 3 and 4 the same from the bottom; 5 to "
         "8 columns: 5 top down from the left, 6 from the right, 7 and 8 the same bottom up); items whose tops (or "
         "lefts) lie within half the grid size of a row's first item share its row",
         SequenceItems},
        {"tag-table-cells", "LINK OPERATION FIRST-COLUMN SECOND-COLUMN", 4,
         "the cells of every table of DOCUMENT get links named LINK: operation 1 keys each row's SECOND-COLUMN cell "
         "with its FIRST-COLUMN text, 2 gives each row's SECOND-COLUMN cell the keys of the row's linked cells, 3 gives "
         "the unlinked cells of column SECOND-COLUMN the keys of its linked cells (4 to 7: only in the first 1 to 4 "
         "rows); columns count from 0, -1 is the last",
         TagTableCells},
    };
    return commands;
}

// Compares the full name, case included, and returns the first match, or null for an unknown name,
// which the caller must test. The pointer leads into the static table and must not be freed.
const DocumentCommand* FindDocumentCommand(const std::string& name)
{
    for (const DocumentCommand& command : DocumentCommands())
        if (name == command.name) return &command;
    return nullptr;
}
