// The state of the driver's form provider while its export reuses unchanged page items as forms: the group
// being built on the page being drawn, the groups recorded so far with the pages they were drawn on, and the
// form ids handed out per page. It lives for one export (one job file): forms are objects of the file they are
// written into, so no later file can reuse them.
#pragma once

#include <cstdint>
#include <vector>

struct RecordedFormGroup {
    int32_t key = 0;
    std::vector<int32_t> pages;  // page indices the group was completed on
};

struct FormReuseValues {
    int32_t groupKey = 0;    // running key of the open group (0 when none)
    int16_t groupOpen = 0;   // 1 while a group is open
    int32_t currentKey = 0;  // the key that identifies the open group
    int32_t pageIndex = 0;   // index of the page being drawn

    // Form ids per page index; a list grows when a page index beyond it is reported.
    std::vector<std::vector<int32_t>> pageFormLists;
    std::vector<RecordedFormGroup> recordedGroups;
    int32_t formCounter = 0;  // the next form id
};
