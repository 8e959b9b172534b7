#include "main/merge/InlineLinkMarkers.h"

#include <cstring>
#include <functional>
#include <string>

#include "main/datasource/RecordDefinition.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/merge/LinkValueLookup.h"
#include "main/merge/VariableLinkInfo.h"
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

int16_t ExpandInlineLinkMarkers(PMString& text, int32_t record, int32_t evaluate, int32_t* count, const UIDRef& item)
{
    if (!evaluate) return CheckInlineLinkMarkers(text, count);
    std::u16string working = text.GetUTF16();
    int16_t result = 0;
    const int32_t lowest = MergingPreferences().firstRecordHoldsFieldNames ? 1 : 0;
    ScanMarkers(
        working,
        [](std::u16string& t, const Marker& m) {
            t.erase(m.h - 1, 1);
            t.erase(m.g - 1, 1);
            return m.h - 1;
        },
        [&](std::u16string& t, const Marker& m, std::u16string name) {
            int32_t target = record;
            if (name.size() >= 2 && name.ends_with(u"++")) {
                target = record + 1;
            } else if (name.size() >= 2 && name.ends_with(u"--")) {
                target = record - 1 < lowest ? lowest : record - 1;
            }
            name = WithoutSuffix(std::move(name));
            VariableLinkInfo info;
            PMStringToPStringMax(PMString(name), info.linkName, kLinkNameCapacity);
            CStringToPString(info.key, std::to_string(target).c_str());
            Ptr bytes = nullptr;
            int32_t length = 0;
            int16_t utf8 = 0;
            int16_t code = 0;
            const int16_t status = GetFormattedLinkValue(info, &target, &bytes, &length, &utf8, &code, item);
            PMString value;
            if (bytes) {
                const std::string raw(bytes, static_cast<size_t>(length));
                if (utf8) value.SetCString(raw);
                else value.SetPlatformString(raw);
                MemDisposePtr(bytes);
            }
            const size_t markerEnd = m.h + 1;
            if (status != 0) {
                result = status;
                return markerEnd;
            }
            if (code == kLinkValueFound) {
                t.replace(m.g, markerEnd - m.g, value.GetUTF16());
                return m.g + value.GetUTF16().size();
            }
            if (code != kLinkValueNoData) {
                result = code;
                return markerEnd;
            }
            RecordDefinition* definition = nullptr;
            ExtractionRecord* link = nullptr;
            FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0);
            FindExtractionRecord(definition, info.linkName, &link, 0);
            if (!link) return markerEnd;
            if (link->nodata == NoDataOption::kUseCopy) {
                result = kLinkValueNoData;
                return markerEnd;
            }
            const std::u16string replacement = (link->nodata == NoDataOption::kLeaveEmpty || link->nodata == NoDataOption::kUseText) ? value.GetUTF16() : std::u16string();
            t.replace(m.g, markerEnd - m.g, replacement);
            return m.g + replacement.size();
        },
        count);
    const bool translatable = text.IsTranslatable();
    text.SetUTF16(working);
    text.SetTranslatable(translatable);
    return result;
}

int16_t ExpandInlineLinkMarkersInBlock(Ptr* block, int32_t* length, int32_t record, const UIDRef& item)
{
    if (!block || !*block || !length || *length <= 0) return 0;
    // Every marker opens with a dollar sign ("<$", "[$"): a value without one has none, and is not converted to
    // be searched.
    if (std::memchr(*block, '$', static_cast<size_t>(*length)) == nullptr) return 0;
    PMString text;
    text.SetPlatformString(std::string(*block, static_cast<size_t>(*length)));
    text.SetTranslatable(false);
    int32_t count = 0;
    const int16_t result = ExpandInlineLinkMarkers(text, record, 1, &count, item);
    if (result != 0 || count == 0) return result;
    const std::string expanded = text.GetPlatformString();
    const Ptr fresh = MemNewPtrClear(static_cast<uint32_t>(expanded.size()));
    if (!fresh && !expanded.empty()) return result;
    if (!expanded.empty()) std::memcpy(fresh, expanded.data(), expanded.size());
    MemDisposePtr(*block);
    *block = fresh;
    *length = static_cast<int32_t>(expanded.size());
    return result;
}
