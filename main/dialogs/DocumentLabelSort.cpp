/*
 * Converts label sort settings to and from a fixed 20-byte block and keeps that block as an entry
 * in a document's frame-tag data. Reading and writing both pick their document through
 * TargetDocument and address the entry by the same kind, key and product mode. The stored layout
 * is defined by LabelSortBlock alone, so the two conversions have to follow it field by field.
 */
#include "main/dialogs/DocumentLabelSort.h"

#include <cstring>

#include "common/bytes/LittleEndianFields.h"
#include "common/foundation/MemoryLayer.h"
#include "common/frametag/FrameTagDataBlock.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/document/MainFrameTagData.h"
#include "main/foundation/MergePrefs.h"

namespace {

constexpr int32_t kLabelSortKey = FrameTagKey("rozN");

struct LabelSortBlock {
    LEInt32 columns;
    LEInt32 rows;
    LEInt32 sequence;
    LEInt16 spreadBlanks;
    LEInt16 reverse;
    LEInt16 labelSortOn;
    LEInt16 kept;
};
// The struct is copied as raw bytes, so it must have no padding: three 4-byte and four 2-byte
// fields make 20.
static_assert(sizeof(LabelSortBlock) == kLabelSortBlockLength);

UIDRef TargetDocument(const UIDRef* document)
{
    if (document && document->IsValid()) return *document;
    return GetFrontDocumentRef();
}

}  // namespace

// The caller's block must have room for 20 bytes; no length is passed or checked.
void EncodeLabelSortBlock(const LabelSortSettings& settings, uint8_t* block)
{
    LabelSortBlock fields{};
    fields.columns.Set(settings.columns);
    fields.rows.Set(settings.rows);
    fields.sequence.Set(settings.sequence);
    fields.spreadBlanks.Set(settings.spreadBlanks);
    fields.reverse.Set(settings.reverse);
    fields.labelSortOn.Set(settings.labelSortOn);
    fields.kept.Set(settings.kept);
    std::memcpy(block, &fields, sizeof fields);
}

LabelSortSettings DecodeLabelSortBlock(const uint8_t* block)
{
    LabelSortBlock fields{};
    std::memcpy(&fields, block, sizeof fields);
    LabelSortSettings settings;
    settings.columns = fields.columns.Get();
    settings.rows = fields.rows.Get();
    settings.sequence = fields.sequence.Get();
    settings.spreadBlanks = fields.spreadBlanks.Get();
    settings.reverse = fields.reverse.Get();
    settings.labelSortOn = fields.labelSortOn.Get();
    settings.kept = fields.kept.Get();
    return settings;
}

bool GetDocumentLabelSortOrder(const UIDRef* document, LabelSortSettings* settings)
{
    const UIDRef target = TargetDocument(document);
    if (!settings || !target.IsValid()) return false;
    Ptr stored = nullptr;
    int32_t length = 0;
    // Any answer but 1 counts as no entry, and the caller's settings stay untouched.
    if (GetFrameTagDataEntry(target, kMainDocumentKind, kLabelSortKey, &stored, &length,
                             GetMergePrefsState().productMode) != 1)
        return false;
    // A shorter entry is damage: nothing past its end is read, and the caller keeps its own settings.
    const bool whole = stored && length >= static_cast<int32_t>(kLabelSortBlockLength);
    // A longer entry is accepted too, and its first 20 bytes are decoded.
    if (whole) *settings = DecodeLabelSortBlock(reinterpret_cast<const uint8_t*>(stored));
    // The fetched copy is released here even when it was too short to use, which is why the result
    // was worked out beforehand.
    if (stored) MemDisposePtr(stored);
    return whole;
}

bool SetDocumentLabelSortOrder(const UIDRef* document, const LabelSortSettings& settings)
{
    const UIDRef target = TargetDocument(document);
    if (!target.IsValid()) return false;
    Ptr block = MemNewPtr(static_cast<uint32_t>(kLabelSortBlockLength));
    if (!block) return false;
    EncodeLabelSortBlock(settings, reinterpret_cast<uint8_t*>(block));
    // Kind, key and product mode must match those in GetDocumentLabelSortOrder, or the stored
    // entry will not be found again.
    return SetFrameTagDataEntry(target, kMainDocumentKind, kLabelSortKey, block,
                                static_cast<int32_t>(kLabelSortBlockLength), GetMergePrefsState().productMode) == 1;
}
