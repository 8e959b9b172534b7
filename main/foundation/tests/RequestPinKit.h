// The kit both member-pin tests of the request structs use: a row names every member of a struct (a member
// pointer; a member of a nested record, or of an array of records, by the chain of member pointers that leads to
// it) and the places its receiver documents for it, one per element when the member is an array of values (a byte
// array is one field). Every member gets a marker of its own: pointers the addresses of distinct bytes of
// gPinMarks, numbers and byte fields values of their own. The struct is encoded by the test's wire, and the row
// (not the struct's field list) says what the area must hold: each place its own member's marker, every byte
// outside the places zero. So a member that sits in another member's place, a field written with the wrong width
// or a stray write fails. The decode must give each marker back in its member, and a row must name as many places
// as the field list takes, so a field added without a row fails as well.
//
// A test supplies its wire: a struct with kAreaSize, Encode(const Request&, uint8_t* area) and
// Decode<Request>(const uint8_t* area).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "common/bus/SlotArguments.h"

namespace requestpins {

alignas(16) inline uint8_t gPinMarks[64];

// A place: "P3" the pointer in argument slot 3 (584 + 8k), "*48" or "R48" a pointer at byte 48, "B0" a byte,
// "H20" an int16, "I100" an int32, "D264" a float64, "S904" or "X904" a byte field of the member's size.
struct Place {
    char kind = '?';
    uint32_t offset = 0;
};

inline Place ParsePlace(const std::string& text)
{
    if (text.size() < 2 || std::string("P*RBHIDSX").find(text[0]) == std::string::npos) return {};
    const uint32_t number = static_cast<uint32_t>(std::stoul(text.substr(1)));
    switch (text[0]) {
    case 'P': return {'*', PointerSlotOffset(number)};
    case 'R': return {'*', number};
    case 'X': return {'S', number};
    default: return {text[0], number};
    }
}

inline std::vector<std::string> SplitPlaces(const std::string& places)
{
    std::vector<std::string> out;
    for (size_t start = 0; start < places.size();) {
        const size_t end = std::min(places.find(' ', start), places.size());
        out.push_back(places.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The marker of the n-th place of a row, for a member of type Element.
template <typename Element>
Element MarkerOf(uint32_t n)
{
    if constexpr (std::is_pointer_v<Element>) return reinterpret_cast<Element>(&gPinMarks[n]);
    else if constexpr (std::is_same_v<Element, uint8_t>) return static_cast<uint8_t>(0x40 + n);
    else if constexpr (std::is_same_v<Element, int16_t>) return static_cast<int16_t>(0x2A00 + n);
    else if constexpr (std::is_same_v<Element, int32_t>) return 0x5A000 + static_cast<int32_t>(n);
    else {
        static_assert(std::is_same_v<Element, double>,
                      "a member is a pointer, a byte, an int16, an int32, a float64 or a byte field");
        return 1000.25 + n;
    }
}
// A byte field's marker: its n-th row place and the position of each byte in it.
inline uint8_t FieldByte(uint32_t n, size_t i) { return static_cast<uint8_t>(0x80 + 8 * n + i); }

template <typename Element>
constexpr char KindOf()
{
    if constexpr (std::is_pointer_v<Element>) return '*';
    else if constexpr (std::is_same_v<Element, uint8_t>) return 'B';
    else if constexpr (std::is_same_v<Element, int16_t>) return 'H';
    else if constexpr (std::is_same_v<Element, int32_t>) return 'I';
    else if constexpr (std::is_same_v<Element, double>) return 'D';
    else return '?';
}

template <typename T>
constexpr bool kIsByteRun = false;
template <size_t N>
constexpr bool kIsByteRun<std::array<uint8_t, N>> = true;
template <size_t N>
constexpr bool kIsByteRun<uint8_t[N]> = true;

// Whether the area is bigger than a place of the given size at the given offset.
template <size_t kAreaSize>
bool Fits(const Place& place, size_t size)
{
    return place.offset <= kAreaSize && size <= kAreaSize - place.offset;
}

// One place of a row: how to mark its member, whether a decoded struct holds the mark, and the mark's bytes in
// the expected area.
template <typename Request>
struct PinnedPlace {
    std::string text;
    Place place;
    size_t size = 0;
    std::function<void(Request&, uint32_t n)> mark;
    std::function<bool(const Request&, uint32_t n)> holds;
    std::function<bool(uint8_t* area, size_t areaSize, uint32_t n)> expect;  // false: the place does not suit it
};

template <typename Request>
class Pin {
public:
    template <typename Owner, typename Member>
    Pin(Member Owner::*member, const char* places)
    {
        AddMember<Member>([member](Request& r) -> Member& { return r.*member; }, places);
    }
    template <typename Owner, typename Record, typename Member>
    Pin(Record Owner::*outer, Member Record::*inner, const char* places)
    {
        AddMember<Member>([outer, inner](Request& r) -> Member& { return (r.*outer).*inner; }, places);
    }
    template <typename Owner, typename Outer, typename Record, typename Member>
    Pin(Outer Owner::*outer, Record Outer::*middle, Member Record::*inner, const char* places)
    {
        AddMember<Member>([outer, middle, inner](Request& r) -> Member& { return ((r.*outer).*middle).*inner; },
                          places);
    }
    // A member of each record of an array of records, one place per record.
    template <typename Owner, typename Record, size_t N, typename Member>
    Pin(Record (Owner::*outer)[N], Member Record::*inner, const char* places)
    {
        const std::vector<std::string> split = SplitPlaces(places);
        for (size_t i = 0; i < N; ++i)
            AddOne<Member>([outer, inner, i](Request& r) -> Member& { return (r.*outer)[i].*inner; },
                           i < split.size() ? split[i] : "?");
        if (split.size() != N) AddWrongCount();
    }
    std::vector<PinnedPlace<Request>> places;

private:
    template <typename Member>
    void AddMember(std::function<Member&(Request&)> access, const char* text)
    {
        const std::vector<std::string> split = SplitPlaces(text);
        if constexpr (std::is_array_v<Member> && !kIsByteRun<Member>) {
            using Element = std::remove_extent_t<Member>;
            constexpr size_t kCount = std::extent_v<Member>;
            for (size_t i = 0; i < kCount; ++i)
                AddOne<Element>([access, i](Request& r) -> Element& { return access(r)[i]; },
                                i < split.size() ? split[i] : "?");
            if (split.size() != kCount) AddWrongCount();
        } else {
            AddOne<Member>(access, split.size() == 1 ? split[0] : "?");
        }
    }
    void AddWrongCount()
    {
        places.push_back({"? (the row names another number of places than the member has)", Place{}, 0,
                          [](Request&, uint32_t) {}, [](const Request&, uint32_t) { return false; },
                          [](uint8_t*, size_t, uint32_t) { return false; }});
    }
    template <typename Element>
    void AddOne(std::function<Element&(Request&)> access, const std::string& text)
    {
        if (text == "?") return AddWrongCount();
        if constexpr (kIsByteRun<Element>) AddField<sizeof(Element)>(
            [access](Request& r) -> uint8_t* { return reinterpret_cast<uint8_t*>(&access(r)); }, text);
        else AddValue<Element>(access, text);
    }
    template <typename Element>
    void AddValue(std::function<Element&(Request&)> access, const std::string& text)
    {
        const Place place = ParsePlace(text);
        places.push_back(
            {text, place, sizeof(Element), [access](Request& r, uint32_t n) { access(r) = MarkerOf<Element>(n); },
             [access](const Request& r, uint32_t n) { return access(const_cast<Request&>(r)) == MarkerOf<Element>(n); },
             [place](uint8_t* area, size_t areaSize, uint32_t n) {
                 if (place.kind != KindOf<Element>() || place.offset > areaSize ||
                     sizeof(Element) > areaSize - place.offset)
                     return false;
                 const Element marker = MarkerOf<Element>(n);
                 std::memcpy(area + place.offset, &marker, sizeof marker);
                 return true;
             }});
    }
    template <size_t N>
    void AddField(std::function<uint8_t*(Request&)> access, const std::string& text)
    {
        const Place place = ParsePlace(text);
        places.push_back({text, place, N,
                          [access](Request& r, uint32_t n) {
                              for (size_t i = 0; i < N; ++i) access(r)[i] = FieldByte(n, i);
                          },
                          [access](const Request& r, uint32_t n) {
                              const uint8_t* bytes = access(const_cast<Request&>(r));
                              for (size_t i = 0; i < N; ++i)
                                  if (bytes[i] != FieldByte(n, i)) return false;
                              return true;
                          },
                          [place](uint8_t* area, size_t areaSize, uint32_t n) {
                              if (place.kind != 'S' || place.offset > areaSize || N > areaSize - place.offset)
                                  return false;
                              for (size_t i = 0; i < N; ++i) area[place.offset + i] = FieldByte(n, i);
                              return true;
                          }});
    }
};

// How many places a struct's field list takes (a byte field counts once).
class FieldCounter {
public:
    template <typename T>
    void Slot(uint32_t, T* const&)
    {
        ++count;
    }
    template <typename T>
    void Pointer(uint32_t, T* const&)
    {
        ++count;
    }
    void Byte(uint32_t, const uint8_t&) { ++count; }
    void Int16(uint32_t, const int16_t&) { ++count; }
    void Int32(uint32_t, const int32_t&) { ++count; }
    void Float64(uint32_t, const double&) { ++count; }
    template <size_t N>
    void Bytes(uint32_t, const uint8_t (&)[N])
    {
        ++count;
    }
    template <size_t N>
    void Bytes(uint32_t, const std::array<uint8_t, N>&)
    {
        ++count;
    }
    size_t count = 0;
};

template <typename Request>
size_t FieldCount()
{
    const Request request{};
    FieldCounter counter;
    Request::Fields(request, counter);
    return counter.count;
}

struct PinRow {
    const char* request;
    std::function<void()> check;
};

template <typename Wire, typename Request>
PinRow PinsOf(const char* name, const std::vector<Pin<Request>>& pins)
{
    return {name, [pins] {
                constexpr size_t kAreaSize = Wire::kAreaSize;
                std::vector<PinnedPlace<Request>> places;
                for (const Pin<Request>& pin : pins) places.insert(places.end(), pin.places.begin(), pin.places.end());
                ASSERT_LE(places.size(), std::size(gPinMarks));
                EXPECT_EQ(places.size(), FieldCount<Request>()) << "every place of the field list has its member";
                Request sent{};
                for (uint32_t n = 0; n < places.size(); ++n) places[n].mark(sent, n);
                std::vector<uint8_t> area(kAreaSize, 0), expected(kAreaSize, 0);
                Wire::Encode(sent, area.data());
                std::vector<bool> named(kAreaSize, false);
                for (uint32_t n = 0; n < places.size(); ++n) {
                    const PinnedPlace<Request>& pinned = places[n];
                    if (!pinned.expect(expected.data(), kAreaSize, n)) {
                        ADD_FAILURE() << pinned.text << " is no place for its member";
                        continue;
                    }
                    const uint32_t at = pinned.place.offset;
                    EXPECT_EQ(std::memcmp(area.data() + at, expected.data() + at, pinned.size), 0)
                        << pinned.text << " holds the member named for it";
                    for (size_t i = 0; i < pinned.size; ++i) named[at + i] = true;
                }
                for (size_t at = 0; at < kAreaSize; ++at) {
                    if (!named[at] && area[at] != 0) {
                        ADD_FAILURE() << "byte " << at << ", in no member's place, is written";
                        break;
                    }
                }
                const Request got = Wire::template Decode<Request>(area.data());
                for (uint32_t n = 0; n < places.size(); ++n)
                    EXPECT_TRUE(places[n].holds(got, n)) << places[n].text << " decodes into its member";
            }};
}

}  // namespace requestpins

// A row of the struct Request, encoded and decoded by Wire; its pins name members as R::member.
#define REQUEST_PINS(Wire, Request, ...)                                                                               \
    ::requestpins::PinsOf<Wire, Request>(#Request, [] {                                                                \
        using R = Request;                                                                                             \
        return std::vector<::requestpins::Pin<R>>{__VA_ARGS__};                                                        \
    }())
