#include "main/dialogs/DocumentLabelSort.h"

bool GetDocumentLabelSortOrder(const UIDRef*, LabelSortSettings*)
{
    return false;
}

bool SetDocumentLabelSortOrder(const UIDRef*, const LabelSortSettings&)
{
    return false;
}
