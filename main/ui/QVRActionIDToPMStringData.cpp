/*
 * Keeps the entries in a plain vector in the order they were added, and the lookups by action ID
 * go through one linear search. Because adding refuses an ID that is already there, each ID occurs
 * at most once and the first match is the right one.
 */
#include "main/ui/QVRActionIDToPMStringData.h"

#include "host/om/shell/PlugInShell.h"

CREATE_PMINTERFACE(QVRActionIDToPMStringData, kQVRActionIDToPMStringDataImpl.Get())

int32_t QVRActionIDToPMStringData::Count() const
{
    return static_cast<int32_t>(fEntries.size());
}

int32_t QVRActionIDToPMStringData::IndexOf(ActionID actionID) const
{
    for (size_t i = 0; i < fEntries.size(); ++i)
        if (fEntries[i].actionID == actionID) return static_cast<int32_t>(i);
    return -1;
}

int32_t QVRActionIDToPMStringData::Get(ActionID actionID, PMString& first, PMString& second) const
{
    const int32_t index = IndexOf(actionID);
    if (index < 0) return 0;
    first = fEntries[static_cast<size_t>(index)].first;
    second = fEntries[static_cast<size_t>(index)].second;
    return 1;
}

void QVRActionIDToPMStringData::Remove(ActionID actionID)
{
    const int32_t index = IndexOf(actionID);
    if (index >= 0) fEntries.erase(fEntries.begin() + index);
}

// To change the texts of a listed ID, call Remove first; the entry then moves to the end.
void QVRActionIDToPMStringData::Add(ActionID actionID, const PMString& first, const PMString& second)
{
    if (IndexOf(actionID) >= 0) return;
    fEntries.push_back({actionID, first, second});
}

// Here 0 means success, the reverse of Get, which answers 1 when it finds something.
int32_t QVRActionIDToPMStringData::GetLastActionID(ActionID& actionID) const
{
    if (fEntries.empty()) return 1;
    actionID = fEntries.back().actionID;
    return 0;
}
