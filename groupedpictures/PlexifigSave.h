// Saving a set of page items as a grouped picture, in one of two forms chosen by the arguments:
//
//   file form (the file has a path): the items are copied into a new document without a window whose single
//   page is the items' bounds grown on every side by 0.3 times their shorter side (margins 0, wide when the
//   height does not exceed the width), and that document is saved as the grouped-picture file and closed;
//   master form (no path, a name): the items are copied onto the first page of the master spread of that name
//   in their own document, whose first-page items are deleted first; a master of that name (letter case
//   counts) is made after the others when there is none.
//
// In both forms the copies become one group when there are several, centred on the first page of the target
// spread, and every source item first records where it was saved (IPXFileData or IPXMasterNameData), so that
// the copies carry that source too.
//
// Nothing is written when something fails: the new document of the file form is then closed without saving,
// so a file already at the chosen path stays as it was. The file form refuses the source document's own file.
#pragma once

#include "host/base/IDFile.h"
#include "host/base/PMRect.h"
#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"

// The grown page of the file form for the items' bounds (in any coordinates): its size is the page's.
PMRect GroupedPicturePageBounds(const PMRect& itemBounds);

// 0 when saved. An empty list answers 1 and does nothing else; no path and no name, a missing target layer,
// spread or page answer 1; the source document's own file answers 0x129A03; a failing host command answers its
// error. Every error is also left as the host's global error code.
ErrorCode SaveGroupedPicture(const UIDList& items, const IDFile& file, const PMString& name);
