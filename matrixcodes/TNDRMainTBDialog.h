// Tindrel's symbol create and edit dialog ('VIEW' 257): the data text, the symbology with its options, the size
// mode, the alignment and the line-end mode, data templates and the template editor. OK encodes the data and
// places the symbol into the frame the dialog was opened for; the options used become the defaults of the next
// symbol (the preferences record and its file). Cancel changes nothing.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "host/doc/UIDRef.h"
#include "matrixcodes/TindrelPlugIn.h"

constexpr int32_t kTNDRMainDialogRsrc = 257;

constexpr ClassID kTNDRMainTBDialogBoss{0x169B12};
constexpr ImplementationID kTNDRMainTBDialogControllerImpl{0x169B12};
constexpr ImplementationID kTNDRMainTBDialogObserverImpl{0x169B13};

constexpr WidgetID kTNDRMainDialogWidgetID{0x169B74};
constexpr WidgetID kTNDRMainPanelWidgetID{0x169B75};           // the resizable main panel
constexpr WidgetID kTNDRSymbologyWidgetID{0x169B77};           // QR Code, Data Matrix, PDF417
constexpr WidgetID kTNDRDataTextWidgetID{0x169B79};
constexpr WidgetID kTNDRQRModeLabelWidgetID{0x169B7A};
constexpr WidgetID kTNDRQRModeWidgetID{0x169B7B};              // qrEncoding
constexpr WidgetID kTNDRQRCorrectionLabelWidgetID{0x169B7C};
constexpr WidgetID kTNDRQRCorrectionWidgetID{0x169B7D};        // qrCorrection
constexpr WidgetID kTNDRQRVersionLabelWidgetID{0x169B7E};
constexpr WidgetID kTNDRQRVersionWidgetID{0x169B7F};           // qrVersion: 0 automatic, then 1 to 40
constexpr WidgetID kTNDRDMEncodingLabelWidgetID{0x169B81};
constexpr WidgetID kTNDRDMEncodingWidgetID{0x169B82};          // dmEncoding
constexpr WidgetID kTNDRDMSizeLabelWidgetID{0x169B83};
constexpr WidgetID kTNDRDMSizeWidgetID{0x169B84};              // dmSize: 0 automatic, then the 30 sizes
constexpr WidgetID kTNDRInfoTextWidgetID{0x169B89};
constexpr WidgetID kTNDRSizeModeWidgetID{0x169B8C};            // sizeMode
constexpr WidgetID kTNDRPointSizeLabelWidgetID{0x169B8D};
constexpr WidgetID kTNDRPointSizeWidgetID{0x169B8E};           // pointSize (16.16), size mode 6 only
constexpr WidgetID kTNDRQRGroupLabelWidgetID{0x169B91};
constexpr WidgetID kTNDRAlignmentWidgetID{0x169B93};           // alignment: 0 to 8, 9 unchanged
constexpr WidgetID kTNDRPDFCompactionLabelWidgetID{0x169B94};
constexpr WidgetID kTNDRPDFCompactionWidgetID{0x169B95};       // pdfEncoding
constexpr WidgetID kTNDRPDFCorrectionLabelWidgetID{0x169B96};
constexpr WidgetID kTNDRPDFCorrectionWidgetID{0x169B97};       // pdfCorrection: 0 automatic, 1 to 8
constexpr WidgetID kTNDRPDFFormLabelWidgetID{0x169B98};
constexpr WidgetID kTNDRPDFFormWidgetID{0x169B99};             // pdfTruncated
constexpr WidgetID kTNDRPDFRowsLabelWidgetID{0x169B9A};
constexpr WidgetID kTNDRPDFRowsWidgetID{0x169B9B};             // pdfRows: 0 automatic, then 1 to 90
constexpr WidgetID kTNDRPDFColumnsLabelWidgetID{0x169B9C};
constexpr WidgetID kTNDRPDFColumnsWidgetID{0x169B9D};          // pdfColumns: 0 automatic, then 1 to 30
constexpr WidgetID kTNDRResetButtonWidgetID{0x169B9E};
constexpr WidgetID kTNDRTemplateWidgetID{0x169BA0};            // item 0 a prompt, then the nine templates
constexpr WidgetID kTNDRTemplateEditorButtonWidgetID{0x169BA2};
constexpr WidgetID kTNDRLineEndWidgetID{0x169BA4};             // lineEndMode

constexpr const char* kTNDRMainDialogCreateTitleKey = "0x169b00kTNDRMainDialogCreateTitleKey";
constexpr const char* kTNDRMainDialogEditTitleKey = "0x169b00kTNDRMainDialogEditTitleKey";
constexpr const char* kTNDRErrorEmptyDataFieldKey = "0x169b00kTNDRErrorEmptyDataField";
constexpr const char* kTNDRErrorDataFieldTooLongKey = "0x169b00kTNDRErrorDataFieldTooLong";
constexpr const char* kTNDRErrorMissingFontKey = "0x169b00kTNDRErrorMissingFont";

// The longest data text the dialog takes, in UTF-8 bytes: what the record's data field holds with its
// terminator.
constexpr size_t kTNDRMaxDataBytes = 4095;

// Opens the dialog for the frame (an invalid reference: the single selected text frame) when it is a text frame,
// at the position kept in the preferences (-1, -1 centres it), and waits for it. 1 when the dialog was opened,
// 0 when there was no text frame or no dialog.
int16_t OpenSymbolDialog(const UIDRef& frame);
