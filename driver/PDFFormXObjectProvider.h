// The driver's form hook (VSPDPDFFormXObjectProvider), served to the host's PDF export through the service
// registry. While the driver's own export runs with form reuse (FormReuseActive and ExportActive), it decides for
// each page item the host is about to draw whether it starts, continues or ends a group of unchanged items that
// the host writes once as a form, and tells the host when a group equals one already written for the same page,
// so that the host draws the existing form again. Items with variable content (the main merge plug-in's request
// 548) never join a group. Other exports of the host are not touched: the hook answers inactive.
#pragma once

#include "driver/DriverBuild.h"

#include <cstdint>
#include <vector>

#include "host/om/HostIDs.h"
#include "host/output/OutputHooks.h"

constexpr ImplementationID kVSPDPDFFormXObjectProviderImpl{kVSPDSecondPrefix + 0x15};
// The service provider beside it, announcing the hook under kPDFFormXObjectSetupService, and their boss.
constexpr ImplementationID kVSPDPDFFormXObjectServiceImpl{kVSPDSecondPrefix + 0xA1};
constexpr ClassID kVSPDPDFFormXObjectProviderBoss{kVSPDSecondPrefix + 0xA1};

// The hook's operations; the provider object only forwards them here.
bool FormReuseIsActive();
void FormReuseExportStarts();
void FormReusePageStarts(int32_t pageIndex);
void FormReuseDecideItem(const UIDRef& item, FormDecision& decision);
void FormReusePageEnds(FormDecision& decision, std::vector<int32_t>& pageForms);
void FormReuseExportEnds();
// Ends the open group with the item of that UID (kind 4), before it (5) or before it with the item opening the
// next group (6): a new form id, or the answer 3 when the same group was recorded for this page already.
void FormReuseGroupStep(FormDecisionKind kind, uint32_t uid, FormDecision& decision);

// The running key of a group: uid + 123 for its first item, then key * 529 + 123 + uid for each further item
// (32-bit arithmetic that wraps).
uint32_t NextFormGroupKey(uint32_t key, uint32_t uid);
