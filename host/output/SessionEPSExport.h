// The host's EPS export of one page as the session's EPS export preferences set it, the way the host's own EPS
// export command reads them: the page grown by the bleed when the preferences use one, the placed content they
// leave out left out, and the fonts embedded or only named.
#pragma once

#include <cstdint>
#include <string>

#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "host/output/DocumentExport.h"

// The page (its index in the document, from 0) with every item on it. kOutputPageError for a page the document
// does not have or one without items; otherwise the export's error.
ErrorCode ExportEPSWithSessionPreferences(const UIDRef& document, int32_t pageIndex, const std::string& path,
                                          ExportReport* report = nullptr);

// The PostScript without its embedded fonts: each "%%BeginResource: font NAME" line through its "%%EndResource"
// line is taken out, and so is a header list of supplied fonts; the header names each font taken out as needed
// ("%%DocumentNeededResources: font NAME", further ones as "%%+ font NAME") before its "%%EndComments".
std::string RemoveEmbeddedFonts(const std::string& postscript);
