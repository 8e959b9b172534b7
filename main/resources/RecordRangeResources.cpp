// Lumenfield's texts for record ranges: the eight messages of the range-text parser and the parts of the
// description of a saved range setting.
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

// Supplies the wording for checking a typed record range and for describing a saved one. The error
// texts spell out the rules for the user: numbers from 1 up, ascending, none named twice. The
// example 1-5, 9, 12-20 obeys them and must go on doing so if a rule changes. The description is
// pieced together, so the later parts begin with a comma and a space: "Records 1 to 50" and ",
// step 2" give "Records 1 to 50, step 2".
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9E00kVSRecordRangeEmptyErrorMsgKey", "Enter the records to use, for example 1-5, 9, 12-20."},
    {"enUS", "0x1B9E00kVSRecordRangeInvalidCharactersErrorMsgKey",
     "A record range may hold only digits, spaces, hyphens and commas."},
    {"enUS", "0x1B9E00kVSRecordRangeIncompleteSequenceErrorMsgKey",
     "A record range needs a number on both sides of its hyphen."},
    {"enUS", "0x1B9E00kVSRecordRangeOrderErrorMsgKey", "Record numbers must be given in ascending order."},
    {"enUS", "0x1B9E00kVSRecordRangeInvalidNumberErrorMsgKey", "A record number in the range is not valid."},
    {"enUS", "0x1B9E00kVSRecordRangeDuplicateRecordsErrorMsgKey", "A record is named twice in the range."},
    {"enUS", "0x1B9E00kVSRecordRangeNoRecordNumbersErrorMsgKey", "The record range holds no record number."},
    {"enUS", "0x1B9E00kVSRecordRangeRecordZeroErrorMsgKey", "Record numbers start at 1."},
    {"enUS", "0x1B9E00kORVSRecordRangeAllRecords", "All records"},
    {"enUS", "0x1B9E00kORVSRecordRangeFromTo", "Records ^0 to ^1"},
    {"enUS", "0x1B9E00kORVSRecordRangeStepBy", ", step ^0"},
    {"enUS", "0x1B9E00kORVSRecordRangeCutAndStack", ", cut and stack"},
    {"enUS", "0x1B9E00kORVSRecordRangeStackRange", ", stack range"},
    {"enUS", "0x1B9E00kORVSRecordRangeStackSubset", ", stack subset"},
    {"enUS", "0x1B9E00kORVSRecordRangeLabelSort", ", label sort"},
    {"enUS", "0x1B9E00kORVSRecordRangeSkipFirstRecord", ", skip first record"},
    {"enUS", "0x1B9E00kORVSRecordRangeIncludeFirstRecord", ", include first record"},
};

// Only texts are contributed, so classes and views stay at their defaults.
const PlugInResources kRecordRangeResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

// Registers under a name of its own, RecordRange, distinct from the RecordRangeDialogs fragment.
REGISTER_RESOURCE_FRAGMENT(RecordRange, kRecordRangeResources)
