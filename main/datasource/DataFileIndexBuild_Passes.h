// Private to the index build's sources: the passes of one build (key pass, sort pass, grouping pass, the index
// file's header and sections, the record-number pass) and what they work with.
#pragma once

#include <cstdint>

#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataFileIndexBuild_Sort.h"
#include "main/datasource/DataFileIndexBuild_TempFiles.h"
#include "main/datasource/DataFileReader.h"

namespace indexbuild {

constexpr const char* kBuildProgressKey = "0x1B9B00kORVSMsgStr16Key";

// What every pass of one build works with.
struct BuildPasses {
    RecordDefinition* definition;
    const char* dataFilePath;
    const TempFiles& temp;
    bool numbers;  // the index gets a record-number section
    const DataFileIndexBuildLimits& limits;
    SortOrder keyOrder;
    SortOrder numberOrder;
    SortStatuses keyStatuses;
    SortStatuses numberStatuses;
};

// What the key pass learns of the data file, for the index header.
struct DataFileFacts {
    DataKind dataKind = DataKind::k8Bit;
    uint8_t qualifier[kMaxDelimiterLength + 1] = {};
    // The key map and key groups together when every record's key is a group of its own: the most they can take.
    int64_t keySectionsBound = 0;
    int64_t recordInfosLength = 0;  // section 3
    int64_t records = 0;
};

// The record numbers the grouping pass wrote record-number entries for: the smallest, the largest, how many.
struct NumberFacts {
    int32_t first = 0;
    int32_t last = 0;
    int64_t count = 0;
};

// The passes of a build after the temporary files exist and the definition was verified: key pass, sort pass,
// grouping pass, the index file's header and sections, the record-number pass, and the exchange of the new index
// file with the old one. Each pass answers 0 or the status that ends the build.
int16_t RunBuildPasses(RecordDefinition* definition, const char* indexPath, const char* dataFilePath,
                       const TempFiles& temp, bool numbers, uint8_t* messageLog);

}  // namespace indexbuild
