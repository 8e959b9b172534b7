// Error codes of the host and the session's global error code. A command that fails sets the global error code
// (through its answer or by setting it itself); while it is set, the commands of the open operation are not run,
// and the operation (a command, or a command sequence with everything processed inside it) is rolled back when
// it ends. The code stays set after the operation so that its caller can read it; the next operation begins with
// it cleared.
#pragma once

#include <cstdint>

using ErrorCode = int32_t;

constexpr ErrorCode kSuccess = 0;
constexpr ErrorCode kFailure = 1;  // the operation failed
constexpr ErrorCode kCancel = 2;   // the user cancelled the operation

// Errors of the command processor. The host's own error numbers lie in 0x5400 to 0x54FF.
constexpr ErrorCode kCommandRefusedError = 0x5401;       // an interceptor refused the command; it was not run
constexpr ErrorCode kCommandAlreadyUsedError = 0x5402;   // the command was processed or scheduled before
constexpr ErrorCode kNothingToUndoError = 0x5403;        // undo or redo with an empty history
constexpr ErrorCode kOperationOpenError = 0x5404;        // undo or redo asked while commands or a sequence run
constexpr ErrorCode kNoCommandProcessorError = 0x5405;   // no running host, or a null command
constexpr ErrorCode kSequenceNotOpenError = 0x5406;      // ending a command sequence that is not open
// Errors of the layout commands.
constexpr ErrorCode kInvalidCommandDataError = 0x5420;   // the items or data name nothing the command can act on
constexpr ErrorCode kItemLockedError = 0x5421;           // a locked item cannot be moved, resized or rotated
constexpr ErrorCode kLastPageError = 0x5422;             // a document keeps at least one page
// Errors of the text commands.
constexpr ErrorCode kNameAlreadyExistsError = 0x5430;    // a style of that kind already has the name

namespace ErrorUtils {

// The session's global error code; kSuccess without a running host.
ErrorCode PMGetGlobalErrorCode();
// Sets the session's global error code; does nothing without a running host.
void PMSetGlobalErrorCode(ErrorCode code);

}  // namespace ErrorUtils
