// Requests to the matrix-symbol companion ('Roz6') about symbol frames: whether a frame is one of its symbol
// frames (MatrixSymbolSelector::kExportSymbolFrameEPS), and encoding data into one (kEncodeTextIntoSymbolFrame).
// Both use the long form with the sender code; the companion writes the operation's result into the status word,
// and an absent companion answers as a failure (-1708).
#pragma once

#include <cstdint>

#include "common/bus/MatrixSymbolRequests.h"
#include "host/doc/UIDRef.h"

// 1 when the companion answers that the frame is one of its symbol frames; 0 otherwise, also without the
// companion. Nothing is exported or stored.
int16_t CheckMatrixSymbolFrame(const UIDRef& frame);

// Encodes the UTF-8 data into the symbol frame with the frame's stored options, storing the data when store is
// set, errors reported by the companion; *stop (or null) is set by it when the user stops. Answers the
// companion's result, -1708 without it.
int16_t EncodeMatrixBarcodeDataInFrame(const UIDRef& frame, const char* data, int32_t length, bool store, int16_t* stop);
