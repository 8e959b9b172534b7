// the PDF export of the current job (the export provider's values).
#pragma once

#include <cstdint>

struct PDFJobExportValues {
};
