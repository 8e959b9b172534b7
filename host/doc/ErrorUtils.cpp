/*
 * Forwards reads and writes of the global error code to the session's command processor, queried
 * anew on each call; no copy is kept here that could go stale.
 */
#include "host/doc/ErrorUtils.h"

#include "host/doc/ICommandProcessor.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"

namespace ErrorUtils {

ErrorCode PMGetGlobalErrorCode()
{
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    return processor ? processor->GetGlobalErrorCode() : kSuccess;
}

void PMSetGlobalErrorCode(ErrorCode code)
{
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    if (processor) processor->SetGlobalErrorCode(code);
}

}  // namespace ErrorUtils
