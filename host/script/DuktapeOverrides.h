/* Overrides of the script engine's configuration (Debian's duk_config.h), put in its override place when the
 * build copies the configuration (host/CMakeLists.txt); not a header to include.
 *
 * - The engine is compiled as C++ and throws C++ exceptions for script errors, so that an error unwinds the
 *   C++ frames of the host's native functions with their destructors.
 * - An interrupt counter with an execution time-out: the runner's check stops a script past its time limit.
 * - The engine's fatal errors go to the runner's handler, not to a bare abort(). */
#define DUK_USE_CPP_EXCEPTIONS
#define DUK_USE_INTERRUPT_COUNTER
int VeldspinnerScriptTimedOut(void* udata);
#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) VeldspinnerScriptTimedOut(udata)
void VeldspinnerScriptFatal(void* udata, const char* message);
#define DUK_USE_FATAL_HANDLER(udata, msg) VeldspinnerScriptFatal((udata), (msg))
