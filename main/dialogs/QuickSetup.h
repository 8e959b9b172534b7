// Quick setup: a record definition made from a delimited data file in a few clicks. The user picks the data
// file; a sample of it is read, its encoding class, line ending, delimiter and text qualifier detected and its
// first record split into field names, which the quick setup dialog (264) lists. On OK the current record
// definition takes the data-file settings and field names and gets one variable link per field.
//
// The remap variant keeps the definition's variable links: only fields that no link uses get one, and links
// whose field has gone are deleted, or listed when the document or a rule set still uses them.
//
// The data-source set-up of the record definitions dialog (RunDataSourceSetup) is the quick setup.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/base/IDs.h"
#include "main/datasource/RecordDefinition.h"
#include "main/dialogs/DialogStatus.h"
#include "main/jobs/JobRun.h"
#include "main/ui/QuickSetupParsing.h"

constexpr int32_t kQuickSetupDialogRsrc = 264;
constexpr int32_t kQuickSetupRowRsrc = 1149;
constexpr ClassID kQuickSetupDialogBoss{0x1B9C0C};
constexpr ImplementationID kQuickSetupDialogControllerImpl{0x1B9C0C};
constexpr ImplementationID kQuickSetupDialogObserverImpl{0x1B9C0D};
constexpr WidgetID kQuickSetupDialogWidgetID{0x1B9CA4};

constexpr WidgetID kQuickSetupListPanelWidgetID{0x1B9CA5};
constexpr WidgetID kQuickSetupListWidgetID{0x1B9CAE};
constexpr WidgetID kQuickSetupRowWidgetID{0x1B9CAF};
constexpr WidgetID kQuickSetupNumberCellWidgetID{0x1DB45F};
constexpr WidgetID kQuickSetupNameCellWidgetID{0x1DB460};
constexpr WidgetID kQuickSetupLinksCellWidgetID{0x1B9E8D};
constexpr WidgetID kQuickSetupEncodingWidgetID{0x1B9CB7};
constexpr WidgetID kQuickSetupDelimiterWidgetID{0x1B9CB4};
constexpr WidgetID kQuickSetupOtherDelimiterWidgetID{0x1B9CB5};
constexpr WidgetID kQuickSetupQualifierWidgetID{0x1B9CB2};
constexpr WidgetID kQuickSetupLineEndingWidgetID{0x1B9CB0};
constexpr WidgetID kQuickSetupFieldCountWidgetID{0x1B9CAD};
constexpr WidgetID kQuickSetupNoDataWidgetID{0x1B9CBA};
constexpr WidgetID kQuickSetupNoDataStringWidgetID{0x1B9CBB};
constexpr WidgetID kQuickSetupDeleteLineWidgetID{0x1B9CBD};
constexpr WidgetID kQuickSetupParseAgainWidgetID{0x1B9CA6};
constexpr WidgetID kQuickSetupNumberNamesWidgetID{0x1B9CA7};
constexpr WidgetID kQuickSetupRenameFieldWidgetID{0x1B9CA8};
constexpr WidgetID kQuickSetupLettersWidgetID{0x1B9CA9};
constexpr WidgetID kQuickSetupRemapHintWidgetID{0x1B9CBE};

// Items of the pop-ups.
constexpr int32_t kQuickSetupQualifierAutomaticItem = 3;
constexpr int32_t kQuickSetupLineEndingAutomaticItem = 3;
constexpr int32_t kQuickSetupEncodingAutomaticItem = 2;
constexpr int32_t kQuickSetupOtherDelimiterItem = 5;
// The no-data pop-up's values in item order.
constexpr NoDataOption kQuickSetupNoDataValues[7] = {
    NoDataOption::kLeaveEmpty,        NoDataOption::kUseCopy,           NoDataOption::kDelete,
    NoDataOption::kDeleteSpaceAfter,  NoDataOption::kDeleteSpaceBefore, NoDataOption::kDeleteBothSpaces,
    NoDataOption::kUseText,
};
// The no-data value whose string the user types.
constexpr NoDataOption kQuickSetupNoDataStringValue = NoDataOption::kUseText;

// Buttons of the set-up warning (AskDataSourceSetupAction).
constexpr int16_t kSetupActionNewSetup = 1;
constexpr int16_t kSetupActionCancel = 2;
constexpr int16_t kSetupActionRemapFields = 3;
constexpr int16_t kSetupActionSelectDataFile = 4;

// Texts.
constexpr const char* kQuickSetupTitleKey = "0x1B9C00kORVSQuickSetupDialogTitleKey";
constexpr const char* kQuickSetupRemapTitleSuffix = " [Remap Data Fields]";
constexpr const char* kQuickSetupEmptyFieldNameKey = "0x1B9C00kORVSQuickSetupEmptyFieldNameKey";
constexpr const char* kQuickSetupNewLinkKey = "0x1B9E00kORVSQuickSetupVariableLinksListNewKey";
constexpr const char* kQuickSetupSelectFileTitleKey = "0x1B9B00kORVSSelectDatabaseFileDialogTitleKey";
constexpr const char* kQuickSetupBadEncodingKey = "0x1B9E00kORVSWarningBadDataFileEncodingMsgKey";
constexpr const char* kNoFieldNamesErrorKey = "0x1B9E00kORVSErrorNoFieldNamesDefined";
constexpr const char* kUnmappedLinkEntryKey = "0x1DB400kORVSUnmappedVariableLinksWarningListEntry";
constexpr const char* kFieldPopupNoneItemKey = "0x1B9B00kORVSVariableLinksFieldPopupMenuNoneItem";

// Collects the variable-link report of the front document's text and frames (the report list of
// VarLinkReport.h) and answers whether it could; the remap variant asks it which links the document uses.
using DocumentLinkCollector = bool (*)();
// Shows the links that the remap variant could neither map nor delete (the unmapped-links warning) and answers
// whether the user went on (false: cancelled).
using UnmappedLinksPresenter = bool (*)(const std::vector<std::string>& entries);

// What quick setup keeps while it runs. A member of the plug-in's state object.
struct QuickSetupState {
    Ptr sample = nullptr;  // the data sample while the quick setup runs (memory service)
    int32_t sampleLength = 0;
    std::unique_ptr<QuickSetupRecord> record;  // the dialog's copy
    int16_t remap = 0;
    int16_t keepRules = 0;
    int16_t okFlag = 0;
    int16_t appliedBit = 0;
    int16_t namesChanged = 0;
    // The opener's change flag (the record definitions dialog's, through RunDataSourceSetup), ORed with the
    // applied bit when the dialog closes.
    int16_t* openerFlag = nullptr;
    // The last data file chosen (UTF-8).
    std::string lastDataFilePath;
    // Installed where the document's link report and the unmapped-links dialog are available. Without a
    // collector every unmapped link counts as used by the document (it is listed, never deleted); without a
    // presenter the list is shown as a warning alert.
    DocumentLinkCollector collectDocumentLinks = nullptr;
    UnmappedLinksPresenter showUnmappedLinks = nullptr;

    void Reset();
};
QuickSetupState& GetQuickSetupState();

// The quick setup (remap 0) or the remap of data fields (remap 1). 0 when done or stopped by the user, else
// the status that stopped it (205 open, 30 memory, the read's status).
int16_t RunQuickSetup(int16_t remap);

// The data-source set-up: the quick setup, whose change is ORed into *changedFlag (or nobody is told).
int16_t RunDataSourceSetup(int16_t* changedFlag);

// Reads at most maxBytes of the file (a negative count: the whole file) into a new block of the memory service.
// 0, or 205 when the file cannot be opened, 30 without memory, the read's status when reading fails (nothing
// is kept then).
int16_t ReadDataFileSample(const char* path, int32_t maxBytes, Ptr* sample, int32_t* length);

// ---- A definition made from a data file without the dialog (a tool's job)

// The bytes of a data file read to find its settings and field names.
constexpr int32_t kQuickDefinitionSampleBytes = 64 * 1024;

// Why no definition was made of a data file.
enum class QuickDefinitionFailure : uint8_t {
    kNone = 0,
    kUnreadable,     // its first bytes could not be read (status: the read's)
    kUTF16,          // it is UTF-16 text
    kNoFields,       // its first line names no fields
    kTooManyFields,  // its first line names more than kQuickSetupMaxFields
    kNoDefinition,   // the definition was not made (parsed: what the parser said)
    kLinksNotMade,   // a field's variable link could not be stored (status: the store's)
};
struct QuickDefinition {
    QuickDefinitionFailure failure = QuickDefinitionFailure::kNone;
    int16_t status = 0;
    JobDefinitionSet parsed;                 // the new set and its definition (AddJobDefinitionSet)
    RecordDefinition* definition = nullptr;  // null on a failure
};
// The definition quick setup makes of the data file at dataPath, as its dialog's OK without changes makes it:
// the delimiter, qualifier, line end and encoding found in its first kQuickDefinitionSampleBytes bytes, a field
// for each name of its first line and a variable link named as each field; a field without data prints nothing
// (the space after it deleted), so that an empty address line is left out. Made in a new set of the engine's
// sets named setName, called definitionName, and made current with the file as its data (UseJobDataFile).
QuickDefinition MakeQuickSetupDefinition(const std::string& dataPath, const std::string& definitionName,
                                         const std::string& setName);

// Opens the quick setup dialog on a copy of the record: 0 after OK, kQuickSetupDialogCancelled after Cancel.
int16_t RunQuickSetupDialog(const uint8_t* data, int32_t length, const QuickSetupRecord& record, int16_t remap,
                            int16_t keepRules);

// The data-file settings and field names of the record's first fieldCount fields written into the definition:
// the field table (the first named field is the key), the delimiter, qualifier, record delimiter and encoding.
// Answers the count of named fields.
int32_t ApplyQuickSetupSettings(RecordDefinition& definition, const QuickSetupRecord& record, int32_t fieldCount);

// One variable link per named field of the record's first fieldCount fields that asks for one, named as its
// field, with the record's no-data settings.
std::vector<ExtractionRecord> QuickSetupLinks(const QuickSetupRecord& record, int32_t fieldCount);

// Makes the named definition (length-prefixed) follow the record's first fieldCount fields (see the file
// comment). *applied (when given) is set to 1 when it ran to its end. Answers the status of its steps (0 also when
// the definition is missing).
int16_t ApplyQuickSetupToDefinition(const uint8_t* definitionName, const QuickSetupRecord& record, int32_t fieldCount,
                                    int16_t remap, int16_t keepRules, int16_t* applied);

// The remap variant's last step over the current definition: links whose field is set but is not a field of
// the definition are deleted unless the document or a rule set uses them; those are shown. Answers the
// entries shown; *status (when given) receives the status of the deletions and of storing the definition with the
// front document.
std::vector<std::string> CheckUnmappedLinks(int16_t* status = nullptr);

// Whether a rule set of the current definition's rules uses the link (length-prefixed): the names of at most
// 1,500 rule sets are asked of the rules companion one by one, and the links each set's criteria and actions
// use. False when no companion answers.
bool IsLinkUsedByRules(const uint8_t* linkName);

// The link column of a row in the remap variant: the names of the current definition's links whose field is
// the row's name (case ignored), joined by ", ", with make-link 0; none: the "new" text and make-link 1.
std::string LinksUsingField(const std::string& fieldName, int16_t* makeLink);
