// Lumenfield's texts for record copies, record duplication and label sort, and the run's result lists.
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

// Holds the English errors and notices a run can show about copies control frames, record
// duplication, label sheets and overlong record lists, and hands them to the plug-in shell as rows
// of locale, key and text. The key is what ties a row to the code that shows it, so wording may
// change but a key may not. Where a text has placeholders, ^0 is the link, ^1 the record and ^2
// the limit on copies; a new wording must keep those numbers.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9C00kORVSRecordDuplicationAndCopiesControlFrameErrorKey",
     "Record duplication and a copies control frame cannot be used together. Remove the control frame or turn "
     "record duplication off."},
    {"enUS", "0x1B9E00kORVSControlFrameCopiesInvalidNumberErrorKey",
     "The copies control frame must hold a whole number and nothing else."},
    {"enUS", "0x1B9E00kORVSControlFrameCopiesMultipleVariableLinksErrorKey",
     "The copies control frame may hold only one variable link."},
    {"enUS", "0x1B9E00kORVSControlFrameCopiesBothLinkAndStaticTextError",
     "The copies control frame may hold a variable link or a number, not both."},
    {"enUS", "0x1B9E00kORVSControlFrameCopiesRuleErrorKey",
     "The variable link of the copies control frame may not carry a rule."},
    {"enUS", "0x1B9E00kORVSControlFrameCopiesInvalidDataErrorKey",
     "The variable link ^0 gives no positive number of copies in record ^1."},
    {"enUS", "0x1B9E00kORVSRecordDuplicationInvalidDataErrorKey",
     "The variable link ^0 gives no positive number of duplicates in record ^1."},
    {"enUS", "0x1B9E00kORVSRecordCopiesCappedKey",
     "The number of copies from ^0 in record ^1 is more than ^2; that many copies are made of each such record."},
    {"enUS", "0x1B9E00kORVSRunRecordListTooLongKey",
     "The copies or labels of this run would make more records than a run can hold. Choose fewer records or "
     "copies."},
    {"enUS", "0x1B9E00kORVSLabelSortEmptySheetKey",
     "A label sheet needs at least one column and one row. Check the label sort settings."},
    {"enUS", "0x1B9B00kORVSCheckRsrcsTextFrameMessageStringKey", "The text frame is overset or holds missing fonts."},
};

// Sets strings alone, as this group of resources declares no classes or views.
const PlugInResources kRecordCopiesResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

// Nothing else here uses the object, so without this line the texts would never reach the shell.
REGISTER_RESOURCE_FRAGMENT(RecordCopies, kRecordCopiesResources)
