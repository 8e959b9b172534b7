// The picture search path dialog: the folder where a merge looks for the pictures of the current record
// definition, and whether its subfolders are searched (the definition's enable switch belongs to the record
// definition editor). OK writes the definition into the current set, keeps it with the front document, and,
// when the opener handed its own copy of the definition (PictureSearchSourceDefinition: the record definition
// editor's request), updates that copy's picture-search group so that the opener's OK keeps it. Cancel writes
// nothing.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kPictureSearchPathDialogRsrc = 274;
constexpr ClassID kPictureSearchPathDialogBoss{0x1B9EA6};
constexpr ImplementationID kPictureSearchPathDialogControllerImpl{0x1B9EA6};
constexpr ImplementationID kPictureSearchPathDialogObserverImpl{0x1B9EA7};
constexpr WidgetID kPictureSearchPathDialogWidgetID{0x1DB670};

constexpr WidgetID kPictureSearchPathTextWidgetID{0x1DB671};
constexpr WidgetID kPictureSearchDefinitionTextWidgetID{0x1DB672};
constexpr WidgetID kPictureSearchSubfoldersWidgetID{0x1DB673};
constexpr WidgetID kPictureSearchChangeWidgetID{0x1DB674};

constexpr const char* kPictureSearchChooserTitleKey = "0x1B9D00kORVSPicSearchPathChangePathDialogTitleKey";
