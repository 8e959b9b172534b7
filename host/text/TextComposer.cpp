#include "host/text/TextComposer.h"

#include <hb.h>
#include <linebreak.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostImplementation.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ComposerFonts.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextRegistration.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextUtils.h"

namespace {

constexpr double kEpsilon = 1e-6;
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kParagraphSeparator = 0x2029;

// Characters that end lines or stand for anchored items: they take no room and draw nothing.
bool IsInvisibleControl(char16_t c)
{
    return c == kTextChar_CR || c == u'\n' || c == kLineSeparator || c == kParagraphSeparator ||
           c == kTextChar_ObjectReplacement;
}
// Characters that may stand beyond the column's edge at a line's end.
bool Hangs(char16_t c) { return c == u' ' || c == 0x3000 || IsInvisibleControl(c); }
// The spaces that justification widens.
bool Stretches(char16_t c) { return c == u' ' || c == 0x00A0 || c == 0x3000; }

// ---- Formatting from effective attributes.

double Number(const AttributeList& attributes, ClassID classID, double fallback)
{
    const std::optional<PMString> value = TextAttributes::Value(attributes, classID);
    if (!value || value->GetUTF16().empty()) return fallback;
    bool ok = false;
    const double number = value->GetAsDouble(&ok);
    return ok && std::isfinite(number) ? number : fallback;
}

bool Flag(const AttributeList& attributes, ClassID classID)
{
    const std::optional<PMString> value = TextAttributes::Value(attributes, classID);
    if (!value) return false;
    const std::u16string& text = value->GetUTF16();
    return !text.empty() && text != u"0" && text != u"false" && text != u"False";
}

struct SpanFormat {
    PMString family;
    PMString style;
    double size = 12;
    double leading = 0;  // the leading in points (auto already made 120 % of the size)
    double tracking = 0;  // thousandths of an em
    double horizontalScale = 1;
    double baselineShift = 0;
    PMString color;
    bool underline = false;
    bool strikethrough = false;
};

SpanFormat FormatOf(const AttributeList& attributes)
{
    SpanFormat format;
    if (auto family = TextAttributes::Value(attributes, kTextAttrFontFamily)) format.family = *family;
    if (auto style = TextAttributes::Value(attributes, kTextAttrFontStyle)) format.style = *style;
    // Sizes outside what a layout program sets (0.1 to 1296 points) are brought within it.
    format.size = std::clamp(Number(attributes, kTextAttrPointSize, 12), 0.1, 1296.0);
    const double leading = Number(attributes, kTextAttrLeading, -1);
    format.leading = leading > 0 ? std::min(leading, 5000.0) : format.size * 1.2;
    format.tracking = std::clamp(Number(attributes, kTextAttrTracking, 0), -1000.0, 10000.0);
    format.horizontalScale = std::clamp(Number(attributes, kTextAttrHorizontalScale, 100), 1.0, 1000.0) / 100;
    format.baselineShift = std::clamp(Number(attributes, kTextAttrBaselineShift, 0), -5000.0, 5000.0);
    // Kerning after a character widens it as tracking does.
    format.tracking = std::clamp(format.tracking + Number(attributes, kTextAttrKerning, 0), -1000.0, 10000.0);
    const int32_t position = static_cast<int32_t>(std::clamp(Number(attributes, kTextAttrPosition, 0), 0.0, 2.0));
    if (position != 0) {
        const double raise = format.size * 0.333;
        format.size = std::max(format.size * 0.583, 0.1);
        format.baselineShift += position == 1 ? raise : -raise;
    }
    if (auto color = TextAttributes::Value(attributes, kTextAttrColor)) format.color = *color;
    format.underline = Flag(attributes, kTextAttrUnderline);
    format.strikethrough = Flag(attributes, kTextAttrStrikethru);
    return format;
}

enum class Alignment { kLeft, kCenter, kRight, kJustify };
struct ParagraphFormat {
    Alignment alignment = Alignment::kLeft;
    Alignment lastLine = Alignment::kLeft;
    double spaceBefore = 0;
    double spaceAfter = 0;
};

ParagraphFormat ParagraphFormatOf(const AttributeList& attributes)
{
    ParagraphFormat format;
    switch (static_cast<int32_t>(std::clamp(Number(attributes, kTextAttrAlignment, 0), -1.0, 100.0))) {
    case 1: format.alignment = format.lastLine = Alignment::kCenter; break;
    case 2: format.alignment = format.lastLine = Alignment::kRight; break;
    case 3: format.alignment = format.lastLine = Alignment::kJustify; break;
    case 4: format.alignment = Alignment::kJustify; break;
    case 5: format.alignment = Alignment::kJustify; format.lastLine = Alignment::kCenter; break;
    case 6: format.alignment = Alignment::kJustify; format.lastLine = Alignment::kRight; break;
    case 9: format.alignment = format.lastLine = Alignment::kRight; break;
    default: break;
    }
    format.spaceBefore = std::clamp(Number(attributes, kTextAttrSpaceBefore, 0), 0.0, 10000.0);
    format.spaceAfter = std::clamp(Number(attributes, kTextAttrSpaceAfter, 0), 0.0, 10000.0);
    return format;
}

// ---- What composition reads: the text, its formatting in spans, the columns.

// A story of many runs has few distinct effective attribute lists: each list is kept once, in the inputs, and
// the spans that have it point to it, so that the composer's memory grows by a small span for each run and not by
// a list of every attribute.
struct Span {
    int32_t start = 0;
    int32_t length = 0;
    const AttributeList* attributes = nullptr;  // effective: styles resolved, overrides applied (never null)
    bool operator==(const Span& other) const
    {
        return start == other.start && length == other.length &&
               (attributes == other.attributes || *attributes == *other.attributes);
    }
};

const AttributeList* NoAttributes()
{
    static const AttributeList none;
    return &none;
}

// Hands out one kept copy of each distinct attribute list; the copies stay where they are while the owner lives
// (and when it is moved).
class AttributeLists {
public:
    const AttributeList* Share(AttributeList list)
    {
        std::u16string key;
        for (const TextAttribute& attribute : list) {
            const uint32_t id = attribute.classID.Get();
            key.push_back(char16_t(id >> 16));
            key.push_back(char16_t(id & 0xFFFF));
            const std::u16string& value = attribute.value.GetUTF16();
            key.push_back(char16_t(value.size() >> 16));
            key.push_back(char16_t(value.size() & 0xFFFF));
            key += value;
        }
        auto found = fLists.find(key);
        if (found == fLists.end()) found = fLists.emplace(std::move(key), std::make_unique<const AttributeList>(std::move(list))).first;
        return found->second.get();
    }

private:
    std::unordered_map<std::u16string, std::unique_ptr<const AttributeList>> fLists;
};

struct ColumnBox {
    size_t frameIndex = 0;  // in the story's frames
    UID frame = kInvalidUID;
    UID textFrame = kInvalidUID;
    UID column = kInvalidUID;
    int32_t index = 0;
    PMRect bounds;
    PMMatrix toFrame;
    PMMatrix toSpread;
    // Text on a path: one line along the path, its length the box's width; x runs along the path.
    bool onPath = false;
    // The frame's vertical justification (IMultiColumnTextFrame::VerticalJustification).
    int32_t verticalJustification = 0;
    bool operator==(const ColumnBox&) const = default;
};

struct Inputs {
    std::u16string text;
    std::vector<Span> spans;  // never across a paragraph end
    std::vector<UID> frames;
    std::vector<ColumnBox> columns;  // of every frame, in order
    AttributeLists lists;  // the spans' attributes
    bool operator==(const Inputs& other) const
    {
        return text == other.text && spans == other.spans && frames == other.frames && columns == other.columns;
    }
};

// A table cell's story runs through no frames either: it is set in its cell, as wide as the cell's share of
// the column that holds the table's anchor, less the cell's inset on both sides; it grows downwards as far as
// its text needs. False when the cell's table is anchored nowhere composed.
bool CellBox(IDataBase* db, UID story, ColumnBox& box)
{
    // Placing a cell composes the story that anchors its table, which may be a cell in turn. A table anchored
    // in its own cell, or tables anchored in each other's cells (a damaged document), have no place.
    thread_local std::vector<std::pair<IDataBase*, UID>> placing;
    const std::pair<IDataBase*, UID> self{db, story};
    if (std::find(placing.begin(), placing.end(), self) != placing.end()) return false;
    placing.push_back(self);
    struct Done {
        std::vector<std::pair<IDataBase*, UID>>& list;
        ~Done() { list.pop_back(); }
    } done{placing};
    int32_t row = 0, column = 0;
    const UID table = TextUtils::TableOfCellStory(db, story, &row, &column);
    if (table == kInvalidUID) return false;
    TextComposer::ComposedTable layout;
    if (!TextComposer::GetTableLayout(UIDRef(db, table), layout, false)) return false;
    InterfacePtr<ITableModel> model(db, table, IID_ITABLEMODEL);
    const TableCell* cell = model ? model->GetCellAt(row, column) : nullptr;
    if (!cell) return false;
    const double width = layout.columnEdges[static_cast<size_t>(cell->column + cell->columnSpan)] -
                         layout.columnEdges[static_cast<size_t>(cell->column)];
    const double inset = TextComposer::kCellInset;
    box.frame = table;
    box.column = table;
    box.bounds = {inset, inset, std::max(inset, width - inset), 1e6};
    return true;
}

Inputs ReadInputs(const UIDRef& story, ITextModel* model)
{
    IDataBase* db = story.GetDataBase();
    Inputs in;
    in.text = model->GetAllText().GetUTF16();
    for (const UID listed : model->GetFrames()) {
        const UID holder = TextUtils::ColumnHolderOf(db, listed);
        InterfacePtr<IHierarchy> hierarchy(db, holder, IID_IHIERARCHY);
        if (!hierarchy) continue;
        in.frames.push_back(holder);
        const UID textFrame = hierarchy->GetParentUID();
        const PMMatrix holderToFrame = TransformUtils::InnerToParentMatrix(UIDRef(db, holder));
        InterfacePtr<IMultiColumnTextFrame> options(db, holder, IID_IMULTICOLUMNTEXTFRAME);
        const int32_t justification = options ? static_cast<int32_t>(options->GetVerticalJustification()) : 0;
        for (int32_t i = 0; i < hierarchy->GetChildCount(); ++i) {
            const UIDRef column(db, hierarchy->GetChildUID(i));
            ColumnBox box;
            box.frameIndex = in.frames.size() - 1;
            box.frame = holder;
            box.textFrame = textFrame;
            box.column = column.GetUID();
            box.index = i;
            box.bounds = TransformUtils::GetInnerBounds(column);
            box.toFrame = TransformUtils::InnerToParentMatrix(column).Then(holderToFrame);
            box.toSpread = TransformUtils::InnerToSpreadMatrix(column);
            box.verticalJustification = justification;
            in.columns.push_back(box);
        }
    }
    // A story on a path runs through no frames: it is set along its spline's path.
    UID pathFrame = kInvalidUID;
    const UID onPath =
        in.frames.empty() ? TextOnPathUtils::SplineOfPathStory(db, story.GetUID(), &pathFrame) : kInvalidUID;
    if (onPath != kInvalidUID) {
        in.frames.push_back(pathFrame);
        ColumnBox box;
        box.frameIndex = in.frames.size() - 1;
        box.frame = pathFrame;
        box.textFrame = onPath;
        box.column = pathFrame;
        box.bounds = {0, 0, TextOnPathUtils::PathLength(TextOnPathUtils::GetPath(UIDRef(db, onPath))), 0};
        box.toSpread = TransformUtils::InnerToSpreadMatrix(UIDRef(db, onPath));
        box.onPath = true;
        in.columns.push_back(box);
    }
    ColumnBox cell;
    if (in.frames.empty() && onPath == kInvalidUID && CellBox(db, story.GetUID(), cell)) {
        in.frames.push_back(cell.frame);
        in.columns.push_back(cell);
    }
    // Without a column the story is overset as a whole, whatever its formatting: its runs are not read.
    if (in.columns.empty()) return in;
    // The runs are read where the model keeps them: the paragraph runs (one for each paragraph at most) by their
    // places, the character runs one at a time as they come.
    struct ParagraphRun {
        int32_t start = 0;
        int32_t length = 0;
        const AttributeList* attributes = nullptr;
    };
    std::vector<ParagraphRun> paragraphs;
    model->ForEachParagraphRun([&paragraphs](int32_t start, int32_t length, const AttributeList& attributes) {
        paragraphs.push_back({start, length, &attributes});
    });
    std::map<UID, AttributeList> styles;
    auto resolved = [&](UID style) -> const AttributeList& {
        auto found = styles.find(style);
        if (found == styles.end()) found = styles.emplace(style, TextUtils::ResolveStyle(db, style)).first;
        return found->second;
    };
    // The effective list of a paragraph's and a run's attributes, made once for each pair the story has.
    std::map<const AttributeList*, AttributeList> bases;
    std::map<std::pair<const AttributeList*, const AttributeList*>, const AttributeList*> effective;
    auto effectiveOf = [&](const AttributeList* paragraph, const AttributeList& run) {
        auto found = effective.find({paragraph, &run});
        if (found != effective.end()) return found->second;
        auto base = bases.find(paragraph);
        if (base == bases.end()) {
            AttributeList list = resolved(TextUtils::StyleOf(*paragraph, kParaStyleAttr));
            TextAttributes::Merge(list, *paragraph);
            base = bases.emplace(paragraph, std::move(list)).first;
        }
        AttributeList attributes = base->second;
        TextAttributes::Merge(attributes, resolved(TextUtils::StyleOf(run, kCharStyleAttr)));
        TextAttributes::Merge(attributes, run);
        TextAttributes::Remove(attributes, kParaStyleAttr);
        TextAttributes::Remove(attributes, kCharStyleAttr);
        const AttributeList* shared = in.lists.Share(std::move(attributes));
        effective.emplace(std::make_pair(paragraph, &run), shared);
        return shared;
    };
    // Each character run is cut where paragraphs end.
    size_t p = 0;
    model->ForEachCharacterRun([&](int32_t start, int32_t length, const AttributeList& run) {
        int32_t position = start;
        const int32_t runEnd = start + length;
        while (position < runEnd && p < paragraphs.size()) {
            const ParagraphRun& paragraph = paragraphs[p];
            const int32_t paragraphEnd = paragraph.start + paragraph.length;
            if (paragraphEnd <= position) {
                ++p;
                continue;
            }
            const int32_t spanEnd = std::min(paragraphEnd, runEnd);
            in.spans.push_back({position, spanEnd - position, effectiveOf(paragraph.attributes, run)});
            position = spanEnd;
            if (spanEnd == paragraphEnd) ++p;
        }
    });
    return in;
}

// ---- Shaping: a paragraph's glyphs, the advance of each character and where lines may break.

struct ShapedGlyph {
    uint32_t glyph = 0;
    int32_t cluster = 0;  // in the paragraph
    double xAdvance = 0, yAdvance = 0, xOffset = 0, yOffset = 0;
};

struct ShapedSpan {
    int32_t start = 0;  // in the paragraph
    int32_t length = 0;
    SpanFormat format;
    ComposedFont font;
    const ComposerFace* face = nullptr;
    std::vector<ShapedGlyph> glyphs;  // in visual order
    bool ascending = true;            // clusters never go down (left-to-right text): glyphs of a range are found by search
    double ascent = 0, descent = 0;
};

struct ShapedParagraph {
    std::u16string text;
    std::vector<ShapedSpan> spans;
    std::vector<double> advances;   // of each character (the first of a cluster carries the cluster's)
    std::vector<char> breaks;       // libunibreak's answer for the place after each character
    std::vector<uint8_t> clusterStarts;
    std::vector<int32_t> spanOf;    // the span of each character
};

// The key of a paragraph's shaping: its text and its spans' places, lengths and attributes.
std::u16string ShapingKey(std::u16string_view text, const std::vector<Span>& spans, int32_t paragraphStart)
{
    std::u16string key(text);
    auto number = [&key](uint32_t value) {
        key += char16_t(value & 0xFFFF);
        key += char16_t(value >> 16);
    };
    for (const Span& span : spans) {
        number(static_cast<uint32_t>(span.start - paragraphStart));
        number(static_cast<uint32_t>(span.length));
        number(static_cast<uint32_t>(span.attributes->size()));
        for (const TextAttribute& attribute : *span.attributes) {
            number(attribute.classID.Get());
            number(static_cast<uint32_t>(attribute.value.GetUTF16().size()));
            key += attribute.value.GetUTF16();
        }
    }
    return key;
}

// What HarfBuzz answers for a paragraph depends only on its text and on the face of each of its spans: sizes,
// tracking and horizontal scale only scale and widen that answer (the faces are shaped at their units per em).
// A copy fit steps those attributes over a whole story, step after step; the glyphs are kept by text and faces,
// so that such a step sizes the glyphs it has instead of shaping the story again.
struct GlyphSpan {
    int32_t start = 0;  // in the paragraph
    int32_t length = 0;
    ComposedFont font;  // sizes aside: as requested, as found, missing or not
    const ComposerFace* face = nullptr;
    // HarfBuzz's answer in font units: glyph, cluster (in the paragraph), advances and offsets.
    struct Glyph {
        uint32_t glyph = 0;
        uint32_t cluster = 0;
        int32_t xAdvance = 0, yAdvance = 0, xOffset = 0, yOffset = 0;
    };
    std::vector<Glyph> glyphs;
};

struct ParagraphGlyphs {
    std::vector<char> breaks;  // libunibreak's answer for the place after each character
    std::vector<GlyphSpan> spans;
};

// The key of a paragraph's glyphs: its text and its spans' places, lengths, font families and styles.
std::u16string GlyphKey(std::u16string_view text, const std::vector<Span>& spans, int32_t paragraphStart)
{
    std::u16string key(text);
    auto number = [&key](uint32_t value) {
        key += char16_t(value & 0xFFFF);
        key += char16_t(value >> 16);
    };
    for (const Span& span : spans) {
        number(static_cast<uint32_t>(span.start - paragraphStart));
        number(static_cast<uint32_t>(span.length));
        for (const ClassID classID : {kTextAttrFontFamily, kTextAttrFontStyle}) {
            const std::optional<PMString> value = TextAttributes::Value(*span.attributes, classID);
            number(value ? static_cast<uint32_t>(value->GetUTF16().size()) + 1 : 0);
            if (value) key += value->GetUTF16();
        }
    }
    return key;
}

// The line-break tables are set up once for the process, by the first shaper.
std::once_flag gLineBreakInitialized;

class Shaper {
public:
    Shaper() : fBuffer(hb_buffer_create())
    {
        std::call_once(gLineBreakInitialized, [] { init_linebreak(); });
    }
    ~Shaper() { hb_buffer_destroy(fBuffer); }
    Shaper(const Shaper&) = delete;
    Shaper& operator=(const Shaper&) = delete;

    std::shared_ptr<ShapedParagraph> Shape(std::u16string_view text, const std::vector<Span>& spans,
                                           int32_t paragraphStart, std::vector<ComposedFont>& missing)
    {
        const std::shared_ptr<const ParagraphGlyphs> glyphs = ShapeGlyphs(text, spans, paragraphStart);
        return SizeGlyphs(text, spans, paragraphStart, *glyphs, missing);
    }

    // The paragraph's break opportunities and each span's glyphs in font units.
    std::shared_ptr<const ParagraphGlyphs> ShapeGlyphs(std::u16string_view text, const std::vector<Span>& spans,
                                                       int32_t paragraphStart)
    {
        auto shaped = std::make_shared<ParagraphGlyphs>();
        const size_t length = text.size();
        const std::u16string paragraphText(text);
        shaped->breaks.assign(length, LINEBREAK_NOBREAK);
        set_linebreaks_utf16(reinterpret_cast<const utf16_t*>(paragraphText.data()), length, nullptr, shaped->breaks.data());
        // Tabs are set as spaces (the composer keeps no tab stops); controls are shaped but drawn as nothing.
        std::u16string shapeText(text);
        for (char16_t& c : shapeText)
            if (c == u'\t') c = u' ';
        for (const Span& source : spans) {
            GlyphSpan span;
            span.start = source.start - paragraphStart;
            span.length = source.length;
            const SpanFormat format = FormatOf(*source.attributes);
            const ComposerFonts::Resolved resolved = ComposerFonts::Shared().Resolve(format.family, format.style);
            span.face = resolved.face;
            span.font.requestedFamily =
                format.family.GetUTF16().empty() ? PMString(ComposerFonts::kDefaultFamily) : format.family;
            span.font.requestedStyle = format.style;
            span.font.missing = resolved.missing;
            if (span.face) {
                span.font.family = span.face->family;
                span.font.style = span.face->style;
                span.font.fontFile = span.face->file;
                span.font.faceIndex = span.face->index;
                ShapeSpan(shapeText, span);
            }
            shaped->spans.push_back(std::move(span));
        }
        return shaped;
    }

    // The paragraph set in its spans' sizes, tracking and scale from its glyphs.
    static std::shared_ptr<ShapedParagraph> SizeGlyphs(std::u16string_view text, const std::vector<Span>& spans,
                                                       int32_t paragraphStart, const ParagraphGlyphs& glyphs,
                                                       std::vector<ComposedFont>& missing)
    {
        auto shaped = std::make_shared<ShapedParagraph>();
        ShapedParagraph& p = *shaped;
        p.text = std::u16string(text);
        const size_t length = text.size();
        p.advances.assign(length, 0);
        p.clusterStarts.assign(length, 0);
        p.spanOf.assign(length, 0);
        p.breaks = glyphs.breaks;
        for (size_t s = 0; s < spans.size(); ++s) {
            const GlyphSpan& source = glyphs.spans[s];
            ShapedSpan span;
            span.start = spans[s].start - paragraphStart;
            span.length = spans[s].length;
            span.format = FormatOf(*spans[s].attributes);
            span.face = source.face;
            span.font = source.font;
            if (span.face) {
                span.ascent = span.face->ascender * span.format.size;
                span.descent = span.face->descender * span.format.size;
            } else {
                span.ascent = 0.8 * span.format.size;
                span.descent = 0.2 * span.format.size;
            }
            if (span.font.missing) NoteMissing(missing, span.font);
            for (int32_t i = span.start; i < span.start + span.length; ++i) p.spanOf[static_cast<size_t>(i)] = static_cast<int32_t>(s);
            if (span.face) SizeSpan(source, span, p);
            p.spans.push_back(std::move(span));
        }
        // Characters that no glyph starts (a ligature's or surrogate pair's second half) are no place to break
        // a word; controls, which have no glyph, are.
        for (size_t i = 0; i < length; ++i)
            if (IsInvisibleControl(text[i]) || (text[i] == u'\t')) p.clusterStarts[i] = 1;
        return shaped;
    }

    static void NoteMissing(std::vector<ComposedFont>& missing, const ComposedFont& font)
    {
        const bool known = std::any_of(missing.begin(), missing.end(), [&](const ComposedFont& f) {
            return f.requestedFamily == font.requestedFamily && f.requestedStyle == font.requestedStyle;
        });
        if (!known) missing.push_back(font);
    }

private:
    void ShapeSpan(const std::u16string& shapeText, GlyphSpan& span)
    {
        hb_buffer_clear_contents(fBuffer);
        hb_buffer_add_utf16(fBuffer, reinterpret_cast<const uint16_t*>(shapeText.data()), static_cast<int>(shapeText.size()),
                            static_cast<unsigned>(span.start), span.length);
        hb_buffer_guess_segment_properties(fBuffer);
        hb_shape(span.face->hbFont, fBuffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(fBuffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(fBuffer, &count);
        span.glyphs.reserve(count);
        for (unsigned g = 0; g < count; ++g)
            span.glyphs.push_back({infos[g].codepoint, infos[g].cluster, positions[g].x_advance, positions[g].y_advance,
                                   positions[g].x_offset, positions[g].y_offset});
    }

    static void SizeSpan(const GlyphSpan& source, ShapedSpan& span, ShapedParagraph& p)
    {
        const double scale = span.format.size / span.face->unitsPerEm;
        const double wide = scale * span.format.horizontalScale;
        const double track = span.format.tracking / 1000 * span.format.size;
        span.glyphs.reserve(source.glyphs.size());
        for (const GlyphSpan::Glyph& shaped : source.glyphs) {
            const int32_t cluster = static_cast<int32_t>(shaped.cluster);
            if (cluster < 0 || static_cast<size_t>(cluster) >= p.text.size()) continue;
            p.clusterStarts[static_cast<size_t>(cluster)] = 1;
            if (IsInvisibleControl(p.text[static_cast<size_t>(cluster)])) continue;
            ShapedGlyph glyph;
            glyph.glyph = shaped.glyph;
            glyph.cluster = cluster;
            glyph.xAdvance = shaped.xAdvance * wide + track;
            glyph.yAdvance = -shaped.yAdvance * scale;
            glyph.xOffset = shaped.xOffset * wide;
            glyph.yOffset = -shaped.yOffset * scale;
            p.advances[static_cast<size_t>(cluster)] += glyph.xAdvance;
            if (!span.glyphs.empty() && span.glyphs.back().cluster > cluster) span.ascending = false;
            span.glyphs.push_back(glyph);
        }
    }

    hb_buffer_t* fBuffer;
};

// ---- Fitting lines into columns.

struct LineBreak {
    int32_t end = 0;    // in the paragraph, exclusive
    bool forced = false;  // a line end inside the paragraph, or the paragraph's end
};

// The end of the line that starts at the position in a column of the width: the last break opportunity
// whose text (without the spaces that hang at its end) fits, else as many whole clusters as fit (at least one).
LineBreak FitLine(const ShapedParagraph& p, int32_t start, double width)
{
    const int32_t length = static_cast<int32_t>(p.text.size());
    double total = 0;
    double visible = 0;  // the width up to the last character that does not hang
    int32_t best = -1;
    for (int32_t i = start; i < length; ++i) {
        total += p.advances[static_cast<size_t>(i)];
        if (!Hangs(p.text[static_cast<size_t>(i)])) visible = total;
        if (visible > width + kEpsilon && best > 0) return {best, false};
        const char opportunity = p.breaks[static_cast<size_t>(i)];
        if (opportunity == LINEBREAK_MUSTBREAK && visible <= width + kEpsilon) return {i + 1, true};
        if (opportunity == LINEBREAK_ALLOWBREAK && visible <= width + kEpsilon) best = i + 1;
        if (visible > width + kEpsilon) break;
    }
    if (best > 0) return {best, false};
    // Nothing fits up to a break opportunity: break inside the word, after as many clusters as fit.
    double used = 0;
    int32_t end = start + 1;
    while (end < length && !p.clusterStarts[static_cast<size_t>(end)]) ++end;
    for (int32_t i = start; i < end; ++i) used += p.advances[static_cast<size_t>(i)];
    while (end < length) {
        int32_t next = end + 1;
        while (next < length && !p.clusterStarts[static_cast<size_t>(next)]) ++next;
        double more = 0;
        for (int32_t i = end; i < next; ++i) more += p.advances[static_cast<size_t>(i)];
        if (used + more > width + kEpsilon && !Hangs(p.text[static_cast<size_t>(end)])) break;
        used += more;
        end = next;
        if (p.breaks[static_cast<size_t>(end - 1)] == LINEBREAK_MUSTBREAK) return {end, true};
    }
    return {end, end == length || p.breaks[static_cast<size_t>(end - 1)] == LINEBREAK_MUSTBREAK};
}

// ---- The state kept with each story.

class ITextComposition : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTCOMPOSITION;
    virtual const StoryComposition* Get(const UIDRef& story) = 0;
    // Whether Get would have to compose the story anew (nothing kept, or the kept result no longer matches).
    virtual bool IsStale(const UIDRef& story) = 0;
    // Drops the kept result, so that the next Get composes the story from the start.
    virtual void Forget() = 0;
    // Drops what is kept only to compose the story again faster (its shaped paragraphs and glyphs); the result
    // stays.
    virtual void ForgetShaping() = 0;
};

class TextComposition : public CPMUnknown<ITextComposition> {
public:
    explicit TextComposition(IPMUnknown* boss) : CPMUnknown(boss) {}

    const StoryComposition* Get(const UIDRef& story) override
    {
        IDataBase* db = story.GetDataBase();
        if (fComposed && fChangeCount == db->GetChangeCount()) return &fResult;
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        if (!model) return nullptr;
        Inputs inputs = ReadInputs(story, model.get());
        fChangeCount = db->GetChangeCount();
        if (fComposed && inputs == fInputs) return &fResult;
        fInputs = std::move(inputs);
        Compose(story);
        fComposed = true;
        return &fResult;
    }
    bool IsStale(const UIDRef& story) override
    {
        if (!fComposed) return true;
        if (fChangeCount == story.GetDataBase()->GetChangeCount()) return false;
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        return !model || !(ReadInputs(story, model.get()) == fInputs);
    }
    void Forget() override
    {
        fComposed = false;
        fResult = {};
        // From the start: the shaped paragraphs go too, so that faces are looked up again.
        ForgetShaping();
    }
    void ForgetShaping() override
    {
        std::unordered_map<std::u16string, std::shared_ptr<ShapedParagraph>>().swap(fShaped);
        std::unordered_map<std::u16string, std::vector<ComposedFont>>().swap(fShapedMissing);
        std::unordered_map<std::u16string, std::shared_ptr<const ParagraphGlyphs>>().swap(fGlyphs);
    }

private:
    void Compose(const UIDRef& story);
    void PlaceLine(const ShapedParagraph& p, const ParagraphFormat& paragraph, int32_t paragraphStart, int32_t start,
                   const LineBreak& brk, const ColumnBox& box, double baseline, ComposedLine& line) const;
    // Moves the lines of each column down by its frame's vertical justification.
    void JustifyVertically();
    // A paragraph that is not kept shaped in its formatting: from the glyphs kept for its text and faces when
    // there are some, else shaped; its glyphs are kept for the next composition (in glyphsNow).
    std::shared_ptr<ShapedParagraph> ShapeFromKeptGlyphs(
        Shaper& shaper, std::u16string_view text, const std::vector<Span>& spans, int32_t paragraphStart,
        std::unordered_map<std::u16string, std::shared_ptr<const ParagraphGlyphs>>& glyphsNow,
        std::vector<ComposedFont>& missing) const;

    bool fComposed = false;
    uint64_t fChangeCount = 0;
    Inputs fInputs;
    StoryComposition fResult;
    // Shaped paragraphs by their text and formatting, kept from one composition to the next so that an edit
    // shapes only the paragraphs it changed.
    std::unordered_map<std::u16string, std::shared_ptr<ShapedParagraph>> fShaped;
    std::unordered_map<std::u16string, std::vector<ComposedFont>> fShapedMissing;
    // The glyphs of the paragraphs by their text and faces, kept from one composition to the next so that a
    // change of sizes, tracking or scale sizes the glyphs it has (see ParagraphGlyphs).
    std::unordered_map<std::u16string, std::shared_ptr<const ParagraphGlyphs>> fGlyphs;
};

void TextComposition::Compose(const UIDRef& story)
{
    IDataBase* db = story.GetDataBase();
    fResult = {};
    fResult.story = story.GetUID();
    for (const UID frame : fInputs.frames) {
        ComposedFrame composed;
        composed.frame = frame;
        InterfacePtr<IHierarchy> hierarchy(db, frame, IID_IHIERARCHY);
        composed.textFrame = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
        for (const ColumnBox& box : fInputs.columns)
            if (box.onPath && box.frame == frame) composed.textFrame = box.textFrame;
        fResult.frames.push_back(std::move(composed));
    }
    InterfacePtr<ISwatchList> swatches(LayoutUtils::GetDocumentRef(db), IID_ISWATCHLIST);
    std::map<std::u16string, UID> swatchOf;

    Shaper shaper;
    std::unordered_map<std::u16string, std::shared_ptr<ShapedParagraph>> shapedNow;
    std::unordered_map<std::u16string, std::vector<ComposedFont>> missingNow;
    std::unordered_map<std::u16string, std::shared_ptr<const ParagraphGlyphs>> glyphsNow;

    const std::u16string& text = fInputs.text;
    const int32_t length = static_cast<int32_t>(text.size());
    size_t columnIndex = 0;
    bool columnEmpty = true;
    double previousBaseline = 0;
    double previousSpaceAfter = 0;
    size_t span = 0;
    int32_t paragraphStart = 0;
    bool overset = fInputs.columns.empty() && length > 0;
    if (overset) fResult.oversetStart = 0;
    while (paragraphStart < length && !overset) {
        int32_t paragraphEnd = paragraphStart;
        while (paragraphEnd < length && text[static_cast<size_t>(paragraphEnd)] != kTextChar_CR) ++paragraphEnd;
        paragraphEnd = std::min(length, paragraphEnd + 1);
        // The spans of the paragraph, cut to it.
        std::vector<Span> spans;
        while (span < fInputs.spans.size() && fInputs.spans[span].start < paragraphEnd) {
            const Span& whole = fInputs.spans[span];
            const int32_t from = std::max(paragraphStart, whole.start);
            const int32_t to = std::min(paragraphEnd, whole.start + whole.length);
            if (to > from) spans.push_back({from, to - from, whole.attributes});
            if (whole.start + whole.length > paragraphEnd) break;  // it goes on in the next paragraph
            ++span;
        }
        if (spans.empty()) spans.push_back({paragraphStart, paragraphEnd - paragraphStart, NoAttributes()});
        const std::u16string_view paragraphText(text.data() + paragraphStart, static_cast<size_t>(paragraphEnd - paragraphStart));
        const std::u16string key = ShapingKey(paragraphText, spans, paragraphStart);
        std::shared_ptr<ShapedParagraph> shaped;
        std::vector<ComposedFont> missing;
        if (auto found = shapedNow.find(key); found != shapedNow.end()) {
            shaped = found->second;
            missing = missingNow[key];
        } else if (auto kept = fShaped.find(key); kept != fShaped.end()) {
            shaped = kept->second;
            missing = fShapedMissing[key];
        } else {
            shaped = ShapeFromKeptGlyphs(shaper, paragraphText, spans, paragraphStart, glyphsNow, missing);
        }
        shapedNow[key] = shaped;
        missingNow[key] = missing;
        for (const ComposedFont& font : missing) Shaper::NoteMissing(fResult.missingFonts, font);
        const ParagraphFormat paragraph = ParagraphFormatOf(*spans.front().attributes);
        const ShapedParagraph& p = *shaped;
        const int32_t paragraphLength = paragraphEnd - paragraphStart;

        int32_t position = 0;
        bool firstLine = true;
        while (position < paragraphLength) {
            if (columnIndex >= fInputs.columns.size()) {
                overset = true;
                fResult.oversetStart = paragraphStart + position;
                break;
            }
            const ColumnBox& box = fInputs.columns[columnIndex];
            const LineBreak brk = FitLine(p, position, box.bounds.Width());
            double ascent = 0, descent = 0, leading = 0;
            for (int32_t s = p.spanOf[static_cast<size_t>(position)]; s <= p.spanOf[static_cast<size_t>(brk.end - 1)]; ++s) {
                const ShapedSpan& shapedSpan = p.spans[static_cast<size_t>(s)];
                ascent = std::max(ascent, shapedSpan.ascent);
                descent = std::max(descent, shapedSpan.descent);
                leading = std::max(leading, shapedSpan.format.leading);
            }
            // The first line of a column sits its tallest face's ascent below the top; the others one leading
            // below the line before, and paragraph spacing between paragraphs (not at a column's top).
            // Text on a path sits on the path.
            const double baseline = box.onPath  ? 0
                                    : columnEmpty ? box.bounds.top + ascent
                                                : previousBaseline + leading +
                                                      (firstLine ? previousSpaceAfter + paragraph.spaceBefore : 0);
            if (!box.onPath && baseline + descent > box.bounds.bottom + kEpsilon) {
                ++columnIndex;
                columnEmpty = true;
                continue;
            }
            ComposedLine line;
            PlaceLine(p, paragraph, paragraphStart, position, brk, box, baseline, line);
            line.ascent = ascent;
            line.descent = descent;
            line.leading = leading;
            line.top = baseline - ascent;
            for (ComposedGlyphRun& run : line.runs) {
                if (run.fillColor.GetUTF16().empty() || !swatches) continue;
                auto found = swatchOf.find(run.fillColor.GetUTF16());
                if (found == swatchOf.end())
                    found = swatchOf.emplace(run.fillColor.GetUTF16(), swatches->FindByName(run.fillColor)).first;
                run.fillSwatch = found->second;
            }
            ComposedFrame& frame = fResult.frames[box.frameIndex];
            if (frame.firstIndex < 0) frame.firstIndex = line.textStart;
            frame.lastIndex = line.textStart + line.textLength - 1;
            frame.lines.push_back(std::move(line));
            previousBaseline = baseline;
            columnEmpty = false;
            firstLine = false;
            position = brk.end;
            if (box.onPath) {  // a path holds one line
                ++columnIndex;
                columnEmpty = true;
            }
        }
        previousSpaceAfter = paragraph.spaceAfter;
        paragraphStart = paragraphEnd;
    }
    fResult.overset = overset;
    JustifyVertically();
    fShaped = std::move(shapedNow);
    fShapedMissing = std::move(missingNow);
    fGlyphs = std::move(glyphsNow);
}

std::shared_ptr<ShapedParagraph> TextComposition::ShapeFromKeptGlyphs(
    Shaper& shaper, std::u16string_view text, const std::vector<Span>& spans, int32_t paragraphStart,
    std::unordered_map<std::u16string, std::shared_ptr<const ParagraphGlyphs>>& glyphsNow,
    std::vector<ComposedFont>& missing) const
{
    std::u16string key = GlyphKey(text, spans, paragraphStart);
    std::shared_ptr<const ParagraphGlyphs> glyphs;
    if (auto found = glyphsNow.find(key); found != glyphsNow.end()) glyphs = found->second;
    else if (auto kept = fGlyphs.find(key); kept != fGlyphs.end()) glyphs = kept->second;
    else glyphs = shaper.ShapeGlyphs(text, spans, paragraphStart);
    glyphsNow.emplace(std::move(key), glyphs);
    return Shaper::SizeGlyphs(text, spans, paragraphStart, *glyphs, missing);
}

void TextComposition::PlaceLine(const ShapedParagraph& p, const ParagraphFormat& paragraph, int32_t paragraphStart,
                                int32_t start, const LineBreak& brk, const ColumnBox& box, double baseline,
                                ComposedLine& line) const
{
    line.textStart = paragraphStart + start;
    line.textLength = brk.end - start;
    line.frame = box.frame;
    line.column = box.column;
    line.columnIndex = box.index;
    line.baseline = baseline;
    line.columnToFrame = box.toFrame;
    line.columnToSpread = box.toSpread;

    // The visible text: without the spaces and controls at the end.
    int32_t visibleEnd = brk.end;
    while (visibleEnd > start && Hangs(p.text[static_cast<size_t>(visibleEnd - 1)])) --visibleEnd;
    double natural = 0;
    int32_t stretches = 0;
    for (int32_t i = start; i < visibleEnd; ++i) {
        natural += p.advances[static_cast<size_t>(i)];
        if (Stretches(p.text[static_cast<size_t>(i)])) ++stretches;
    }
    const double width = box.bounds.Width();
    const double free = width - natural;
    const bool last = brk.forced;
    const Alignment alignment = last ? paragraph.lastLine : paragraph.alignment;
    double x = 0;
    double extra = 0;  // added to each stretching space
    if (free > 0) {
        if (alignment == Alignment::kCenter) x = free / 2;
        else if (alignment == Alignment::kRight) x = free;
        else if (alignment == Alignment::kJustify && stretches > 0) extra = free / stretches;
    }
    line.left = box.bounds.left + x;
    line.right = line.left + natural + extra * stretches;

    // Runs: the glyphs of each span that the line holds, each run starting where the one before ended.
    double pen = box.bounds.left + x;
    const int32_t firstSpan = p.spanOf[static_cast<size_t>(start)];
    const int32_t lastSpan = p.spanOf[static_cast<size_t>(brk.end - 1)];
    for (int32_t s = firstSpan; s <= lastSpan; ++s) {
        const ShapedSpan& span = p.spans[static_cast<size_t>(s)];
        const int32_t from = std::max(start, span.start);
        const int32_t to = std::min(brk.end, span.start + span.length);
        ComposedGlyphRun run;
        run.font = span.font;
        run.pointSize = span.format.size;
        run.horizontalScale = span.format.horizontalScale;
        run.baselineShift = span.format.baselineShift;
        run.textStart = paragraphStart + from;
        run.textLength = to - from;
        run.fillColor = span.format.color;
        run.underline = span.format.underline;
        run.strikethrough = span.format.strikethrough;
        const PMPoint origin{pen, baseline - span.format.baselineShift};
        run.frameOrigin = box.toFrame.Transform(origin);
        run.spreadOrigin = box.toSpread.Transform(origin);
        auto first = span.glyphs.begin();
        auto last = span.glyphs.end();
        if (span.ascending) {
            first = std::partition_point(first, last, [&](const ShapedGlyph& g) { return g.cluster < from; });
            last = std::partition_point(first, last, [&](const ShapedGlyph& g) { return g.cluster < to; });
        }
        const size_t count = static_cast<size_t>(last - first);
        run.glyphs.reserve(count);
        run.clusters.reserve(count);
        run.xAdvances.reserve(count);
        run.yAdvances.reserve(count);
        run.xOffsets.reserve(count);
        run.yOffsets.reserve(count);
        for (auto it = first; it != last; ++it) {
            const ShapedGlyph& glyph = *it;
            if (glyph.cluster < from || glyph.cluster >= to) continue;
            const char16_t c = p.text[static_cast<size_t>(glyph.cluster)];
            const bool hanging = glyph.cluster >= visibleEnd;
            const double advance = glyph.xAdvance + (!hanging && Stretches(c) && extra > 0 ? extra : 0);
            run.glyphs.push_back(glyph.glyph);
            run.clusters.push_back(paragraphStart + glyph.cluster);
            run.xAdvances.push_back(advance);
            run.yAdvances.push_back(glyph.yAdvance);
            run.xOffsets.push_back(glyph.xOffset);
            run.yOffsets.push_back(glyph.yOffset);
            run.width += advance;
        }
        pen += run.width;
        // Text that draws nothing (a paragraph end in a formatting of its own) makes no run.
        if (!run.glyphs.empty()) line.runs.push_back(std::move(run));
    }
}

void TextComposition::JustifyVertically()
{
    using Justification = IMultiColumnTextFrame::VerticalJustification;
    for (const ColumnBox& box : fInputs.columns) {
        const auto justification = static_cast<Justification>(box.verticalJustification);
        if (box.onPath || justification == Justification::kTop) continue;
        std::vector<ComposedLine*> lines;
        for (ComposedLine& line : fResult.frames[box.frameIndex].lines)
            if (line.column == box.column) lines.push_back(&line);
        if (lines.empty()) continue;
        // The room left below the last line's descent; the first line's top stays at the column's top.
        const double free = box.bounds.bottom - (lines.back()->baseline + lines.back()->descent);
        if (free <= kEpsilon) continue;
        const size_t count = lines.size();
        for (size_t i = 0; i < count; ++i) {
            double down = 0;
            switch (justification) {
            case Justification::kCenter: down = free / 2; break;
            case Justification::kBottom: down = free; break;
            case Justification::kJustify: down = count > 1 ? free * static_cast<double>(i) / static_cast<double>(count - 1) : 0; break;
            case Justification::kTop: break;
            }
            ComposedLine& line = *lines[i];
            line.top += down;
            line.baseline += down;
            // The run origins move by the same distance, through the column's transforms.
            const auto moved = [down](const PMMatrix& m, PMPoint& point) {
                const PMPoint from = m.Transform(PMPoint{0, 0});
                const PMPoint to = m.Transform(PMPoint{0, down});
                point.x += to.x - from.x;
                point.y += to.y - from.y;
            };
            for (ComposedGlyphRun& run : line.runs) {
                moved(box.toFrame, run.frameOrigin);
                moved(box.toSpread, run.spreadOrigin);
            }
        }
    }
}

ITextComposition* CompositionOf(const UIDRef& story)
{
    if (!story.GetDataBase() || story.GetDataBase()->GetClass(story.GetUID()) != kTextStoryBoss) return nullptr;
    return static_cast<ITextComposition*>(story.Instantiate(ITextComposition::kDefaultIID));
}

}  // namespace

void RegisterComposerImplementations(ObjectModel& model)
{
    RegisterHostImplementation<TextComposition>(model, kTextCompositionImpl);
}

namespace TextComposer {

const StoryComposition* GetComposition(const UIDRef& story)
{
    InterfacePtr<ITextComposition> composition(CompositionOf(story));
    return composition ? composition->Get(story) : nullptr;
}

bool NeedsComposition(const UIDRef& story)
{
    InterfacePtr<ITextComposition> composition(CompositionOf(story));
    return composition && composition->IsStale(story);
}

void ForgetComposition(const UIDRef& story)
{
    InterfacePtr<ITextComposition> composition(CompositionOf(story));
    if (composition) composition->Forget();
}

void ForgetShaping(const UIDRef& story)
{
    InterfacePtr<ITextComposition> composition(CompositionOf(story));
    if (composition) composition->ForgetShaping();
}

bool GetTableLayout(const UIDRef& table, ComposedTable& layout, bool withRows)
{
    IDataBase* db = table.GetDataBase();
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    UID story = kInvalidUID;
    int32_t position = -1;
    if (!model || !TextUtils::FindAnchor(db, table.GetUID(), &story, &position)) return false;
    const StoryComposition* composition = GetComposition(UIDRef(db, story));
    if (!composition) return false;
    const ComposedLine* anchorLine = nullptr;
    for (const ComposedFrame& frame : composition->frames)
        for (const ComposedLine& line : frame.lines)
            if (position >= line.textStart && position < line.textStart + line.textLength) anchorLine = &line;
    // Tables are set in the columns of text frames (not on paths, not in other tables' cells).
    if (!anchorLine || anchorLine->column == kInvalidUID || db->GetClass(anchorLine->column) != kFrameItemBoss)
        return false;
    const PMRect column = TransformUtils::GetInnerBounds(UIDRef(db, anchorLine->column));
    layout = {};
    layout.table = table.GetUID();
    layout.story = story;
    layout.frame = anchorLine->frame;
    layout.columnToFrame = anchorLine->columnToFrame;
    layout.left = column.left;
    layout.top = anchorLine->top;
    const TableGrid& grid = model->GetGrid();
    const double width = column.Width() / grid.columns;
    for (int32_t c = 0; c <= grid.columns; ++c) layout.columnEdges.push_back(width * c);
    if (!withRows) return true;
    // Each row is as tall as the tallest text of the cells that lie in it alone; a cell that spans rows makes
    // the last of them taller when the rows together are too short for it.
    std::vector<double> heights(static_cast<size_t>(grid.rows), 2 * kCellInset + kCellMinimumText);
    auto textHeight = [&](const TableCell& cell) {
        const StoryComposition* cellText = GetComposition(UIDRef(db, cell.story));
        double bottom = kCellInset + kCellMinimumText;
        if (cellText)
            for (const ComposedFrame& frame : cellText->frames)
                for (const ComposedLine& line : frame.lines) bottom = std::max(bottom, line.baseline + line.descent);
        return bottom + kCellInset;
    };
    for (const TableCell& cell : grid.cells)
        if (cell.rowSpan == 1)
            heights[static_cast<size_t>(cell.row)] = std::max(heights[static_cast<size_t>(cell.row)], textHeight(cell));
    for (const TableCell& cell : grid.cells) {
        if (cell.rowSpan == 1) continue;
        double spanned = 0;
        for (int32_t r = cell.row; r < cell.row + cell.rowSpan; ++r) spanned += heights[static_cast<size_t>(r)];
        const double needed = textHeight(cell);
        if (needed > spanned) heights[static_cast<size_t>(cell.row + cell.rowSpan - 1)] += needed - spanned;
    }
    layout.rowEdges.push_back(0);
    for (const double height : heights) layout.rowEdges.push_back(layout.rowEdges.back() + height);
    return true;
}

namespace {
const ComposedFrame* FrameOf(const UIDRef& frame)
{
    IDataBase* db = frame.GetDataBase();
    if (!db) return nullptr;
    const UID holder = TextUtils::ColumnHolderOf(db, frame.GetUID());
    const UID story = TextUtils::StoryOfFrame(db, frame.GetUID());
    if (story == kInvalidUID) return nullptr;
    const StoryComposition* composition = GetComposition(UIDRef(db, story));
    if (!composition) return nullptr;
    for (const ComposedFrame& composed : composition->frames)
        if (composed.frame == holder) return &composed;
    return nullptr;
}
}  // namespace

std::vector<ComposedLine> GetLines(const UIDRef& frame)
{
    const ComposedFrame* composed = FrameOf(frame);
    return composed ? composed->lines : std::vector<ComposedLine>();
}

int32_t GetLastComposedIndex(const UIDRef& frame)
{
    const ComposedFrame* composed = FrameOf(frame);
    return composed ? composed->lastIndex : -1;
}

bool IsOverset(const UIDRef& story)
{
    const StoryComposition* composition = GetComposition(story);
    return composition && composition->overset;
}

std::vector<ComposedFont> GetMissingFonts(IDataBase* db)
{
    std::vector<ComposedFont> missing;
    if (!db) return missing;
    for (const UID story : TextUtils::GetStories(db))
        if (const StoryComposition* composition = GetComposition(UIDRef(db, story)))
            for (const ComposedFont& font : composition->missingFonts) Shaper::NoteMissing(missing, font);
    return missing;
}

std::string DumpComposition(const UIDRef& document)
{
    IDataBase* db = document.GetDataBase();
    std::string out;
    if (!db) return out;
    for (const UID story : TextUtils::GetStories(db)) {
        const StoryComposition* composition = GetComposition(UIDRef(db, story));
        InterfacePtr<ITextModel> model(db, story, IID_ITEXTMODEL);
        if (!composition || !model) continue;
        const std::u16string text = model->GetAllText().GetUTF16();
        out += "composed story " + std::to_string(story);
        if (composition->overset) out += " overset from " + std::to_string(composition->oversetStart);
        out += "\n";
        for (const ComposedFont& font : composition->missingFonts)
            out += "  missing font " + TextUtils::QuotedText(font.requestedFamily.GetUTF16()) + " " +
                   TextUtils::QuotedText(font.requestedStyle.GetUTF16()) + " set in " +
                   TextUtils::QuotedText(PMString(font.family.c_str()).GetUTF16()) + "\n";
        for (const ComposedFrame& frame : composition->frames) {
            out += "  frame " + std::to_string(frame.frame) + " lines " + std::to_string(frame.lines.size()) +
                   " last " + std::to_string(frame.lastIndex) + "\n";
            for (const ComposedLine& line : frame.lines) {
                char where[64];
                std::snprintf(where, sizeof where, " column %d baseline %.2f x %.2f ", line.columnIndex, line.baseline,
                              line.left);
                out += "    line " + std::to_string(line.textStart) + "+" + std::to_string(line.textLength) + where +
                       TextUtils::QuotedText(text.substr(static_cast<size_t>(line.textStart),
                                                         static_cast<size_t>(line.textLength))) +
                       "\n";
            }
        }
    }
    return out;
}

}  // namespace TextComposer
