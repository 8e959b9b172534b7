#!/usr/bin/env python3
# Decodes the output driver's preferences file with Python's struct module, from the record's documented layout
# (absolute offsets, little-endian), independently of the driver's own code. Prints one "name=value" line per field.
import struct
import sys

RECORD_SIZE = 834900
GENERAL = 36
PPML_CURRENT, PPML_NAME, PPML_PRESETS, PPML_ENTRY = 348, 6056, 6312, 5968
VPS_CURRENT, VPS_NAME, VPS_PRESETS, VPS_ENTRY = 304712, 309392, 309648, 4940
PDF_CURRENT, PDF_NAME, PDF_PRESETS, PDF_ENTRY = 556648, 561844, 562100, 5456


def i32(data, at):
    return struct.unpack_from("<i", data, at)[0]


def u8(data, at):
    return data[at]


def lstr(data, at):
    length = data[at]
    return data[at + 1:at + 1 + length].decode("latin-1")


def cpath(data, at):
    field = data[at:at + 1024]
    end = field.find(b"\0")
    return field[:end if end >= 0 else 1024].decode("latin-1")


def fixed(data, at):
    return i32(data, at) / 65536.0


def paper(out, prefix, data, base):
    out[prefix + "paperSizeChoice"] = i32(data, base + 0)
    out[prefix + "paperSizeLabel"] = lstr(data, base + 4)
    out[prefix + "customPaperHeight"] = fixed(data, base + 260)
    out[prefix + "customPaperHeightText"] = lstr(data, base + 264)
    out[prefix + "customPaperWidth"] = fixed(data, base + 520)
    out[prefix + "customPaperWidthText"] = lstr(data, base + 524)
    out[prefix + "scale"] = fixed(data, base + 780)
    out[prefix + "bleed"] = fixed(data, base + 1040)
    out[prefix + "bleedText"] = lstr(data, base + 1044)


def ppml(out, prefix, data, base):
    paper(out, prefix, data, base)
    for name, at in (("createBooklets", 1300), ("downloadFonts", 1301), ("downloadPPD", 1303),
                     ("enableZundra", 2608), ("printOptimization", 2609), ("zundraOption", 2872),
                     ("ppmlOption", 2873), ("printOptimizationOption4", 2877), ("createZipFile", 2878),
                     ("saveBackupCopy", 5704), ("includePassThruImages", 5705), ("printOptimizationOption5", 5706)):
        out[prefix + name] = u8(data, base + at)
    for name, at in (("ppmlElementsFormat", 1304), ("ppmlElementsOPI", 1564), ("ppmlElementFormat", 1824),
                     ("ppmlLineFeedType", 2084), ("ppmlChoiceA", 2344), ("ppmlChoiceB", 2348), ("zundraMode", 2612),
                     ("ppmlDestination", 2880), ("reusableObjectsDestination", 4420)):
        out[prefix + name] = i32(data, base + at)
    out[prefix + "ppmlElementsOPILabel"] = lstr(data, base + 1568)
    out[prefix + "resolutionPreset"] = lstr(data, base + 2352)
    out[prefix + "zundraModeLabel"] = lstr(data, base + 2616)
    out[prefix + "printerName"] = lstr(data, base + 3140)
    out[prefix + "destinationFolder"] = cpath(data, base + 3396)
    out[prefix + "reusableObjectsDestinationLabel"] = lstr(data, base + 4424)
    out[prefix + "reusableObjectsFolder"] = cpath(data, base + 4680)


def vps(out, prefix, data, base):
    paper(out, prefix, data, base)
    out[prefix + "duplexMode"] = i32(data, base + 1300)
    out[prefix + "duplexModeLabel"] = lstr(data, base + 1304)
    out[prefix + "createBooklets"] = u8(data, base + 1560)
    out[prefix + "downloadFonts"] = u8(data, base + 1561)
    out[prefix + "ppmlElementsFormat"] = i32(data, base + 1564)
    out[prefix + "ppmlLineFeedType"] = i32(data, base + 2344)
    out[prefix + "ppmlChoiceA"] = i32(data, base + 2604)
    out[prefix + "ppmlChoiceB"] = i32(data, base + 2608)
    out[prefix + "resolutionPreset"] = lstr(data, base + 2612)
    out[prefix + "enableZundra"] = u8(data, base + 2868)
    out[prefix + "zundraMode"] = i32(data, base + 2872)
    out[prefix + "ppmlOption"] = u8(data, base + 3133)
    out[prefix + "createZipFile"] = u8(data, base + 3138)
    out[prefix + "vpsDestination"] = i32(data, base + 3140)
    out[prefix + "printerName"] = lstr(data, base + 3400)
    out[prefix + "destinationFolder"] = cpath(data, base + 3656)


def pdf(out, prefix, data, base):
    paper(out, prefix, data, base)
    out[prefix + "downloadFonts"] = u8(data, base + 1301)
    out[prefix + "ppmlElementsFormat"] = i32(data, base + 1304)
    out[prefix + "ppmlLineFeedType"] = i32(data, base + 2084)
    for name, at in (("enableZundra", 2344), ("printOptimization", 2345), ("zundraOption", 2608),
                     ("printOptimizationOption1", 2609), ("printOptimizationOption5", 2613), ("createZipFile", 2614),
                     ("pdfVTOutput", 4156), ("pdfDocumentParts", 4157), ("hideProgress", 4158),
                     ("pdfOutputOption", 4159), ("preflightBeforeRun", 4165), ("optimizerActive", 4166),
                     ("skipOversetPageSets", 4167), ("skipMissingPicturePageSets", 4168),
                     ("adjustImpositionSettings", 5193)):
        out[prefix + name] = u8(data, base + at)
    out[prefix + "zundraMode"] = i32(data, base + 2348)
    out[prefix + "zundraModeLabel"] = lstr(data, base + 2352)
    out[prefix + "pdfDestination"] = i32(data, base + 2616)
    out[prefix + "pdfDestinationLabel"] = lstr(data, base + 2620)
    out[prefix + "printerName"] = lstr(data, base + 2876)
    out[prefix + "destinationFolder"] = cpath(data, base + 3132)
    out[prefix + "formXObjectReuse"] = i32(data, base + 4160)
    out[prefix + "impositionTemplatePath"] = cpath(data, base + 4169)


def presets(out, kind, data, first, entry, decode):
    for slot in range(50):
        at = first + slot * entry
        if data[at] == 0 and data[at + 1] == 0:
            continue
        prefix = "%s.preset%d." % (kind, slot)
        out[prefix + "inUse"] = u8(data, at)
        out[prefix + "builtIn"] = u8(data, at + 1)
        out[prefix + "name"] = lstr(data, at + 2)
        decode(out, prefix, data, at + 260)


def main():
    data = open(sys.argv[1], "rb").read()
    out = {"size": len(data)}
    if len(data) != RECORD_SIZE:
        print("size=%d" % len(data))
        return
    out["name"] = lstr(data, 0)
    out["version"] = i32(data, 32)
    for name, at in (("jobSplitMode", 52), ("pageSetsPerJob", 56), ("fatPSChoice", 68), ("optPSChoice", 80)):
        out["general." + name] = i32(data, at)
    for name, at in (("reserved36", 36), ("rollBackAfterRange", 60), ("fatPSOption1", 64), ("fatPSOption2", 65),
                     ("optPSOption1", 76), ("reserved77", 77), ("insertCachingProcSet", 88), ("optPSOption2", 89)):
        out["general." + name] = u8(data, at)
    out["general.optPSResolutionPreset"] = lstr(data, 90)
    ppml(out, "ppml.current.", data, PPML_CURRENT)
    out["ppml.currentName"] = lstr(data, PPML_NAME)
    presets(out, "ppml", data, PPML_PRESETS, PPML_ENTRY, ppml)
    vps(out, "vps.current.", data, VPS_CURRENT)
    out["vps.currentName"] = lstr(data, VPS_NAME)
    presets(out, "vps", data, VPS_PRESETS, VPS_ENTRY, vps)
    pdf(out, "pdf.current.", data, PDF_CURRENT)
    out["pdf.currentName"] = lstr(data, PDF_NAME)
    presets(out, "pdf", data, PDF_PRESETS, PDF_ENTRY, pdf)
    for key, value in out.items():
        if isinstance(value, float) and value == int(value):
            value = int(value)
        print("%s=%s" % (key, value))


main()
