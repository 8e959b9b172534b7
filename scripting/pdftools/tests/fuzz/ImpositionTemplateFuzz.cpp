// Fuzz target of the imposition-template reader: any bytes as the template's embedded JSON. A template that
// reads is also planned and walked for a small job of each kind, which must place only pages that exist.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scripting/pdftools/ImpositionJob.h"
#include "scripting/pdftools/ImpositionTemplate.h"
#include "scripting/pdftools/SheetWalk.h"

namespace {

class CheckingVisitor final : public SheetVisitor {
public:
    explicit CheckingVisitor(int32_t pages) : fPages(pages) {}
    int16_t BeginSheet(int32_t) override { return 0; }
    int16_t PlaceCell(int32_t, int32_t, int32_t sourcePage, double) override
    {
        if (sourcePage < 0 || sourcePage >= fPages) std::abort();
        return 0;
    }
    int16_t EndSheet(int32_t) override { return 0; }

private:
    int32_t fPages;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    ImpositionTemplate t;
    if (ReadImpositionTemplateJson(json, t) != 0) return 0;
    const int32_t pages = static_cast<int32_t>(size % 37);
    for (int32_t kind = 0; kind <= 5; ++kind) {
        ImpositionOptions options;
        options.kind = kind;
        options.duplex = t.duplex;
        options.reverse = t.reverse;
        options.sequencing = t.sequencing;
        options.padding = t.pad;
        options.pagesPerGroup = kind == 1 || kind == 2 ? static_cast<int32_t>(size % 3) : 0;
        options.groupsPerStack = kind == 2 ? static_cast<int32_t>(size % 2) : 0;
        ImpositionJob job;
        if (PlanImpositionJob(t, options, pages, job) != 0) continue;
        CheckingVisitor visitor(pages);
        WalkImpositionSheets(t, job, visitor);
    }
    return 0;
}
