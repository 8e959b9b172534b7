/*
 * Answers the HTTP data requests that arrive as message blocks. HandleNettickMessage picks a
 * handler by selector, the handler decodes the request area into typed fields and does the work or
 * passes it to functions with plain arguments, and the returned code goes back into the area.
 * Handlers share the state behind GetNettickState: a log-in changes the query dialog's connection,
 * and a stored parameter changes the preferences record. The usual order is allocate, connect,
 * send or query, disconnect, free; it is not tracked here, and several handlers simply answer 0
 * when a handle is null.
 */
#include "http/NettickModule.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "host/om/CPMUnknown.h"
#include "host/om/shell/PlugInShell.h"
#include "http/HTTPMainDialog.h"
#include "http/HTTPRequest.h"
#include "http/HTTPResultCodes.h"
#include "http/NettickState.h"
#include "http/REQFragments.h"

namespace {

// ---- The request area

void SetResult(uint8_t* area, int16_t result) { SetAreaInt16(area, kHttpDataResultOffset, result); }

// The view does not own its bytes, so the text must outlive it. A null text or a length of 0 or
// less gives an empty view, which keeps a negative length from turning into a huge size_t.
std::string_view View(const char* text, int32_t length)
{
    return text && length > 0 ? std::string_view(text, static_cast<size_t>(length)) : std::string_view();
}
// The first byte is the length and the characters follow it: 3, 'U', 'R', 'L' reads as "URL". Null
// reads the same as an empty string.
std::string_view PView(const uint8_t* pstring)
{
    return pstring ? std::string_view(reinterpret_cast<const char*>(pstring + 1), pstring[0]) : std::string_view();
}

// A new block of the text and its length through the pointers (both must be given); false when no memory.
bool HandBack(std::string_view text, char** out, int32_t* length)
{
    // A missing variable counts as success: there is nowhere to put a block, and a log-in may
    // leave out the user or the password.
    if (!out || !length) return true;
    const Ptr block = NewTextBlock(text);
    // Nothing is written before the block exists, so on failure the caller's pointer and length
    // stay as they were.
    if (!block) return false;
    *out = block;
    *length = static_cast<int32_t>(text.size());
    return true;
}

// ---- The selectors

int16_t HandleVersion(uint8_t* area)
{
    const GetNettickVersionRequest request = GetNettickVersionRequest::Decode(area);
    Ptr* text = request.version;
    int32_t* length = request.length;
    if (!text) return 0;
    const size_t count = std::strlen(kNettickVersionText);
    // One byte more than the text, for the length in front: "1.04" makes a block of 5 bytes, a 4
    // followed by the four characters. The length handed back is 4 and does not count the first
    // byte.
    const Ptr block = MemNewPtr(static_cast<uint32_t>(count + 1));
    if (!block) return kHTTPResultNoMemoryForVersion;
    block[0] = static_cast<char>(count);
    std::memcpy(block + 1, kNettickVersionText, count);
    *text = block;
    if (length) *length = static_cast<int32_t>(count);
    return 0;
}

int16_t HandleAllocate(uint8_t* area)
{
    const HttpHandlePairRequest request = HttpHandlePairRequest::Decode(area);
    auto* environment = static_cast<void**>(request.environment);
    auto* connection = static_cast<void**>(request.connection);
    request.details.Clear();
    void* newEnvironment = nullptr;
    void* newConnection = nullptr;
    // Going through local variables gives either the whole pair or two nulls, and on failure the
    // caller's variables receive null along with the error code.
    const int16_t result = AllocateHTTPHandles(&newEnvironment, &newConnection);
    // A handle whose variable is missing is released at once, since the caller would have no
    // address to free it by.
    if (environment) *environment = newEnvironment;
    else MemDisposePtr(static_cast<Ptr>(newEnvironment));
    if (connection) *connection = newConnection;
    else MemDisposePtr(static_cast<Ptr>(newConnection));
    return result;
}

int16_t HandleRowCount(uint8_t* area)
{
    const GetHTTPRowCountRequest request = GetHTTPRowCountRequest::Decode(area);
    request.details.Clear();
    // No rows are counted: the answer is -1 whatever was queried before.
    if (request.environment && request.rowCount) *request.rowCount = -1;
    return 0;
}

int16_t HandleConnect(uint8_t* area)
{
    const ConnectHTTPSourceRequest request = ConnectHTTPSourceRequest::Decode(area);
    request.details.Clear();
    return ConnectHTTPSource(request.environment, request.connection, request.source, request.sourceLength,
                             request.user, request.userLength, request.password, request.passwordLength);
}

// The variables serve as input and output: the texts they point to are read first, then the
// variables are pointed at new blocks. The caller's old texts are not freed here.
int16_t HandleLogIn(uint8_t* area)
{
    const LogInHTTPSourceRequest request = LogInHTTPSourceRequest::Decode(area);
    request.details.Clear();
    char** source = request.source;
    int32_t* sourceLength = request.sourceLength;
    char** user = request.user;
    int32_t* userLength = request.userLength;
    char** password = request.password;
    int32_t* passwordLength = request.passwordLength;
    if (!request.environment || !request.connection || !source || !sourceLength) return 0;

    // The texts given become the dialog's current connection.
    NettickDialogConnection& dialog = GetNettickState().dialog;
    // Lengths are limited to 0 to 255, the range one length byte can hold, so 300 becomes 255 and
    // -5 gives an empty text.
    auto given = [](char** text, int32_t* length) {
        return text && length ? View(*text, std::clamp(*length, 0, 255)) : std::string_view();
    };
    const std::string sourceText(given(source, sourceLength));
    const std::string userText(given(user, userLength));
    std::string passwordText(given(password, passwordLength));
    SetPStringField(dialog.source, sourceText.data(), sourceText.size());
    SetPStringField(dialog.user, userText.data(), userText.size());
    SetPStringField(dialog.password, passwordText.data(), passwordText.size());

    // The answer: the default source when one is set, else the source given (else "URL"), and the user and the
    // password as they were given, so that the caller's log-in is not lost.
    const std::string_view defaultSource = PView(GetNettickState().prefs.defaultSource);
    // With a default source "A" and a given source "B" the caller gets "A" while the dialog keeps
    // "B". The view points into the preferences or into sourceText, so neither may change before
    // HandBack has used it.
    std::string_view answer = !defaultSource.empty() ? defaultSource : std::string_view(sourceText);
    if (answer.empty()) answer = kNettickDefaultLogInSource;
    int16_t result = 0;
    // The chain stops at the first block that cannot be made. Blocks already handed back stay with
    // the caller although the result is an error, and the variables after them keep what they
    // held.
    if (!HandBack(answer, source, sourceLength)) result = kHTTPResultNoMemoryForSource;
    else if (!HandBack(userText, user, userLength)) result = kHTTPResultNoMemoryForUser;
    else if (!HandBack(passwordText, password, passwordLength)) result = kHTTPResultNoMemoryForPassword;
    // The wipe has to come after HandBack has read the text. It covers this local copy only; the
    // dialog's field and the caller's new block still hold the password.
    WipeBytes(passwordText.data(), passwordText.size());
    return result;
}

int16_t HandleSendRequest(uint8_t* area)
{
    const SendHTTPRequestMessageRequest request = SendHTTPRequestMessageRequest::Decode(area);
    return SendHTTPRequest(request.connection, request.request, request.requestLength, OutputsOfQuery(request.outputs),
                           request.raw != 0);
}

int16_t HandleDisconnect(uint8_t* area)
{
    const HttpHandlePairRequest request = HttpHandlePairRequest::Decode(area);
    request.details.Clear();
    // The fields hold the handles themselves here, whereas HandleAllocate and HandleFree read the
    // same fields as addresses of the caller's variables. Only the log-in is dropped; both blocks
    // stay allocated, so the pair can be connected again.
    if (request.environment && request.connection) ClearConnectionLogin(request.connection);
    return 0;
}

int16_t HandleFree(uint8_t* area)
{
    const HttpHandlePairRequest request = HttpHandlePairRequest::Decode(area);
    request.details.Clear();
    auto* environment = static_cast<void**>(request.environment);
    auto* connection = static_cast<void**>(request.connection);
    // Both variable addresses are required, though the handles inside them may already be null.
    if (environment && connection) FreeHTTPHandles(environment, connection);
    return 0;
}

int16_t HandleListFragment(uint8_t* area)
{
    const GetREQFragmentFileNameRequest request = GetREQFragmentFileNameRequest::Decode(area);
    return ListREQFragment(request.source, request.sourceLength, request.index, request.name, request.nameLength);
}

int16_t HandleRunQuery(uint8_t* area)
{
    // With the query dialog switched on, the area goes to it undecoded and its code becomes the
    // result; nothing below runs.
    if (GetNettickState().prefs.showQueryDialog) return RunQueryDialogForPendingQuery(area);
    const RunREQQueryRequest request = RunREQQueryRequest::Decode(area);
    const HTTPRequestOutputs outputs = OutputsOfQuery(request.outputs);
    // Clearing comes before the first check, so a caller with an empty first fragment gets 0 and
    // cleared outputs.
    outputs.Clear();
    if (View(request.firstFragment, request.firstLength).empty()) return 0;
    // A count of 5000 becomes 1024 and -1 becomes 0; pairs beyond the limit are passed over
    // without an error.
    const int32_t count = std::clamp(request.pairCount, 0, kNettickMaxPairs);
    return RunHTTPQuery(request.environment, request.connection, request.source, request.sourceLength,
                        request.firstFragment, request.firstLength, request.secondFragment, request.secondLength,
                        request.pairs, count, outputs, request.raw != 0);
}

void HandleOpenDialog(uint8_t* area)
{
    const OpenNettickDialogRequest request = OpenNettickDialogRequest::Decode(area);
    auto text = [](const char* text, int32_t length) { return View(text, std::clamp(length, 0, 255)); };
    OpenNettickDialog(text(request.source, request.sourceLength), text(request.user, request.userLength),
                      text(request.password, request.passwordLength));
}

int32_t HandleSetParameter(const uint8_t* argumentArea)
{
    // Without the argument area there is no name, so the answer is the same as for an empty one.
    if (!argumentArea) return kParameterNameRefused;
    const SetHTTPReplaceableParameterRequest request = SetHTTPReplaceableParameterRequest::Decode(argumentArea);
    return SetHTTPReplaceableParameter(request.name, request.value, request.description);
}

}  // namespace

int16_t AllocateHTTPHandles(void** environment, void** connection)
{
    // Both variables are null before anything is allocated, so no early return can leave an old
    // handle in them.
    if (environment) *environment = nullptr;
    if (connection) *connection = nullptr;
    const Ptr newEnvironment = MemNewPtrClear(8);
    if (!newEnvironment) return kHTTPResultNoMemoryForEnvironment;
    const Ptr newConnection = MemNewPtrClear(8);
    // The pair is all or nothing: without a connection the environment is released before the
    // error is returned.
    if (!newConnection) {
        MemDisposePtr(newEnvironment);
        return kHTTPResultNoMemoryForConnection;
    }
    if (environment) *environment = newEnvironment;
    else MemDisposePtr(newEnvironment);
    if (connection) *connection = newConnection;
    else MemDisposePtr(newConnection);
    return 0;
}

void FreeHTTPHandles(void** environment, void** connection)
{
    if (connection && *connection) {
        // ClearConnectionLogin is given the handle itself, so it runs while the block still
        // exists. Setting the variable to null afterwards makes a second call with it do nothing.
        ClearConnectionLogin(*connection);
        MemDisposePtr(static_cast<Ptr>(*connection));
        *connection = nullptr;
    }
    if (environment && *environment) {
        MemDisposePtr(static_cast<Ptr>(*environment));
        *environment = nullptr;
    }
}

int16_t ConnectHTTPSource(void* environment, void* connection, const char* source, int32_t sourceLength,
                          const char* user, int32_t userLength, const char* password, int32_t passwordLength)
{
    // A missing handle or an empty source also answers 0, so the result does not tell whether
    // anything was stored.
    if (!environment || !connection || !source || sourceLength <= 0) return 0;
    // When memory is short nothing is stored; the connection then sends no log-in.
    SetConnectionLogin(connection, View(source, sourceLength), View(user, std::min(userLength, 255)),
                       View(password, std::min(passwordLength, 255)));
    return 0;
}

int32_t SetHTTPReplaceableParameter(const uint8_t* name, const uint8_t* value, const uint8_t* description)
{
    const std::string_view nameText = PView(name);
    // The two log-in placeholders are refused so that neither gets an entry in the table, which
    // goes into the preferences file.
    if (nameText.empty() || nameText == kUserPlaceholder || nameText == kPasswordPlaceholder)
        return kParameterNameRefused;
    NettickPrefsRecord& prefs = GetNettickState().prefs;
    // Both texts are replaced together, so a null or empty description erases the one the entry
    // had.
    auto store = [&](ReplaceableParameterEntry& entry) {
        const std::string_view valueText = PView(value);
        const std::string_view descriptionText = PView(description);
        SetPStringField(entry.value, valueText.data(), valueText.size());
        SetPStringField(entry.description, descriptionText.data(), descriptionText.size());
    };
    // The whole table is searched for the name before a free entry is taken. Stopping at the first
    // gap could file a second entry for a name that stands further down. Names must match byte for
    // byte, letter case included.
    for (ReplaceableParameterEntry& entry : prefs.parameters) {
        if (PView(entry.name) != nameText) continue;
        store(entry);
        return 0;
    }
    for (ReplaceableParameterEntry& entry : prefs.parameters) {
        if (entry.name[0] != 0) continue;
        SetPStringField(entry.name, nameText.data(), nameText.size());
        store(entry);
        // The new entry is already in memory here and stays there even when the returned code
        // reports a failed write.
        return WriteNettickPrefs();
    }
    return kParameterTableFull;
}

void HandleNettickMessage(ModuleRequestBlock* block)
{
    if (!block) return;
    block->status = RequestHandled;
    using enum HttpDataSelector;
    const auto selector = static_cast<HttpDataSelector>(block->selector);
    uint8_t* area = block->replyArea;
    // After this range test and the branch for 863 below, the switch sees only selectors 850 to
    // 862.
    if (block->selector < SelectorNumber(kGetNettickVersion) || block->selector > SelectorNumber(kSetHTTPReplaceableParameter)) {
        block->status = RequestNotHandled;
        return;
    }
    // This selector comes before the area test because it reads the argument area instead. Its
    // result, such as kParameterTableFull, replaces the status.
    if (selector == kSetHTTPReplaceableParameter) {
        block->status = HandleSetParameter(block->argumentArea);
        return;
    }
    if (!area) {
        const bool needsArea =
            selector == kGetNettickVersion || selector == kPingNettick || selector == kOpenNettickDialog;
        if (needsArea) block->status = RequestNotHandled;
        return;
    }
    int16_t result = 0;
    switch (selector) {
    case kGetNettickVersion: result = HandleVersion(area); break;
    // A ping does no work: the 0 stored after the switch is its whole answer.
    case kPingNettick: break;
    case kAllocateHTTPHandles: result = HandleAllocate(area); break;
    case kGetHTTPRowCount: result = HandleRowCount(area); break;
    case kConnectHTTPSource: result = HandleConnect(area); break;
    case kLogInHTTPSource: result = HandleLogIn(area); break;
    case kSendHTTPRequestMessage: result = HandleSendRequest(area); break;
    case kDisconnectHTTPSource: result = HandleDisconnect(area); break;
    case kFreeHTTPHandles: result = HandleFree(area); break;
    case kGetREQFragmentFileName: result = HandleListFragment(area); break;
    case kRunREQQuery: result = HandleRunQuery(area); break;
    case kReservedNettickRequest: break;
    case kOpenNettickDialog:
        // Nothing is written into the area.
        HandleOpenDialog(area);
        return;
    default: break;
    }
    SetResult(area, result);
}

namespace {

// The module object on the session: it holds nothing but its boss and forwards every request. Nothing a
// library throws crosses the bus.
class ORVSNettick : public CPMUnknown<IORVSNettick> {
public:
    explicit ORVSNettick(IPMUnknown* boss) : CPMUnknown(boss) {}
    void HandleModuleRequest(ModuleRequestBlock* block) override
    {
        try {
            HandleNettickMessage(block);
        } catch (const std::exception&) {
            // Any exception derived from std::exception is reported with this one code, whatever
            // its cause. Selector 863 is left out because its result does not belong in the reply
            // area.
            if (block && block->replyArea && block->selector != SelectorNumber(HttpDataSelector::kSetHTTPReplaceableParameter))
                SetResult(block->replyArea, kHTTPResultNoMemoryForRequest);
        }
    }
};
CREATE_PMINTERFACE(ORVSNettick, kORVSNettickImpl.Get())

}  // namespace
