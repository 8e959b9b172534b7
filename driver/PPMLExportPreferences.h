// The export preferences a PPML run exports its objects with: set for each page from the run's PPML settings
// (the object format, the bleed, the element OPI choice and the flattener preset), over the user's own, which the
// run keeps at its start and puts back at its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/output/DocumentExport.h"
#include "host/output/EPSExportPreferences.h"

struct PPMLObjectExportValues {
    bool pdfObjects = false;  // the objects are PDF files, else EPS
    double bleedTop = 0, bleedLeft = 0, bleedBottom = 0, bleedRight = 0;  // points
    int32_t elementOPI = 1;   // 1 keep every picture, 2 leave placed EPS and PDF out, 3 every picture
    std::string flattenerPreset;
};

// The index of the flattener preset with the name (exactly) in the host's list; -1 when none has it.
int32_t FindFlattenerPreset(const std::string& name);

// Sets the session's preferences of the objects' format for the pages (indices from 0): for PDF objects the
// PDF export's bleed; for EPS objects the page range, the bleed (used when any side is not 0), the flattener
// preset when the host has one of that name (else the current one stays) and the OPI omissions.
void SetObjectExportPreferences(const std::vector<int32_t>& pages, const PPMLObjectExportValues& values);

// The user's preferences as a run found them.
struct SavedExportPreferences {
    PDFExportSettings pdf;
    EPSExportSettings eps;
};
SavedExportPreferences SaveExportPreferences();
void RestoreExportPreferences(const SavedExportPreferences& saved);
