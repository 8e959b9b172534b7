/*
 * Decodes the request that flags a built page and passes it to SetBuiltPageFlags with the current
 * run context.
 */
#include "main/plugin/BuiltPageRequests.h"

#include "host/doc/UIDRef.h"
#include "main/jobs/BuiltPageSections.h"
#include "main/jobs/MergeRun.h"

int16_t FlagBuiltPageStartingSection(const MergeModuleRequest& request)
{
    const auto args = request.Decode<SetBuiltPageFlagsRequest>();
    const bool arguments = request.Arguments() != nullptr;
    const int16_t flags = arguments ? args.flags : 1;
    const bool startSection = arguments && args.startSection != 0;
    const auto* document = static_cast<const UIDRef*>(args.document);
    RunContext& ctx = CurrentRunContext();
    // A null document goes on as an empty UIDRef, so refusing it is left to SetBuiltPageFlags.
    return SetBuiltPageFlags(ctx, document ? *document : UIDRef(), args.builtPage, flags, startSection);
}
