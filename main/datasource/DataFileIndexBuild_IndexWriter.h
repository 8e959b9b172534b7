// Private to the index build's sources: the writing of the new index file. The grouping pass writes sections 1
// to 3 through a SectionWriter (defined here, whole, so that the pass's loop has it built in); then the header
// goes in front of them and they move down to meet it (WriteIndexFile), and the record-number pass writes the
// header again with its section's place.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "common/bytes/LittleEndianFields.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataFileIndexBuild_Passes.h"
#include "main/datasource/DataFileIndexBuild_Sort.h"

namespace indexbuild {

// Writes sections 1 to 3 from the record entries in key order: per distinct key an entry of the key map and a
// key group, per record its record information (the entry without its key); and, when record numbers are
// indexed, per record its record-number entry, to the record-number runs.
class SectionWriter {
public:
    // Each section from its place in its file on (see BufferedWriter).
    SectionWriter(const int descriptors[3], const int64_t places[3], BufferedWriter* numberEntries,
                  const SortOrder& keyOrder, int32_t writeBytes)
        : fKeyMap(descriptors[0], writeBytes, kBuildStatusGroupWrite + 2, places[0]),
          fKeyGroups(descriptors[1], writeBytes, kBuildStatusGroupWrite + 1, places[1]),
          fRecordInfos(descriptors[2], writeBytes, kBuildStatusGroupWrite, places[2]),
          fNumberEntries(numberEntries),
          fKeyOrder(keyOrder)
    {
    }
    // The record numbers seen: the smallest, the largest and how many (the number pass's ranges).
    int32_t FirstNumber() const { return fFirstNumber; }
    int32_t LastNumber() const { return fLastNumber; }
    int64_t NumberCount() const { return fNumberCount; }
    int64_t KeyMapLength() const { return fKeyMap.Written(); }
    int64_t KeyGroupsLength() const { return fKeyGroups.Written(); }
    int64_t RecordInfosLength() const { return fRecordInfos.Written(); }
    // The entry of the given sort key (as SortOrder::Key makes it).
    int16_t Add(const uint8_t* entry, const SortKey& sortKey)
    {
        const uint8_t* key = entry + kEntryKeyOffset;
        if (!fInGroup || !fKeyOrder.SameKey(sortKey, entry, fGroupSortKey, fGroupEntry.data())) {
            if (fInGroup) {
                const int16_t status = EndGroup();
                if (status != 0) return status;
            }
            fInGroup = true;
            // The group's first entry up to its key's end stands for the group's key.
            CopyInSteps(fGroupEntry.data(), entry, static_cast<size_t>(kEntryKeyOffset + 1 + key[0]));
            fGroupSortKey = sortKey;
            fGroupStart = fRecordInfos.Written();
            ++fGroupIndex;
        }
        if (fRecordInfos.Written() > INT32_MAX) return kIndexStatusRecordInfoRead;
        const int32_t inGroupOffset = static_cast<int32_t>(fRecordInfos.Written() - fGroupStart);
        const uint8_t* afterKey = key + 1 + key[0];
        const int32_t fields = LittleEndian::GetSigned32(afterKey);
        if (fields < 0 || fields > kMaxRecordFields) return kBuildStatusGroupRead;
        const int32_t infoLength = kRecordInfoFixedSize + 4 * fields;
        // The record information is the entry without its key: its length, then flags, offset, length and
        // number, then what follows the key.
        uint8_t* info = nullptr;
        int16_t status = fRecordInfos.Reserve(infoLength, &info);
        if (status != 0) return status;
        LittleEndian::Put32(info, static_cast<uint32_t>(infoLength));
        std::memcpy(info + 4, entry + 4, 16);
        CopyInSteps(info + 20, afterKey, 8 + 4 * static_cast<size_t>(fields));
        if (fNumberEntries) {
            uint8_t* number = nullptr;
            status = fNumberEntries->Reserve(kNumberEntrySize, &number);
            if (status != 0) return status;
            std::memcpy(number, entry + 16, 4);
            LittleEndian::Put32(number + 4, static_cast<uint32_t>(fGroupIndex));
            LittleEndian::Put32(number + 8, static_cast<uint32_t>(inGroupOffset));
            const int32_t recordNumber = LittleEndian::GetSigned32(number);
            if (fNumberCount == 0 || recordNumber < fFirstNumber) fFirstNumber = recordNumber;
            if (fNumberCount == 0 || recordNumber > fLastNumber) fLastNumber = recordNumber;
            ++fNumberCount;
        }
        return 0;
    }
    // Ends the last group and writes out what is buffered.
    int16_t Finish()
    {
        int16_t status = fInGroup ? EndGroup() : 0;
        if (status == 0) status = fKeyMap.Flush();
        if (status == 0) status = fKeyGroups.Flush();
        if (status == 0) status = fRecordInfos.Flush();
        if (status == 0 && fNumberEntries) status = fNumberEntries->Flush();
        return status;
    }

private:
    // The key group of the open group, and its entry in the key map.
    int16_t EndGroup()
    {
        const uint8_t* groupKey = fGroupEntry.data() + kEntryKeyOffset;
        const int32_t groupLength = kKeyGroupFixedSize + 1 + groupKey[0];
        const int64_t groupAt = fKeyGroups.Written();
        uint8_t* at = nullptr;
        int16_t status = fKeyGroups.Reserve(groupLength, &at);
        if (status != 0) return status;
        LittleEndian::Put32(at, static_cast<uint32_t>(fGroupStart));
        LittleEndian::Put32(at + 4, static_cast<uint32_t>(fRecordInfos.Written() - fGroupStart));
        CopyInSteps(at + 8, groupKey, static_cast<size_t>(groupKey[0]) + 1);
        status = fKeyMap.Reserve(8, &at);
        if (status != 0) return status;
        LittleEndian::Put32(at, static_cast<uint32_t>(groupAt));
        LittleEndian::Put32(at + 4, static_cast<uint32_t>(groupLength));
        return 0;
    }

    BufferedWriter fKeyMap;
    BufferedWriter fKeyGroups;
    BufferedWriter fRecordInfos;
    BufferedWriter* fNumberEntries;  // null without record numbers
    const SortOrder& fKeyOrder;
    int32_t fFirstNumber = 0;
    int32_t fLastNumber = 0;
    int64_t fNumberCount = 0;
    // The start of the group's first entry, through its key (and the slack of CopyInSteps).
    std::array<uint8_t, kEntryKeyOffset + 1 + kMaxRecordKeyLength + kEntrySlack> fGroupEntry{};
    SortKey fGroupSortKey{};
    bool fInGroup = false;
    int64_t fGroupStart = 0;
    int32_t fGroupIndex = -1;
};

// Where the grouping pass wrote sections 1 to 3: straight into "ix", each at the place it has when every key is a
// group of its own (the key map after the header, the key groups after the most the key map can take, the record
// informations after the most both can take), where they stay when that is so and from where the key groups and
// record informations move down otherwise; or, when those places would put them past what an index file can
// address, into "km", "kg" and "ri".
struct RecordInfosPlace {
    bool inIndexFile = false;
    int32_t keyGroupsOffset = 0;
    int32_t recordInfosOffset = 0;
};

// Writes the encoded header at the file's current place: 0, the failure when it was not written whole, or the
// copy's no-memory status when no block holds its bytes.
int16_t WriteIndexHeader(int file, const DataFileIndexHeader& header, int16_t failure);

// The header and sections 1 to 3 into "ix" (open), where the grouping pass may have written section 3 already
// (place). *header (the header written) is the caller's to release, also on failure; the record-number pass
// completes it.
int16_t WriteIndexFile(const BuildPasses& build, const DataFileFacts& facts, const int32_t sectionLengths[3],
                       const RecordInfosPlace& place, DataFileIndexHeader** header, int ix);

}  // namespace indexbuild
