// The PDF page dialog: for one frame (DialogGlobals::pdfPageDialogFrame, handed by the menu action), which page
// of a PDF file its picture link places and how — the page number, the crop-to choice (the crop kind), the
// transparent background and whether the output page is left out when the PDF has no such page. It shows the
// frame's own options, or the preference defaults and page 1 when the frame has none; OK stores the shown
// values with the frame, and the remove button (enabled only while the frame has options of its own) takes
// them off the frame and closes the dialog, neither as OK nor as cancel.
//
// Storing and removing run as the item-mark operations of the document layer (DocumentMarks.h), each one named
// undo step.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "host/doc/UIDRef.h"

constexpr int32_t kPDFPageDialogRsrc = 312;
constexpr ClassID kPDFPageDialogBoss{0x1B9EE0};
constexpr ImplementationID kPDFPageDialogControllerImpl{0x1B9EE0};
constexpr ImplementationID kPDFPageDialogObserverImpl{0x1B9EE1};
constexpr WidgetID kPDFPageDialogWidgetID{0x1DB6B0};

constexpr WidgetID kPDFPageNumberWidgetID{0x1DB6B1};
constexpr WidgetID kPDFPageCropWidgetID{0x1DB6B2};
constexpr WidgetID kPDFPageTransparentWidgetID{0x1DB6B3};
constexpr WidgetID kPDFPageOmitMissingWidgetID{0x1DB6B4};
constexpr WidgetID kPDFPageRemoveWidgetID{0x1DB6B5};

// The page numbers the box takes.
constexpr int32_t kLargestPDFPageNumber = 99999;
constexpr const char* kPDFPageNumberRangeKey = "0x1DB400kORVSPDFPageNumberRangeError";

// Keeps the frame for the dialog and opens it; true when the dialog was made.
bool OpenPDFPageNumberDialog(const UIDRef& frame);
