// Runs as short texts for assertions: "start+length{name=value,...}" joined by spaces, with names for the
// attribute classes that the text tests use.
#pragma once

#include <string>
#include <vector>

#include "host/om/HostIDs.h"
#include "host/text/TextAttributes.h"

namespace texttest {

constexpr ClassID kPluginAttr{0x7E2001};  // an attribute class that a plug-in defines

inline std::string Name(ClassID id)
{
    struct Named {
        ClassID id;
        const char* name;
    };
    static const Named kNames[] = {
        {kTextAttrPointSize, "size"}, {kTextAttrFontStyle, "style"},   {kTextAttrFontFamily, "family"},
        {kTextAttrColor, "colour"},   {kTextAttrAlignment, "align"},   {kTextAttrSpaceBefore, "before"},
        {kTextAttrLeading, "leading"}, {kParaStyleAttr, "pstyle"},     {kCharStyleAttr, "cstyle"},
        {kTextAttrKerning, "kern"},   {kTextAttrPosition, "position"}, {kPluginAttr, "tag"},
    };
    for (const Named& named : kNames)
        if (named.id == id) return named.name;
    return std::to_string(id.Get());
}

inline std::string Runs(const std::vector<TextRun>& runs)
{
    std::string out;
    for (const TextRun& run : runs) {
        if (!out.empty()) out += " ";
        out += std::to_string(run.start) + "+" + std::to_string(run.length) + "{";
        for (size_t i = 0; i < run.attributes.size(); ++i)
            out += (i ? "," : "") + Name(run.attributes[i].classID) + "=" + run.attributes[i].value.GetUTF8String();
        out += "}";
    }
    return out;
}

}  // namespace texttest
