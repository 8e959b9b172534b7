// The document's page-numbering sections. A section starts at a document page and runs to the page before the
// next section; its pages are numbered from its start number (or on from the section before, with automatic
// numbering) and named by the prefix followed by the number in the section's style. The document's first page
// always starts a section: when none was made there, an Arabic section numbered from 1 without a prefix.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

enum class PageNumberStyle : int32_t {
    kArabic = 0,        // 1, 2, 3
    kUpperRoman = 1,    // I, II, III
    kLowerRoman = 2,    // i, ii, iii
    kUpperLetters = 3,  // A ... Z, AA ... ZZ, AAA (as PDF viewers count)
    kLowerLetters = 4,  // a ... z, aa ... zz
};
constexpr int32_t kPageNumberStyleCount = 5;

struct PageSection {
    UID firstPage = kInvalidUID;
    int32_t startNumber = 1;   // the number of the first page (not used with automatic numbering)
    bool autoNumber = false;   // numbered on from the section before
    PMString prefix;
    PMString marker;           // the section marker text
    PageNumberStyle style = PageNumberStyle::kArabic;
};

// A page number written in a style; numbers below 1 are written in Arabic.
PMString FormatPageNumber(int32_t number, PageNumberStyle style);

class ISectionList : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISECTIONLIST;

    // The sections in page order, the document's first section included (empty for a document without pages).
    // A section whose first page is no longer a document page is left out.
    virtual std::vector<PageSection> GetSections() const = 0;
    // True when a section was made (a document numbered 1, 2, 3 ... by its implicit first section has none).
    virtual bool HasMadeSections() const = 0;
    // The place in GetSections() of the section that holds the document page at the index; -1 for no page.
    virtual int32_t GetSectionOfPage(int32_t pageIndex) const = 0;
    // The index of the section's first page; -1 for no section.
    virtual int32_t GetSectionFirstPage(int32_t section) const = 0;
    // The number of the page at the index in its section (0 for no page).
    virtual int32_t GetPageNumber(int32_t pageIndex) const = 0;
    // The page's name: the section's prefix and its number in the section's style; empty for no page.
    virtual PMString GetPageString(int32_t pageIndex) const = 0;

    // The host's side, for the new-section command: makes the section, or replaces the one of its first page.
    virtual void SetSection(const PageSection& section) = 0;
};

namespace LayoutCmdUtils {
// kNewSectionCmdBoss. The document page starts the section (replacing a section it started before). Refused
// (kInvalidCommandDataError) for a page that is no document page, a start number below 1 without automatic
// numbering, or an unknown style.
ErrorCode NewSection(const UIDRef& page, const PageSection& section);
}  // namespace LayoutCmdUtils
