/*
 * Draws the adornments that text attributes bring with them, such as for a frame, its table cells
 * and text on a path, into a graphics port. The spread function walks the shown layers and their
 * item trees, sets the port to each text item's inner coordinates and hands over to the item
 * function. That one finds the composed lines belonging to the item and passes their glyph runs
 * on, and the run function creates, orders and draws the adornments. The port carries the matrix
 * used for drawing, while a second matrix to the spread is passed along for testing against the
 * drawn area. Each level returns the number of adornments drawn below it.
 */
#include "host/output/TextAdornments.h"

#include <algorithm>
#include <cmath>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/TransformUtils.h"
#include "host/om/HostContext.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"
#include "host/om/Utils.h"
#include "host/output/LayoutAdornments.h"
#include "host/text/ComposedText.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextComposer.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextUtils.h"
#include "host/ui/IGraphicsPort.h"

namespace {

// An adornment with its priority, asked for once so that sorting need not call the adornment
// again.
struct Adornment {
    InterfacePtr<ITextAdornment> adornment;
    int32_t priority = 0;
};

// Lets the drawing functions return before they look up any composition; without a host model the
// answer is false as well.
bool AnyTextAdornments()
{
    const ObjectModel* model = CurrentHostContext().model;
    return model && model->HasTextAdornments();
}

// Whether two rectangles share some area or an edge (a line of no height still meets the area it lies in).
bool Meets(const PMRect& a, const PMRect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The matrix that places a glyph of text on a path: its middle on the path at the distance of its origin plus half
// its advance, turned with the path there (the renderer sets the glyph the same way).
PMMatrix PathGlyphMatrix(const std::vector<PMPoint>& path, double origin, double advance)
{
    PMPoint point;
    double angle = 0;
    // When the path yields no point, the glyph's middle goes to the origin of the path's
    // coordinates.
    if (!TextOnPathUtils::PointOnPath(path, origin + advance / 2, point, angle)) point = {};
    const double cosine = std::cos(angle), sine = std::sin(angle);
    const PMMatrix turn{cosine, sine, -sine, cosine, point.x, point.y};
    // The shift comes first so that the glyph turns about its middle and not its left end. With
    // origin 10 and advance 4 the path is asked at distance 12, and the glyph reaches from 2
    // before that point to 2 after it.
    return PMMatrix::Translation(-advance / 2, 0).Then(turn);
}

}  // namespace

// Describes the line in its column's coordinates; an ascent of 9 and a descent of 3 give a height
// of 12. The result points to the composed line, so it must not outlive it.
TextAdornmentLine MakeTextAdornmentLine(const ComposedLine& line)
{
    TextAdornmentLine out;
    out.top = line.top;
    out.height = line.ascent + line.descent;
    out.baseline = line.baseline;
    out.left = line.left;
    out.width = line.right - line.left;
    out.composed = &line;
    return out;
}

// Builds the run as adornments see it, in the column's coordinates like its line. The result keeps
// a pointer to the composed run, which has to stay alive while it is used.
TextAdornmentRun MakeTextAdornmentRun(const UIDRef& story, const ComposedLine& line, const ComposedGlyphRun& run,
                                      const std::vector<PMMatrix>* glyphMatrices)
{
    TextAdornmentRun out;
    out.story = story;
    out.textStart = run.textStart;
    out.textLength = run.textLength;
    // The composer keeps the run's origin in the frame's coordinates; the line's are the column's.
    const PMPoint origin = line.columnToFrame.Inverse().Transform(run.frameOrigin);
    out.x = origin.x;
    out.y = origin.y;
    out.width = run.width;
    out.composed = &run;
    // The matrices count only when there is one for every glyph; otherwise they are ignored and
    // the glyphs are set along the line.
    out.glyphsPlacedIndividually = glyphMatrices && glyphMatrices->size() == run.glyphs.size();
    out.glyphs.reserve(run.glyphs.size());
    double x = origin.x, y = origin.y;
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
        TextAdornmentGlyph glyph;
        glyph.id = run.glyphs[i];
        glyph.origin = {x, y};
        // An advance the composer did not supply counts as 0, so the next glyph starts at the same
        // place.
        glyph.advance = i < run.xAdvances.size() ? run.xAdvances[i] : 0;
        // A glyph set along the line gets only its horizontal place in the matrix; its height is
        // in the origin. A run starting at 10 with advances 5 and 6 has its glyphs at 10 and 15.
        glyph.matrix = out.glyphsPlacedIndividually ? (*glyphMatrices)[i] : PMMatrix::Translation(x, 0);
        out.glyphs.push_back(glyph);
        x += glyph.advance;
        y += i < run.yAdvances.size() ? run.yAdvances[i] : 0;
    }
    return out;
}

// Draws the adornments of one run and returns how many were drawn, not counting those outside the
// area. The port must already be in the coordinates the run is described in: the matrix to the
// spread is used for the area test and is never applied to the port.
int32_t DrawRunTextAdornments(const UIDRef& story, const ComposedLine& line, const ComposedGlyphRun& run,
                              IGraphicsPort& port, const TextAdornmentDrawing& drawing, const PMMatrix& lineToSpread,
                              const std::vector<PMMatrix>* glyphMatrices)
{
    const ObjectModel* model = CurrentHostContext().model;
    InterfacePtr<ITextModel> text(story, IID_ITEXTMODEL);
    if (!text || !model || !model->HasTextAdornments()) return 0;
    std::vector<Adornment> adornments;
    // The attributes at the run's first character stand for the whole run. One attribute can bring
    // several adornments, and a class that gives no object is passed over.
    for (const TextAttribute& attribute : text->GetCharacterAttributes(run.textStart)) {
        for (const ClassID adornmentClass : model->TextAdornmentsOf(attribute.classID)) {
            InterfacePtr<ITextAdornment> adornment = CreateObject2<ITextAdornment>(adornmentClass);
            if (!adornment) continue;
            // Read before the pointer is moved into the list, since the moved-from pointer could
            // no longer be called.
            const int32_t priority = adornment->GetDrawPriority();
            adornments.push_back({std::move(adornment), priority});
        }
    }
    if (adornments.empty()) return 0;
    // Lower priorities are drawn first and so lie beneath higher ones; the stable sort keeps
    // adornments of equal priority in the order of their attributes.
    std::stable_sort(adornments.begin(), adornments.end(),
                     [](const Adornment& a, const Adornment& b) { return a.priority < b.priority; });
    const TextAdornmentLine adornmentLine = MakeTextAdornmentLine(line);
    const TextAdornmentRun adornmentRun = MakeTextAdornmentRun(story, line, run, glyphMatrices);
    int32_t drawn = 0;
    for (Adornment& a : adornments) {
        // Glyphs placed one by one can lie anywhere: only runs set along their line are left out by area.
        if (drawing.spreadArea && !adornmentRun.glyphsPlacedIndividually) {
            // The rectangle starts as the run's width by the line's height and goes through the
            // adornment's own ink bounds before the test. A run at x 10 with width 50 on a line
            // with top 0 and height 12 starts as 10 to 60 by 0 to 12.
            PMRect ink{adornmentRun.x, adornmentLine.top, adornmentRun.x + adornmentRun.width,
                       adornmentLine.top + adornmentLine.height};
            a.adornment->GetInkBounds(ink, adornmentRun, &adornmentLine);
            if (!Meets(lineToSpread.TransformBounds(ink), *drawing.spreadArea)) continue;
        }
        // Saved and restored around each adornment, so that one adornment's changes to the port do
        // not carry over to the next.
        port.gsave();
        a.adornment->Draw(port, drawing.flags, adornmentRun, &adornmentLine);
        port.grestore();
        ++drawn;
    }
    return drawn;
}

// Expects the port in the item's inner coordinates and covers three sources in turn: the frame's
// own lines, the cells of tables anchored in its story, and text on the item's path. An item can
// have both frame text and path text, so neither ends the function.
int32_t DrawItemTextAdornments(const UIDRef& item, IGraphicsPort& port, const TextAdornmentDrawing& drawing)
{
    IDataBase* db = item.GetDataBase();
    if (!db || !AnyTextAdornments()) return 0;
    const PMMatrix toSpread = TransformUtils::InnerToSpreadMatrix(item);
    int32_t drawn = 0;
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    const UID holder = frame && frame->IsTextFrame() ? frame->GetTextContentUID() : kInvalidUID;
    const UID storyUID = holder != kInvalidUID ? TextUtils::StoryOfFrame(db, holder) : kInvalidUID;
    if (storyUID != kInvalidUID) {
        const UIDRef story(db, storyUID);
        if (const StoryComposition* composition = TextComposer::GetComposition(story)) {
            for (const ComposedFrame& composed : composition->frames) {
                // The composition covers the whole story, which may run through several frames;
                // lines of the others are drawn with their own items.
                if (composed.frame != holder) continue;
                for (const ComposedLine& line : composed.lines) {
                    if (line.runs.empty()) continue;
                    port.gsave();
                    port.concat(line.columnToFrame);
                    // The column's matrix is applied to the port for drawing and also goes into
                    // this product, so that the area test sees the same place.
                    const PMMatrix lineToSpread = line.columnToFrame.Then(toSpread);
                    for (const ComposedGlyphRun& run : line.runs)
                        drawn += DrawRunTextAdornments(story, line, run, port, drawing, lineToSpread);
                    port.grestore();
                }
            }
        }
        // The text of the cells of tables set in the frame, in each cell's coordinates.
        for (const TextUtils::AnchoredItem& anchored : TextUtils::GetAnchoredItems(story)) {
            if (db->GetClass(anchored.item) != kTableModelBoss) continue;
            TextComposer::ComposedTable layout;
            InterfacePtr<ITableModel> table(db, anchored.item, IID_ITABLEMODEL);
            // The anchored items belong to the story, not to this frame, so a table laid out in
            // another frame is skipped here and not drawn twice. A layout without row edges has
            // nothing to place cells by.
            if (!table || !TextComposer::GetTableLayout(UIDRef(db, anchored.item), layout) || layout.frame != holder ||
                layout.rowEdges.empty())
                continue;
            for (const TableCell& cell : table->GetGrid().cells) {
                const UIDRef cellStory(db, cell.story);
                const StoryComposition* cellText = TextComposer::GetComposition(cellStory);
                if (!cellText) continue;
                // A cell's corner is the table's corner plus the edges its column and row begin
                // at, all in the column's coordinates, then taken to the frame. With the table's
                // left at 20 and the edge of column 1 at 50, that cell starts at x 70.
                const PMMatrix cellToFrame =
                    PMMatrix::Translation(layout.left + layout.columnEdges[static_cast<size_t>(cell.column)],
                                          layout.top + layout.rowEdges[static_cast<size_t>(cell.row)])
                        .Then(layout.columnToFrame);
                port.gsave();
                port.concat(cellToFrame);
                for (const ComposedFrame& composed : cellText->frames) {
                    // Text in a cell is composed with the table in the place of a frame, so the
                    // match is against the table's UID and not the holder.
                    if (composed.frame != layout.table) continue;
                    for (const ComposedLine& line : composed.lines)
                        for (const ComposedGlyphRun& run : line.runs)
                            drawn += DrawRunTextAdornments(cellStory, line, run, port, drawing,
                                                           line.columnToFrame.Then(cellToFrame).Then(toSpread));
                }
                port.grestore();
            }
        }
    }
    // Text on the item's path: each glyph placed on the path by its own matrix, in the item's inner coordinates.
    const UIDRef pathStory = TextOnPathUtils::GetPathStory(item);
    if (pathStory.IsValid()) {
        if (const StoryComposition* composition = TextComposer::GetComposition(pathStory)) {
            const std::vector<PMPoint> path = TextOnPathUtils::GetPath(item);
            std::vector<PMMatrix> matrices;
            for (const ComposedFrame& composed : composition->frames) {
                for (const ComposedLine& line : composed.lines) {
                    for (const ComposedGlyphRun& run : line.runs) {
                        // One buffer serves all runs; it must be emptied for each, because a count
                        // that differs from the run's glyphs would make the matrices be ignored.
                        matrices.clear();
                        // On a path the run's horizontal origin is a distance along it, and each
                        // advance moves further along: from 10 with advances 4 and 6, the glyph
                        // middles lie at 12 and 17.
                        double x = run.frameOrigin.x;
                        for (size_t i = 0; i < run.glyphs.size(); ++i) {
                            const double advance = i < run.xAdvances.size() ? run.xAdvances[i] : 0;
                            matrices.push_back(PathGlyphMatrix(path, x, advance));
                            x += advance;
                        }
                        // With a matrix for every glyph the run is not tested against the area.
                        drawn += DrawRunTextAdornments(pathStory, line, run, port, drawing, toSpread, &matrices);
                    }
                }
            }
        }
    }
    return drawn;
}

namespace {

// Whether the item sets text: a text frame, or a spline with text on its path.
bool SetsText(const UIDRef& item)
{
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    return (frame && frame->IsTextFrame()) || TextOnPathUtils::HasTextOnPath(item);
}

// Draws the item's adornments before those of its children, going down through the whole tree. The
// port is restored before the descent because each item's matrix leads straight to the spread;
// leaving the parent's in place would apply it to the children a second time.
int32_t DrawTextAdornmentsBelow(const UIDRef& item, IGraphicsPort& port, const LayoutViewDrawing& view)
{
    int32_t drawn = 0;
    if (SetsText(item)) {
        port.gsave();
        // Inner coordinates go to the spread first and from there to the view.
        port.concat(TransformUtils::InnerToSpreadMatrix(item).Then(view.viewMatrix));
        drawn += DrawItemTextAdornments(item, port, {view.flags});
        port.grestore();
    }
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (hierarchy)
        for (const UID child : hierarchy->GetChildren())
            drawn += DrawTextAdornmentsBelow(UIDRef(item.GetDataBase(), child), port, view);
    return drawn;
}

}  // namespace

// Goes through the spread's children as layers and draws their items in hierarchy order, so
// adornments of later items lie over earlier ones. A layer that is not shown is skipped with
// everything in it.
int32_t DrawSpreadTextAdornments(const UIDRef& spread, IGraphicsPort& port, const LayoutViewDrawing& view)
{
    InterfacePtr<IHierarchy> hierarchy(spread, IID_IHIERARCHY);
    if (!hierarchy || !AnyTextAdornments()) return 0;
    IDataBase* db = spread.GetDataBase();
    int32_t drawn = 0;
    for (const UID layer : hierarchy->GetChildren()) {
        if (!IsSpreadLayerShown(db, layer)) continue;
        InterfacePtr<IHierarchy> items(db, layer, IID_IHIERARCHY);
        if (!items) continue;
        for (const UID item : items->GetChildren()) drawn += DrawTextAdornmentsBelow(UIDRef(db, item), port, view);
    }
    return drawn;
}
