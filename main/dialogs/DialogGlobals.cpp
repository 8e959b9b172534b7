/*
 * Builds the one shared DialogGlobals on the first call.
 */
#include "main/dialogs/DialogGlobals.h"

DialogGlobals& GetDialogGlobals()
{
    static DialogGlobals globals;
    return globals;
}
