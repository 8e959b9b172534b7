// Private to the index build's sources: the build's temporary files (see DataFileIndexBuild.h for their names):
// made under names of the build's own and noted for deletion at once, opened again only as plain files, and
// those of builds that ended without deleting theirs deleted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "main/datasource/DataFileIndexBuildSupport.h"

namespace indexbuild {

// The start of the names of a build's temporary files: hidden, so that the pruning of the folder passes them by.
constexpr const char* kBuildFilePrefix = ".index-build-";

// Opens one of the build's own temporary files again by its name: never through a symbolic link put at its place
// since it was made, and only a plain file. 0, or non-zero with the descriptor -1.
int16_t OpenTemporary(const std::string& path, bool write, int* descriptor);
int16_t OpenReadWrite(const std::string& path, int* descriptor);

struct TempFiles {
    std::string idx1, idx2, idxout, km, kg, ri, ix, idx4;
    std::vector<const std::string*> All() const
    {
        return {&idx1, &idx2, &idxout, &km, &kg, &ri, &ix, &idx4};
    }
    // Deletes every file; false when one that exists could not be deleted.
    bool DeleteAll() const
    {
        bool all = true;
        for (const std::string* path : All()) {
            if (!path->empty() && DeleteFileAtPath(path->c_str(), nullptr, 0) != 0) all = false;
        }
        return all;
    }
};

// Deletes the files of builds that ended without deleting them (a deletion that failed). A running build holds its
// lock file (".index-build-XXXXXX.tmp") locked; one that is unlocked and was made more than a few seconds ago (a
// build takes its lock at once after making the file) belongs to no running build, and it and the files named from
// it go. Failures are no concern of the build that looks: the files are looked for again by the next one.
void DeleteOrphanedBuildFiles(const char* folder);

// Makes a new file of the build in the folder (none: the prefix holds it), named from the prefix, random
// characters and the suffix (never a file or a link that is already there), and notes it for deletion at once, with
// SIGINT and SIGTERM held back so that no signal comes between the two: a signal in between would end the process
// with the file made but not yet noted, and leave it behind. The open file (and its path), or -1.
int OpenNotedUniqueFile(std::string_view folder, const std::string& prefix, const char* suffix, std::string& path);

// Makes a new temporary file of the build, named from the build's stem, a part name and random characters.
// 0 (and its path), or kBuildStatusTempCreate.
int16_t MakeTempFile(const std::string& stem, const char* part, std::string* path);

}  // namespace indexbuild
