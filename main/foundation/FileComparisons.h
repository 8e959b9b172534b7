// Comparisons of files the merge and its dialogs make: which of two files changed first, and whether two path
// texts name one file.
#pragma once

#include "host/base/IDFile.h"
#include "host/base/PMString.h"

// True when both modification dates can be read and a's is earlier than b's; false otherwise (a missing file
// among them).
bool IsFileOlder(const IDFile& a, const IDFile& b);
// True when the texts are equal, or when the two paths lead to the same file (another spelling of the path, a
// link to it); false otherwise, also when either names nothing.
bool IsSameFilePath(const PMString& a, const PMString& b);
