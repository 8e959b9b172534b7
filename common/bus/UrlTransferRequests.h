// The requests of the URL transfer service Ostrevin ('AQMl'), as its senders (the main merge plug-in, the HTTP
// data companion, the rules companion, the scripting plug-in) and the service lay them out. Both are the long
// form; the arguments are pointers in the slots of the argument area (SlotArguments.h) to objects the sender owns
// (strings are std::string objects of the one runtime library all plug-ins share). The service writes nothing
// into the reply area: results travel through the slots and the status word (0, or -6080 for a failed transfer;
// -1 for another selector).
#pragma once

#include <cstdint>
#include <string>

#include "common/bus/SlotArguments.h"

enum class UrlTransferSelector : int32_t {
    kPerformURLFetch = 1319,     // fetch a URL into a text
    kPerformURLDownload = 1322,  // download a URL into a file
};
constexpr int32_t SelectorNumber(UrlTransferSelector selector) { return static_cast<int32_t>(selector); }

// ---- 1319: the body of the URL appended to the text (after a failure the error text instead).
struct URLFetchRequest {
    const std::string* url = nullptr;  // slot 0: escaped by the caller
    std::string* text = nullptr;       // slot 1, in/out
    int32_t* transferCode = nullptr;   // slot 2, out (optional)
    int32_t* httpStatus = nullptr;     // slot 3, out (optional): the status of the last response, 0 when none came
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.url);
        wire.Slot(1, self.text);
        wire.Slot(2, self.transferCode);
        wire.Slot(3, self.httpStatus);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static URLFetchRequest Decode(const uint8_t* a) { return busslots::DecodeFields<URLFetchRequest>(a); }
};

// The download's time value: 0 downloads into the destination, -1 only asks (nothing is written); any other
// value downloads only when the resource changed after that time (seconds since 1970, UTC).
constexpr int32_t kURLDownloadAskOnly = -1;

// ---- 1322: the URL downloaded into the destination file, or only asked about.
struct URLDownloadRequest {
    const std::string* url = nullptr;          // slot 0
    const std::string* destination = nullptr;  // slot 1: full path, UTF-8 (optional: the body is not kept)
    int32_t* timeValue = nullptr;              // slot 2, in/out: out the remote file time, -1 when none came
    int32_t* transferCode = nullptr;           // slot 3, out (optional)
    std::string* errorText = nullptr;          // slot 4, out (optional): replaced
    int32_t* httpStatus = nullptr;             // slot 5, out (optional)
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.url);
        wire.Slot(1, self.destination);
        wire.Slot(2, self.timeValue);
        wire.Slot(3, self.transferCode);
        wire.Slot(4, self.errorText);
        wire.Slot(5, self.httpStatus);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static URLDownloadRequest Decode(const uint8_t* a) { return busslots::DecodeFields<URLDownloadRequest>(a); }
};
