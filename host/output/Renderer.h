// The one drawing of a document's layout into cairo: a page or a rectangle of a spread with its master items,
// its layers (hidden layers are left out; for output, non-printing layers too) and its page items back to
// front: paths with their fills and strokes, groups, and for each item the draw events that plug-ins may veto
// or draw over. PDF, PostScript, EPS and picture output all go through it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/base/PMMatrix.h"
#include "host/base/PMRect.h"
#include "host/doc/UIDRef.h"
#include "host/output/OutputHooks.h"
#include "host/output/place/PictureCache.h"
#include "host/text/TextComposer.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_font_face cairo_font_face_t;
struct ComposedGlyphRun;

// An RGB colour with components from 0 to 1.
struct RenderColor {
    double red = 0, green = 0, blue = 0;
    bool operator==(const RenderColor&) const = default;
};

// The colour a swatch shows at a tint (percent); false for None and for what is no swatch.
bool GetSwatchColor(IDataBase* db, UID swatch, double tint, RenderColor& color);

// A drawing port that the renderer tells before each drawing of its own, so that the text passed through since
// lands before that drawing in the stream.
class SettlingDrawingPort : public DrawingPort {
public:
    virtual void BeforeDrawing() = 0;
};

struct RenderOptions {
    // Flags of the draw events; kDrawFlagOutput makes the renderer leave out non-printing layers and items too.
    uint32_t flags = 0;
    bool drawPaper = true;  // the page is painted white first
    std::vector<IDrwEvtHandler*> drawHandlers;
    // Asked for groups of items to be drawn as reusable forms (PDF output); null or inactive: none.
    IPDFFormXObjectSetupProvider* formProvider = nullptr;
    // The text adornments of the layout view are drawn over the text, as the view shows them (they are told the
    // layout view's flags): a proof of the layout for a person. Off for output.
    bool showAdornments = false;
    // The drawing port handed to the draw handlers (a PostScript print's); null: none.
    SettlingDrawingPort* port = nullptr;
};

// How far a drawn page reaches beyond its edges, in points (the bleed of an export).
struct PageMargins {
    double top = 0, bottom = 0, left = 0, right = 0;
};

// The face of a font file as the renderers draw with it: loaded once and shared by every renderer of the
// process, so that export after export does not read and parse the same font files again (at most 64 faces are
// kept; a file that changed on disk is loaded again). A new reference, which the caller destroys; null when the
// file cannot be loaded (that is not remembered: the file may be there later).
cairo_font_face_t* LoadFontFace(const std::string& file, int32_t faceIndex);
// Lets go of the shared faces; renderers keep those they hold until they are done.
void ForgetLoadedFontFaces();

class Renderer {
public:
    explicit Renderer(RenderOptions options);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the page with its top-left corner at the context's origin, clipped to the page grown by the
    // margins; the context's state is as it was afterwards. Answers false when the reference is no page.
    bool DrawPage(cairo_t* context, const UIDRef& page, const PageMargins& margins = {});
    // Draws a rectangle of a spread (spread coordinates) with its top-left corner at the context's origin:
    // every page of the spread, then the items over the pasteboard.
    bool DrawSpreadArea(cairo_t* context, const UIDRef& spread, const PMRect& area);

    // Draws only the items of that document layer, without the paper (one layer of a file with layers);
    // kInvalidUID: every layer shown, as the options say. The page's own draw events (page, page done) are
    // sent only with pageEvents, so that what a handler draws for the page is drawn once, not once per layer.
    void SetOnlyLayer(UID documentLayer, bool pageEvents = true)
    {
        fOnlyLayer = documentLayer;
        fPageEvents = pageEvents;
    }
    // Whether the layer is drawn under the options (visible, and printable for output).
    bool IsLayerDrawn(IDataBase* db, UID documentLayer) const { return LayerShown(db, documentLayer); }

    // Forms written so far (for tests and reports): new forms, and forms drawn again.
    int32_t FormsWritten() const { return fFormsWritten; }
    int32_t FormsReused() const { return fFormsReused; }
    // Why placed content was left out (a missing or damaged link), one line each, as drawn.
    const std::vector<std::string>& Problems() const { return fProblems; }

private:
    struct Group;
    void DrawItems(cairo_t* context, IDataBase* db, const std::vector<UID>& items, int32_t pageIndex, bool forms);
    void DrawItem(cairo_t* context, const UIDRef& item, int32_t pageIndex);
    void DrawSpline(cairo_t* context, const UIDRef& item);
    // The frame's content, drawn with the matrix from the frame's inner coordinates to the spread.
    void DrawText(cairo_t* context, const UIDRef& textFrame, const PMMatrix& toSpread);
    void DrawPlaced(cairo_t* context, const UIDRef& item, const PMMatrix& toSpread);
    // A table set in a text frame, drawn in the frame's inner coordinates: each cell's border and its text.
    void DrawTable(cairo_t* context, IDataBase* db, const TextComposer::ComposedTable& layout);
    void DrawGlyphRun(cairo_t* context, IDataBase* db, const ComposedGlyphRun& run);
    // The text on the spline's path: each glyph set at its distance along the path, turned with it.
    void DrawPathText(cairo_t* context, const UIDRef& spline, const PMMatrix& toSpread);
    // The text adornments of the item's text (showAdornments), drawn with the matrix from its inner coordinates.
    void DrawTextAdornments(cairo_t* context, const UIDRef& item, const PMMatrix& toSpread);
    // Sets the run's face, size and colour on the context; false when the run draws nothing.
    bool UseRunFont(cairo_t* context, IDataBase* db, const ComposedGlyphRun& run);
    // The face of a font file, loaded once for the renderer (so each font is one subset in a PDF).
    cairo_font_face_t* FontFace(const std::string& file, int32_t faceIndex);
    void DrawLayers(cairo_t* context, const UIDRef& spread, int32_t pageIndex, bool forms,
                    const std::vector<UID>* overridden);
    bool LayerShown(IDataBase* db, UID documentLayer) const;
    bool SendEvent(int32_t eventID, cairo_t* context, const UIDRef& item, int32_t pageIndex);
    // Before the renderer draws anything itself: the port places the text passed through since.
    void Settle()
    {
        if (fOptions.port) fOptions.port->BeforeDrawing();
    }
    // Form groups of the page being drawn.
    void DecideItem(cairo_t* page, const UIDRef& item, int32_t pageIndex, cairo_t*& target);
    void CloseGroup(cairo_t* page, const FormDecision& decision);

    RenderOptions fOptions;
    UID fOnlyLayer = kInvalidUID;
    bool fPageEvents = true;
    // The page index of the item being drawn, for the events of the placed content inside it.
    int32_t fDrawingPage = -1;
    // The files of placed content are looked up on disk once while the renderer draws.
    PictureCache::StampScope fStamps;
    std::unique_ptr<Group> fGroup;  // the open form group, drawn into its own recording
    // Forms by the items they hold, so that a group made of the same items is drawn again from its form.
    std::map<std::vector<UID>, cairo_surface_t*> fForms;
    std::map<std::pair<std::string, int32_t>, cairo_font_face_t*> fFaces;
    // The face found last: a story's runs mostly share one font.
    const std::string* fLastFaceFile = nullptr;
    int32_t fLastFaceIndex = 0;
    cairo_font_face_t* fLastFace = nullptr;
    // The glyph positions of the run being drawn, kept for the next run.
    struct GlyphBuffer;
    std::unique_ptr<GlyphBuffer> fGlyphs;
    // The story of each column holder, found once while the document does not change (the page-by-page
    // lookup of the text layer would look through every story for every frame).
    IDataBase* fStoriesOf = nullptr;
    uint64_t fStoriesChange = 0;
    std::map<UID, UID> fStoryOfHolder;
    std::vector<std::string> fProblems;
    // The area of the spread being drawn (the page's), while the spread's own items are drawn; null otherwise.
    const PMRect* fSpreadArea = nullptr;
    // Placed PDF pages and EPS files drawn once, by what they show and where they sit in their frame.
    std::map<std::string, cairo_surface_t*> fPlacedForms;
    int32_t fFormsWritten = 0;
    int32_t fFormsReused = 0;
};
