#include "driver/RunSteps.h"

#include "driver/DriverState.h"

std::vector<int32_t> BuildPageSetPageList(int32_t n, int32_t pagesPerPageSet, int32_t slots, int32_t nextSlot,
                                          int32_t pageSetsDone, const std::vector<int32_t>* copies,
                                          int32_t* plannedPageCount)
{
    std::vector<int32_t> pages;
    int32_t planned = 0;
    int32_t slot = nextSlot;
    for (int32_t i = 0; i < n; ++i) {
        const int64_t entry = static_cast<int64_t>(pageSetsDone) + i;
        const int32_t pageSetCopies =
            copies && entry >= 0 && entry < static_cast<int64_t>(copies->size()) ? (*copies)[entry] : 1;
        for (int32_t copy = 0; copy < pageSetCopies; ++copy) {
            for (int32_t page = 0; page < pagesPerPageSet; ++page) pages.push_back(slot * pagesPerPageSet + page);
            planned += pagesPerPageSet;
        }
        ++slot;
        if (slots > 0 && slot >= slots) slot = 0;
    }
    if (plannedPageCount) *plannedPageCount = planned;
    return pages;
}
