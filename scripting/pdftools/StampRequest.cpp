/*
 * Hands the JSON to the shared reader and turns its result into a status number of these tools.
 */
#include "scripting/pdftools/StampRequest.h"

#include "scripting/pdftools/PdfToolStatus.h"

int16_t ReadStampRequest(std::string_view json, StampRequest& request)
{
    switch (ReadStampJSON(json, request)) {
    case StampReadResult::kRead: return kPdfToolOK;
    case StampReadResult::kNoMemory: return kStampNoInstance;
    case StampReadResult::kInvalid: break;
    }
    return kStampJsonInvalid;
}
