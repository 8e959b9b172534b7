// Text of unknown origin (a data file's, a file name) made fit to be shown: each malformed UTF-8 sequence is
// replaced by U+FFFD, so that what is printed is never raw bytes.
#pragma once

#include <string>
#include <string_view>

std::string ToValidUTF8(std::string_view bytes);
