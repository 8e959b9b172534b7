/*
 * Allocates, copies and frees one whole preferences record; a failed allocation leaves a null
 * pointer that the copy methods check.
 */
#include "main/dialogs/PrefsWorkingCopy.h"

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
    // Source and target must differ, because memcpy does not allow overlapping memory.
    if (fRecord && source && source != fRecord) std::memcpy(fRecord, source, kMergePrefsRecordSize);
}

void PrefsWorkingCopy::CopyTo(MergePrefsRecord* target) const
{
    if (fRecord && target && target != fRecord) std::memcpy(target, fRecord, kMergePrefsRecordSize);
}
