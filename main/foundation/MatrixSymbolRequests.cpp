#include "main/foundation/MatrixSymbolRequests.h"

#include "main/foundation/CompanionRequests.h"

int16_t CheckMatrixSymbolFrame(const UIDRef& frame)
{
    // The EPS request without export or store: the companion only says whether the frame is a symbol frame.
    MatrixBarcodeExport request;
    request.exportFile = 0;
    request.storeRecord = 0;
    if (CreateMatrixBarcode(frame, request) != 0) return 0;
    return request.done != 0 ? 1 : 0;
}

int16_t EncodeMatrixBarcodeDataInFrame(const UIDRef& frame, const char* data, int32_t length, bool store, int16_t* stop)
{
    int32_t count = length;
    return EncodeMatrixBarcode(frame, data, &count, 1, store ? 1 : 0, 1, stop);
}
