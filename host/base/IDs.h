// Identifiers of the object model. Class, interface, implementation, plug-in and service IDs live in separate
// spaces: each is its own type, so one cannot be passed where another is expected.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>

template <typename Tag>
struct IDValue {
    uint32_t value = 0;
    constexpr IDValue() = default;
    constexpr explicit IDValue(uint32_t v) : value(v) {}
    constexpr uint32_t Get() const { return value; }
    constexpr bool IsValid() const { return value != 0; }
    constexpr auto operator<=>(const IDValue&) const = default;
};

using ClassID = IDValue<struct ClassIDTag>;
using InterfaceID = IDValue<struct InterfaceIDTag>;
using ImplementationID = IDValue<struct ImplementationIDTag>;
using PluginID = IDValue<struct PluginIDTag>;
using ServiceID = IDValue<struct ServiceIDTag>;
using WidgetID = IDValue<struct WidgetIDTag>;
using ActionID = IDValue<struct ActionIDTag>;

template <typename Tag>
struct std::hash<IDValue<Tag>> {
    size_t operator()(const IDValue<Tag>& id) const noexcept { return std::hash<uint32_t>{}(id.value); }
};

// An ID made of a plug-in's 24-bit prefix shifted left by 8 bits plus a small number, as every plug-in
// of the suite numbers its classes, interfaces, implementations and widgets.
constexpr uint32_t PrefixedID(uint32_t prefix, uint32_t number) { return prefix + (number & 0xFF); }
