#include "main/foundation/MatrixSymbolRequests.h"

#include "common/foundation/ModuleRequestBus.h"

int16_t CheckMatrixSymbolFrame(const UIDRef& frame)
{
    LongModuleRequest request;
    request.Prepare(kMatrixSymbolFrameSelector, RequestNotHandled, LongModuleRequest::SenderCode::kWith);
    UIDRef target = frame;
    uint8_t exportFile = 0;
    uint8_t store = 0;
    uint8_t isSymbol = 0;
    SetAreaPointer(request.argument, PointerSlotOffset(0), &target);
    SetAreaPointer(request.argument, PointerSlotOffset(1), &exportFile);
    SetAreaPointer(request.argument, PointerSlotOffset(2), &store);
    SetAreaPointer(request.argument, PointerSlotOffset(5), &isSymbol);
    if (SendModuleRequestForReplyWord(kMatrixSymbolModuleCode, &request.block) != 0) return 0;
    return isSymbol != 0 ? 1 : 0;
}

int16_t EncodeMatrixBarcodeDataInFrame(const UIDRef& frame, const char* data, int32_t length, bool store, int16_t* stop)
{
    LongModuleRequest request;
    request.Prepare(kMatrixSymbolEncodeSelector, RequestNotHandled, LongModuleRequest::SenderCode::kWith);
    UIDRef target = frame;
    int32_t count = length;
    uint8_t encode = 1;
    uint8_t keep = store ? 1 : 0;
    uint8_t report = 1;
    SetAreaPointer(request.argument, PointerSlotOffset(0), &target);
    SetAreaPointer(request.argument, PointerSlotOffset(1), data);
    SetAreaPointer(request.argument, PointerSlotOffset(2), &count);
    SetAreaPointer(request.argument, PointerSlotOffset(3), &encode);
    SetAreaPointer(request.argument, PointerSlotOffset(4), &keep);
    SetAreaPointer(request.argument, PointerSlotOffset(5), &report);
    SetAreaPointer(request.argument, PointerSlotOffset(6), stop);
    return SendModuleRequestForReplyWord(kMatrixSymbolModuleCode, &request.block);
}
