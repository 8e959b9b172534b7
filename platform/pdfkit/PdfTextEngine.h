// Private to the kit: its text drawing and font look-ups (pango, cairo, fontconfig) live in a module of their own,
// libpdfkit_text.so beside the host's base library, loaded the first time text is drawn or a font is looked up.
// A program that draws no text (imposing, joining, deleting pages) starts without those libraries and the
// dozens they bring. PdfTextCanvas and PdfFontCatalog are the kit's faces of it; the module and the kit are
// built together and pass C++ values across.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/pdfkit/PdfKitTypes.h"

// One transparent sheet of a page's size, drawn in PDF user space (points, y upwards from the lower left
// corner), written by cairo as a one-page PDF.
class PdfTextSheet {
public:
    virtual ~PdfTextSheet() = default;
    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
    // Turns the coordinates counter-clockwise by the angle about the point.
    virtual void RotateAbout(double degrees, double x, double y) = 0;
    // One line whose baseline starts at (x, y).
    virtual void WriteText(double x, double y, const std::string& family, const PdfFontStyle& style, double size,
                           std::string_view utf8) = 0;
    // Text wrapped to the width, its first line's top at (x, top).
    virtual void WriteTextInRect(double x, double top, double width, PdfTextAlign align, const std::string& family,
                                 const PdfFontStyle& style, double size, std::string_view utf8) = 0;
    // Ends the sheet: its PDF's bytes, or the drawing library's failure. Nothing can be drawn afterwards.
    virtual PdfKitStatus Finish(std::string& bytes) = 0;
};

class PdfTextEngine {
public:
    enum class FontProperty { kFamily, kPostScriptName };

    // A new sheet; its size is at least 1 by 1 point.
    virtual std::unique_ptr<PdfTextSheet> NewSheet(double width, double height) = 0;
    // The property of the installed font that fontconfig matches to the family (empty when it matches none), and
    // whether one of that font's families equals the family, letter case aside.
    virtual std::string MatchFont(std::string_view family, FontProperty property, bool& familyEqual) = 0;

protected:
    ~PdfTextEngine() = default;  // the module keeps its one engine until the process ends
};

// The module's entry point.
extern "C" PdfTextEngine* VeldspinnerPdfTextEngine();

// The engine, the module loaded on the first call; null when the module cannot be loaded (its reason in
// PdfTextEngineError()).
PdfTextEngine* GetPdfTextEngine();
const std::string& PdfTextEngineError();
