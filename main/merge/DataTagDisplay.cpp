/*
 * Switches a document's display state and then has a visitor rewrite its linked text, both inside
 * one command sequence. The switch comes first, and its failure skips the rewriting.
 */
#include "main/merge/DataTagDisplay.h"

#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "main/document/DocumentMarks.h"
#include "main/document/DocumentWalk.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/ProofVisitors.h"

void ToggleDisplaySequence() { ToggleDisplaySequenceOf(GetFrontDocumentRef()); }

void ToggleDisplaySequenceOf(const UIDRef& document)
{
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (!sequence) {
        ShowErrorAlertByKey(kDisplaySequenceFailedKey);
        return;
    }
    PMString name(kDisplaySequenceSequenceKey);
    name.Translate();
    sequence->SetName(name);
    if (SetSequenceDisplayOf(document, IsSequenceDisplayOnOf(document) ? 0 : 1) != kSuccess) {
        ShowErrorAlertByKey(kDisplaySequenceFailedKey);
    } else {
        // The linked text follows the switch: names shown, or the values the runs held.
        ORVSToggleStoryCallback toggle(GetMergePrefsState().productMode, document);
        // The visitor's own result is tested first, so one that could not be set up is not run
        // over the stories.
        if (toggle.GetResult() != 0 || RunStoryCallbackOnAllStories(document, &toggle) != 0)
            ShowErrorAlertByKey(kDisplaySequenceFailedKey);
    }
    // Reached after failures too, so a sequence once begun is not left open.
    CmdUtils::EndCommandSequence(sequence);
}
