// Bytes that a plug-in keeps on the session workspace, saved with the application's settings: none, or a block of
// bytes. Stream form: int32 length (-1 for none), then the bytes.
#pragma once

#include <optional>
#include <string>

#include "common/foundation/MemoryLayer.h"

class IPMStream;
class IPMUnknown;

// Marks the workspace that holds the add-in (the boss) changed, then keeps a copy of the memory-service block (its
// whole size), or none for null.
void SetWorkspaceBytes(IPMUnknown* boss, std::optional<std::string>& bytes, Ptr block);

// A new memory-service block holding a copy (the caller frees it), or null when there are no bytes.
Ptr CopyWorkspaceBytes(const std::optional<std::string>& bytes);

// Reads or writes the bytes in their stream form. On reading, a length that the stream does not hold fails the
// stream and leaves none.
void ReadWriteWorkspaceBytes(IPMStream* stream, std::optional<std::string>& bytes);

// Marks the workspace that holds the add-in (the boss of a workspace add-in) as changed, so that it is saved.
void MarkWorkspaceChanged(IPMUnknown* boss);
