// File operations the plug-ins use, over the FileSystem seam, and the host's standard folders.
//
// The folders come from the environment so that tests and installations choose them:
// - the application folder: $VELDSPINNER_APP_DIR, else the folder that holds the program's "bin" folder;
// - the plug-ins folder: the application folder's "Plug-Ins";
// - the user's roaming data folder: $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
#pragma once

#include <vector>

#include "host/base/IDFile.h"
#include "host/base/PMString.h"

class FileUtils {
public:
    static IDFile GetAppFolder();
    static IDFile GetPlugInsFolder();
    // Empty when neither $XDG_CONFIG_HOME nor $HOME gives a folder.
    static IDFile GetUserRoamingFolder();

    // Creates the folder and, when asked, every missing folder above it. True when the folder exists
    // afterwards (also when it existed before); false when something else is in the way.
    static bool CreateFolder(const IDFile& folder, bool withParents = true);

    static char GetPathSeparator() { return '/'; }
    // The folder part of a path: everything before its last separator, with that separator when asked
    // ("/a/b/" or "/a/b" for "/a/b/c.txt"); "/" for a file in the root; empty when there is no separator.
    static PMString GetPathOnly(const PMString& path, bool withTrailingSeparator);

    // True when anything (a file or a folder) is at the path.
    static bool DoesFileExist(const IDFile& file);
    // The entries of a folder, sorted by name (byte order); false when the folder cannot be read.
    static bool ListFolder(const IDFile& folder, std::vector<IDFile>& entries);
    // Copies a file's bytes; the destination is replaced whole or not at all.
    static bool CopyFile(const IDFile& from, const IDFile& to);
    // Deletes a file or an empty folder; false when it cannot (also when nothing is there).
    static bool DeleteFile(const IDFile& file);
};
