// The PPML output dialog: where the user prepares a PPML run (the job's base name and split, the paper, the PPML
// element options, the optimisation options, where the job file and its reusable objects go, and the PPML
// presets). A selectable dialog (resource 255) with a top area above four panels: Setup, Output, Options and
// Zip. It edits a working copy of the driver's whole preferences record; OK validates the panel shown and the
// fields common to all, copies the working copy over the driver's record, writes the preferences file and lets
// the run go on to its preparation (kJobPrepareRun); Cancel drops the working copy and ends the run (kJobIdle).
#pragma once

#include <cstdint>

#include "driver/DriverBuild.h"
#include "host/base/IDs.h"

constexpr int32_t kPPMLDialogRsrc = 255;
constexpr int32_t kPPMLDialogPanelListRsrc = 760;
constexpr int32_t kPPMLSetupPanelRsrc = 761;
constexpr int32_t kPPMLOutputPanelRsrc = 763;
constexpr int32_t kPPMLOptionsPanelRsrc = 765;
constexpr int32_t kPPMLZipPanelRsrc = 767;

constexpr ClassID kPPMLDialogCreatorBoss{kVSPDPrefix + 0x1D};
constexpr ClassID kPPMLDialogBoss{kVSPDPrefix + 0x1E};
constexpr ClassID kPPMLSetupPanelCreatorBoss{kVSPDPrefix + 0x20};
constexpr ClassID kPPMLOutputPanelCreatorBoss{kVSPDPrefix + 0x21};
constexpr ClassID kPPMLOptionsPanelCreatorBoss{kVSPDPrefix + 0x22};
constexpr ClassID kPPMLZipPanelCreatorBoss{kVSPDPrefix + 0x23};
constexpr ImplementationID kPPMLDialogCreatorImpl{kVSPDPrefix + 0x1D};
constexpr ImplementationID kPPMLDialogControllerImpl{kVSPDPrefix + 0x1E};
constexpr ImplementationID kPPMLDialogObserverImpl{kVSPDPrefix + 0x1F};
constexpr ImplementationID kPPMLSetupPanelCreatorImpl{kVSPDPrefix + 0x20};
constexpr ImplementationID kPPMLOutputPanelCreatorImpl{kVSPDPrefix + 0x21};
constexpr ImplementationID kPPMLOptionsPanelCreatorImpl{kVSPDPrefix + 0x22};
constexpr ImplementationID kPPMLZipPanelCreatorImpl{kVSPDPrefix + 0x23};

// The key that ties the four panels to the dialog's switcher.
constexpr uint32_t kPPMLDialogKey = kVSPDPrefix + 0x1D;

// The dialog, its switcher and panels.
constexpr WidgetID kPPMLDialogWidgetID{kVSPDPrefix + 0x7D};
constexpr WidgetID kPPMLSwitcherWidgetID{kVSPDPrefix + 0x89};
constexpr WidgetID kPPMLSetupPanelWidgetID{kVSPDPrefix + 0x8A};
constexpr WidgetID kPPMLOutputPanelWidgetID{kVSPDPrefix + 0x8B};
constexpr WidgetID kPPMLOptionsPanelWidgetID{kVSPDPrefix + 0x8C};
constexpr WidgetID kPPMLZipPanelWidgetID{kVSPDPrefix + 0x8D};

// Top area.
constexpr WidgetID kPPMLJobNameLabelWidgetID{kVSPDPrefix + 0x7E};
constexpr WidgetID kPPMLJobNameWidgetID{kVSPDPrefix + 0x7F};
constexpr WidgetID kPPMLJobSplitLabelWidgetID{kVSPDPrefix + 0x80};
constexpr WidgetID kPPMLJobSplitWidgetID{kVSPDPrefix + 0x81};
constexpr WidgetID kPPMLPageSetsPerJobWidgetID{kVSPDPrefix + 0x82};
constexpr WidgetID kPPMLPagesPerJobWidgetID{kVSPDPrefix + 0x83};
constexpr WidgetID kPPMLDisclosureWidgetID{kVSPDPrefix + 0x84};
constexpr WidgetID kPPMLRecordsToProcessWidgetID{kVSPDPrefix + 0x85};

// Setup panel.
constexpr WidgetID kPPMLPresetsWidgetID{kVSPDPrefix + 0x8E};
constexpr WidgetID kPPMLPaperSizeWidgetID{kVSPDPrefix + 0x92};
constexpr WidgetID kPPMLPaperHeightWidgetID{kVSPDPrefix + 0x94};
constexpr WidgetID kPPMLPaperWidthWidgetID{kVSPDPrefix + 0x96};
constexpr WidgetID kPPMLScaleWidgetID{kVSPDPrefix + 0x98};
constexpr WidgetID kPPMLBleedWidgetID{kVSPDPrefix + 0x9A};
constexpr WidgetID kPPMLCreateBookletsWidgetID{kVSPDPrefix + 0x9B};

// Output panel.
constexpr WidgetID kPPMLDownloadFontsWidgetID{kVSPDPrefix + 0xA0};
constexpr WidgetID kPPMLDownloadPPDWidgetID{kVSPDPrefix + 0xA1};
constexpr WidgetID kPPMLPassThruImagesWidgetID{kVSPDPrefix + 0xA2};
constexpr WidgetID kPPMLElementsFormatWidgetID{kVSPDPrefix + 0xA6};
constexpr WidgetID kPPMLElementsOPIWidgetID{kVSPDPrefix + 0xA8};
constexpr WidgetID kPPMLElementFormatWidgetID{kVSPDPrefix + 0xAA};
constexpr WidgetID kPPMLLineFeedWidgetID{kVSPDPrefix + 0xAC};
constexpr WidgetID kPPMLChoiceAWidgetID{kVSPDPrefix + 0xAE};
constexpr WidgetID kPPMLChoiceBWidgetID{kVSPDPrefix + 0xB0};
constexpr WidgetID kPPMLResolutionWidgetID{kVSPDPrefix + 0xB2};
constexpr WidgetID kPPMLCreateZipWidgetID{kVSPDPrefix + 0xB3};

// Options panel.
constexpr WidgetID kPPMLEnableOptimizerWidgetID{kVSPDPrefix + 0xB7};
constexpr WidgetID kPPMLOptimizerModeWidgetID{kVSPDPrefix + 0xB9};
constexpr WidgetID kPPMLPPMLOptionWidgetID{kVSPDPrefix + 0xBA};
constexpr WidgetID kPPMLOptimizerOptionWidgetID{kVSPDPrefix + 0xBE};
constexpr WidgetID kPPMLPrintOptimizationWidgetID{kVSPDPrefix + 0x15A};
constexpr WidgetID kPPMLPrintOption1WidgetID{kVSPDPrefix + 0xBB};
constexpr WidgetID kPPMLPrintOption2WidgetID{kVSPDPrefix + 0xBC};
constexpr WidgetID kPPMLPrintOption3WidgetID{kVSPDPrefix + 0xBD};
constexpr WidgetID kPPMLPrintOption4WidgetID{kVSPDPrefix + 0xCA};
constexpr WidgetID kPPMLPrintOption5WidgetID{kVSPDPrefix + 0xCB};

// Zip panel.
constexpr WidgetID kPPMLDestinationLabelWidgetID{kVSPDPrefix + 0xC2};
constexpr WidgetID kPPMLDestinationWidgetID{kVSPDPrefix + 0xC3};
constexpr WidgetID kPPMLPrinterLabelWidgetID{kVSPDPrefix + 0xC4};
constexpr WidgetID kPPMLPrinterWidgetID{kVSPDPrefix + 0xC5};
constexpr WidgetID kPPMLFolderLabelWidgetID{kVSPDPrefix + 0xC6};
constexpr WidgetID kPPMLFolderWidgetID{kVSPDPrefix + 0xC7};
constexpr WidgetID kPPMLFolderBrowseWidgetID{kVSPDPrefix + 0xC8};
constexpr WidgetID kPPMLObjectsDestinationWidgetID{kVSPDPrefix + 0xDF};
constexpr WidgetID kPPMLObjectsFolderLabelWidgetID{kVSPDPrefix + 0xE0};
constexpr WidgetID kPPMLObjectsFolderWidgetID{kVSPDPrefix + 0xE1};
constexpr WidgetID kPPMLObjectsFolderBrowseWidgetID{kVSPDPrefix + 0xE2};
constexpr WidgetID kPPMLBackupCopyWidgetID{kVSPDPrefix + 0xE3};

// What the dialog keeps from one opening to the next: the panel last shown, and the backup-copy box's state
// while the destination is "Prompt for Folder" (which unchecks it).
struct PPMLDialogValues {
    int32_t panelIndex = 0;
    int16_t savedBackupCopy = 1;
    int16_t backupCopySaved = 0;
};

// Opens the dialog at the panel last shown and waits until it closes. False when it could not be opened (the
// run then stays in its output-dialog state).
bool OpenPPMLOutputDialog();
