// The dialogs a merge run opens when its start asks for them, installed into the run at start-up: the
// consecutive numbering dialog, the Verify Data File dialog, the label sort dialog and the record duplication
// dialog. The main merge dialog is not installed: a start without it is taken as confirmed.
#pragma once

void InstallMergeRunDialogs();
void UninstallMergeRunDialogs();
