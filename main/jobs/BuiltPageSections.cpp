/*
 * Flags a built page in the run's table and, on request, starts a numbering section at the page
 * behind it, so that the numbers run on without a gap. SetBuiltPageFlags changes the table first,
 * then notes a left-out page's UID in the job, and starts the section last. The section step
 * reports separately whether its command ran, because having nothing to start does not count as a
 * failure.
 */
#include "main/jobs/BuiltPageSections.h"

#include <algorithm>

#include "host/doc/IDocument.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISectionList.h"
#include "host/om/InterfacePtr.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/PageSetTables.h"

namespace {

bool IsBuiltDocument(const UIDRef& document)
{
    if (!document.GetDataBase() || document.GetUID() == kInvalidUID) return false;
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    return doc != nullptr;
}

// The work of StartSectionAtBuiltPage; ran tells whether the new-section command ran.
int32_t StartSection(const RunContext& ctx, const UIDRef& document, int32_t index, bool& ran)
{
    ran = false;
    const std::vector<BuiltPageEntry>& built = ctx.pageSets.live.builtPages;
    // A page has to follow: with 5 built pages, index 3 passes and index 4 is refused.
    if (index < 0 || static_cast<size_t>(index) + 1 >= built.size()) return 1;
    const size_t at = static_cast<size_t>(index);
    // With page-set numbering on, the count is not carried over into another page set.
    if (ctx.prefs.linkAndRun.pageSetNumbering != 0 && built[at + 1].pageSet != built[at].pageSet) return 1;
    if (!IsBuiltDocument(document)) return 1;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    InterfacePtr<ISectionList> sections(document, IID_ISECTIONLIST);
    if (!pages || !sections || index + 1 >= pages->GetPageCount()) return 1;
    const int32_t holder = sections->GetSectionOfPage(index);
    const std::vector<PageSection> all = sections->GetSections();
    if (holder < 0 || static_cast<size_t>(holder) >= all.size()) return 1;

    // The built page's number: its section's number at its first page and the distance from there.
    PageSection next = all[static_cast<size_t>(holder)];
    next.firstPage = pages->GetNthPageUID(index + 1);
    // If page index 2 bears number 7, the page at index 3 starts at 7 instead of 8.
    next.startNumber = sections->GetPageNumber(index);
    // The start number is what carries the count on; numbering on from the section before would count the
    // page that the output leaves out.
    next.autoNumber = false;
    if (next.startNumber < 1) return 1;
    // Set before the command, so a failing command still counts as having run.
    ran = true;
    return LayoutCmdUtils::NewSection(UIDRef(document.GetDataBase(), next.firstPage), next);
}

}  // namespace

int32_t StartSectionAtBuiltPage(const RunContext& ctx, const UIDRef& document, int32_t index, bool* ran)
{
    bool commandRan = false;
    const int32_t result = StartSection(ctx, document, index, commandRan);
    if (ran) *ran = commandRan;
    return result;
}

int16_t SetBuiltPageFlags(RunContext& ctx, const UIDRef& document, int32_t builtPage, int16_t flags,
                          bool startSection)
{
    // Checked before the table is touched, so a refused document leaves the flags unchanged.
    if (startSection && !IsBuiltDocument(document)) return 1;
    if (const int16_t result = SetBuiltPageFlags(ctx, builtPage, flags); result != 0) return result;
    if (flags & kBuiltPageLeftOut) {
        InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
        if (pages && builtPage < pages->GetPageCount()) {
            const UID page = pages->GetNthPageUID(builtPage);
            std::vector<UID>& leftOut = ctx.job.leftOutPages;
            // Flagging the same page again does not list it twice.
            if (std::find(leftOut.begin(), leftOut.end(), page) == leftOut.end()) leftOut.push_back(page);
        }
    }
    if (!startSection) return 0;
    bool ran = false;
    const int32_t started = StartSectionAtBuiltPage(ctx, document, builtPage, &ran);
    // Only a command that ran and failed answers 1; for the last built page no section starts and
    // the answer is 0.
    return ran && started != kSuccess ? 1 : 0;
}
