// The working copy of the merge preferences that every preference dialog edits: a whole MergePrefsRecord taken
// from the memory layer when the dialog's controller is made (a system beep when it cannot be had; the dialog
// then shows its resource defaults and stores nothing) and freed with the controller. The dialog fills it from
// its opener's record or the session's record, its widgets edit it, and OK writes it (or the group of fields it
// edits) back.
//
// The dialogs read and write the record's named fields; tables of widgets hold the field each shows (the accessors
// below), and a dialog that hands back only what it edits copies a group of named fields (PrefsFieldGroup).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "main/foundation/MergePrefs.h"

class PrefsWorkingCopy {
public:
    PrefsWorkingCopy();
    ~PrefsWorkingCopy();
    PrefsWorkingCopy(const PrefsWorkingCopy&) = delete;
    PrefsWorkingCopy& operator=(const PrefsWorkingCopy&) = delete;

    // Null when the copy could not be made.
    MergePrefsRecord* Get() const { return fRecord; }
    explicit operator bool() const { return fRecord != nullptr; }
    MergePrefsRecord& operator*() const { return *fRecord; }
    MergePrefsRecord* operator->() const { return fRecord; }

    // Whole copies in and out (nothing without a working copy or with a null record).
    void CopyFrom(const MergePrefsRecord* source);
    void CopyTo(MergePrefsRecord* target) const;
    // The fields of a group (PrefsFieldGroup below) into the same fields of the target: what a dialog edits, handed
    // back to its opener's record.
    template <typename Group>
    void CopyGroupTo(MergePrefsRecord* target) const
    {
        if (fRecord && target && target != fRecord) Group::Copy(*fRecord, *target);
    }

private:
    MergePrefsRecord* fRecord = nullptr;
};

// ---- Groups of fields that a dialog edits together and copies as one, named by the record's fields.
template <auto... Fields>
struct PrefsFieldGroup {
    // The bytes the group covers.
    static constexpr size_t kSize = (sizeof(std::declval<MergePrefsRecord&>().*Fields) + ...);
    static void Copy(const MergePrefsRecord& from, MergePrefsRecord& to)
    {
        (std::memcpy(&(to.*Fields), &(from.*Fields), sizeof(to.*Fields)), ...);
    }
};

// ---- Fields by name, for the dialogs' tables of widgets: each answers one field of a record (a switch byte, a
// switch of a group, a byte of an array, a little-endian int16).

using PrefsByteAccess = uint8_t& (*)(MergePrefsRecord&);
using PrefsInt16Access = LEInt16& (*)(MergePrefsRecord&);

template <auto Field>
uint8_t& PrefsByteField(MergePrefsRecord& record)
{
    return record.*Field;
}
template <auto Array, int Index>
uint8_t& PrefsByteFieldAt(MergePrefsRecord& record)
{
    return (record.*Array)[Index];
}
template <auto Group, auto Field>
uint8_t& PrefsByteFieldIn(MergePrefsRecord& record)
{
    return (record.*Group).*Field;
}
template <auto Field>
LEInt16& PrefsInt16Field(MergePrefsRecord& record)
{
    return record.*Field;
}
template <auto Array, int Index>
LEInt16& PrefsInt16FieldAt(MergePrefsRecord& record)
{
    return (record.*Array)[Index];
}
