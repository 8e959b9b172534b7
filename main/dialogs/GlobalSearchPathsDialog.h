// The global search paths dialog: the plug-in-wide list of up to ten folders where a merge looks for picture
// files that are not where their link data says, and the four search switches. It starts from the session's
// preferences (not from its opener's working copy); OK stores the list and switches there and saves the
// preferences file at once, then brings the opener's record (GlobalSearchPathsSourceRecord, the main
// preferences dialog's working copy) up to date, so that the opener's own OK keeps them. Cancel changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/base/IDs.h"

constexpr int32_t kGlobalSearchPathsDialogRsrc = 276;
constexpr ClassID kGlobalSearchPathsDialogBoss{0x1B9EA4};
constexpr ImplementationID kGlobalSearchPathsDialogControllerImpl{0x1B9EA4};
constexpr ImplementationID kGlobalSearchPathsDialogObserverImpl{0x1B9EA5};
constexpr WidgetID kGlobalSearchPathsDialogWidgetID{0x1DB660};

// The switches (searchIn) and the ten folder slots of 1,024 bytes
// (searchPaths, zero-terminated UTF-8).
constexpr int32_t kSearchFolderCount = 10;
constexpr size_t kSearchFolderSlotSize = 1024;

constexpr WidgetID kSearchFolderListWidgetID{0x1DB661};  // rows: Lumenfield's generic row, the path in its name cell
constexpr WidgetID kAddSearchFolderWidgetID{0x1DB662};
constexpr WidgetID kRemoveSearchFolderWidgetID{0x1DB663};
constexpr WidgetID kSearchSubfoldersWidgetID{0x1DB664};
constexpr WidgetID kSearchFurtherOptionWidgetID{0x1DB665};
constexpr WidgetID kSearchDocumentFolderWidgetID{0x1DB666};
constexpr WidgetID kSearchDataFileFolderWidgetID{0x1DB667};

constexpr const char* kGlobalSearchPathsChooserTitleKey = "0x1B9D00kORVSGlobalSearchPathsPathChangePathDialogTitleKey";
// A chosen folder whose path does not fit a slot (1,023 bytes of UTF-8) is refused with this alert: a path cut
// short would name another folder.
constexpr const char* kSearchFolderPathTooLongKey = "0x1DB400kORVSSearchFolderPathTooLongKey";

// Asks for a folder with the translated title; the chosen path (UTF-8) when one was chosen and it fits in
// 1,023 bytes; an empty string when the user cancelled, or after the alert kSearchFolderPathTooLongKey.
std::string ChooseSearchFolder(const char* titleKey);
