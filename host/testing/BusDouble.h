// The test kit's double for a companion on the module message bus. For its lifetime it serves
// IModuleRequestHandler under the given interface ID on the running host's session (a registration of the
// test kit and an add-in to the session class, both removed again by the destructor), answers the selectors a
// test names, and records every request it is handed. A request whose selector it was not told about is left
// untouched, so the sender's preset stays, as when nobody answers. An absent companion is simply no double. A
// double stands in for a plug-in the host loaded that serves the same interface, for its lifetime.
//
//     BusDouble rules(InterfaceID(0xE6306));
//     rules.AnswerSelector(2017, 0, {3, 'O', 'n', 'e'});   // status 0 and these bytes at the reply area's start
//     rules.RecordAreaBytes(208, 0);                        // keep a copy of the first 208 reply bytes
//
// A double must be made and destroyed while the host it serves runs (inside a test body).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/bus/ModuleRequest.h"
#include "host/base/IDs.h"

class BusDouble {
public:
    // What the double saw of one request, when it arrived.
    struct SeenRequest {
        int32_t selector = 0;
        int32_t status = 0;       // the sender's preset
        bool hadReply = false;    // the reply area pointer was not null
        bool hadArgument = false; // the argument area pointer was not null
        std::vector<uint8_t> reply;     // the first RecordAreaBytes bytes of each area that was there
        std::vector<uint8_t> argument;
    };
    using Handler = std::function<void(ModuleRequestBlock& block)>;

    explicit BusDouble(InterfaceID interfaceID);
    ~BusDouble();
    BusDouble(const BusDouble&) = delete;
    BusDouble& operator=(const BusDouble&) = delete;

    // Whether the double is on the session (false when no host ran when it was made).
    bool IsInstalled() const;
    InterfaceID GetInterfaceID() const { return fInterfaceID; }

    // Runs the handler for requests with this selector; it may read and write the block and its areas.
    void OnSelector(int32_t selector, Handler handler);
    // Answers requests with this selector: writes the bytes at the start of the reply area, then the status.
    void AnswerSelector(int32_t selector, int32_t status, std::vector<uint8_t> replyBytes = {});

    // How many bytes of each area the record of a request copies. The double cannot know an area's size, so a
    // test names what the request form guarantees; nothing is copied until it does.
    void RecordAreaBytes(size_t replyBytes, size_t argumentBytes);

    const std::vector<SeenRequest>& Requests() const;

    struct State;

private:
    InterfaceID fInterfaceID;
    std::unique_ptr<State> fState;
};
