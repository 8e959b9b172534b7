// The batch process dialog (270): the options of a batch run over the batch processor's document list. Whether a
// report is written (and its sub-option and settings, through the report options dialog on this dialog's working
// copy), whether the data is merged into each document and the processed copies get a name suffix, the run and
// merge options, and the record definition the batch uses; Edit List opens the processor's list editor, and the
// dialog shows how many documents the list holds.
//
// The dialog edits a private copy of the preferences; OK writes every control back into it, copies it over the
// session's preferences and saves them. DialogGlobals::batchProcessCancelled is 1 after Cancel, 0 after OK.
// RunBatchProcessDialog opens it and, after OK, arms the batch run that the idle task then starts.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kBatchProcessDialogRsrc = 270;
constexpr ClassID kBatchProcessDialogBoss{0x1B9D0D};
constexpr ImplementationID kBatchProcessDialogControllerImpl{0x1B9D0D};
constexpr ImplementationID kBatchProcessDialogObserverImpl{0x1B9D0E};
constexpr WidgetID kBatchProcessDialogWidgetID{0x1B9D46};

constexpr WidgetID kBatchPreferencesWidgetID{0x1B9D47};     // button: the main preferences on the working copy
constexpr WidgetID kBatchEditListWidgetID{0x1B9D48};        // button: the processor's list editor
constexpr WidgetID kBatchReportWidgetID{0x1B9D4A};          // check box: BatchReport (0 or 2)
constexpr WidgetID kBatchReportOptionWidgetID{0x1B9D4B};    // check box: BatchReportOption (0 or 2)
constexpr WidgetID kBatchReportSettingsWidgetID{0x1B9D4C};  // button: the report options dialog
constexpr WidgetID kBatchMergeDataWidgetID{0x1B9D54};       // check box: BatchMergeData
constexpr WidgetID kBatchDefinitionWidgetID{0x1B9D5A};      // pop-up: the record definition of the batch
constexpr WidgetID kBatchSuffixOnWidgetID{0x1B9D60};        // check box: add the name suffix
constexpr WidgetID kBatchSuffixLabelWidgetID{0x1B9D61};
constexpr WidgetID kBatchSuffixWidgetID{0x1B9D62};          // edit text: the suffix, at most 7 characters
constexpr WidgetID kBatchRunOptionWidgetID{0x1B9D63};       // check box: BatchRunOption
constexpr WidgetID kBatchMergeOptionWidgetID{0x1B9D64};     // check box: BatchMergeOption (0 or 1)
constexpr WidgetID kBatchDocumentCountWidgetID{0x1B9D68};   // static text: the documents of the list

// The longest suffix the processed copies take.
constexpr int32_t kBatchSuffixMaxLength = 7;

// Validation messages: the list is empty while a report or merging is asked for (78), the suffix is too long (77),
// the report lists the unassigned keys without the report option (84), and the document's own definition was chosen.
constexpr int16_t kBatchEmptyListError = 78;
constexpr int16_t kBatchSuffixTooLongError = 77;
constexpr int16_t kBatchReportOptionError = 84;
constexpr const char* kBatchDocumentDefinitionErrorKey = "0x1B9E00kORVSErrorCantUseDocumentDDFForBatchProcessing";

// Opens the dialog; unless it was cancelled, arms a batch run: the data merged into each document as the
// preferences' merge-data byte says, the report written as the batch's report byte says, the batch and batch-run
// flags set and the run requested, so that the next idle tick starts the batch. Answers whether it was armed.
bool RunBatchProcessDialog();
