#include "platform/pdfkit/PdfTextLibraries.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <cstdlib>
#include <mutex>

namespace {

void ReleaseTextLibraries()
{
    pango_cairo_font_map_set_default(nullptr);
    FcFini();
}

}  // namespace

void ReleaseTextLibrariesAtExit()
{
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(ReleaseTextLibraries); });
}
