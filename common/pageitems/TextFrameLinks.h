// Threading two text frames: the second frame continues the first frame's story.
#pragma once

#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"

class IDataBase;

// The second frame continues the first frame's story, in one command sequence: the second frame's story, when
// it has one, joins the first (its text following as new paragraphs, when it has any). Answers the error code,
// which is left as the global error code; 1 when either is no text frame, the first runs no story or both run
// the same story.
ErrorCode LinkTextFrames(IDataBase* db, UID first, UID second);
