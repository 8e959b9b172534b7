#include "main/merge/DataTagDisplay.h"

#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "main/document/DocumentMarks.h"
#include "main/foundation/Alerts.h"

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
    if (SetSequenceDisplay(IsSequenceDisplayOn() ? 0 : 1) != kSuccess) ShowErrorAlertByKey(kDisplaySequenceFailedKey);
    CmdUtils::EndCommandSequence(sequence);
}
