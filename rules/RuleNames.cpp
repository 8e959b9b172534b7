/*
 * Translates between the numeric codes of operators and actions and their English names, in both
 * directions. Each table is ordered by code, so a name's position plus one is its code. Both
 * name-to-code functions share one linear, exact search, while the code-to-name functions check
 * the range and index directly.
 */
#include "rules/RuleNames.h"

#include <iterator>

namespace {

// The order is the code: inserting or moving an entry renumbers every operator after it.
constexpr std::string_view kOperatorNames[] = {
    "is", "contains", "starts with", "ends with", "is empty", "is not", "doesn't contain", "doesn't start with",
    "doesn't end with", "is not empty", "is any of", "contains any of", "contains all of", "starts with any of",
    "ends with any of", "is not any of", "doesn't contain any of", "doesn't contain all of",
    "doesn't start with any of", "doesn't end with any of", "is odd number (#)", "is even number (#)", "is alpha",
    "is digit", "is less than (#)", "is greater than (#)", "is less than (string)", "is greater than (string)",
    "is longer than", "is shorter than", "is same length as", "contains more than N chars",
    "contains less than N chars", "contains exactly N chars",
};
static_assert(std::size(kOperatorNames) == 34);

// The blank entries hold the places of codes 3, 12 and 19; removing one would shift every later
// action down.
constexpr std::string_view kActionNames[] = {
    "No Action", "Show Alert:", "", "Delete Link", "Skip Link", "Set Data to:", "Get Data from Link Name:",
    "Add Prefix:", "Add Suffix:", "Apply Para Style Sheet:", "Apply Char Style Sheet:", "", "Delete Frame",
    "Set Frame Color to:", "Set Frame Shade to:", "Set Stroke Color to:", "Set Stroke Shade to:",
    "Set Stroke Width to:", "", "Omit Page from Print", "Launch External Script:", "Set Data to Empty",
    "Apply Parent Page:", "Apply and Resize Parent Page:", "Hide Layer:", "Show Layer:", "Hide All Layers",
    "Show All Layers", "Move Frame to Layer:", "Set PDF Page Number to Import:", "Get Data from URL:",
    "Omit Frame from Print", "Change Case to:",
};
static_assert(std::size(kActionNames) == 33);

template <size_t N>
int16_t CodeOf(const std::string_view (&names)[N], std::string_view name)
{
    // Without this test an empty action name would match the first blank entry and return 3
    // instead of 0.
    if (name.empty()) return 0;
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<int16_t>(i + 1);
    return 0;
}

}  // namespace

std::string_view OperatorName(int16_t op)
{
    // Codes start at 1 and the array at 0, so 34 reads entry 33, the last.
    return op >= 1 && op <= 34 ? kOperatorNames[op - 1] : std::string_view();
}

int16_t OperatorCodeFromName(std::string_view name) { return CodeOf(kOperatorNames, name); }

std::string_view ActionNameFromCode(int16_t code)
{
    return code >= 1 && code <= 33 ? kActionNames[code - 1] : std::string_view();
}

int16_t ActionCodeFromName(std::string_view name) { return CodeOf(kActionNames, name); }
