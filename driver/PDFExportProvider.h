// The driver's PDF export set-up hook (VSPDPDFExportProvider), served to the host's PDF export through the
// service registry. While the driver's own export of a job runs (ExportActive), it merges the next records into
// the working copy whenever the pages of the merged page sets are used up, keeps one exported-page entry per
// page, and, with PDF/VT output and document parts on, builds the document-part tree ("Root", then one "Record"
// part per page set holding a "Page" part with its pages) with the job's metadata ("CIP4:Root") on the root.
#pragma once

#include "driver/DriverBuild.h"

#include <cstdint>

#include "host/om/HostIDs.h"
#include "host/output/OutputHooks.h"

constexpr ImplementationID kVSPDPDFExportProviderImpl{kVSPDSecondPrefix + 0x0A};
// The service provider beside it, announcing the hook under kPDFExportSetupService, and their boss.
constexpr ImplementationID kVSPDPDFExportServiceImpl{kVSPDSecondPrefix + 0xA0};
constexpr ClassID kVSPDPDFExportProviderBoss{kVSPDSecondPrefix + 0xA0};

// The driver's display name in the job metadata.
constexpr const char* kDriverMetadataCreator = "Veldspinner PDF Driver";

// The three events of the hook; the provider object only forwards them here.
void PDFExportStarts(PDFExportRecord& record);
// Answers whether the host puts the page into the file. pageNumber: the page's place in the file.
bool PDFExportPageStarts(PDFExportRecord& record, int32_t pageNumber, const UIDRef& page);
void PDFExportEnds(PDFExportRecord& record);

// The job metadata dictionary that goes onto the root part: "CIP4:Root" / "Metadata" with the conformance, the
// driver's name and the two placeholders that the host fills when it writes the file.
PDFMetadataEntries BuildJobMetadata();

// One pass of the page-export machine for the page about to be drawn (it merges the next chunk of records when
// the pages of the merged page sets are used up); sets PagePrinted.
void StepPageExportMachine();
// Readies the machine for a job that the build runs page by page itself (the optimized PostScript build's print,
// the PPML build's page output): no page counted yet, and a last page whose records ran out is left out rather
// than output without a record.
void StartPageMachineJob(int32_t plannedPages);
// The end of such a job: the last merge is rolled back, so that the next job merges into the working copy's pages
// without records.
void EndPageMachineJob();
