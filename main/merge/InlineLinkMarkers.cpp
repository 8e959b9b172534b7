#include "main/merge/InlineLinkMarkers.h"

#include <functional>
#include <string>

#include "main/datasource/RecordDefinition.h"
#include "main/foundation/EngineGlobals.h"
#include "common/foundation/PStringUtils.h"

namespace {

struct MarkerStyle {
    std::u16string opener;
    std::u16string closer;
};

// The style the text uses, or none.
bool ChooseStyle(const std::u16string& text, MarkerStyle& style)
{
    for (const MarkerStyle& candidate : {MarkerStyle{u"<$", u">"}, MarkerStyle{u"[$", u"]"}}) {
        const size_t opener = text.find(candidate.opener);
        if (opener != std::u16string::npos && text.find(candidate.closer, opener + candidate.opener.size()) != std::u16string::npos) {
            style = candidate;
            return true;
        }
    }
    return false;
}

// One marker found: the opener at g, the closer at h.
struct Marker {
    size_t g;
    size_t h;
};

// The next marker from the position: the first opener, the first closer after it, the opener nearest the
// closer; false when no opener or no closer follows.
bool FindMarker(const std::u16string& text, const MarkerStyle& style, size_t from, Marker& marker)
{
    size_t g = text.find(style.opener, from);
    if (g == std::u16string::npos) return false;
    const size_t h = text.find(style.closer, g + style.opener.size());
    if (h == std::u16string::npos) return false;
    for (size_t next = text.find(style.opener, g + 1); next != std::u16string::npos && next + style.opener.size() <= h;
         next = text.find(style.opener, next + 1))
        g = next;
    marker = {g, h};
    return true;
}

// Whether the marker is escaped: the text's first backslash stands right before the opener and the first
// backslash from the opener on stands right before the closer.
bool IsEscaped(const std::u16string& text, const Marker& m)
{
    const size_t first = text.find(u'\\');
    if (first == std::u16string::npos || m.g == 0 || first != m.g - 1) return false;
    const size_t second = text.find(u'\\', m.g);
    return second != std::u16string::npos && m.h > 0 && second == m.h - 1;
}

// Walks the markers: for each one not escaped and not empty, visit gets the text, the marker and its name
// (without the record suffix) and answers where the scan goes on. Escaped markers are handled by escaped, which
// answers where the scan goes on.
void ScanMarkers(std::u16string& text, const std::function<size_t(std::u16string&, const Marker&)>& escaped,
                 const std::function<size_t(std::u16string&, const Marker&, std::u16string name)>& visit,
                 int32_t* count)
{
    int32_t markers = 0;
    MarkerStyle style;
    if (ChooseStyle(text, style)) {
        size_t from = 0;
        Marker m{};
        while (FindMarker(text, style, from, m)) {
            ++markers;
            if (IsEscaped(text, m)) {
                from = escaped(text, m);
                continue;
            }
            const size_t nameStart = m.g + style.opener.size();
            if (m.h == nameStart) {
                from = m.h + style.closer.size();
                continue;
            }
            from = visit(text, m, text.substr(nameStart, m.h - nameStart));
        }
    }
    if (count) *count = markers;
}

std::u16string WithoutSuffix(std::u16string name)
{
    if (name.size() >= 2 && (name.ends_with(u"++") || name.ends_with(u"--"))) name.resize(name.size() - 2);
    return name;
}

// Whether the current definition has a variable link of that name (letter case of A to Z ignored, as every
// look-up of a link by name).
bool IsLinkOfCurrentDefinition(const std::u16string& name)
{
    RecordDefinition* definition = nullptr;
    if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) != 0 || !definition) return false;
    uint8_t wanted[kPStringBufferSize] = {};
    PMStringToPStringMax(PMString(name), wanted, kPStringMaxLength);
    for (int32_t i = 0; i < kMaxExtractionRecords; ++i) {
        ExtractionRecord* link = nullptr;
        if (GetExtractionRecordAt(definition, i, &link, 0) != 0 || !link) break;
        if (EqualPStringsNoCase(link->name, wanted) == 0) return true;
    }
    return false;
}

}  // namespace

int16_t CheckInlineLinkMarkers(PMString& text, int32_t* count)
{
    std::u16string working = text.GetUTF16();
    int16_t result = 0;
    ScanMarkers(
        working,
        [](std::u16string& t, const Marker& m) {
            // The closer's escape first, so that the opener's position stays as it is.
            t.erase(m.h - 1, 1);
            t.erase(m.g - 1, 1);
            return m.h - 1;  // right after the closer, which moved back by two
        },
        [&](std::u16string&, const Marker& m, std::u16string name) {
            if (!IsLinkOfCurrentDefinition(WithoutSuffix(std::move(name)))) result = -1;
            return m.h + 1;
        },
        count);
    const bool translatable = text.IsTranslatable();
    text.SetUTF16(working);
    text.SetTranslatable(translatable);
    return result;
}

void RestoreDoubleHyphensInLinkMarkers(PMString& text)
{
    std::u16string working = text.GetUTF16();
    ScanMarkers(
        working, [](std::u16string&, const Marker& m) { return m.h + 1; },
        [](std::u16string& t, const Marker& m, std::u16string name) {
            if (name.empty() || name.back() != u'\u2014') return m.h + 1;
            t.replace(m.h - 1, 1, u"--");
            return m.h + 2;
        },
        nullptr);
    const bool translatable = text.IsTranslatable();
    text.SetUTF16(working);
    text.SetTranslatable(translatable);
}
