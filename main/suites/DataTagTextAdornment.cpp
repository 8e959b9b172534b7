/*
 * Underlines the text runs of merge-mode data tags. Draw first settles from the flags and the
 * merge preferences whether anything is drawn, then asks GetDataTagDrawStyle for the colour and
 * for whether the link has a rule or a price style, and draws one to three lines below the
 * baseline. GetDataTagDrawStyle goes from the run's first character to its tag attribute, the
 * decoded link and the link's record in the current record definition. GetInkBounds uses the same
 * style, so the reserved area has to be kept in step with the line offsets.
 */
#include "main/suites/DataTagTextAdornment.h"

#include <algorithm>
#include <optional>

#include "host/om/CPMUnknown.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/output/TextAdornments.h"
#include "host/text/ITextModel.h"
#include "host/text/TextAttributes.h"
#include "host/ui/IGraphicsPort.h"
#include "main/datasource/RecordDefinition.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/VariableLinkInfo.h"

namespace {

// The owner string of a merge-mode tag that this adornment draws in the link's style.
constexpr const char* kMergeTagOwner = "Veldspinner";
// A glyph that takes room but draws nothing.
constexpr uint32_t kInvisibleGlyphID = 0xFFFFFFFF;
// Line widths and offsets below the baseline of the three tag lines.
constexpr double kTagLineWidth = 2;
constexpr double kMarkLineWidth = 1;
// The offsets are the middles of the lines. The first covers 0 to 2 below the baseline, the second
// 3 to 4 and the third 4 to 5, so a gap of 1 follows the first, and the other two touch.
constexpr double kFirstLineOffset = kTagLineWidth / 2;                          // 1
constexpr double kSecondLineOffset = kFirstLineOffset + 2 + kMarkLineWidth / 2;  // 3.5
constexpr double kThirdLineOffset = kSecondLineOffset + kMarkLineWidth;          // 4.5

TagLineColor ComponentsOf(const int16_t (&values)[3])
{
    // The components are unsigned 16-bit values kept in signed fields. The cast restores the upper
    // half: a stored -1 becomes 65535 and so 1.0, where a plain division would give a negative
    // colour.
    auto part = [](int16_t value) { return static_cast<uint16_t>(value) / 65535.0; };
    return {part(values[0]), part(values[1]), part(values[2])};
}

// One tag line under the run, from its origin as wide as given, at the offset below its baseline; glyph by glyph
// when the run's glyphs are placed individually.
void DrawTagLine(IGraphicsPort& port, const TextAdornmentRun& run, const TextAdornmentLine& line, double width,
                 double offset, double lineWidth, const TagLineColor& color)
{
    // A single straight line fits just a run whose glyphs follow one another along the baseline;
    // individually placed glyphs need a piece each.
    if (run.glyphsPlacedIndividually) {
        DrawTagLineByGlyphs(port, run, line, offset, lineWidth, color);
        return;
    }
    port.newpath();
    port.moveto(run.x, run.y + offset);
    port.lineto(run.x + width, run.y + offset);
    port.setlinewidth(lineWidth);
    port.setrgbcolor(color.red, color.green, color.blue);
    port.stroke();
}

class ORVSDataTagTextAdornment : public CPMUnknown<ITextAdornment> {
public:
    explicit ORVSDataTagTextAdornment(IPMUnknown* boss) : CPMUnknown(boss) {}

    int32_t GetDrawPriority() const override
    {
        int32_t priority = 0;
        GetTagAdornmentDrawPriority(priority);
        return priority;
    }

    void GetInkBounds(PMRect& bounds, const TextAdornmentRun& run, const TextAdornmentLine*) override
    {
        const DataTagDrawStyle style = GetDataTagDrawStyle(run);
        bounds.left = run.x;
        bounds.right = run.x + run.width;
        bounds.top = run.y;
        // 5 and 2 are the lower edges of the third and the first line. The end-mark preference is
        // not consulted, so the bounds may be larger than what is drawn, but not smaller.
        bounds.bottom = run.y + (style.hasRule || style.hasStyle ? 5 : 2);
    }

    void Draw(IGraphicsPort& port, uint32_t flags, const TextAdornmentRun& run, const TextAdornmentLine* line) override
    {
        const MergePrefsRecord& prefs = GetMergePrefs();
        if (flags & kTagDrawFlagPreview) return;
        // In output the lines need this switch as well as the display preference checked below; on
        // screen the display preference is enough.
        if ((flags & kTagDrawFlagOutput) && !prefs.dataTagAdornmentSwitch) return;
        InterfacePtr<ITextModel> text(run.story, IID_ITEXTMODEL);
        if (!text || !prefs.display.dataTags || !line) return;
        // The run's width without a last glyph that draws nothing.
        double width = run.width;
        if (!run.glyphs.empty() && run.glyphs.back().id == kInvisibleGlyphID) width -= run.glyphs.back().advance;
        if (width <= 0.00000001) return;
        const DataTagDrawStyle style = GetDataTagDrawStyle(run);
        DrawTagLine(port, run, *line, width, kFirstLineOffset, kTagLineWidth, style.color);
        if ((style.hasRule || style.hasStyle) && prefs.display.tagEndMarks) {
            const TagLineColor second = style.hasRule ? kTagGreen : kTagPriceStyleBlue;
            const TagLineColor third = style.hasStyle ? kTagPriceStyleBlue : second;
            DrawTagLine(port, run, *line, width, kSecondLineOffset, kMarkLineWidth, second);
            DrawTagLine(port, run, *line, width, kThirdLineOffset, kMarkLineWidth, third);
        }
    }
};
CREATE_PMINTERFACE(ORVSDataTagTextAdornment, kORVSDataTagTextAdornmentImpl.Get())

}  // namespace

// Each step that fails returns the style as it stands, so the caller gets the default colour
// without end marks, never an error. The attribute is read at the run's first character and taken
// to hold for the whole run.
DataTagDrawStyle GetDataTagDrawStyle(const TextAdornmentRun& run)
{
    DataTagDrawStyle style;
    InterfacePtr<ITextModel> text(run.story, IID_ITEXTMODEL);
    if (!text || run.textStart < 0 || run.textStart >= text->TotalLength()) return style;
    const AttributeList overrides = text->GetCharacterAttributes(run.textStart);
    const TextAttribute* attribute = TextAttributes::Find(overrides, kMergeTagAttributeBoss);
    if (!attribute) return style;
    const std::optional<DataTagAttribute> tag = ReadTagAttribute(*attribute);
    if (!tag || tag->label.table.GetUTF8String() != kMergeTagOwner) return style;
    // The length is cut to the end of the story: a run of 10 characters from 95 in a story of 100
    // yields 5, and a negative length yields 0.
    const int32_t length = std::clamp(run.textLength, 0, text->TotalLength() - run.textStart);
    const std::u16string runText = text->GetText(run.textStart, length).GetUTF16();
    // A run that contains an embedded object keeps the default style.
    if (runText.find(kTextChar_ObjectReplacement) != std::u16string::npos) return style;

    VariableLinkInfo link;
    if (tag->data.empty() ||
        DecodeLinkInfo(tag->data.data(), static_cast<int32_t>(tag->data.size()), &link, nullptr, nullptr, 0) != 0)
        return style;
    RecordDefinition* definition = nullptr;
    ExtractionRecord* record = nullptr;
    if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) != 0 || !definition ||
        FindExtractionRecord(definition, link.linkName, &record, 0) != 0 || !record)
        return style;
    // A name that starts with 0 is empty. Both flags are set before the colour preference is read,
    // so the end marks do not depend on it.
    style.hasRule = link.ruleName[0] != 0;
    style.hasStyle = link.styleName[0] != 0;
    if (GetMergePrefs().dataTagAdornments) {
        // A lock on the link or on its record outranks the record's own colour. Without either,
        // the default colour stays.
        if (link.locked || record->locked) style.color = kTagLockRed;
        else if (record->useColorAttr) style.color = ComponentsOf(record->colorValues);
    }
    return style;
}
