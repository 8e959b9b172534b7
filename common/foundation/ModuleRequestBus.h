// The sending side of the module message bus: the router that binds the module codes this plug-in knows to
// interface IDs on the host's session, the request forms (a block and its areas kept together in the sending
// function's frame), the common steps of every one-request wrapper, and the generic sender to the output
// drivers and the copy-fitting companion with its one session-long block.
#pragma once

#include <cstdint>
#include <span>

#include "common/bus/CopyFitRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/bus/ModuleRoutes.h"
#include "common/bus/OutputDriverRequests.h"
#include "host/base/IDs.h"

// The router table: each code bound to one interface ID on the session.
std::span<const ModuleRoute> GetModuleRoutes();
// The interface ID bound to the code; an invalid ID for a code the router does not know.
InterfaceID FindModuleInterface(ModuleCode code);

// Hands the block to the receiver of the code: asks the session for the code's interface and calls its
// HandleModuleRequest. Answers 0 when it was called; -1 (NoModuleForCode) for an unknown code, when no host
// session runs or nothing serves the interface, and for a null block. The block itself is never read or
// written here. The second argument is not used (always 0).
int32_t RouteModuleRequest(int32_t code, int32_t unused, ModuleRequestBlock* block);
// The same over a router table of the caller's own: a companion's router binds only the few codes it sends to.
int32_t RouteModuleRequest(std::span<const ModuleRoute> routes, int32_t code, ModuleRequestBlock* block);

// Clears the header and the given areas with ZeroBytes, presets the status, sets the selector and points the
// block at the areas (null areas give null pointers).
void PrepareModuleRequest(ModuleRequestBlock* block, int32_t selector, int32_t preset, ModuleRequestReplyArea* replyArea,
                          uint32_t replySize, ModuleRequestArgumentArea* argumentArea, uint32_t argumentSize);

// The request forms. A wrapper keeps one of these in its own frame, calls Prepare, writes its arguments into
// the areas and sends `block`.

// Header only: requests without data (pings, shows, clears).
struct HeaderOnlyModuleRequest {
    ModuleRequestBlock block;
    void Prepare(int32_t selector, int32_t preset = RequestNotHandled)
    {
        PrepareModuleRequest(&block, selector, preset, nullptr, 0, nullptr, 0);
    }
};

// Short form: a reply area and no argument area.
template <uint32_t ReplySize = kShortReplyAreaSize>
struct ShortModuleRequest {
    ModuleRequestBlock block;
    ModuleRequestReplyArea reply[ReplySize];
    void Prepare(int32_t selector, int32_t preset = RequestNotHandled)
    {
        PrepareModuleRequest(&block, selector, preset, reply, ReplySize, nullptr, 0);
    }
};

// Short form with the 2440-byte argument area.
template <uint32_t ReplySize = kShortReplyAreaSize>
struct ShortModuleRequestWithArguments {
    ModuleRequestBlock block;
    ModuleRequestReplyArea reply[ReplySize];
    ModuleRequestArgumentArea argument[kArgumentAreaSize];
    void Prepare(int32_t selector, int32_t preset = RequestNotHandled)
    {
        PrepareModuleRequest(&block, selector, preset, reply, ReplySize, argument, kArgumentAreaSize);
    }
};

// Long form: a 368-byte reply area and the 2440-byte argument area; the matrix-symbol, URL and optimizer
// requests also carry the sender code at byte 360 of the reply area.
struct LongModuleRequest {
    enum class SenderCode { kWithout, kWith };
    ModuleRequestBlock block;
    ModuleRequestReplyArea reply[kLongReplyAreaSize];
    ModuleRequestArgumentArea argument[kArgumentAreaSize];
    void Prepare(int32_t selector, int32_t preset, SenderCode senderCode);
};

// Second-pointer form: no reply area, one area of the request's size behind the second pointer.
template <uint32_t AreaSize>
struct SecondPointerModuleRequest {
    ModuleRequestBlock block;
    ModuleRequestArgumentArea area[AreaSize];
    void Prepare(int32_t selector, int32_t preset = RequestNotHandled)
    {
        PrepareModuleRequest(&block, selector, preset, nullptr, 0, area, AreaSize);
    }
};

// Steps 4 and 5 of a one-request wrapper: routes the prepared block to the code and answers its status word
// read as unsigned 16-bit: 0 when done, the preset when nobody answered (64518 for -1018, 0xFFFF for -1), the
// receiver's error otherwise. The router's own answer is not looked at.
uint16_t SendModuleRequest(ModuleCode code, ModuleRequestBlock* block);

// The same steps for the matrix-symbol and URL wrappers, whose receivers write the operation's own result into
// the status word: any non-zero status answers RequestNotAnswered (-1708), so that failure and absence look
// alike; status 0 answers the first int16 of the reply area (0 without a reply area).
int16_t SendModuleRequestForReplyWord(ModuleCode code, ModuleRequestBlock* block);

// Where the run records of the output-driver requests keep the registered driver's code (native-order int32).
constexpr uint32_t kOutputDriverCodeOffset = 160;
// Selectors that SendToOutputDriver sends: OutputDriverSelector::kStartOutputRun and kQueryOutputRun to the
// driver, and the copy-fitting range to 'AQMK'.
constexpr int16_t kFirstCopyFitSelector = SelectorNumber(CopyFitSelector::kFitFrame);
constexpr int16_t kLastCopyFitSelector = SelectorNumber(CopyFitSelector::kGoToFirstOverset);
// SendToOutputDriver's answer to a call made while another call through it is in progress (-1018 read as
// unsigned 16-bit): the request is not sent and the block in use is left as it is.
constexpr uint16_t kOutputDriverBlockBusy = static_cast<uint16_t>(RequestNotHandled);

// The lasting state of the sending side: the one block that SendToOutputDriver uses for the whole session.
// The plug-in keeps one of these with its engine state; tests make their own.
class ModuleRequestBus {
public:
    // The generic sender to the output drivers and the copy-fitting companion. Presets the session-long block
    // (status -1, the selector, the record as reply area, the argument area or null) and sends it: selectors
    // 306 and 307 to the code stored at offset 160 of the record, 900 to 915 to 'AQMK'. Any other selector is
    // not sent and answers 0. Answers 0xFFFF when the router finds no receiver (also for a null record, which
    // has no code to send to and no room for a reply), otherwise the status word that the receiver left, read
    // as unsigned 16-bit. The block is not shared with a nested call: a call made while one is in progress is
    // refused with kOutputDriverBlockBusy.
    uint16_t SendToOutputDriver(ModuleRequestReplyArea* record, ModuleRequestArgumentArea* argumentArea, int16_t selector);

    bool IsSending() const { return fSending; }
    // Clears the block (between tests, at shutdown).
    void Reset();

private:
    ModuleRequestBlock fOutputDriverBlock{};
    bool fSending = false;
};
