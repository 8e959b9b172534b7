// Lumenfield's texts of the failures of the data-source engine a user can meet: what happened and what to do,
// one text for each status number (the engine's error strings, numbered as the statuses are).
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

// Gives the user a sentence for each failure status of the data-source engine. Three macros hold
// the wording that many statuses share, the string table pairs a numbered key with its text, and
// the fragment at the end carries the table to the registration. Several statuses lead to the same
// sentence because the user's remedy is the same, although the engine tells the causes apart. The
// macros serve only the table and are undefined after it, since the preprocessor takes no notice
// of the unnamed namespace.
#define INDEX_DAMAGED "The index file is damaged. Delete it from the index-files folder; it is made again from its data file."
// The argument must be a string literal, because the sentence is joined from neighbouring literals
// while the file is compiled; a variable would not compile. It follows "memory " and stands before
// a full stop, so it starts with a word such as "for" or "to" and brings no full stop.
// NO_MEMORY_FOR("for the index") becomes "There is not enough memory for the index. Close other
// programs, or split the data file." Rows that need other advice, such as number 33 with "try
// again", spell out their own text.
#define NO_MEMORY_FOR(what) "There is not enough memory " what ". Close other programs, or split the data file."
// Takes a past participle as a literal, which completes "could not be": BUILD_FILE("read") gives
// "A temporary file of the index build could not be read in the index-files folder." followed by
// the advice on disk room and rights. The literal before the argument ends in a space and the one
// after it begins with one, so the argument needs none. The backslashes must stay the last
// character of their lines, or the macro ends early.
#define BUILD_FILE(what)                                                                                              \
    "A temporary file of the index build could not be " what " in the index-files folder. Check that the disk has "  \
    "room and that you may write to the folder."

// The status number stands inside the key, so status 204 has its text under
// "0x1B9B00kORVSErrStr204Key". Rows are grouped by subject and not sorted: 33 comes after 205, and
// 40 after the 280s and 360s. The numbers also have gaps, such as the one from 32 to 50, so a
// row's place says nothing about its status. A new row needs a number that no other row has.
// Limits are written out as plain words: 2,147,483,647 is the largest signed 32-bit number, and
// neither it nor the 1,500 fields follows a change of the engine's own limits. Text 205 puts a
// full stop after ^1, so the reason filled in should have none; the last row has none after ^1, so
// there the reason must end its own sentence.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9B00kORVSErrStr1Key", INDEX_DAMAGED},
    {"enUS", "0x1B9B00kORVSErrStr2Key", NO_MEMORY_FOR("for the keys of the index")},
    {"enUS", "0x1B9B00kORVSErrStr3Key", INDEX_DAMAGED},
    {"enUS", "0x1B9B00kORVSErrStr4Key", NO_MEMORY_FOR("for the key groups of the index")},
    {"enUS", "0x1B9B00kORVSErrStr5Key", INDEX_DAMAGED},
    {"enUS", "0x1B9B00kORVSErrStr6Key", NO_MEMORY_FOR("for the records of the index")},
    {"enUS", "0x1B9B00kORVSErrStr7Key",
     "The data file could not be read, or it changed while it was read. Check that it is there and readable."},
    {"enUS", "0x1B9B00kORVSErrStr8Key", NO_MEMORY_FOR("to map the data file")},
    {"enUS", "0x1B9B00kORVSErrStr9Key", INDEX_DAMAGED},
    {"enUS", "0x1B9B00kORVSErrStr10Key", NO_MEMORY_FOR("for the index")},
    {"enUS", "0x1B9B00kORVSErrStr11Key",
     "The date of the data file cannot be read: it was moved or deleted. Choose the data file again."},
    {"enUS", "0x1B9B00kORVSErrStr12Key",
     "The path of the index file is too long, or the index-files folder cannot be found. Use a shorter folder."},
    {"enUS", "0x1B9B00kORVSErrStr13Key", BUILD_FILE("positioned")},
    {"enUS", "0x1B9B00kORVSErrStr14Key", NO_MEMORY_FOR("to sort the records of the data file")},
    {"enUS", "0x1B9B00kORVSErrStr15Key", BUILD_FILE("written")},
    {"enUS", "0x1B9B00kORVSErrStr16Key",
     "The data file could not be read. Check that it is there, readable, and not being written by another program."},
    {"enUS", "0x1B9B00kORVSErrStr17Key", BUILD_FILE("written")},
    {"enUS", "0x1B9B00kORVSErrStr18Key", BUILD_FILE("read")},
    {"enUS", "0x1B9B00kORVSErrStr19Key", BUILD_FILE("read")},
    {"enUS", "0x1B9B00kORVSErrStr20Key", BUILD_FILE("written")},
    {"enUS", "0x1B9B00kORVSErrStr21Key", BUILD_FILE("written")},
    {"enUS", "0x1B9B00kORVSErrStr22Key", BUILD_FILE("read")},
    {"enUS", "0x1B9B00kORVSErrStr23Key", BUILD_FILE("written")},
    {"enUS", "0x1B9B00kORVSErrStr24Key", BUILD_FILE("written")},
    {"enUS", "0x1B9B00kORVSErrStr25Key", BUILD_FILE("written")},
    {"enUS", "0x1B9B00kORVSErrStr26Key", BUILD_FILE("read")},
    {"enUS", "0x1B9B00kORVSErrStr27Key", BUILD_FILE("written")},
    {"enUS", "0x1B9B00kORVSErrStr28Key", NO_MEMORY_FOR("to write the index file")},
    {"enUS", "0x1B9B00kORVSErrStr29Key", BUILD_FILE("written")},
    {"enUS", "0x1B9B00kORVSErrStr30Key", NO_MEMORY_FOR("to open the data source")},
    {"enUS", "0x1B9B00kORVSErrStr31Key", "The data file that the script names does not exist."},
    {"enUS", "0x1B9B00kORVSErrStr32Key",
     "The index file could not be made in the index-files folder. Check that the folder exists and that you may "
     "write to it."},
    {"enUS", "0x1B9B00kORVSErrStr50Key",
     "The index file could not be written in the index-files folder. Check that the disk has room and that you may "
     "write to the folder."},
    {"enUS", "0x1B9B00kORVSErrStr51Key",
     "The index file could not be opened for writing in the index-files folder. Check that you may write to it."},
    {"enUS", "0x1B9B00kORVSErrStr60Key",
     "An old index file could not be deleted. Check that you may write to the index-files folder."},
    {"enUS", "0x1B9B00kORVSErrStr61Key", NO_MEMORY_FOR("to note an index file for deletion")},
    {"enUS", "0x1B9B00kORVSErrStr67Key",
     "A record of the data file has more than 1,500 fields, the most a record may have. Check that the record "
     "definition's field delimiter is the one the file uses."},
    {"enUS", "0x1B9B00kORVSErrStr96Key",
     "The record definition's field delimiter is a custom one, but it is empty. Give the definition its delimiter."},
    {"enUS", "0x1B9B00kORVSErrStr111Key", NO_MEMORY_FOR("to look at the data file")},
    {"enUS", "0x1B9B00kORVSErrStr119Key",
     "The new index file could not take the place of the old one. Check that you may write to the index-files "
     "folder."},
    {"enUS", "0x1B9B00kORVSErrStr170Key", BUILD_FILE("written")},
    {"enUS", "0x1B9B00kORVSErrStr171Key", BUILD_FILE("written")},
    {"enUS", "0x1B9B00kORVSErrStr172Key", NO_MEMORY_FOR("to sort the record numbers")},
    {"enUS", "0x1B9B00kORVSErrStr173Key", BUILD_FILE("read")},
    {"enUS", "0x1B9B00kORVSErrStr174Key", BUILD_FILE("written")},
    {"enUS", "0x1B9B00kORVSErrStr175Key",
     "The index file would be larger than 2 GB, the largest index file there can be. Split the data file."},
    {"enUS", "0x1B9B00kORVSErrStr176Key", BUILD_FILE("written")},
    {"enUS", "0x1B9B00kORVSErrStr177Key", BUILD_FILE("read")},
    {"enUS", "0x1B9B00kORVSErrStr178Key", BUILD_FILE("written")},
    {"enUS", "0x1B9B00kORVSErrStr179Key", INDEX_DAMAGED},
    {"enUS", "0x1B9B00kORVSErrStr180Key", INDEX_DAMAGED},
    {"enUS", "0x1B9B00kORVSErrStr181Key", NO_MEMORY_FOR("for the record numbers of the index")},
    {"enUS", "0x1B9B00kORVSErrStr202Key", BUILD_FILE("made")},
    {"enUS", "0x1B9B00kORVSErrStr203Key", BUILD_FILE("deleted")},
    {"enUS", "0x1B9B00kORVSErrStr204Key",
     "The data file is larger than 2 GB (2,147,483,647 bytes), the largest data file that can be indexed. Split "
     "it into smaller files."},
    {"enUS", "0x1B9B00kORVSErrStr205Key", "The data file could not be opened: ^1."},
    {"enUS", "0x1B9B00kORVSErrStr33Key",
     "There is not enough memory to copy a value of the data source. Close other programs, and try again."},
    {"enUS", "0x1B9B00kORVSErrStr362Key",
     "The character set of the data cannot be told: there is no record definition, or its data file has no index. "
     "Choose the data source again."},
    // Database and web data sources: their connections and what they answer.
    {"enUS", "0x1B9B00kORVSErrStr280Key",
     "The ODBC data-source companion is not installed, or it could not prepare a connection."},
    {"enUS", "0x1B9B00kORVSErrStr281Key",
     "The connection to the data source could not be made. Check the source's name, the user and the password."},
    {"enUS", "0x1B9B00kORVSErrStr282Key", "There is not enough memory for the connection to the ODBC data source."},
    {"enUS", "0x1B9B00kORVSErrStr285Key",
     "The ODBC data source did not carry out a statement of the record definition. Check the statement and the "
     "connection."},
    {"enUS", "0x1B9B00kORVSErrStr363Keyy",
     "The HTTP data-source companion is not installed, or it could not prepare a session."},
    {"enUS", "0x1B9B00kORVSErrStr364Key",
     "The connection to the HTTP data source could not be made. Check its address, the user and the password."},
    {"enUS", "0x1B9B00kORVSErrStr365Key", "There is not enough memory for the connection to the HTTP data source."},
    {"enUS", "0x1B9B00kORVSErrStr368Key",
     "The HTTP data source did not carry out a request of the record definition. Check the request and the "
     "connection."},
    // Record-definition (DDF) text.
    {"enUS", "0x1B9B00kORVSErrStr40Key", NO_MEMORY_FOR("for a value of the record definitions")},
    {"enUS", "0x1B9B00kORVSErrStr42Key", NO_MEMORY_FOR("for the signature of a record definition")},
    {"enUS", "0x1B9B00kORVSErrStr313Key", NO_MEMORY_FOR("for the rule-set data of a record definition")},
    {"enUS", "0x1B9B00kORVSErrStr314Key",
     "The rule-set data of a record definition holds a character that is not a hexadecimal digit."},
    {"enUS", "0x1B9B00kORVSErrStr315Key", "The rule-set data of a record definition has an odd number of digits."},
    {"enUS", "0x1B9B00kORVSErrStr318Key", NO_MEMORY_FOR("for a long value of the record definitions")},
    {"enUS", "0x1B9B00kORVSErrStr135Key", "There is not enough memory for the text of the record definitions."},
    {"enUS", "0x1B9B00kORVSErrStr136Key",
     "A line of the record definitions is longer than a line of a record definitions file may be. Shorten the "
     "value that the line holds."},
    // A "Record Definitions" file that cannot be read at start-up: ^0 its path, ^1 why.
    {"enUS", "0x1B9B00kORVSRecordDefinitionsDamagedKey",
     "The record definitions file \"^0\" cannot be read: ^1 It was left untouched, and no record definitions are "
     "loaded. Repair the file, or move it away to start with new record definitions."},
};

#undef INDEX_DAMAGED
#undef NO_MEMORY_FOR
#undef BUILD_FILE

// The members are given by position here, not by name as in the neighbouring resource files. Four
// empty values stand between the plug-in's ID and the table so that kStrings reaches the sixth
// member; a member added or moved before it in PlugInResources would call for a change here. The
// members after it are left at their defaults. The table lives at namespace scope and so lasts for
// the whole run, whether the fragment copies it or refers to it.
const PlugInResources kFragment{kLumenfieldPluginID, "", "", {}, {}, kStrings};

}  // namespace

// Stands in this file and after the fragment because kFragment is in the unnamed namespace: no
// other source file can name it. The first argument differs from one resource file to the next,
// while constants such as kStrings may repeat, being private to their files.
REGISTER_RESOURCE_FRAGMENT(DataSourceErrors, kFragment)
