// The lists of a request for the link texts of a range of records over the module message bus (request 1234 to
// the main merge plug-in): the sender owns both lists and passes their addresses; the receiver reads the groups
// and replaces the entries. Both sides are built with the same compiler and standard library, as the host's
// strings are.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/PMString.h"

// One link of a group: the key and the name of a variable link.
struct LinkTextPair {
    PMString key;
    PMString linkName;
};
using LinkTextGroup = std::vector<LinkTextPair>;
using LinkTextGroupList = std::vector<LinkTextGroup>;

// One entry of the answer: a record number (from 1) and the texts of one group's links for it, joined.
struct LinkTextEntry {
    int32_t recordNumber = 0;
    PMString text;
};
using LinkTextEntryList = std::vector<LinkTextEntry>;
