// Importing a grouped picture into a frame. The merge does not read grouped-picture files itself: it asks the
// grouped-picture companion ('AQME', request 56 with the file, 57 with the picture's name), which places the
// saved group into the frame and hands back the placed item. The request's slots: 0 the document (UIDRef), 1 the
// frame (UIDRef, replaced by the placed item), 2 and 3 the position (double, or null), 4 the file or the
// length-prefixed name, 5 the frame action (int16, the link's picture-box action), 6 group with the frame
// (uint8, the link's add-to-group flag), 7 the place mode (int16, the link's import position), 8 and 9 null. When the run asks for it the links inside the placed
// group then get the frame link's key, and the placed item is put on the merge step's deferred items so that the
// running walk does not visit it again in the same pass.
//
// Without the companion the request is not answered: the import fails with that status and the caller tells the
// user (the frame merge shows the grouped-picture import alert and stops the pass).
#pragma once

#include <cstdint>
#include <string>

#include "host/doc/UIDRef.h"
#include "main/foundation/ProductModes.h"

struct ExtractionRecord;

// How the grouped picture is named to the companion.
constexpr int16_t kGroupedPictureByName = 2;  // by its name (request 57); any other kind: by its file (56)

struct GroupedPictureImportArguments {
    UIDRef frame;                  // the frame to fill; the document is the frame's
    int16_t kind = 0;              // kGroupedPictureByName, or the file kind of a resolved file
    std::string file;              // the resolved file (UTF-8 path) for an import by file
    std::string name;              // the picture's name for an import by name (at most 255 bytes are sent)
    // Where the grouped picture's left-top corner goes (pasteboard coordinates); the companion takes the
    // position only when both are given, else it places into the frame.
    const double* left = nullptr;
    const double* top = nullptr;
    const uint8_t* changeKeysKey = nullptr;  // length-prefixed key for the links inside the group, or null
    const ExtractionRecord* link = nullptr;  // the frame's link definition
    // The run's switch that gives the links inside the group the key (with changeKeysKey), and the merge step's
    // deferred items (the walk's), which the placed picture joins when there are any.
    bool changeKeys = false;
    UIDList* deferredItems = nullptr;
    ProductMode mode = ProductMode::kMerge;  // the run's product mode, whose links inside the group get the key
};

struct GroupedPictureImportResult {
    uint16_t status = 0;  // the companion's status: 0 imported
    UIDRef placedItem;    // the placed grouped picture (the frame when the companion did not replace it)
    int32_t added = 0;    // UIDs put on the deferred items (0 or 1)
};

GroupedPictureImportResult ImportGroupedPicture(const GroupedPictureImportArguments& arguments);
