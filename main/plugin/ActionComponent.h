// Lumenfield's action component (the class the modes' actions are registered with, ModeMenus.h): it performs
// the control-box entries of the Utilities menu, the numbering utility, Sequence Page Items, the shortest and
// longest line tests, the Preflight Report (a preflight of the front document ending in the preflight report
// dialog), the proof-links run, the trace of the data tags, Display Sequence, the edit and remove entries of the
// action-frame and variable-table rules, Change Keys and Change Sequence Number (the change keys dialog over the
// selection's links), Set PDF Page Number (the PDF page dialog for the one selected frame), the data-tag display
// switch of the View menu (checked while data tags are drawn), and Batch Process (the batch process dialog
// and, after OK, a batch run; offered only while no document is open and the batch processor runs the plug-in's
// batches). Actions it does not perform stay disabled.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"

constexpr ImplementationID kORVSActionComponentImpl{0x1B9B00};

constexpr uint32_t kTraceTagsAction = 0x1B9B09;
constexpr uint32_t kDisplaySequenceAction = 0x1B9B0B;
constexpr uint32_t kDataTagDisplayAction = 0x1B9B0C;
constexpr uint32_t kChangeKeysAction = 0x1B9B12;
constexpr uint32_t kBatchProcessAction = 0x1B9B16;
constexpr uint32_t kSequencePageItemsAction = 0x1B9D00;
constexpr uint32_t kChangeSequenceNumberAction = 0x1B9D01;
constexpr uint32_t kControlBoxCreateAction = 0x1B9D0D;
constexpr uint32_t kControlBoxRemoveAction = 0x1B9D0E;
constexpr uint32_t kCreateLayersAction = 0x1B9D1C;
constexpr uint32_t kNumberingUtilityAction = 0x1B9D1E;
constexpr uint32_t kProofLinksAction = 0x1B9D37;
constexpr uint32_t kSetPDFPageNumberAction = 0x1B9D3E;
constexpr uint32_t kShortestLineTestAction = 0x1B9D39;
constexpr uint32_t kLongestLineTestAction = 0x1B9D3A;
constexpr uint32_t kPreflightReportAction = 0x1B9D3B;
constexpr uint32_t kEditVarTableAttrAction = 0x1B9D40;
constexpr uint32_t kRemoveVarTableAttrAction = 0x1B9D41;
constexpr uint32_t kEditActionFrameAttrAction = 0x1B9D43;
constexpr uint32_t kRemoveActionFrameAttrAction = 0x1B9D44;

constexpr const char* kControlBoxNoFrameSelectedKey = "0x1B9E00kORVSErrorControlBoxNoFrameSelected";
constexpr const char* kCreateControlBoxSequenceKey = "0x1B9D00kORVSCreateControlBoxCommandSequenceName";
constexpr const char* kEditControlBoxSequenceKey = "0x1B9D00kORVSEditControlBoxCommandSequenceName";
constexpr const char* kRemoveControlBoxSequenceKey = "0x1B9D00kORVSRemoveControlBoxCommandSequenceName";
