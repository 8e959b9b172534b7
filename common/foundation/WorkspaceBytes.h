// Bytes that a plug-in keeps on the session workspace, saved with the application's settings: none, or a block of
// bytes. Stream form: int32 length (-1 for none), then the bytes.
#pragma once

#include <optional>
#include <string>

class IPMStream;
class IPMUnknown;

// Reads or writes the bytes in their stream form. On reading, a length that the stream does not hold fails the
// stream and leaves none.
void ReadWriteWorkspaceBytes(IPMStream* stream, std::optional<std::string>& bytes);

// Marks the workspace that holds the add-in (the boss of a workspace add-in) as changed, so that it is saved.
void MarkWorkspaceChanged(IPMUnknown* boss);
