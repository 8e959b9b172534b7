#include "main/dialogs/PrefsWorkingCopy.h"

#include <cassert>
#include <cstring>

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
