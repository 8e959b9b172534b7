// The numbering utility's export: asks where to save the text file, then writes the numbers the numbering
// utility dialog set up (NumberingFile.h) under the progress dialog.
#pragma once

#include <cstdint>

// 0 when nothing was chosen; otherwise WriteNumberingFile's status (72 the file could not be made there, or the
// write error of the first write that failed; the file at the chosen place is replaced only when all was
// written).
int16_t ExportNumberingUtilityFile();
