#include "platform/pdfkit/PdfTextLibraries.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdlib>
#include <mutex>

namespace {

// Pango's font map is released at exit. Fontconfig is not finalised: FcFini asserts when a cache it loaded is
// still referenced, which happens at random when other processes rebuild the font caches at the same time, so its
// few static blocks stay until the process ends (the sanitizer runs list them in tools/lsan-suppressions.txt).
void ReleaseTextLibraries() { pango_cairo_font_map_set_default(nullptr); }

}  // namespace

void ReleaseTextLibrariesAtExit()
{
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(ReleaseTextLibraries); });
}
