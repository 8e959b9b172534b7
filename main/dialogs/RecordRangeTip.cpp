/*
 * Builds the tip from the last job's globals each time it is asked for, leaving the text empty
 * when that job had no range.
 */
#include "main/dialogs/RecordRangeTip.h"

#include "host/om/shell/PlugInShell.h"
#include "main/dialogs/DialogGlobals.h"

PMString ORVSRecordRangeStaticTextWidgetTip::GetTipText(const PMPoint&)
{
    const DialogGlobals& globals = GetDialogGlobals();
    PMString tip;
    if (globals.lastJobHasRecordRange) tip.SetCString(globals.lastJobRecordRange);
    tip.SetTranslatable(false);
    return tip;
}

CREATE_PMINTERFACE(ORVSRecordRangeStaticTextWidgetTip, kRecordRangeTipImpl.Get())
