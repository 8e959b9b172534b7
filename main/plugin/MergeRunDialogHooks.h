// The dialogs a merge run opens when its start asks for them, installed into the run at start-up: the
// consecutive numbering dialog, the Verify Data File dialog, the label sort dialog and the record duplication
// dialog. The main merge dialog is not installed: a start without it is taken as confirmed. With them go the
// report runs' collections and their dialogs: the variable-link report (281) and the overset text report (309),
// and the chart job check of the charted report's sort.
#pragma once

#include <cstdint>

// The consecutive numbering dialog (296), modal: 1 when the user applied it, 0 when they cancelled it or it
// could not be made.
int16_t ShowConsecutiveNumberingDialog();

void InstallMergeRunDialogs();
void UninstallMergeRunDialogs();
