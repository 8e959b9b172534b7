// A graphics port that draws into a cairo context: how an export that shows adornments lets them draw into its
// file. The port starts in the context's current coordinates with a fresh state (black, lines 1 point wide) and
// leaves the context's state as it found it (a gsave left open is closed when the port goes).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/ui/IGraphicsPort.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_font_face cairo_font_face_t;

class CairoGraphicsPort final : public IGraphicsPort {
public:
    // The face of a font file, owned by the caller (the renderer keeps one per file); null when it cannot be loaded.
    using FaceSource = std::function<cairo_font_face_t*(const std::string& file, int32_t faceIndex)>;
    CairoGraphicsPort(cairo_t* context, FaceSource faces);
    ~CairoGraphicsPort() override;
    CairoGraphicsPort(const CairoGraphicsPort&) = delete;
    CairoGraphicsPort& operator=(const CairoGraphicsPort&) = delete;

    void gsave() override;
    void grestore() override;
    void setrgbcolor(double red, double green, double blue) override;
    void setlinewidth(double width) override;
    void fillrect(const PMRect& rect) override;
    void strokerect(const PMRect& rect) override;
    void showtext(const PMString& text, const PMPoint& where) override;
    void concat(const PMMatrix& matrix) override;
    void newpath() override;
    void moveto(double x, double y) override;
    void lineto(double x, double y) override;
    void stroke() override;
    void selectfont(const PMString& family, double size) override;
    GraphicsPortTextExtent measuretext(const PMString& text) override;

private:
    struct Font {
        PMString family;
        double size = 12;
    };
    cairo_t* fContext;
    FaceSource fFaces;
    int fDepth = 0;
    Font fFont;
    std::vector<Font> fFonts;
};
