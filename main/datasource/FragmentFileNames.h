// The SQL and REQ fragment files a data companion keeps for a source, as the dialogs list them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The names of the ODBC companion's SQL fragment files (sql) or the HTTP companion's REQ fragment files of the
// source (length-prefixed), asked from index 0 upward until the companion reports the end, hands back no name
// or stops answering; each name is cut to 255 bytes.
std::vector<std::string> ListFragmentFileNames(bool sql, const uint8_t* source);
