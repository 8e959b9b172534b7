/*
 * Marks frames as control boxes and takes the mark off again. The state that counts is an int32
 * kind under one key of the frame's tag data, and colours, non-printing switch, adornment and
 * label follow from it. One table, read through KindRow, gives both the swatch used for marking
 * and the name shown to callers. The last function stands apart and builds padded number text.
 */
#include "main/document/ControlBoxes.h"

#include <cstring>
#include <iterator>
#include <string>

#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "common/pageitems/GraphicLayoutHelpers.h"
#include "host/doc/LayoutCmdUtils.h"
#include "main/document/MainFrameTagData.h"
#include "main/foundation/CompanionRequests.h"

namespace {

struct ControlBoxKindRow {
    const char* name;
    const char* swatch;
};

// By kind; any other kind is magenta and has no name.
constexpr ControlBoxKindRow kControlBoxKinds[] = {
    {"File Name", "Magenta"},
    {"Number of Copies", "Cyan"},
    {"Insert PostScript At Document Start", "Yellow"},
    {"Insert PostScript At Document End", "Yellow"},
    {"Insert PostScript At Page Start", "Yellow"},
    {"Insert PostScript At Page End", "Yellow"},
};

const ControlBoxKindRow* KindRow(int64_t kind)
{
    // The parameter is 64 bits wide so that unsigned and signed kinds both arrive unchanged:
    // 0xFFFFFFFF comes in as 4294967295 and -1 as -1. Both lie outside 0 to 5 and give null
    // instead of a read beyond the table.
    if (kind < 0 || kind >= static_cast<int64_t>(std::size(kControlBoxKinds))) return nullptr;
    return &kControlBoxKinds[kind];
}

// The non-printing switch of the frame, which keeps a control box out of print and export.
void SetNonPrinting(const UIDRef& frame, bool on)
{
    GraphicAttributeChanges changes;
    changes.nonPrinting = on;
    (void)LayoutCmdUtils::ApplyAttributes(UIDList(frame), changes);
}

}  // namespace

void MakeControlBox(const UIDRef& frame, uint32_t kind)
{
    if (!frame.IsValid()) return;
    const int32_t stored = static_cast<int32_t>(kind);
    Ptr block = MemNewPtr(sizeof stored);
    if (block) std::memcpy(block, &stored, sizeof stored);
    (void)WriteItemFrameTagDataEntry(frame, kControlBoxKey, block, block ? static_cast<int32_t>(sizeof stored) : 0,
                                     ProductMode::kMerge);

    const ControlBoxKindRow* row = KindRow(kind);
    ZOTGraphicHelper graphics(frame);
    UID swatch = kInvalidUID;
    graphics.GetNamedSwatch(swatch, PMString(row ? row->swatch : "Magenta"), frame.GetDataBase());
    // Fill and stroke are gathered on the one helper and take effect with the ApplyAttributes call
    // below, so that call has to come after the last Add call.
    graphics.AddFillRendering(swatch);
    graphics.AddFillTint(kControlBoxFillTint);
    graphics.AddStrokeRendering(swatch);
    graphics.AddStrokeTint(100);
    graphics.AddStrokeWeight(kControlBoxStrokeWeight);
    graphics.AddStrokeType(kMarkedFrameStrokeTypeBoss);
    (void)graphics.ApplyAttributes();
    SetNonPrinting(frame, true);
    (void)LayoutCmdUtils::AddAdornment(UIDList(frame), kControlBoxAdornmentBoss);

    // A kind above 5 has no row, so whatever script label the frame had stays on it.
    if (row) {
        FrameScriptTag label;
        CStringToPString(label.scriptName, row->name);
        label.values[0] = label.values[1] = label.values[2] = 0;
        (void)SetFrameScriptTag(frame, label);
    }
}

void RemoveControlBox(const UIDRef& frame)
{
    if (!frame.IsValid()) return;
    (void)WriteItemFrameTagDataEntry(frame, kControlBoxKey, nullptr, 0, ProductMode::kMerge);
    ZOTGraphicHelper graphics(frame);
    UID none = kInvalidUID;
    graphics.GetNamedSwatch(none, PMString("None"), frame.GetDataBase());
    graphics.AddFillRendering(none);
    graphics.AddFillTint(0);
    graphics.AddStrokeRendering(none);
    graphics.AddStrokeTint(0);
    graphics.AddStrokeWeight(0);
    // Puts the unmarked stroke type back in place of the marked one set by MakeControlBox; weight
    // 0 alone would leave the marked type on the frame.
    graphics.AddStrokeType(kUnmarkedFrameStrokeTypeBoss);
    (void)graphics.ApplyAttributes();
    SetNonPrinting(frame, false);
    (void)LayoutCmdUtils::RemoveAdornment(UIDList(frame), kControlBoxAdornmentBoss);
}

void GetControlBoxKindName(PMString& name, int32_t kind)
{
    const ControlBoxKindRow* row = KindRow(kind);
    name = PMString(row ? row->name : "");
}

int16_t GetNumberingFrameKind(const UIDRef& item, int32_t* kind)
{
    Ptr data = nullptr;
    int32_t length = 0;
    if (ReadItemFrameTagDataEntry(item, kControlBoxKey, &data, &length, ProductMode::kMerge) != 1) {
        MemDisposePtr(data);
        return 0;
    }
    // An entry shorter than 4 bytes still answers 1 but leaves kind as it was, so a caller that
    // needs to notice this has to preset it.
    if (kind && data && length >= 4) std::memcpy(kind, data, sizeof(int32_t));
    MemDisposePtr(data);
    return 1;
}

void AppendPaddedNumber(PMString& out, int64_t number, const PMString& prefix, const PMString& suffix, int32_t width,
                        const PMString& padding)
{
    const std::string digits = std::to_string(number);
    out.Append(prefix);
    // Number 7 with width 3 and padding "0" runs twice and gives "007"; -7 counts as two
    // characters and gives "0-7". With 12345 the loop does not run, so a long number is not cut.
    for (int64_t i = static_cast<int64_t>(digits.size()); i < width; ++i) out.Append(padding);
    out.Append(PMString(digits.c_str()));
    out.Append(suffix);
}
