// The document's links: each placed content item is linked to its file. A link is normal while the file is as
// it was when it was last read, modified when its size or time changed, damaged when the file changed into
// something that is not of the placed kind, and missing when the file is gone. Updating reads the file again
// (the content keeps its place and scale in its frame); relinking points the content at another file.
#pragma once

#include <string>
#include <vector>

#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"

enum class LinkStatus : int32_t {
    kNormal = 0,
    kModified = 1,
    kMissing = 2,
    kDamaged = 3,
};
const char* LinkStatusName(LinkStatus status);

namespace LinkManager {

// The placed content items of the document, in the order of the document's objects.
std::vector<UIDRef> GetLinks(const UIDRef& document);
// The link of a frame (its placed content) or of a content item; invalid when there is none.
UIDRef GetLinkOf(const UIDRef& frameOrContent);
LinkStatus GetStatus(const UIDRef& content);
// The linked file's path, empty for no link.
std::string GetLinkName(const UIDRef& content);

// A link can be updated when its file is there (a missing link cannot).
bool CanUpdate(const UIDRef& content);
// kUpdateLinkCmdBoss: reads the file again with the content's own page, crop and background. On failure the
// content stays as it was and the message says why.
ErrorCode UpdateLink(const UIDRef& content, std::string* message = nullptr);
// A link can be relinked to a file that exists.
bool CanRelink(const UIDRef& content, const std::string& path);
// kRelinkCmdBoss: the content shows the other file from now on (page and crop kept when the new file has them).
ErrorCode Relink(const UIDRef& content, const std::string& path, std::string* message = nullptr);

// The "links" section of the document dump: one line per link.
//   link 31 in 30 png "pictures/logo.png" normal page 1/1 crop 3 box 0 0 144 72 clip 1
std::string DumpLinks(const UIDRef& document);

}  // namespace LinkManager
