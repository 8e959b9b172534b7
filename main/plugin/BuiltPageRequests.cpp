#include "main/plugin/BuiltPageRequests.h"

#include "host/doc/UIDRef.h"
#include "main/jobs/BuiltPageSections.h"
#include "main/jobs/MergeRun.h"

int16_t FlagBuiltPageStartingSection(const MergeModuleRequest& request)
{
    const bool arguments = request.Arguments() != nullptr;
    const int16_t flags = arguments ? request.B(0) : 1;
    const bool startSection = arguments && request.B(1) != 0;
    const UIDRef* document = request.P<UIDRef>(0);
    RunContext ctx = MakeRunContext();
    return SetBuiltPageFlags(ctx, document ? *document : UIDRef(), request.I(kMergeArgumentI100), flags, startSection);
}
