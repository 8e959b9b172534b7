/*
 * Both functions go straight to the one shared state object.
 */
#include "main/foundation/MergeRunResult.h"

int16_t SetMergeResultCode(int16_t code)
{
    GetMergeRunResultState().mergeResultCode = code;
    return 1;
}

int16_t GetMergeResultCode() { return GetMergeRunResultState().mergeResultCode; }
