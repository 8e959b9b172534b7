#include "main/merge/DataTagDisplay.h"

#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "main/document/DocumentMarks.h"
#include "main/document/DocumentWalk.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/foundation/Alerts.h"
#include "main/merge/ProofVisitors.h"

void ToggleDisplaySequence()
{
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (!sequence) {
        ShowErrorAlertByKey(kDisplaySequenceFailedKey);
        return;
    }
    PMString name(kDisplaySequenceSequenceKey);
    name.Translate();
    sequence->SetName(name);
    if (SetSequenceDisplay(IsSequenceDisplayOn() ? 0 : 1) != kSuccess) {
        ShowErrorAlertByKey(kDisplaySequenceFailedKey);
    } else {
        // The linked text follows the switch: names shown, or the values the runs held.
        ORVSToggleStoryCallback toggle;
        if (toggle.GetResult() != 0 || RunStoryCallbackOnAllStories(GetFrontDocumentRef(), &toggle) != 0)
            ShowErrorAlertByKey(kDisplaySequenceFailedKey);
    }
    CmdUtils::EndCommandSequence(sequence);
}
