/*
 * Turns a zero-based row into a fresh, untranslated label.
 */
#include "main/ui/FieldRowLabel.h"

PMString FieldRowLabel(int32_t row, bool letters)
{
    PMString label;
    if (!letters) {
        label.AppendNumber(row + 1);
    } else if (row < 26) {
        label.AppendW(static_cast<UTF16TextChar>(u'A' + row));
    } else {
        // Row 26 gives 65 and 65, "AA"; row 701 gives 90 and 90, "ZZ".
        label.AppendW(static_cast<UTF16TextChar>(64 + row / 26));
        label.AppendW(static_cast<UTF16TextChar>(65 + row % 26));
    }
    label.SetTranslatable(false);
    return label;
}
