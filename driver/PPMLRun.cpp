/*
 * Turns the driver's PPML settings into the values a run works with, and clears the run's tables
 * at its end. The two FromPrefs functions copy the settings record into plain structures, so the
 * writer gets ordinary strings and flags. DerivePPMLPaperSize goes the other way and stores sizes
 * and their texts in the record, so it has to run before the snapshot is taken. EndPPMLRunTables
 * empties the object table, while AbandonPPMLTables keeps its entries and drops only their counts.
 */
#include "driver/PPMLRun.h"

#include <cstring>

#include "driver/OutputNames.h"
#include "driver/PPMLJobFile.h"
#include "host/base/FileSystem.h"
#include "host/base/PMString.h"

namespace {

// A length-prefixed label in the platform's encoding, as UTF-8.
std::string Label(const uint8_t* pstring)
{
    PMString text;
    text.SetPlatformString(std::string_view(reinterpret_cast<const char*>(pstring + 1), pstring[0]));
    return text.GetUTF8String();
}

// A zero-terminated UTF-8 path of a fixed field.
std::string Path(const uint8_t* field, size_t size)
{
    // strnlen stops at the field's size, so a path that fills the field without a closing zero is
    // still read within its bounds.
    return std::string(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), size));
}

// The length has to fit the first byte, so the text is cut at 255 bytes and the field must have
// room for 256. Bytes after the new text keep their old values.
void SetLabel(uint8_t* field, const std::string& text)
{
    const size_t length = std::min<size_t>(text.size(), 255);
    field[0] = static_cast<uint8_t>(length);
    std::memcpy(field + 1, text.data(), length);
}

// The suffix must be given in lower case, because only the letters of the text are lowered:
// "Letters.PPML" ends with ".ppml".
bool EndsWithNoCase(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        const char a = text[text.size() - suffix.size() + i];
        const char lower = a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a;
        if (lower != suffix[i]) return false;
    }
    return true;
}

}  // namespace

PPMLJobSettings PPMLJobSettingsFromPrefs(const PPMLSettings& prefs, const std::string& baseJobName,
                                         const std::string& presetName, std::optional<JobSplitMode> jobSplitMode,
                                         int32_t pageSetsPerJob)
{
    PPMLJobSettings s;
    s.baseJobName = baseJobName;
    s.presetName = presetName;
    s.pageSetsMode = jobSplitMode;
    s.pageSetsCount = pageSetsPerJob;
    s.paperName = Label(prefs.paperSizeLabel);
    s.paperWidth = prefs.customPaperWidth.Get();
    s.paperHeight = prefs.customPaperHeight.Get();
    s.paperWidthText = Label(prefs.customPaperWidthText);
    s.paperHeightText = Label(prefs.customPaperHeightText);
    s.bleed = prefs.bleed.Get();
    s.bleedText = Label(prefs.bleedText);
    s.createBooklets = prefs.createBooklets != 0;
    s.downloadFonts = prefs.downloadFonts != 0;
    s.downloadPPD = prefs.downloadPPD != 0;
    s.includePassThruImages = prefs.includePassThruImages != 0;
    s.saveBackupCopy = prefs.saveBackupCopy != 0;
    s.clipReusableObjects = prefs.printOptimizationOption5 != 0;
    s.printOptimization = prefs.printOptimization != 0;
    s.enableOptimizer = prefs.enableZundra != 0;
    s.createZipFile = prefs.createZipFile != 0;
    s.xeikonPrivateInfo = prefs.ppmlOption != 0;
    // The stored number is cast unchecked. The writer treats whatever is not kInternal as external
    // data, and an unknown line feed type as a carriage return.
    s.elementType = static_cast<PPMLElementData>(prefs.ppmlElementsFormat.Get());
    s.elementTypeText = Label(prefs.ppmlElementsFormatLabel);
    s.elementFormat = prefs.ppmlElementFormat.Get();
    s.elementFormatText = Label(prefs.ppmlElementFormatLabel);
    s.elementOPI = prefs.ppmlElementsOPI.Get();
    s.elementOPIText = Label(prefs.ppmlElementsOPILabel);
    s.lineFeedType = static_cast<PPMLLineEnd>(prefs.ppmlLineFeedType.Get());
    s.lineFeedTypeText = Label(prefs.ppmlLineFeedTypeLabel);
    s.destination = prefs.ppmlDestination.Get();
    s.destinationText = Label(prefs.ppmlDestinationLabel);
    s.printerName = Label(prefs.printerName);
    s.destinationFolder = Path(prefs.destinationFolder, sizeof prefs.destinationFolder);
    s.imageObjectsDestination = prefs.reusableObjectsDestination.Get();
    s.imageObjectsDestinationText = Label(prefs.reusableObjectsDestinationLabel);
    s.imageObjectsFolder = Path(prefs.reusableObjectsFolder, sizeof prefs.reusableObjectsFolder);
    return s;
}

PPMLPageOutputOptions PPMLPageOutputOptionsFromPrefs(const PPMLSettings& prefs, int32_t pagesPerPageSet)
{
    PPMLPageOutputOptions options;
    options.printOptimization = prefs.printOptimization != 0;
    options.runSplitting = prefs.printOptimizationOptions.runSplitting != 0;
    options.looseMatching = prefs.printOptimizationOptions.looseMatching != 0;
    options.pagesPerPageSet = pagesPerPageSet;
    return options;
}

void DerivePPMLPaperSize(PPMLSettings& prefs, int32_t pageWidth, int32_t pageHeight)
{
    const int32_t selection = prefs.paperSizeChoice.Get();
    if (selection != 1 && selection != 2) return;
    // Lengths are 16.16 fixed point: a page 612 points wide with a bleed of 9 gives 621 for
    // selection 2, stored as "621 pts", and 612 for selection 1.
    const int32_t bleed = selection == 2 ? prefs.bleed.Get() : 0;
    const int32_t width = pageWidth + bleed;
    const int32_t height = pageHeight + bleed;
    prefs.customPaperWidth.Set(width);
    prefs.customPaperHeight.Set(height);
    SetLabel(prefs.customPaperWidthText, FormatFixedPoints(width) + " pts");
    SetLabel(prefs.customPaperHeightText, FormatFixedPoints(height) + " pts");
}

std::string PPMLJobFileName(const std::string& controlBoxName, const std::string& builtName, bool zipContainer)
{
    std::string name = CleanControlBoxName(controlBoxName);
    if (!name.empty()) {
        if (!EndsWithNoCase(name, ".ppml")) name += ".ppml";
    } else {
        name = builtName;
    }
    if (zipContainer) {
        for (char& c : name) {
            // The loop goes over bytes, so a UTF-8 character of two bytes turns into two
            // underscores. Without the cast a signed char would never be above 127.
            if (static_cast<unsigned char>(c) > 127) c = '_';
        }
    }
    return name;
}

std::string PPMLOmittedPageWarning(int32_t pageNumber, const std::string& baseJobName)
{
    return "Page " + std::to_string(pageNumber) + ", in job " + baseJobName + " was omitted.";
}

void EndPPMLRunTables(PPMLJobTables& tables, bool deleteFiles)
{
    FileSystem& files = GetFileSystem();
    if (deleteFiles) {
        // The files have to go before Clear, since their names are read from the entries. A file
        // that cannot be deleted does not stop the others.
        for (const std::string& file : tables.objects.CopiedFiles()) (void)files.Unlink(file.c_str());
    }
    tables.objects.Clear();
}

void AbandonPPMLTables(PPMLJobTables& tables)
{
    ClearPPMLMarks(tables, false);
    // The entries stay in the table, so EndPPMLRunTables can still find the copied files they
    // name.
    tables.objects.ResetCounts();
    tables.pages.clear();
}
