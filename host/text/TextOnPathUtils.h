// Text on a path: a story set along the path of a spline item (ITextOnPath.h for the objects). The commands that
// put text on a spline's path and take it off, the queries the composer, the renderer and the plug-ins share,
// and the path itself.
//
// The path of a spline is the outline of its inner bounds: a line from its left-top to its right-bottom corner
// when it has no height or no width, otherwise the rectangle clockwise from its left-top corner, closed. The
// text starts at the path's start and runs along it in one line; what does not fit in the path's length is
// overset.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/base/PMRect.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"

class ObjectModel;

namespace TextOnPathUtils {

// Puts text on the spline's path: a new path text object and a new empty story (kNewTextOnPathCmdBoss). A spline
// that carries text on its path already, or an item that is no spline, fails the command and nothing changes.
ErrorCode NewTextOnPath(const UIDRef& spline, UIDRef* story = nullptr);
// Takes the text off the spline's path: its path text object and its story go (kDeleteTextOnPathCmdBoss). A spline
// without text on its path fails the command.
ErrorCode DeleteTextOnPath(const UIDRef& spline);

// The spline's path text object (kTOPFrameItemBoss); kInvalidUID when the item carries no text on its path.
UID GetPathTextFrame(const UIDRef& item);
// Whether the item carries text on its path (the page-item type test).
bool HasTextOnPath(const UIDRef& item);
// The story on the item's path; an invalid reference when there is none.
UIDRef GetPathStory(const UIDRef& item);
// The spline whose path carries the story, and its path text object; kInvalidUID when the story is on no path.
UID SplineOfPathStory(IDataBase* db, UID story, UID* frame = nullptr);

// The spline's path in its inner coordinates (empty for an item without geometry), its length, and the point at
// a distance along it with the path's direction there (radians; 0 runs towards +x, y grows downwards). Distances
// beyond the ends answer the end point; false for a path without length.
std::vector<PMPoint> GetPath(const UIDRef& spline);
double PathLength(const std::vector<PMPoint>& path);
bool PointOnPath(const std::vector<PMPoint>& path, double distance, PMPoint& point, double& angle);

// Copied splines get copies of their path texts (the copy's data would otherwise name the original's path text
// object); a story that anchors items is not copied, and the copy then carries no text on its path.
void CopyPathTexts(IDataBase* db, const std::vector<std::pair<UID, UID>>& copies);

// The dump of the document's path texts (the "text-on-path" section of the document dump).
std::string Dump(const UIDRef& document);

}  // namespace TextOnPathUtils

void RegisterTextOnPath(ObjectModel& model);
