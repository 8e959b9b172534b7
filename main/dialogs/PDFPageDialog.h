// The PDF page dialog: for one frame (DialogGlobals::pdfPageDialogFrame, handed by the menu action), which page
// of a PDF file its picture link places and how — the page number, the crop-to choice (the crop kind), the
// transparent background and whether the output page is left out when the PDF has no such page. It shows the
// frame's own options, or the preference defaults and page 1 when the frame has none; OK stores the shown
// values with the frame, and the remove button (enabled only while the frame has options of its own) takes
// them off the frame and closes the dialog, neither as OK nor as cancel.
//
// Storing and removing run as the item-mark operations of the document layer: named undoable command
// sequences that also add or remove the frame's PDF page adornment. The dialog reaches them through
// PDFPageOptionsCommands; until they are installed, OK and remove leave the frame as it is.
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

// The operations that store and remove a frame's options. set: the frame, the page number and the crop kind,
// transparent and omit flags; remove: the frame. Null: not available.
struct PDFPageOptionsCommands {
    void (*set)(const UIDRef& frame, int32_t page, const int32_t* cropKind, const int16_t* transparent,
                const int16_t* omit) = nullptr;
    void (*remove)(const UIDRef& frame) = nullptr;
};
void SetPDFPageOptionsCommands(const PDFPageOptionsCommands& commands);
const PDFPageOptionsCommands& GetPDFPageOptionsCommands();
