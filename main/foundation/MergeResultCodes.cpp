#include "main/foundation/MergeResultCodes.h"

PMString& GetRecordCountText(PMString& text, int16_t labelFlag)
{
    (void)labelFlag;
    text.Clear();
    // No data-source sessions yet: there is no data source whose records could be counted.
    return text;
}
