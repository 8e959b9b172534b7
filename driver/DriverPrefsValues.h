// The driver's preferences: one fixed-size record, DriverPrefsRecord (834,900 bytes, version 180), held for the
// session and kept in the file "Quorrel.prf" of the maker folder's "Config" folder.
//
// The file is the record, byte for byte, little-endian, with no header of its own. Every field of the record is
// made of bytes: numbers are LEInt16 and LEInt32, whose accessors put the bytes together in little-endian order
// whatever the machine; texts are length-prefixed byte arrays (a length byte, then at most 255 characters in a
// 256-byte field, "lstr256"; labels and preset names in the platform's 8-bit encoding, as the driver's messages);
// paths are zero-terminated UTF-8 in 1,024-byte fields; switches are bytes holding 0
// or 1; measurements are 16.16 fixed-point points. The record has no padding the compiler chooses: its offsets
// are checked below, and they are the offsets in the file.
//
// The record begins with the general settings that every output kind shares. Then, for each of PPML, VPS and
// PDF, the kind's current settings (what the next run uses), the name of the preset they were last taken from or
// saved to, and fifty preset slots, each a settings block of the kind with a name and two flags.
//
// Besides the record, the scripted requests leave a few run values that only the next run reads
// (ScriptedRunValues); they are not stored in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/bus/OutputDriverRequests.h"
#include "common/bytes/LittleEndianFields.h"
#include "driver/DriverBuild.h"

constexpr size_t kDriverPrefsRecordSize = 834900;
constexpr int32_t kDriverPrefsVersion = 180;
// The name the record of this build carries (and checks when it reads the file), and the file's name.
constexpr const char* kDriverPrefsName = kThisDriverBuild.prefsName;
constexpr const char* kDriverPrefsFileName = kThisDriverBuild.prefsFileName;
// A file that is refused keeps its bytes under this name beside the new one, so that presets are not lost.
constexpr const char* kDriverPrefsRefusedFileName = VSPD_PLUGIN_NAME ".prf.old";

constexpr int kDriverPresetCount = 50;
constexpr int kDriverPresetNotFound = 50;  // the answer of a lookup that finds no slot
constexpr size_t kLStr256Size = 256;
constexpr size_t kPrefsPathSize = 1024;

// 16.16 fixed point: 65536 is 1.0.
constexpr int32_t kFixedOne = 65536;

// The first 36 bytes of the preferences record of every plug-in of the suite.
struct PrefsRecordHeader {
    uint8_t pluginName[32];  // length-prefixed, at most 31 bytes
    LEInt32 version;
};
static_assert(sizeof(PrefsRecordHeader) == 36);

// ---- General settings (record offsets 36 to 347)

struct DriverGeneralSettings {
    uint8_t reserved36;                  // 36 set to 0 when the file is replaced by defaults
    uint8_t reserved37[11];              // 37
    LEInt16 reserved48;                  // 48
    uint8_t reserved50;                  // 50
    uint8_t reserved51;                  // 51
    LEInt32 jobSplitMode;                // 52 1 all in one job, 2 n page sets per job, 3 ranges of n, 4 automatic,
                                         //    5, 6, 7 the PDF dialog's further modes
    LEInt32 pageSetsPerJob;              // 56 the count of modes 2 and 3
    uint8_t rollBackAfterRange;          // 60
    uint8_t reserved61[3];               // 61
    uint8_t fatPSOption1;                // 64
    uint8_t fatPSOption2;                // 65
    uint8_t reserved66[2];               // 66
    LEInt32 fatPSChoice;                 // 68
    LEInt32 reserved72;                  // 72
    uint8_t optPSOption1;                // 76
    uint8_t reserved77;                  // 77 (1)
    uint8_t reserved78[2];               // 78
    LEInt32 optPSChoice;                 // 80 1 to 3
    LEInt32 reserved84;                  // 84
    uint8_t insertCachingProcSet;        // 88
    uint8_t optPSOption2;                // 89
    uint8_t optPSResolutionPreset[256];  // 90 lstr256, a transparency flattener preset name
    uint8_t padding346[2];               // 346
};
static_assert(sizeof(DriverGeneralSettings) == 312);
static_assert(offsetof(DriverGeneralSettings, jobSplitMode) == 52 - 36);
static_assert(offsetof(DriverGeneralSettings, pageSetsPerJob) == 56 - 36);
static_assert(offsetof(DriverGeneralSettings, rollBackAfterRange) == 60 - 36);
static_assert(offsetof(DriverGeneralSettings, fatPSOption1) == 64 - 36);
static_assert(offsetof(DriverGeneralSettings, fatPSChoice) == 68 - 36);
static_assert(offsetof(DriverGeneralSettings, optPSOption1) == 76 - 36);
static_assert(offsetof(DriverGeneralSettings, optPSChoice) == 80 - 36);
static_assert(offsetof(DriverGeneralSettings, insertCachingProcSet) == 88 - 36);
static_assert(offsetof(DriverGeneralSettings, optPSResolutionPreset) == 90 - 36);

// The job split mode the general settings hold (nothing for a stored value outside 1 to 7), and the mode to
// store. The record keeps the mode as its stored int32; code reads and sets it by name through these.
inline std::optional<JobSplitMode> JobSplitModeSetting(const DriverGeneralSettings& general)
{
    return JobSplitModeOf(general.jobSplitMode.Get());
}
inline void SetJobSplitModeSetting(DriverGeneralSettings& general, JobSplitMode mode)
{
    general.jobSplitMode.Set(StoredJobSplitMode(mode));
}

// ---- Settings blocks. Each begins with the paper fields (offsets 0 to 1299).

// The print optimization options 1 to 4 of a settings block (option 5 lies apart in the PPML and PDF blocks).
struct PrintOptimizationOptions {
    uint8_t runSplitting;              // option 1: runs are split only where an object overlaps them
    uint8_t looseMatching;             // option 2: with print optimization, objects match by size, clipping
                                       //           and content
    uint8_t printOptimizationOption3;  // no run reads options 3 and 4; the dialog keeps them
    uint8_t printOptimizationOption4;
};
static_assert(sizeof(PrintOptimizationOptions) == 4);
// The four in the order of the output dialog's check boxes.
constexpr uint8_t PrintOptimizationOptions::*kPrintOptimizationOptionFields[] = {
    &PrintOptimizationOptions::runSplitting, &PrintOptimizationOptions::looseMatching,
    &PrintOptimizationOptions::printOptimizationOption3, &PrintOptimizationOptions::printOptimizationOption4};

struct PPMLSettings {
    LEInt32 paperSizeChoice;                        // 0 1 to 18; 18 the custom size
    uint8_t paperSizeLabel[256];                    // 4
    LEInt32 customPaperHeight;                      // 260 16.16
    uint8_t customPaperHeightText[256];             // 264
    LEInt32 customPaperWidth;                       // 520 16.16
    uint8_t customPaperWidthText[256];              // 524
    LEInt32 scale;                                  // 780 16.16
    uint8_t scaleText[256];                         // 784
    LEInt32 bleed;                                  // 1040 16.16
    uint8_t bleedText[256];                         // 1044
    uint8_t createBooklets;                         // 1300
    uint8_t downloadFonts;                          // 1301
    uint8_t collectFontsPerRange;                   // 1302 (1) with downloadFonts; not shown by the dialog
    uint8_t downloadPPD;                            // 1303
    LEInt32 ppmlElementsFormat;                     // 1304 1 external, 2 internal data
    uint8_t ppmlElementsFormatLabel[256];           // 1308
    LEInt32 ppmlElementsOPI;                        // 1564 1 to 3
    uint8_t ppmlElementsOPILabel[256];              // 1568
    LEInt32 ppmlElementFormat;                      // 1824
    uint8_t ppmlElementFormatLabel[256];            // 1828
    LEInt32 ppmlLineFeedType;                       // 2084 1 CR, 2 CR LF, 3 LF
    uint8_t ppmlLineFeedTypeLabel[256];             // 2088
    LEInt32 ppmlChoiceA;                            // 2344 1 or 2
    LEInt32 ppmlChoiceB;                            // 2348 1 to 3
    uint8_t resolutionPreset[256];                  // 2352
    uint8_t enableZundra;                           // 2608
    uint8_t printOptimization;                      // 2609
    uint8_t padding2610[2];                         // 2610
    LEInt32 zundraMode;                             // 2612 1 off, 2 document pages, 3 document and master pages
    uint8_t zundraModeLabel[256];                   // 2616
    uint8_t zundraOption;                           // 2872
    uint8_t ppmlOption;                             // 2873
    PrintOptimizationOptions printOptimizationOptions;  // 2874
    uint8_t createZipFile;                          // 2878
    uint8_t padding2879;                            // 2879
    LEInt32 ppmlDestination;                        // 2880 1 prompt, 2 folder, 3 printer
    uint8_t ppmlDestinationLabel[256];              // 2884
    uint8_t printerName[256];                       // 3140
    uint8_t destinationFolder[1024];                // 3396 zero-terminated UTF-8
    LEInt32 reusableObjectsDestination;             // 4420 1 with the PPML file, 2 the given folder
    uint8_t reusableObjectsDestinationLabel[256];   // 4424
    uint8_t reusableObjectsFolder[1024];            // 4680 zero-terminated UTF-8
    uint8_t saveBackupCopy;                         // 5704
    uint8_t includePassThruImages;                  // 5705
    uint8_t printOptimizationOption5;               // 5706
    uint8_t padding5707;                            // 5707
};
static_assert(sizeof(PPMLSettings) == 5708);
static_assert(offsetof(PPMLSettings, customPaperHeight) == 260);
static_assert(offsetof(PPMLSettings, customPaperWidth) == 520);
static_assert(offsetof(PPMLSettings, scale) == 780);
static_assert(offsetof(PPMLSettings, bleed) == 1040);
static_assert(offsetof(PPMLSettings, createBooklets) == 1300);
static_assert(offsetof(PPMLSettings, ppmlElementsFormat) == 1304);
static_assert(offsetof(PPMLSettings, ppmlElementsOPI) == 1564);
static_assert(offsetof(PPMLSettings, ppmlElementFormat) == 1824);
static_assert(offsetof(PPMLSettings, ppmlLineFeedType) == 2084);
static_assert(offsetof(PPMLSettings, ppmlChoiceA) == 2344);
static_assert(offsetof(PPMLSettings, resolutionPreset) == 2352);
static_assert(offsetof(PPMLSettings, enableZundra) == 2608);
static_assert(offsetof(PPMLSettings, zundraMode) == 2612);
static_assert(offsetof(PPMLSettings, zundraOption) == 2872);
static_assert(offsetof(PPMLSettings, createZipFile) == 2878);
static_assert(offsetof(PPMLSettings, ppmlDestination) == 2880);
static_assert(offsetof(PPMLSettings, printerName) == 3140);
static_assert(offsetof(PPMLSettings, destinationFolder) == 3396);
static_assert(offsetof(PPMLSettings, reusableObjectsDestination) == 4420);
static_assert(offsetof(PPMLSettings, reusableObjectsFolder) == 4680);
static_assert(offsetof(PPMLSettings, saveBackupCopy) == 5704);

struct VPSSettings {
    LEInt32 paperSizeChoice;                        // 0
    uint8_t paperSizeLabel[256];                    // 4
    LEInt32 customPaperHeight;                      // 260
    uint8_t customPaperHeightText[256];             // 264
    LEInt32 customPaperWidth;                       // 520
    uint8_t customPaperWidthText[256];              // 524
    LEInt32 scale;                                  // 780
    uint8_t scaleText[256];                         // 784
    LEInt32 bleed;                                  // 1040
    uint8_t bleedText[256];                         // 1044
    LEInt32 duplexMode;                             // 1300 1 simplex, 2 head to toe, 3 head to head
    uint8_t duplexModeLabel[256];                   // 1304
    uint8_t createBooklets;                         // 1560
    uint8_t downloadFonts;                          // 1561
    uint8_t reserved1562;                           // 1562
    uint8_t downloadPPD;                            // 1563
    LEInt32 ppmlElementsFormat;                     // 1564
    uint8_t ppmlElementsFormatLabel[256];           // 1568
    LEInt32 ppmlElementsOPI;                        // 1824
    uint8_t ppmlElementsOPILabel[256];              // 1828
    LEInt32 ppmlElementFormat;                      // 2084
    uint8_t ppmlElementFormatLabel[256];            // 2088
    LEInt32 ppmlLineFeedType;                       // 2344
    uint8_t ppmlLineFeedTypeLabel[256];             // 2348
    LEInt32 ppmlChoiceA;                            // 2604
    LEInt32 ppmlChoiceB;                            // 2608
    uint8_t resolutionPreset[256];                  // 2612
    uint8_t enableZundra;                           // 2868
    uint8_t printOptimization;                      // 2869
    uint8_t padding2870[2];                         // 2870
    LEInt32 zundraMode;                             // 2872
    uint8_t zundraModeLabel[256];                   // 2876
    uint8_t zundraOption;                           // 3132
    uint8_t ppmlOption;                             // 3133
    PrintOptimizationOptions printOptimizationOptions;  // 3134
    uint8_t createZipFile;                          // 3138
    uint8_t padding3139;                            // 3139
    LEInt32 vpsDestination;                         // 3140 1 leave, 2 folder, 3 printer
    uint8_t vpsDestinationLabel[256];               // 3144
    uint8_t printerName[256];                       // 3400
    uint8_t destinationFolder[1024];                // 3656
};
static_assert(sizeof(VPSSettings) == 4680);
static_assert(offsetof(VPSSettings, duplexMode) == 1300);
static_assert(offsetof(VPSSettings, createBooklets) == 1560);
static_assert(offsetof(VPSSettings, ppmlElementsFormat) == 1564);
static_assert(offsetof(VPSSettings, ppmlLineFeedType) == 2344);
static_assert(offsetof(VPSSettings, ppmlChoiceA) == 2604);
static_assert(offsetof(VPSSettings, resolutionPreset) == 2612);
static_assert(offsetof(VPSSettings, enableZundra) == 2868);
static_assert(offsetof(VPSSettings, zundraMode) == 2872);
static_assert(offsetof(VPSSettings, zundraOption) == 3132);
static_assert(offsetof(VPSSettings, createZipFile) == 3138);
static_assert(offsetof(VPSSettings, vpsDestination) == 3140);
static_assert(offsetof(VPSSettings, printerName) == 3400);
static_assert(offsetof(VPSSettings, destinationFolder) == 3656);

struct PDFSettings {
    LEInt32 paperSizeChoice;                        // 0
    uint8_t paperSizeLabel[256];                    // 4
    LEInt32 customPaperHeight;                      // 260
    uint8_t customPaperHeightText[256];             // 264
    LEInt32 customPaperWidth;                       // 520
    uint8_t customPaperWidthText[256];              // 524
    LEInt32 scale;                                  // 780
    uint8_t scaleText[256];                         // 784
    LEInt32 bleed;                                  // 1040
    uint8_t bleedText[256];                         // 1044
    uint8_t createBooklets;                         // 1300
    uint8_t downloadFonts;                          // 1301
    uint8_t reserved1302;                           // 1302
    uint8_t downloadPPD;                            // 1303
    LEInt32 ppmlElementsFormat;                     // 1304
    uint8_t ppmlElementsFormatLabel[256];           // 1308
    LEInt32 ppmlElementsOPI;                        // 1564
    uint8_t ppmlElementsOPILabel[256];              // 1568
    LEInt32 ppmlElementFormat;                      // 1824
    uint8_t ppmlElementFormatLabel[256];            // 1828
    LEInt32 ppmlLineFeedType;                       // 2084
    uint8_t ppmlLineFeedTypeLabel[256];             // 2088
    uint8_t enableZundra;                           // 2344 with zundraMode 2 or more the run uses the optimizer
    uint8_t printOptimization;                      // 2345
    uint8_t padding2346[2];                         // 2346
    LEInt32 zundraMode;                             // 2348 1 off, 2 document pages, 3 document and master pages
    uint8_t zundraModeLabel[256];                   // 2352
    uint8_t zundraOption;                           // 2608
    PrintOptimizationOptions printOptimizationOptions;  // 2609
    uint8_t printOptimizationOption5;               // 2613
    uint8_t createZipFile;                          // 2614 the output goes into a ZIP archive
    uint8_t padding2615;                            // 2615
    LEInt32 pdfDestination;                         // 2616 1 leave, 2 move to destinationFolder, 3 printer
    uint8_t pdfDestinationLabel[256];               // 2620
    uint8_t printerName[256];                       // 2876
    uint8_t destinationFolder[1024];                // 3132 zero-terminated UTF-8
    uint8_t pdfVTOutput;                            // 4156
    uint8_t pdfDocumentParts;                       // 4157
    uint8_t hideProgress;                           // 4158
    uint8_t pdfOutputOption;                        // 4159 1: written to TempFiles, moved afterwards
    LEInt32 formXObjectReuse;                       // 4160 0 to 2
    uint8_t reserved4164;                           // 4164
    uint8_t preflightBeforeRun;                     // 4165
    uint8_t optimizerActive;                        // 4166 recomputed at each run start
    uint8_t skipOversetPageSets;                    // 4167
    uint8_t skipMissingPicturePageSets;             // 4168
    uint8_t impositionTemplatePath[1024];           // 4169 zero-terminated UTF-8
    uint8_t adjustImpositionSettings;               // 5193
    uint8_t padding5194[2];                         // 5194
};
static_assert(sizeof(PDFSettings) == 5196);
static_assert(offsetof(PDFSettings, ppmlLineFeedType) == 2084);
static_assert(offsetof(PDFSettings, enableZundra) == 2344);
static_assert(offsetof(PDFSettings, zundraMode) == 2348);
static_assert(offsetof(PDFSettings, zundraOption) == 2608);
static_assert(offsetof(PDFSettings, printOptimizationOption5) == 2613);
static_assert(offsetof(PDFSettings, createZipFile) == 2614);
static_assert(offsetof(PDFSettings, pdfDestination) == 2616);
static_assert(offsetof(PDFSettings, printerName) == 2876);
static_assert(offsetof(PDFSettings, destinationFolder) == 3132);
static_assert(offsetof(PDFSettings, pdfVTOutput) == 4156);
static_assert(offsetof(PDFSettings, formXObjectReuse) == 4160);
static_assert(offsetof(PDFSettings, preflightBeforeRun) == 4165);
static_assert(offsetof(PDFSettings, skipMissingPicturePageSets) == 4168);
static_assert(offsetof(PDFSettings, impositionTemplatePath) == 4169);
static_assert(offsetof(PDFSettings, adjustImpositionSettings) == 5193);

// A preset slot of a kind.
template <typename Settings>
struct DriverPreset {
    uint8_t inUse;     // 0 1 when the slot holds a preset
    uint8_t builtIn;   // 1 1 for a shipped preset: listed last, never updated, renamed or deleted
    uint8_t name[256]; // 2 lstr256
    uint8_t padding[2];
    Settings settings; // 260
};
using PPMLPreset = DriverPreset<PPMLSettings>;
using VPSPreset = DriverPreset<VPSSettings>;
using PDFPreset = DriverPreset<PDFSettings>;
static_assert(sizeof(PPMLPreset) == 5968 && offsetof(PPMLPreset, settings) == 260);
static_assert(sizeof(VPSPreset) == 4940 && offsetof(VPSPreset, settings) == 260);
static_assert(sizeof(PDFPreset) == 5456 && offsetof(PDFPreset, settings) == 260);

struct DriverPrefsRecord {
    PrefsRecordHeader header;                         // 0
    DriverGeneralSettings general;                    // 36
    PPMLSettings ppmlCurrent;                         // 348
    uint8_t ppmlCurrentPresetName[256];               // 6056
    PPMLPreset ppmlPresets[kDriverPresetCount];       // 6312
    VPSSettings vpsCurrent;                           // 304712
    uint8_t vpsCurrentPresetName[256];                // 309392
    VPSPreset vpsPresets[kDriverPresetCount];         // 309648
    PDFSettings pdfCurrent;                           // 556648
    uint8_t pdfCurrentPresetName[256];                // 561844
    PDFPreset pdfPresets[kDriverPresetCount];         // 562100
};
static_assert(sizeof(DriverPrefsRecord) == kDriverPrefsRecordSize);
static_assert(alignof(DriverPrefsRecord) == 1);
static_assert(offsetof(DriverPrefsRecord, general) == 36);
static_assert(offsetof(DriverPrefsRecord, ppmlCurrent) == 348);
static_assert(offsetof(DriverPrefsRecord, ppmlCurrentPresetName) == 6056);
static_assert(offsetof(DriverPrefsRecord, ppmlPresets) == 6312);
static_assert(offsetof(DriverPrefsRecord, vpsCurrent) == 304712);
static_assert(offsetof(DriverPrefsRecord, vpsCurrentPresetName) == 309392);
static_assert(offsetof(DriverPrefsRecord, vpsPresets) == 309648);
static_assert(offsetof(DriverPrefsRecord, pdfCurrent) == 556648);
static_assert(offsetof(DriverPrefsRecord, pdfCurrentPresetName) == 561844);
static_assert(offsetof(DriverPrefsRecord, pdfPresets) == 562100);

// The run values that the scripted requests set and the next scripted run reads; not kept in the file.
struct ScriptedRunValues {
    // The base job name of scripted runs, length-prefixed (at most 255 bytes).
    uint8_t controllerJobName[256] = {};
    // The output folder of scripted runs, UTF-8, ending in a path separator; empty when none was given.
    std::string controllerOutputFolder;
    // The host PDF export preset the run applies, length-prefixed; empty: the host's last used preset.
    uint8_t exportPresetName[256] = {};
};

struct DriverPrefsValues {
    DriverPrefsRecord record{};
    ScriptedRunValues scripted;
};
