// Lumenfield's texts of the translation tables and of data-file reading: the bad-line alert, the search for a
// text qualifier, the progress of an index build, and the questions and notes of the check of a definition against
// its data file.
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

// The table pairs text keys with English wordings and is registered as one record without classes.
// ^0, ^1 and ^2 mark the places for values; the questions about the definition start at ^1, so
// renumbering them would break the match with their values. The short names fit those places, as
// in "records end with CR LF, but the data file's records end with LF". Questions 39, 44, 51 and
// 52 have short notes in 53, 54, 56 and 55, the last two crossed over. The notes end in a space,
// which keeps them apart when set one after another.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9E00kORVSErrorReadingTransTable", "The translation table \"^0\" has an error on line ^1."},
    {"enUS", "0x1B9E00kORVSProgressSearchingForTextQualifiers", "Searching the data file for text qualifiers..."},
    {"enUS", "0x1B9B00kORVSMsgStr16Key", "Indexing the data file..."},
    {"enUS", "0x1B9E00kORVSNoteQualifierNotClosed",
     "A text qualifier opened in record ^0 is never closed: that record runs to the end of the data file. "},
    {"enUS", "0x1B9B00kORVSMsgStr39Key",
     "The record definition says the records end with ^1, but the data file's records end with ^2. Continue?"},
    {"enUS", "0x1B9B00kORVSMsgStr40Key", "CR"},
    {"enUS", "0x1B9B00kORVSMsgStr41Key", "CR LF"},
    {"enUS", "0x1B9B00kORVSMsgStr42Key", "LF"},
    {"enUS", "0x1B9B00kORVSMsgStr43Key", "an unknown delimiter"},
    {"enUS", "0x1B9B00kORVSMsgStr44Key",
     "The record definition says the fields are separated by ^1, but the data file's fields are separated by ^2. "
     "Continue?"},
    {"enUS", "0x1B9B00kORVSMsgStr45Key", "tab"},
    {"enUS", "0x1B9B00kORVSMsgStr46Key", "comma"},
    {"enUS", "0x1B9B00kORVSMsgStr47Key", "space"},
    {"enUS", "0x1B9B00kORVSMsgStr48Key", "caret"},
    {"enUS", "0x1B9B00kORVSMsgStr49Key", "semicolon"},
    {"enUS", "0x1B9B00kORVSMsgStr50Key", "no delimiter"},
    {"enUS", "0x1B9B00kORVSMsgStr51Key",
     "The record definition uses field ^1, but the data file has only ^2 fields. Continue?"},
    {"enUS", "0x1B9B00kORVSMsgStr52Key", "A record may hold at most ^1 fields, but the data file has ^2. Continue?"},
    {"enUS", "0x1B9B00kORVSMsgStr53Key", "The record delimiter differs from the data file's. "},
    {"enUS", "0x1B9B00kORVSMsgStr54Key", "The field delimiter differs from the data file's. "},
    {"enUS", "0x1B9B00kORVSMsgStr55Key", "The data file has too many fields. "},
    {"enUS", "0x1B9B00kORVSMsgStr56Key", "The data file has fewer fields than the definition uses. "},
};

// The members are filled by position, so the empty places must stay: the class list is fourth and
// the texts are sixth. Dropping one of the places before kStrings would move the texts into
// another member.
const PlugInResources kFragment{kLumenfieldPluginID, "", "", {}, {}, kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(DataFileReader, kFragment)
