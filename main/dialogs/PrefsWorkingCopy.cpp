#include "main/dialogs/PrefsWorkingCopy.h"

#include <cassert>
#include <cstring>

#include "common/bytes/LittleEndianFields.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/SystemServices.h"

PrefsWorkingCopy::PrefsWorkingCopy()
{
    fRecord = reinterpret_cast<MergePrefsRecord*>(MemNewPtrClear(kMergePrefsRecordSize));
    if (!fRecord) Beep();
}

PrefsWorkingCopy::~PrefsWorkingCopy()
{
    MemDisposePtr(reinterpret_cast<Ptr>(fRecord));
}

void PrefsWorkingCopy::CopyFrom(const MergePrefsRecord* source)
{
    if (fRecord && source && source != fRecord) std::memcpy(fRecord, source, kMergePrefsRecordSize);
}

void PrefsWorkingCopy::CopyTo(MergePrefsRecord* target) const
{
    if (fRecord && target && target != fRecord) std::memcpy(target, fRecord, kMergePrefsRecordSize);
}

void PrefsWorkingCopy::CopyBlockTo(MergePrefsRecord* target, size_t offset, size_t size) const
{
    if (!fRecord || !target || target == fRecord) return;
    std::memcpy(PrefsBytes(*target, offset, size), PrefsBytes(*fRecord, offset, size), size);
}

uint8_t* PrefsBytes(MergePrefsRecord& record, size_t offset, [[maybe_unused]] size_t size)
{
    assert(offset + size <= kMergePrefsRecordSize);
    return reinterpret_cast<uint8_t*>(&record) + offset;
}

const uint8_t* PrefsBytes(const MergePrefsRecord& record, size_t offset, [[maybe_unused]] size_t size)
{
    assert(offset + size <= kMergePrefsRecordSize);
    return reinterpret_cast<const uint8_t*>(&record) + offset;
}

uint8_t GetPrefsByte(const MergePrefsRecord& record, size_t offset) { return *PrefsBytes(record, offset); }

void SetPrefsByte(MergePrefsRecord& record, size_t offset, uint8_t value) { *PrefsBytes(record, offset) = value; }

int16_t GetPrefsInt16(const MergePrefsRecord& record, size_t offset)
{
    return reinterpret_cast<const LEInt16*>(PrefsBytes(record, offset, 2))->Get();
}

void SetPrefsInt16(MergePrefsRecord& record, size_t offset, int16_t value)
{
    reinterpret_cast<LEInt16*>(PrefsBytes(record, offset, 2))->Set(value);
}

int32_t GetPrefsInt32(const MergePrefsRecord& record, size_t offset)
{
    return reinterpret_cast<const LEInt32*>(PrefsBytes(record, offset, 4))->Get();
}

void SetPrefsInt32(MergePrefsRecord& record, size_t offset, int32_t value)
{
    reinterpret_cast<LEInt32*>(PrefsBytes(record, offset, 4))->Set(value);
}
