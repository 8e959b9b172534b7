#include "driver/DriverPrefs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "common/bus/OutputDriverRequests.h"
#include "common/foundation/CaretPlaceholders.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PrefsFile.h"
#include "driver/DriverShell.h"
#include "driver/DriverState.h"
#include "host/base/CAlert.h"
#include "host/base/FileSystem.h"
#include "host/base/StreamUtil.h"
#include "host/base/StringTables.h"

namespace {

constexpr const char* kMediumResolutionPreset = "[Medium Resolution]";

// A warning whose "^1" is the record's name, followed by a further sentence when one is given.
void WarnWithRecordName(PMString text, const char* furtherKey = nullptr)
{
    const PMString name(kDriverPrefsName);
    ReplaceCaretPlaceholders(text, &name);
    if (furtherKey != nullptr) {
        text.Append(std::string_view(" "));
        text.Append(TranslateKey(furtherKey));
    }
    CAlert::WarningAlert(text);
}

// ---- Defaults of each block

template <typename Settings>
void SetPaperDefaults(Settings& s)
{
    s.paperSizeChoice.Set(1);
    s.scale.Set(kFixedOne);
}

void SetDefaults(DriverGeneralSettings& g)
{
    std::memset(&g, 0, sizeof g);
    SetJobSplitModeSetting(g, JobSplitMode::kAllInOneJob);
    g.pageSetsPerJob.Set(0);
    g.rollBackAfterRange = 1;
    g.fatPSChoice.Set(1);
    g.reserved77 = 1;
    g.optPSChoice.Set(1);
    g.optPSOption2 = 1;
}

void SetDefaults(PPMLSettings& s)
{
    std::memset(&s, 0, sizeof s);
    SetPaperDefaults(s);
    s.downloadFonts = 1;
    s.collectFontsPerRange = 1;
    s.ppmlElementsFormat.Set(1);
    s.ppmlElementsOPI.Set(1);
    s.ppmlElementFormat.Set(1);
    s.ppmlLineFeedType.Set(2);
    s.ppmlChoiceA.Set(1);
    s.ppmlChoiceB.Set(1);
    SetPrefsText(s.resolutionPreset, kMediumResolutionPreset);
    s.enableZundra = 1;
    s.printOptimization = 1;
    s.zundraMode.Set(2);
    std::memset(&s.printOptimizationOptions, 1, sizeof s.printOptimizationOptions);
    s.createZipFile = 1;
    s.ppmlDestination.Set(1);
    s.reusableObjectsDestination.Set(1);
    s.printOptimizationOption5 = 1;
}

void SetDefaults(VPSSettings& s)
{
    std::memset(&s, 0, sizeof s);
    SetPaperDefaults(s);
    s.duplexMode.Set(1);
    s.createBooklets = 1;
    s.downloadFonts = 1;
    s.ppmlElementsFormat.Set(2);
    s.ppmlElementsOPI.Set(1);
    s.ppmlElementFormat.Set(1);
    s.ppmlLineFeedType.Set(2);
    s.ppmlChoiceA.Set(1);
    s.ppmlChoiceB.Set(1);
    SetPrefsText(s.resolutionPreset, kMediumResolutionPreset);
    s.enableZundra = 1;
    s.printOptimization = 1;
    s.zundraMode.Set(2);
    std::memset(&s.printOptimizationOptions, 1, sizeof s.printOptimizationOptions);
    s.createZipFile = 0;
    s.vpsDestination.Set(1);
}

// zundraMode, pdfVTOutput, pdfDocumentParts and preflightBeforeRun are set per preset; the block's own default
// mode (the one a damaged value is put back to) is 2, as in the other kinds.
void SetDefaults(PDFSettings& s)
{
    std::memset(&s, 0, sizeof s);
    SetPaperDefaults(s);
    s.downloadFonts = 1;
    s.reserved1302 = 1;
    s.ppmlElementsFormat.Set(2);
    s.ppmlElementsOPI.Set(1);
    s.ppmlElementFormat.Set(1);
    s.ppmlLineFeedType.Set(2);
    s.enableZundra = 1;
    s.printOptimization = 0;
    s.zundraMode.Set(2);
    s.pdfDestination.Set(1);
    s.hideProgress = 1;
    s.pdfOutputOption = 0;
    s.formXObjectReuse.Set(2);
    s.optimizerActive = 1;
    s.skipOversetPageSets = 1;
    s.skipMissingPicturePageSets = 1;
    s.adjustImpositionSettings = 1;
}

template <typename Settings>
Settings DefaultSettings()
{
    Settings s;
    SetDefaults(s);
    return s;
}

template <typename Settings>
void FillBuiltIn(DriverPreset<Settings>& slot, int message, const Settings& settings)
{
    std::memset(&slot, 0, sizeof slot);
    slot.inUse = 1;
    slot.builtIn = 1;
    GetDriverMessage(slot.name, message);
    slot.settings = settings;
}

void FillBuiltInPresets(DriverPrefsRecord& r)
{
    // PPML: slots 0 to 8.
    const PPMLSettings ppml = DefaultSettings<PPMLSettings>();
    PPMLSettings ppmlBleed = ppml;
    ppmlBleed.paperSizeChoice.Set(2);
    ppmlBleed.bleed.Set(9 * kFixedOne);
    PPMLSettings ppmlInternal = ppml;
    ppmlInternal.ppmlElementsFormat.Set(2);
    ppmlInternal.createZipFile = 0;
    PPMLSettings ppmlOption = ppml;
    ppmlOption.ppmlOption = 1;
    const struct {
        int message;
        const PPMLSettings* settings;
    } ppmlSlots[] = {{21, &ppml}, {22, &ppmlBleed}, {52, &ppmlInternal}, {23, &ppml},      {53, &ppmlInternal},
                     {24, &ppml}, {54, &ppml},      {25, &ppmlOption},   {55, &ppml}};
    int slot = 0;
    for (const auto& s : ppmlSlots) FillBuiltIn(r.ppmlPresets[slot++], s.message, *s.settings);

    // VPS: slots 0 and 1.
    const VPSSettings vps = DefaultSettings<VPSSettings>();
    VPSSettings vpsBleed = vps;
    vpsBleed.paperSizeChoice.Set(2);
    vpsBleed.bleed.Set(9 * kFixedOne);
    FillBuiltIn(r.vpsPresets[0], 21, vps);
    FillBuiltIn(r.vpsPresets[1], 22, vpsBleed);

    // PDF: slots 0 to 3.
    const struct {
        int message;
        int32_t zundraMode;
        uint8_t pdfVTOutput, pdfDocumentParts, preflightBeforeRun;
    } pdfSlots[] = {{64, 3, 1, 0, 1}, {65, 3, 1, 1, 1}, {66, 2, 0, 0, 1}, {67, 1, 0, 0, 0}};
    slot = 0;
    for (const auto& s : pdfSlots) {
        PDFSettings pdf = DefaultSettings<PDFSettings>();
        pdf.zundraMode.Set(s.zundraMode);
        pdf.pdfVTOutput = s.pdfVTOutput;
        pdf.pdfDocumentParts = s.pdfDocumentParts;
        pdf.preflightBeforeRun = s.preflightBeforeRun;
        FillBuiltIn(r.pdfPresets[slot++], s.message, pdf);
    }
}

// ---- Ranges that a file's values must lie in

struct FieldRange {
    size_t offset;  // of an LEInt32 within its block
    int32_t min;
    int32_t max;
};

constexpr int32_t kNoLimit = INT32_MAX;

constexpr FieldRange kGeneralRanges[] = {
    {offsetof(DriverGeneralSettings, jobSplitMode), 1, 7},
    {offsetof(DriverGeneralSettings, pageSetsPerJob), 0, kNoLimit},
    {offsetof(DriverGeneralSettings, fatPSChoice), 1, kNoLimit},
    {offsetof(DriverGeneralSettings, optPSChoice), 1, 3},
};

#define VSPD_PAPER_AND_PPML_RANGES(Settings)                                     \
    {offsetof(Settings, paperSizeChoice), 1, 18},                                \
        {offsetof(Settings, ppmlElementsFormat), 1, 2},                          \
        {offsetof(Settings, ppmlElementsOPI), 1, 3},                             \
        {offsetof(Settings, ppmlElementFormat), 1, kNoLimit},                    \
        {offsetof(Settings, ppmlLineFeedType), 1, 3},                            \
        {offsetof(Settings, zundraMode), 1, 3}

constexpr FieldRange kPPMLRanges[] = {
    VSPD_PAPER_AND_PPML_RANGES(PPMLSettings),
    {offsetof(PPMLSettings, ppmlChoiceA), 1, 2},
    {offsetof(PPMLSettings, ppmlChoiceB), 1, 3},
    {offsetof(PPMLSettings, ppmlDestination), 1, 3},
    {offsetof(PPMLSettings, reusableObjectsDestination), 1, 2},
};

constexpr FieldRange kVPSRanges[] = {
    VSPD_PAPER_AND_PPML_RANGES(VPSSettings),
    {offsetof(VPSSettings, duplexMode), 1, 3},
    {offsetof(VPSSettings, ppmlChoiceA), 1, 2},
    {offsetof(VPSSettings, ppmlChoiceB), 1, 3},
    {offsetof(VPSSettings, vpsDestination), 1, 3},
};

constexpr FieldRange kPDFRanges[] = {
    VSPD_PAPER_AND_PPML_RANGES(PDFSettings),
    {offsetof(PDFSettings, pdfDestination), 1, 3},
    {offsetof(PDFSettings, formXObjectReuse), 0, 2},
};

#undef VSPD_PAPER_AND_PPML_RANGES

template <typename Block, size_t N>
int RepairRanges(Block& block, const Block& defaults, const FieldRange (&ranges)[N])
{
    int repaired = 0;
    auto* bytes = reinterpret_cast<uint8_t*>(&block);
    const auto* defaultBytes = reinterpret_cast<const uint8_t*>(&defaults);
    for (const FieldRange& range : ranges) {
        const int32_t value = LittleEndian::GetSigned32(bytes + range.offset);
        if (value >= range.min && value <= range.max) continue;
        std::memcpy(bytes + range.offset, defaultBytes + range.offset, sizeof(int32_t));
        ++repaired;
    }
    return repaired;
}

void ForceTerminator(uint8_t (&field)[kPrefsPathSize]) { field[kPrefsPathSize - 1] = 0; }

void ForcePathTerminators(PPMLSettings& s)
{
    ForceTerminator(s.destinationFolder);
    ForceTerminator(s.reusableObjectsFolder);
}
void ForcePathTerminators(VPSSettings& s) { ForceTerminator(s.destinationFolder); }
void ForcePathTerminators(PDFSettings& s)
{
    ForceTerminator(s.destinationFolder);
    ForceTerminator(s.impositionTemplatePath);
}

template <typename Settings, size_t N>
int RepairKind(Settings& current, DriverPreset<Settings> (&presets)[kDriverPresetCount],
               const FieldRange (&ranges)[N])
{
    const Settings defaults = DefaultSettings<Settings>();
    ForcePathTerminators(current);
    int repaired = RepairRanges(current, defaults, ranges);
    for (DriverPreset<Settings>& preset : presets) {
        ForcePathTerminators(preset.settings);
        // A free slot holds nothing that is read; its bytes are left as they are.
        if (preset.inUse == 1) repaired += RepairRanges(preset.settings, defaults, ranges);
    }
    return repaired;
}

// ---- Presets of one kind

template <typename Settings>
struct PresetsOfKind {
    Settings& current;
    uint8_t* currentName;
    DriverPreset<Settings>* slots;
};

template <typename Function>
auto WithKind(DriverPrefsRecord& r, DriverPresetKind kind, Function&& function)
{
    switch (kind) {
    case DriverPresetKind::kPPML:
        return function(PresetsOfKind<PPMLSettings>{r.ppmlCurrent, r.ppmlCurrentPresetName, r.ppmlPresets});
    case DriverPresetKind::kVPS:
        return function(PresetsOfKind<VPSSettings>{r.vpsCurrent, r.vpsCurrentPresetName, r.vpsPresets});
    case DriverPresetKind::kPDF:
    default:
        return function(PresetsOfKind<PDFSettings>{r.pdfCurrent, r.pdfCurrentPresetName, r.pdfPresets});
    }
}

bool SameLStr(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

template <typename Settings>
int FindIn(const PresetsOfKind<Settings>& k, const uint8_t* name)
{
    if (name == nullptr) return kDriverPresetNotFound;
    for (int i = 0; i < kDriverPresetCount; ++i)
        if (k.slots[i].inUse == 1 && SameLStr(k.slots[i].name, name)) return i;
    return kDriverPresetNotFound;
}

// A name as a preset stores it; false for an empty name or one longer than 255 bytes.
bool MakePresetName(std::string_view text, uint8_t (&name)[kLStr256Size])
{
    if (text.empty() || text.size() > kLStr256Size - 1) return false;
    SetPrefsText(name, text);
    return true;
}

template <typename Settings>
void StoreCurrentInto(const PresetsOfKind<Settings>& k, int slot, const uint8_t* name)
{
    DriverPreset<Settings>& target = k.slots[slot];
    std::memcpy(k.currentName, name, kLStr256Size);
    std::memcpy(target.name, name, kLStr256Size);
    target.settings = k.current;
    target.inUse = 1;
    target.builtIn = 0;
}

}  // namespace

// ---- The global record

// The build's name as the record's header holds it: the header's field takes 31 bytes after its length, so a
// longer name (the optimized PostScript build's) is kept and compared cut to them.
namespace {
std::string_view PrefsHeaderName()
{
    const std::string_view name(kDriverPrefsName);
    return name.substr(0, std::min(name.size(), sizeof(PrefsRecordHeader::pluginName) - 1));
}
}  // namespace

DriverPrefsRecord& GetDriverPrefs() { return GetDriverState().prefs.record; }
ScriptedRunValues& GetScriptedRunValues() { return GetDriverState().prefs.scripted; }

void ResetDriverPrefsRecord(DriverPrefsRecord& r)
{
    std::memset(&r, 0, sizeof r);
    const std::string_view headerName = PrefsHeaderName();
    r.header.pluginName[0] = static_cast<uint8_t>(headerName.size());
    std::memcpy(r.header.pluginName + 1, headerName.data(), headerName.size());
    r.header.version.Set(kDriverPrefsVersion);
    SetDefaults(r.general);
    FillBuiltInPresets(r);
    r.ppmlCurrent = r.ppmlPresets[0].settings;
    std::memcpy(r.ppmlCurrentPresetName, r.ppmlPresets[0].name, kLStr256Size);
    r.vpsCurrent = r.vpsPresets[0].settings;
    std::memcpy(r.vpsCurrentPresetName, r.vpsPresets[0].name, kLStr256Size);
    r.pdfCurrent = r.pdfPresets[0].settings;
    std::memcpy(r.pdfCurrentPresetName, r.pdfPresets[0].name, kLStr256Size);
}

void ResetDriverPrefs() { ResetDriverPrefsRecord(GetDriverPrefs()); }

IDFile GetDriverPrefsFile() { return GetConfigFile(kDriverPrefsFileName); }

DriverPrefsCheck CheckDriverPrefsBytes(const uint8_t* bytes, size_t count)
{
    if (bytes == nullptr || count == 0) return DriverPrefsCheck::kEmpty;
    if (!IsPrefsHeaderCurrent(bytes, count, sizeof(PrefsRecordHeader), PrefsHeaderName(),
                              offsetof(PrefsRecordHeader, version), kDriverPrefsVersion))
        return DriverPrefsCheck::kWrongHeader;
    if (count < kDriverPrefsRecordSize) return DriverPrefsCheck::kShort;
    return DriverPrefsCheck::kAccepted;
}

int RepairDriverPrefsRecord(DriverPrefsRecord& r)
{
    DriverGeneralSettings generalDefaults;
    SetDefaults(generalDefaults);
    int repaired = RepairRanges(r.general, generalDefaults, kGeneralRanges);
    repaired += RepairKind(r.ppmlCurrent, r.ppmlPresets, kPPMLRanges);
    repaired += RepairKind(r.vpsCurrent, r.vpsPresets, kVPSRanges);
    repaired += RepairKind(r.pdfCurrent, r.pdfPresets, kPDFRanges);
    return repaired;
}

int16_t ReadDriverPrefsFile()
{
    const IDFile file = GetDriverPrefsFile();
    // Cleared, so that bytes a short file did not fill are never taken for settings.
    Ptr block = MemNewPtrClear(static_cast<uint32_t>(kDriverPrefsRecordSize));
    if (block != nullptr) {
        std::memset(block, 0, kDriverPrefsRecordSize);
        size_t got = 0;
        if (auto stream = StreamUtil::CreateFileStreamRead(file)) {
            got = stream->XferByte(reinterpret_cast<uint8_t*>(block), kDriverPrefsRecordSize);
            stream->Close();
        }
        DriverPrefsCheck check = CheckDriverPrefsBytes(reinterpret_cast<const uint8_t*>(block), got);
        // A file that is there but gave nothing (it could not be opened or read) is not taken for an empty one:
        // it is refused and kept like a damaged one, so that the defaults never replace settings not read.
        struct stat info {};
        if (check == DriverPrefsCheck::kEmpty && GetFileSystem().Stat(file.GetPath().c_str(), &info) == 0 &&
            info.st_size > 0)
            check = DriverPrefsCheck::kShort;
        if (check == DriverPrefsCheck::kAccepted) {
            DriverPrefsRecord& record = GetDriverPrefs();
            std::memcpy(&record, block, kDriverPrefsRecordSize);
            MemDisposePtr(block);
            if (RepairDriverPrefsRecord(record) > 0) {
                WarnWithRecordName(TranslateKey(kDriverPrefsValuesRepairedKey));
                return WriteDriverPrefsFile();
            }
            return 0;
        }
        MemDisposePtr(block);
        if (check != DriverPrefsCheck::kEmpty) {
            // The file is not taken; its bytes (the user's presets among them) are kept beside the new file.
            const IDFile aside = file.GetParent().Append(kDriverPrefsRefusedFileName);
            const bool kept = GetFileSystem().Rename(file.GetPath().c_str(), aside.GetPath().c_str()) == 0;
            WarnWithRecordName(TranslateKey(GetDriverMessageKeyName(kDriverPrefsRefusedMessage)),
                               kept ? kDriverPrefsKeptAsideKey : nullptr);
        }
    }
    ResetDriverPrefs();
    GetDriverPrefs().general.reserved36 = 0;
    return WriteDriverPrefsFile();
}

int16_t WriteDriverPrefsFile()
{
    auto stream = StreamUtil::CreateFileStreamWrite(GetDriverPrefsFile());
    if (!stream) return 0;
    auto* bytes = reinterpret_cast<uint8_t*>(&GetDriverPrefs());
    if (stream->XferByte(bytes, kDriverPrefsRecordSize) != kDriverPrefsRecordSize)
        stream->SetStreamState(IPMStream::StreamState::kFailure);
    stream->Close();
    return 0;
}

void ReadDriverPrefsAtStartup()
{
    ReadDriverPrefsFile();
    WriteDriverPrefsFile();
}

// ---- Field codecs

std::string GetPrefsText(const uint8_t* lstr256)
{
    return std::string(reinterpret_cast<const char*>(lstr256 + 1), lstr256[0]);
}

void SetPrefsText(uint8_t* lstr256, std::string_view text)
{
    const size_t length = std::min(text.size(), kLStr256Size - 1);
    std::memset(lstr256, 0, kLStr256Size);
    lstr256[0] = static_cast<uint8_t>(length);
    std::memcpy(lstr256 + 1, text.data(), length);
}

std::string GetPrefsPath(const uint8_t (&field)[kPrefsPathSize])
{
    const auto* text = reinterpret_cast<const char*>(field);
    return std::string(text, strnlen(text, kPrefsPathSize - 1));
}

bool SetPrefsPath(uint8_t (&field)[kPrefsPathSize], std::string_view path)
{
    if (path.size() > kPrefsPathSize - 1 || path.find('\0') != std::string_view::npos) return false;
    std::memset(field, 0, kPrefsPathSize);
    std::memcpy(field, path.data(), path.size());
    return true;
}

int32_t PointsToFixed(double points)
{
    const double fixed = std::floor(points * kFixedOne + 0.5);
    return static_cast<int32_t>(std::clamp(fixed, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// ---- Presets

int FindDriverPreset(const DriverPrefsRecord& record, DriverPresetKind kind, const uint8_t* name)
{
    return WithKind(const_cast<DriverPrefsRecord&>(record), kind, [&](auto k) { return FindIn(k, name); });
}

int FindDriverPreset(const DriverPrefsRecord& record, DriverPresetKind kind, std::string_view name)
{
    uint8_t stored[kLStr256Size];
    if (name.size() > kLStr256Size - 1) return kDriverPresetNotFound;
    SetPrefsText(stored, name);
    return FindDriverPreset(record, kind, stored);
}

bool IsBuiltInDriverPreset(const DriverPrefsRecord& record, DriverPresetKind kind, int slot)
{
    if (slot < 0 || slot >= kDriverPresetCount) return false;
    return WithKind(const_cast<DriverPrefsRecord&>(record), kind,
                    [&](auto k) { return k.slots[slot].inUse == 1 && k.slots[slot].builtIn == 1; });
}

std::string GetDriverPresetName(const DriverPrefsRecord& record, DriverPresetKind kind, int slot)
{
    if (slot < 0 || slot >= kDriverPresetCount) return {};
    return WithKind(const_cast<DriverPrefsRecord&>(record), kind,
                    [&](auto k) { return GetPrefsText(k.slots[slot].name); });
}

std::string GetCurrentDriverPresetName(const DriverPrefsRecord& record, DriverPresetKind kind)
{
    return WithKind(const_cast<DriverPrefsRecord&>(record), kind, [&](auto k) { return GetPrefsText(k.currentName); });
}

DriverPresetResult SelectDriverPreset(DriverPrefsRecord& record, DriverPresetKind kind, std::string_view name)
{
    const int slot = FindDriverPreset(record, kind, name);
    if (slot == kDriverPresetNotFound) return DriverPresetResult::kNotFound;
    return WithKind(record, kind, [&](auto k) {
        k.current = k.slots[slot].settings;
        std::memcpy(k.currentName, k.slots[slot].name, kLStr256Size);
        return DriverPresetResult::kDone;
    });
}

DriverPresetResult SaveDriverPreset(DriverPrefsRecord& record, DriverPresetKind kind)
{
    return WithKind(record, kind, [&](auto k) {
        const int slot = FindIn(k, k.currentName);
        if (slot == kDriverPresetNotFound) return DriverPresetResult::kNotFound;
        if (k.slots[slot].builtIn == 1) return DriverPresetResult::kBuiltIn;
        k.slots[slot].settings = k.current;
        return DriverPresetResult::kDone;
    });
}

DriverPresetResult SaveDriverPresetAs(DriverPrefsRecord& record, DriverPresetKind kind, std::string_view text)
{
    uint8_t name[kLStr256Size];
    if (!MakePresetName(text, name)) return DriverPresetResult::kNameRefused;
    return WithKind(record, kind, [&](auto k) {
        int target = FindIn(k, name);
        if (target != kDriverPresetNotFound) {
            if (!SameLStr(name, k.currentName)) return DriverPresetResult::kNameTaken;
        } else {
            target = kDriverPresetNotFound;
            for (int i = 0; i < kDriverPresetCount; ++i)
                if (k.slots[i].inUse == 0) {
                    target = i;
                    break;
                }
            if (target == kDriverPresetNotFound) return DriverPresetResult::kNoFreeSlot;
            std::memset(&k.slots[target], 0, sizeof k.slots[target]);
        }
        StoreCurrentInto(k, target, name);
        return DriverPresetResult::kDone;
    });
}

DriverPresetResult RenameDriverPreset(DriverPrefsRecord& record, DriverPresetKind kind, std::string_view text)
{
    uint8_t name[kLStr256Size];
    if (!MakePresetName(text, name)) return DriverPresetResult::kNameRefused;
    return WithKind(record, kind, [&](auto k) {
        const int current = FindIn(k, k.currentName);
        if (current == kDriverPresetNotFound) return DriverPresetResult::kNotFound;
        if (k.slots[current].builtIn == 1) return DriverPresetResult::kBuiltIn;
        const int named = FindIn(k, name);
        if (named != kDriverPresetNotFound && named != current) return DriverPresetResult::kNameTaken;
        StoreCurrentInto(k, current, name);
        return DriverPresetResult::kDone;
    });
}

DriverPresetResult DeleteDriverPreset(DriverPrefsRecord& record, DriverPresetKind kind, std::string_view name)
{
    const int slot = FindDriverPreset(record, kind, name);
    if (slot == kDriverPresetNotFound) return DriverPresetResult::kNotFound;
    return WithKind(record, kind, [&](auto k) {
        if (k.slots[slot].builtIn == 1) return DriverPresetResult::kBuiltIn;
        k.slots[slot].inUse = 0;
        return DriverPresetResult::kDone;
    });
}
