// The error codes of Plexifig's commands, set as the command's host error code (0 is success). Their texts come
// through the plug-in's error-string service (table kPlexifigErrorStringTableRsrc).
#pragma once

#include <cstdint>

constexpr int32_t kPXGeneralError = 1;            // no file and no name, unreadable file, missing page or layer
constexpr int32_t kPXNoSuchMaster = 0x129A00;     // no master spread of the given name
constexpr int32_t kPXNothingToPlace = 0x129A01;   // the source page or master holds no items
constexpr int32_t kPXDuplicateFailed = 0x129A02;  // the items could not be copied onto the target
constexpr int32_t kPXOwnFile = 0x129A03;          // the grouped-picture file is the target document's own file
