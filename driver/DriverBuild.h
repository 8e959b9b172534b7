// The builds of the output driver's one source tree. Each build is the same core compiled with
// VSPD_DRIVER_BUILD set to its row of kDriverBuilds: its plug-in name, its two ID prefixes (every class,
// interface, implementation, widget and string key of the driver is its prefix plus the same offset, so the
// builds load side by side in one host), its own router code on the module message bus, the output kind it
// registers with the main merge plug-in, its version text, the format name of its output file names and its
// preferences file. What a build does differently in a run is its row of DriverBuildOperations (OutputRun's
// states call the operations of the build they were compiled for).
//
// A further build is one more row here, one more VSPD_KEY_PREFIX pair below and one more target in the driver's
// CMakeLists.txt.
#pragma once

#include <cstdint>

#include "common/foundation/ModuleRequestBus.h"

#ifndef VSPD_DRIVER_BUILD
#define VSPD_DRIVER_BUILD 0
#endif

enum class DriverBuildKind : int32_t {
    kPDF = 0,   // Quorrel
    kPPML = 1,  // Brindel
    kOptPS = 2, // Fennick
};

// The prefixes as the text that begins the build's string keys ("0x178C00kVSPDMsgStr1Key").
#if VSPD_DRIVER_BUILD == 0
#define VSPD_KEY_PREFIX "0x178C00"
#define VSPD_KEY_PREFIX2 "0x178D00"
#define VSPD_PLUGIN_NAME "Quorrel"
#define VSPD_DISPLAY_NAME "Quorrel PDF"
#elif VSPD_DRIVER_BUILD == 1
#define VSPD_KEY_PREFIX "0x101E00"
#define VSPD_KEY_PREFIX2 "0x101F00"
#define VSPD_PLUGIN_NAME "Brindel"
#define VSPD_DISPLAY_NAME "Brindel PPML"
#elif VSPD_DRIVER_BUILD == 2
#define VSPD_KEY_PREFIX "0x183700"
#define VSPD_KEY_PREFIX2 "0x183800"
#define VSPD_PLUGIN_NAME "Fennick"
#define VSPD_DISPLAY_NAME "Fennick Optimized PostScript"
#else
#error "VSPD_DRIVER_BUILD names no build of the output driver"
#endif

struct DriverBuildIdentity {
    DriverBuildKind kind;
    const char* plugInName;
    uint32_t prefix;
    uint32_t secondPrefix;
    ModuleCode routerCode;
    int32_t outputKind;
    const char* versionText;
    const char* outputFormatName;  // the format name the main merge plug-in builds output file names for
    const char* prefsName;         // the name the preferences record carries
    const char* prefsFileName;
    // Whether the build's output run is built: a build whose run states are not wired yet refuses to start a run
    // rather than run the PDF build's steps under its own name.
    bool outputRunBuilt;
};

inline constexpr DriverBuildIdentity kDriverBuilds[] = {
    {DriverBuildKind::kPDF, "Quorrel", 0x178C00, 0x178D00, kPdfDriverModuleCode, 11007, "21.018", "PDF",
     "Veldspinner PDF Driver", "Quorrel.prf", true},
    {DriverBuildKind::kPPML, "Brindel", 0x101E00, 0x101F00, kPpmlDriverModuleCode, 11001, "21.115", "PPML",
     "Veldspinner PPML Driver", "Brindel.prf", true},
    {DriverBuildKind::kOptPS, "Fennick", 0x183700, 0x183800, kPostScriptDriverModuleCode, 11011, "21.033", "PostScript",
     "Veldspinner Optimized PostScript Driver", "Fennick.prf", true},
};

inline constexpr const DriverBuildIdentity& kThisDriverBuild = kDriverBuilds[VSPD_DRIVER_BUILD];
static_assert(static_cast<int32_t>(kThisDriverBuild.kind) == VSPD_DRIVER_BUILD);

// The two prefixes of this build; the driver's IDs are written as one of them plus an offset.
constexpr uint32_t kVSPDPrefix = kThisDriverBuild.prefix;
constexpr uint32_t kVSPDSecondPrefix = kThisDriverBuild.secondPrefix;
