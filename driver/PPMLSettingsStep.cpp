/*
 * Brings an output run from its settings state to the prepare state, or ends it. With alerts on,
 * PreparePPMLSettings hands over to the dialog and returns; a scripted run instead goes through
 * the base job name, the job split, the paper size and the label texts, and saves the preferences.
 * FillPPMLSettingsTexts rebuilds each text from its choice or length, using label tables in which
 * the position of a label is the stored item number less one.
 */
#include "driver/PPMLSettingsStep.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "common/bus/OutputDriverRequests.h"
#include "common/foundation/PStringUtils.h"
#include "driver/DriverAlerts.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverState.h"
#include "driver/OutputNames.h"
#include "driver/PPMLDialog.h"
#include "driver/PPMLRun.h"
#include "driver/PPMLWriter.h"
#include "driver/RunSteps.h"

namespace {

// The order is part of the stored settings: moving a label changes what a saved choice means.
// DerivePPMLPaperSize relies on the first two being items 1 and 2.
constexpr const char* kPaperLabels[] = {"Document Size",
                                        "Document Size + Bleed",
                                        "Letter (8.5 x 11.0 in)",
                                        "A4 (8.3 x 11.7 in)",
                                        "Legal (8.5 x 14.0 in)",
                                        "Tabloid (11 x 17 in)",
                                        "A3 (11.7 x 16.5 in)",
                                        "Letter-R (11.0 x 8.5 in)",
                                        "A4-R (11.7 x 8.3 in)",
                                        "A5 (5.8 x 8.3 in)",
                                        "A5-R (8.3 x 5.8 in)",
                                        "Statement (5.5 in x 8.5 in)",
                                        "Statement-R (8.5 in x 5.5 in)",
                                        "12 x 18 in",
                                        "12 x 17 in",
                                        "12 x 18 in Large (12 x 18.0069 in)",
                                        "12 x 17 in Large (12 x 17.3333 in)",
                                        "Custom:"};
constexpr const char* kElementsLabels[] = {"External Data", "Internal Data"};
constexpr const char* kOPILabels[] = {"Include Images", "Omit TIFF", "Omit TIFF & EPS"};
constexpr const char* kOptimizerModeLabels[] = {"Off", "Document Pages Only", "Document and Master Pages"};
// The writer tests the item numbers behind these labels: 2 adds the folder to the comment block, 3
// the printer.
constexpr const char* kDestinationLabels[] = {"Prompt for Folder", "Place in Specified Folder",
                                              "Send to Specified Printer"};
constexpr const char* kObjectsDestinationLabels[] = {"Keep with PPML", "Place in Specified Folder"};

// The popups whose items the dialog shows translated: the texts are the items' as the dialog shows them.
constexpr const char* kElementFormatItemKeys[] = {VSPD_KEY_PREFIX "kVSPDPPMLDialogEPSObjectsItemKey",
                                                  VSPD_KEY_PREFIX "kVSPDPPMLDialogPDFObjectsItemKey"};
constexpr const char* kLineFeedItemKeys[] = {VSPD_KEY_PREFIX "kVSPDPPMLDialogLineFeedCRItemKey",
                                             VSPD_KEY_PREFIX "kVSPDPPMLDialogLineFeedCRLFItemKey",
                                             VSPD_KEY_PREFIX "kVSPDPPMLDialogLineFeedLFItemKey"};

// N comes from the array itself, so a label added at the end widens the range without another
// change. With the 18 paper labels, item 0 gives the first and item 25 is clamped to index 17,
// "Custom:".
template <size_t N>
const char* ItemOf(const char* const (&items)[N], int32_t item)
{
    return items[std::clamp<int32_t>(item - 1, 0, static_cast<int32_t>(N) - 1)];
}

// The fields hold text in the platform's encoding, which is how Label in the run values reads them
// back, so the translated text is fetched in that form and not as UTF-8.
template <size_t N>
std::string TranslatedItemOf(const char* const (&keys)[N], int32_t item)
{
    PMString text(ItemOf(keys, item), PMString::kTranslateDuringCall);
    return text.GetPlatformString();
}

// One byte holds the length, so at most 255 bytes are copied and the field needs 256; a cut may
// fall inside a multi-byte character.
void SetText(uint8_t* field, std::string_view text)
{
    const size_t length = std::min<size_t>(text.size(), 255);
    field[0] = static_cast<uint8_t>(length);
    std::memcpy(field + 1, text.data(), length);
}

// The length is 16.16 fixed point: 40108032 gives "612 pts".
std::string PointsText(int32_t fixed) { return FormatFixedPoints(fixed) + " pts"; }

}  // namespace

const char* PPMLChoiceLabel(PPMLChoiceList list, int32_t item)
{
    switch (list) {
    case PPMLChoiceList::kPaper: return ItemOf(kPaperLabels, item);
    case PPMLChoiceList::kElementsData: return ItemOf(kElementsLabels, item);
    case PPMLChoiceList::kElementsOPI: return ItemOf(kOPILabels, item);
    case PPMLChoiceList::kOptimizerMode: return ItemOf(kOptimizerModeLabels, item);
    case PPMLChoiceList::kDestination: return ItemOf(kDestinationLabels, item);
    case PPMLChoiceList::kObjectsDestination: return ItemOf(kObjectsDestinationLabels, item);
    }
    return "";
}

void FillPPMLSettingsTexts(PPMLSettings& s)
{
    SetText(s.paperSizeLabel, PPMLChoiceLabel(PPMLChoiceList::kPaper, s.paperSizeChoice.Get()));
    SetText(s.customPaperWidthText, PointsText(s.customPaperWidth.Get()));
    SetText(s.customPaperHeightText, PointsText(s.customPaperHeight.Get()));
    SetText(s.bleedText, PointsText(s.bleed.Get()));
    SetText(s.ppmlElementsFormatLabel, PPMLChoiceLabel(PPMLChoiceList::kElementsData, s.ppmlElementsFormat.Get()));
    SetText(s.ppmlElementsOPILabel, PPMLChoiceLabel(PPMLChoiceList::kElementsOPI, s.ppmlElementsOPI.Get()));
    SetText(s.ppmlElementFormatLabel, TranslatedItemOf(kElementFormatItemKeys, s.ppmlElementFormat.Get()));
    SetText(s.ppmlLineFeedTypeLabel, TranslatedItemOf(kLineFeedItemKeys, s.ppmlLineFeedType.Get()));
    SetText(s.zundraModeLabel, PPMLChoiceLabel(PPMLChoiceList::kOptimizerMode, s.zundraMode.Get()));
    SetText(s.ppmlDestinationLabel, PPMLChoiceLabel(PPMLChoiceList::kDestination, s.ppmlDestination.Get()));
    SetText(s.reusableObjectsDestinationLabel,
            PPMLChoiceLabel(PPMLChoiceList::kObjectsDestination, s.reusableObjectsDestination.Get()));
}

void SanitizeHostFileName(PMString& name)
{
    uint8_t text[256];
    PMStringToPStringMax(name, text, 255);
    SanitizeFileName(text);
    name.SetPlatformString(std::string_view(reinterpret_cast<const char*>(text + 1), text[0]));
    // A job name is data: marked translatable, one that equals a string key could be shown as that
    // key's text.
    name.SetTranslatable(false);
}

void PreparePPMLSettings()
{
    DriverState& state = GetDriverState();
    OutputRun& run = state.run;
    if (RunShowsAlerts()) {
        // The dialog moves the run on itself; one that cannot open leaves the run where it was, so it ends.
        if (!OpenPPMLOutputDialog() && run.state == kJobOutputDialog) run.state = kJobIdle;
        return;
    }
    // A scripted name may hold "/" or "." (a name given by a script, or the document's own): it becomes a
    // name of one folder's file, never a path.
    PMString name = GetBaseJobName();
    SanitizeHostFileName(name);
    PMStringToPStringMax(name, state.jobFiles.baseJobName, 255);
    DriverPrefsRecord& prefs = GetDriverPrefs();
    // Record ranges need a merge method with subsets. The change is made in the preferences
    // themselves, so it is also written to the file below.
    if (JobSplitModeSetting(prefs.general) == JobSplitMode::kRecordRanges &&
        MergeMethodHasNoSubsets(run.request.mergeMethod))
        SetJobSplitModeSetting(prefs.general, JobSplitMode::kAllInOneJob);
    int32_t width = 0, height = 0;
    // Without a document page size the stored paper stays, and its texts are still renewed in the
    // next step.
    if (GetDocumentPageSize(&width, &height)) DerivePPMLPaperSize(prefs.ppmlCurrent, width, height);
    // This has to follow the paper derivation and come before the write, so that the file holds
    // sizes and texts that agree.
    FillPPMLSettingsTexts(prefs.ppmlCurrent);
    WriteDriverPrefsFile();
    run.state = kJobPrepareRun;
}
