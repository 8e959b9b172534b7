// The requests of the status service ('RozH'), a companion outside this suite that the scripting plug-in's status
// methods and the output drivers' job status address, and the script message that a script sends to any plug-in
// by the code it names. All are the long form; the arguments are pointers in the argument slots
// (SlotArguments.h), each struct listing its fields once for its Encode and Decode.
#pragma once

#include <cstdint>

#include "common/bus/SlotArguments.h"

class PMString;

// Named after the script methods that send them (QCsm, QCho, QChf, QCgp, QCop).
enum class StatusServiceSelector : int32_t {
    kPostQCMessage = 1282,  // a message posted to a destination; the answer text comes back
    kQCho = 1284,           // a text handed to the service
    kQChf = 1285,           // no arguments
    kQCgp = 1286,           // the service's text
    kQCop = 1287,           // no arguments
};
constexpr int32_t SelectorNumber(StatusServiceSelector selector) { return static_cast<int32_t>(selector); }

// ---- 1282 from the scripting plug-in: the message posted to the destination, the answer into the reply.
struct PostStatusMessageRequest {
    static constexpr StatusServiceSelector kSelector = StatusServiceSelector::kPostQCMessage;
    const PMString* message = nullptr;      // slot 0
    PMString* reply = nullptr;              // slot 1, out
    const PMString* destination = nullptr;  // slot 2
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.message);
        wire.Slot(1, self.reply);
        wire.Slot(2, self.destination);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static PostStatusMessageRequest Decode(const uint8_t* a)
    {
        return busslots::DecodeFields<PostStatusMessageRequest>(a);
    }
};

// ---- 1284: a text handed to the service.
struct QChoRequest {
    static constexpr StatusServiceSelector kSelector = StatusServiceSelector::kQCho;
    const PMString* text = nullptr;  // slot 0
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.text);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static QChoRequest Decode(const uint8_t* a) { return busslots::DecodeFields<QChoRequest>(a); }
};

// ---- 1286: the service's text.
struct QCgpRequest {
    static constexpr StatusServiceSelector kSelector = StatusServiceSelector::kQCgp;
    PMString* text = nullptr;  // slot 0, out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.text);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static QCgpRequest Decode(const uint8_t* a) { return busslots::DecodeFields<QCgpRequest>(a); }
};

// ---- 1276 to any plug-in: a script's text message and the reply.
constexpr int32_t kScriptMessageSelector = 1276;
struct ScriptMessageRequest {
    const PMString* message = nullptr;  // slot 0
    PMString* reply = nullptr;          // slot 1, out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.message);
        wire.Slot(1, self.reply);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static ScriptMessageRequest Decode(const uint8_t* a) { return busslots::DecodeFields<ScriptMessageRequest>(a); }
};
