// The variable-link report: every variable link of a document checked against the current record definition
// without merging. The collecting passes add one entry per link; the list lives until the next clear and is
// read row by row (the report dialog, the document-information export, scripting) and can be saved as a
// tab-separated text file.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "host/doc/UIDRef.h"
#include "main/datasource/RecordDefinition.h"

class IDFile;

struct RecordDefinition;
struct VariableLinkInfo;

// Statuses of an entry.
constexpr int16_t kVarLinkStatusGood = 0;
constexpr int16_t kVarLinkStatusBadTag = -1;
constexpr int16_t kVarLinkStatusBadField = -4;
constexpr int16_t kVarLinkStatusUnassignedField = -5;

// Out of memory while adding an entry.
constexpr int16_t kVarLinkReportNoMemory = 1;

// Texts of the report.
constexpr const char* kLinkTypeTextKey = "0x1B9B00kORVSLinkTypeTextStringKey";
constexpr const char* kLinkTypeGroupedPictureKey = "0x1B9B00kORVSLinkTypePlexifigStringKeyy";
constexpr const char* kLinkTypeArticleKey = "0x1B9B00kORVSLinkTypeArticleStringKeyy";
constexpr const char* kLinkTypePictureKey = "0x1B9B00kORVSLinkTypePictureStringKey";
constexpr const char* kLinkTypeBoxKey = "0x1B9B00kORVSLinkTypeBoxStringKey";
constexpr const char* kLinkStatusUnassignedFieldKey = "0x1B9B00kORVSLinkStatusUnassignedFieldStringKey";
constexpr const char* kLinkStatusBadFieldKey = "0x1B9B00kORVSLinkStatusBadFieldStringKey";
constexpr const char* kLinkStatusBadTagKey = "0x1B9B00kORVSLinkStatusBadTagStringKey";
constexpr const char* kLinkStatusOkKey = "0x1B9B00kORVSLinkStatusOkStringKey";
constexpr const char* kLinkStatusLockedKey = "0x1B9B00kORVSLinkStatusLockedStringKey";
constexpr const char* kLinkStatusDefinitionLockedKey = "0x1B9B00kORVSLinkStatusErLockedStringKey";
constexpr const char* kLinkStatusUnknownKey = "0x1B9B00kORVSLinkStatusUnknownStringKey";
constexpr const char* kAddInfoUnassignedFieldKey = "0x1B9B00kORVSAddInfoUnassignedFieldStringKey";
constexpr const char* kAddInfoBadFieldKey1 = "0x1B9B00kORVSAddInfoBadFieldStringKey1";
constexpr const char* kAddInfoBadFieldKey2 = "0x1B9B00kORVSAddInfoBadFieldStringKey2";
constexpr const char* kAddInfoBadTagKey1 = "0x1B9B00kORVSAddInfoBadTagStringKey1";
constexpr const char* kAddInfoBadTagKey2 = "0x1B9B00kORVSAddInfoBadTagStringKey2";
constexpr const char* kAddInfoNoErrKey1 = "0x1B9B00kORVSAddInfoNoErrStringKey1";
constexpr const char* kAddInfoNoErrKey2 = "0x1B9B00kORVSAddInfoNoErrStringKey2";
constexpr const char* kAddInfoNoErrKey3 = "0x1B9B00kORVSAddInfoNoErrStringKey3";
constexpr const char* kAddInfoNoErrKey4 = "0x1B9B00kORVSAddInfoNoErrStringKey4";
constexpr const char* kAddInfoNoErrKey5 = "0x1B9B00kORVSAddInfoNoErrStringKey5";
constexpr const char* kAddInfoUnknownKey = "0x1B9B00kORVSAddInfoUnknownStringKey";
constexpr const char* kVarLinkSaveTitleKey = "0x1B9B00kORVSVarLnkRptSaveReportDialogTitleKey";
constexpr const char* kVarLinkFileNameKey = "0x1B9B00kORVSVarLnkRptSaveReportFileNameStringKey";
constexpr const char* kVarLinkLinkNameTitleKey = "0x1B9B00kORVSVarLnkRptWriteReportLinkNameColumnTitleKey";
constexpr const char* kVarLinkRuleNameTitleKey = "0x1B9B00kORVSVarLnkRptWriteReportRuleNameColumnTitleKey";
constexpr const char* kVarLinkSearchKeyTitleKey = "0x1B9D00kORVSVarLnkRptSearchKeyColumnTitleKey";
constexpr const char* kVarLinkSequenceTitleKey = "0x1B9B00kORVSVarLnkRptWriteReportSequenceColumnTitleKey";
constexpr const char* kVarLinkLinkTypeTitleKey = "0x1B9B00kORVSVarLnkRptWriteReportLinkTypeColumnTitleKey";
constexpr const char* kVarLinkPageTitleKey = "0x1B9B00kORVSVarLnkRptWriteReportPageNumberColumnTitleKey";
constexpr const char* kVarLinkStatusTitleKey = "0x1B9B00kORVSVarLnkRptWriteReportLinkStatusColumnTitleKey";
constexpr const char* kVarLinkNewLineKey = "0x1B9B00kORVSVarLnkRptWriteReportNewLineStringKey";

// One link. Names are bytes (platform encoding).
struct VarLinkReportEntry {
    UIDRef item;             // the story of a text link, the frame of a frame link
    int32_t textStart = -1;  // -1 for a frame link
    int32_t textLength = -1;
    VariableLinkType linkType = VariableLinkType::kText;  // the variable link definition's type
    int16_t status = 0;
    std::string pageName;                                        // at most 63 bytes
    std::string key;                                             // at most 63 bytes
    int32_t fieldNumber = 0;                                     // 0 when not found
    std::string fieldName, linkName, searchCriteria, styleName;  // at most 63 bytes each
    std::string ruleName;                                        // at most 255 bytes
    uint8_t frameLink = 0;
    uint8_t linkLocked = 0;
    uint8_t definitionLocked = 0;
};

// The texts of one row, as the dialog, the file and the readers show them (bytes, at most 255 each).
struct VarLinkReportRow {
    std::string linkName, ruleName, key, typeText, pageText, statusText, infoText;
    UIDRef item;
    int32_t textStart = -1;
    int32_t textLength = -1;
};

// The list. A member of the plug-in's state object.
struct VarLinkReportState {
    std::list<VarLinkReportEntry> entries;  // in collection order
    std::list<VarLinkReportEntry>::iterator cursor;
    int32_t cursorIndex = -1;
    void Reset()
    {
        entries.clear();
        cursorIndex = -1;
    }
};
VarLinkReportState& GetVarLinkReportState();

// Builds the link's entry against the definition and appends it. A failing lookup of the link's definition
// answers its status without adding. pageName is length-prefixed (or null).
int16_t AddVarLinkReportEntry(const RecordDefinition* definition, const VariableLinkInfo& link, const UIDRef& item,
                              int32_t textStart, int32_t textLength, const uint8_t* pageName, int16_t status);
void ClearVarLinkReportList();
int32_t CountVarLinkReportEntries();
// problems: entries with a non-zero status; lockedGood: good entries with either locked byte set (both may be null).
int32_t CountVarLinkReportProblems(int32_t* problems, int32_t* lockedGood);
// 1 and the row's texts when the row exists, else 0 (the row is cleared first; it may be null). The cursor walks
// forward or backward from its last position.
int16_t GetVarLinkReportRow(int32_t index, VarLinkReportRow* row);
// 1 when a row carries that variable link name (length-prefixed; exact bytes).
int16_t VarLinkReportHasLink(const uint8_t* linkName);
// The save dialog and the file: a header line and one block per row. *written is 1 once the file is in place.
// A cancel leaves the status unchanged.
int16_t WriteVarLinkReportFile(int16_t* written, int16_t status);
// The same file at a path the caller chose (the command line): 0, or the create or write failure.
int16_t WriteVarLinkReportFileTo(const IDFile& target);
