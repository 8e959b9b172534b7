// The test kit's double for a companion on the module message bus. For its lifetime it serves
// IModuleRequestHandler under the given interface ID on the running host's session (a registration of the
// test kit and an add-in to the session class, both removed again by the destructor), answers the selectors a
// test names, and records every request it is handed. A request whose selector it was not told about is left
// untouched, so the sender's preset stays, as when nobody answers. An absent companion is simply no double. A
// double stands in for a plug-in the host loaded that serves the same interface, for its lifetime.
//
//     BusDouble rules(kRulesModuleInterface);
//     rules.AnswerSelector(RulesSelector::kGetRuleSetNameAt, 0, {3, 'O', 'n', 'e'});  // status 0, these reply bytes
//     rules.RecordAreaBytes(kShortReplyAreaSize, 0);   // keep a copy of the first 208 reply bytes
//     EXPECT_EQ(rules.Selectors<RulesSelector>(), std::vector{RulesSelector::kGetRuleSetNameAt});
//
// Selectors are named by the receiver's enum of its bus header (common/bus/<Receiver>Requests.h); the int32
// forms are for what no enum names (a number no receiver takes, a block a test makes up on purpose).
//
// A double must be made and destroyed while the host it serves runs (inside a test body).
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <type_traits>
#include <vector>

#include "common/bus/ModuleRequest.h"
#include "host/base/IDs.h"

// A receiver's selector enum: one that its bus header turns into the block's number with SelectorNumber.
template <typename Selector>
concept BusSelectorEnum = std::is_enum_v<Selector> && requires(Selector selector) {
    { SelectorNumber(selector) } -> std::same_as<int32_t>;
};

// Failure messages name a selector by its number.
template <BusSelectorEnum Selector>
std::ostream& operator<<(std::ostream& out, Selector selector)
{
    return out << SelectorNumber(selector);
}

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

        template <BusSelectorEnum Selector>
        bool Is(Selector wanted) const
        {
            return selector == SelectorNumber(wanted);
        }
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
    template <BusSelectorEnum Selector>
    void OnSelector(Selector selector, Handler handler)
    {
        OnSelector(SelectorNumber(selector), std::move(handler));
    }
    template <BusSelectorEnum Selector>
    void AnswerSelector(Selector selector, int32_t status, std::vector<uint8_t> replyBytes = {})
    {
        AnswerSelector(SelectorNumber(selector), status, std::move(replyBytes));
    }

    // How many bytes of each area the record of a request copies. The double cannot know an area's size, so a
    // test names what the request form guarantees; nothing is copied until it does.
    void RecordAreaBytes(size_t replyBytes, size_t argumentBytes);

    const std::vector<SeenRequest>& Requests() const;

    // The selectors of the requests seen, in the order they arrived, as the receiver's enum names them.
    template <BusSelectorEnum Selector>
    std::vector<Selector> Selectors() const
    {
        std::vector<Selector> selectors;
        for (const SeenRequest& request : Requests()) selectors.push_back(static_cast<Selector>(request.selector));
        return selectors;
    }
    // How many of the requests seen had this selector.
    template <BusSelectorEnum Selector>
    int CountRequests(Selector selector) const
    {
        int count = 0;
        for (const SeenRequest& request : Requests()) count += request.Is(selector) ? 1 : 0;
        return count;
    }

    struct State;

private:
    InterfaceID fInterfaceID;
    std::unique_ptr<State> fState;
};
