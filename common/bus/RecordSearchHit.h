// The hit list of a record search over the module message bus (requests 1258 and 1254 to the main merge plug-in):
// the sender owns the list and passes its address; the receiver appends one entry per record found, in file
// order. Both sides are built with the same compiler and standard library, as the host's strings are.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/PMString.h"

struct RecordSearchHit {
    PMString value;            // the result link's value in that record
    int32_t recordNumber = 0;  // the data record's number, counted from 1 (a header line is not counted)
};

using RecordSearchHits = std::vector<RecordSearchHit>;
