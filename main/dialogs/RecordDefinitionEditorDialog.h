// The record definition editor: the settings of the current record definition — where its records come from
// (data file, ODBC or HTTP), how a data file is read (character set, delimiter, line ends, text qualifier), the
// key field, the translation tables, the SQL and REQ fragments of the database modes and whether pictures are
// searched — with buttons to the field names, search criteria, picture search path, price style and variable
// links dialogs (the last two enabled only while the plug-in has those dialogs). It works on its
// own copy of the definition; nothing reaches the definition set before OK. Its changed flag (set only through
// the dialogs it opens) is ORed into the opener's (DialogGlobals::editorOpenerFlag) when it closes. While it is
// open, DialogGlobals::editorDataAccessMode holds the usable mode of its mode popup (else -1).
#pragma once

#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kRecordDefinitionEditorDialogRsrc = 254;
constexpr ClassID kRecordDefinitionEditorDialogBoss{0x1B9D6A};
constexpr ImplementationID kRecordDefinitionEditorDialogControllerImpl{0x1B9D6A};
constexpr ImplementationID kRecordDefinitionEditorDialogObserverImpl{0x1B9D6B};
constexpr WidgetID kRecordDefinitionEditorDialogWidgetID{0x1B9B68};

// Buttons.
constexpr WidgetID kPictureSearchPathsButtonWidgetID{0x1B9B69};
constexpr WidgetID kFieldNamesButtonWidgetID{0x1B9B6A};
constexpr WidgetID kPriceStylesButtonWidgetID{0x1B9B6B};
constexpr WidgetID kVariableLinksButtonWidgetID{0x1B9B6C};
constexpr WidgetID kSearchCriteriaButtonWidgetID{0x1B9B6D};

// The dialogs the price styles and variable links buttons open: the price style dialog by its resource, the
// variable links dialog (a dialog of panels) by its creator's class, at its first panel.
constexpr int32_t kPriceStyleDialogRsrc = 261;
constexpr ClassID kVariableLinksDialogCreatorClass{0x1B9B13};
constexpr WidgetID kVariableLinksSwitcherWidgetID{0x1B9B9B};
constexpr WidgetID kVariableLinksFirstPanelWidgetID{0x1B9CA2};
// Whether the plug-in has the dialog the button opens.
bool HasPriceStyleDialog();
bool HasVariableLinksDialog();
// Fields.
constexpr WidgetID kEditorNameWidgetID{0x1B9B6F};
constexpr WidgetID kAccessModeWidgetID{0x1B9B71};         // 0 data file, 1 ODBC, 2 HTTP
constexpr WidgetID kCharacterSetWidgetID{0x1B9B9A};       // dataType; 2 detects
constexpr WidgetID kKeyFieldWidgetID{0x1B9B73};
constexpr WidgetID kKeyFieldCaseWidgetID{0x1B9B76};
constexpr WidgetID kDelimiterWidgetID{0x1B9B7A};          // 0 tab, 1 comma, 2 space, 3 semicolon, 4 caret, 5 custom
constexpr WidgetID kCustomDelimiterWidgetID{0x1B9B7B};
constexpr WidgetID kLineEndsWidgetID{0x1B9B7D};           // 0 CR, 1 CR LF, 2 LF, 3 detected
constexpr WidgetID kQualifierWidgetID{0x1B9B7F};          // 0 double quote, 1 single quote, 2 none, 3 detected
constexpr WidgetID kImportTableWidgetID{0x1B9B81};
constexpr WidgetID kExportTableWidgetID{0x1B9B83};
constexpr WidgetID kFirstReplaceSetWidgetID{0x1B9B85};
constexpr WidgetID kSecondReplaceSetWidgetID{0x1B9B87};
constexpr WidgetID kSQLPrologueWidgetID{0x1B9B75};
constexpr WidgetID kSQLEpilogueWidgetID{0x1B9B78};
constexpr WidgetID kSQLRowCountWidgetID{0x1B9B8A};
constexpr WidgetID kREQPrologueWidgetID{0x1B9D9A};
constexpr WidgetID kREQEpilogueWidgetID{0x1B9D9C};
constexpr WidgetID kREQRowCountWidgetID{0x1B9D9E};
constexpr WidgetID kPictureSearchWidgetID{0x1B9B88};
// Labels that go with their popups.
constexpr WidgetID kAccessModeLabelWidgetID{0x1B9B70};
constexpr WidgetID kKeyFieldLabelWidgetID{0x1B9B72};
constexpr WidgetID kSQLPrologueLabelWidgetID{0x1B9B74};
constexpr WidgetID kSQLEpilogueLabelWidgetID{0x1B9B77};
constexpr WidgetID kSQLRowCountLabelWidgetID{0x1B9B89};
constexpr WidgetID kDelimiterLabelWidgetID{0x1B9B79};
constexpr WidgetID kLineEndsLabelWidgetID{0x1B9B7C};
constexpr WidgetID kQualifierLabelWidgetID{0x1B9B7E};
constexpr WidgetID kImportTableLabelWidgetID{0x1B9B80};
constexpr WidgetID kExportTableLabelWidgetID{0x1B9B82};
constexpr WidgetID kFirstReplaceSetLabelWidgetID{0x1B9B84};
constexpr WidgetID kSecondReplaceSetLabelWidgetID{0x1B9B86};
constexpr WidgetID kCharacterSetLabelWidgetID{0x1B9B99};
constexpr WidgetID kREQPrologueLabelWidgetID{0x1B9D99};
constexpr WidgetID kREQEpilogueLabelWidgetID{0x1B9D9B};
constexpr WidgetID kREQRowCountLabelWidgetID{0x1B9D9D};

// A translation table's name may hold at most this many characters.
constexpr int32_t kMaxTranslationTableName = 100;
constexpr const char* kImportTableNameTooLongKey = "0x1B9B00kORVSImpTransTableNameTooLongMsgKey";
constexpr const char* kExportTableNameTooLongKey = "0x1B9B00kORVSExpTransTableNameTooLongMsgKey";
