// The document's page-numbering sections (ISectionList on kDocBoss) and the new-section command.
#include <algorithm>
#include <string_view>
#include <type_traits>

#include "host/doc/DocRegistration.h"
#include "host/doc/IDocument.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISectionList.h"
#include "host/doc/LayoutCommand.h"
#include "host/doc/PersistentImpl.h"
#include "host/om/HostImplementation.h"
#include "host/om/ObjectModel.h"

namespace {

// Appends nothing for zero or a negative number. From 4000 on the M simply repeats: 4000 gives
// MMMM.
void AppendRoman(PMString& text, int32_t number, bool upper)
{
    static constexpr struct {
        int32_t value;
        const char* upper;
        const char* lower;
    } kDigits[] = {{1000, "M", "m"}, {900, "CM", "cm"}, {500, "D", "d"}, {400, "CD", "cd"}, {100, "C", "c"},
                   {90, "XC", "xc"},  {50, "L", "l"},    {40, "XL", "xl"}, {10, "X", "x"},    {9, "IX", "ix"},
                   {5, "V", "v"},     {4, "IV", "iv"},   {1, "I", "i"}};
    // Takes the largest value that still fits, again and again, so the table must stay in falling
    // order. The pairs such as CM and IV are entries of their own, which saves any subtraction
    // rule: 1994 gives M (994 left), CM (94), XC (4), IV, so MCMXCIV.
    for (const auto& digit : kDigits)
        for (; number >= digit.value; number -= digit.value) text.Append(std::string_view(upper ? digit.upper : digit.lower));
}

// Stores the sections as they were made and works out page order and numbers through Resolve on
// each query. Nothing derived is kept, so adding, moving or removing pages needs no update here.
class SectionList : public CPersistentImpl<ISectionList, SectionList> {
public:
    static constexpr ImplementationID kImplementationID = kSectionListImpl;
    static constexpr const char* kJsonName = "sections";
    explicit SectionList(IPMUnknown* boss) : CPersistentImpl(boss) {}

    // Kept as one list per field. The document file keeps the sections whose first page is still a document
    // page (its reader refuses a reference to an object that is gone); the undo journal keeps them all.
    template <typename Archive>
    void Xfer(Archive& a)
    {
        std::vector<UID> pages;
        std::vector<int32_t> starts, autos, styles;
        std::vector<PMString> prefixes, markers;
        constexpr bool reading = std::is_same_v<Archive, JsonReadArchive>;
        bool streamReading = false;
        // Only a stream archive can go both ways, so its direction is known at run time, while the
        // JSON archives settle it by their type.
        if constexpr (std::is_same_v<Archive, StreamArchive>) streamReading = !a.stream.IsWriting();
        if (!reading && !streamReading) {
            const bool jsonWriting = std::is_same_v<Archive, JsonWriteArchive>;
            for (const PageSection& s : fSections) {
                if (jsonWriting && PageIndex(s.firstPage) < 0) continue;
                pages.push_back(s.firstPage);
                starts.push_back(s.startNumber);
                autos.push_back(s.autoNumber ? 1 : 0);
                styles.push_back(static_cast<int32_t>(s.style));
                prefixes.push_back(s.prefix);
                markers.push_back(s.marker);
            }
        }
        // The stream carries no names, so the order of these six calls is its format. When
        // reading, the lists start empty, so a JSON member that is missing counts as an empty list
        // and not as the current sections.
        a.Refs("pages", pages);
        a("startNumbers", starts);
        a("automatic", autos);
        a("styles", styles);
        a("prefixes", prefixes);
        a("markers", markers);
        if (!reading && !streamReading) return;
        const size_t n = pages.size();
        // The lists are parallel, so a differing length means that the sections cannot be put
        // together. The size test comes first and good is part of the loop condition, which keeps
        // the indexes below within every list. A start number below 1 is accepted only for
        // automatic numbering, which does not use it.
        bool good = starts.size() == n && autos.size() == n && styles.size() == n && prefixes.size() == n &&
                    markers.size() == n;
        for (size_t i = 0; good && i < n; ++i)
            good = styles[i] >= 0 && styles[i] < kPageNumberStyleCount && (autos[i] != 0 || starts[i] >= 1);
        if (!good) {
            // Only the JSON reader has a context to report to, hence the compile-time test; a
            // stream just ends up with no sections. If a field has already failed, its more exact
            // message stays, because the context keeps the first.
            if constexpr (reading) a.context.Fail("the page-numbering sections of the document do not agree");
            fSections.clear();
            return;
        }
        fSections.clear();
        // Filled in by position in the order of PageSection's members, where the style comes last,
        // unlike in the lists above.
        for (size_t i = 0; i < n; ++i)
            fSections.push_back({pages[i], starts[i], autos[i] != 0, prefixes[i], markers[i],
                                 static_cast<PageNumberStyle>(styles[i])});
    }

    // A document that never had a live section keeps the file it had before sections existed.
    bool OmittedFromFile() const override { return !HasMadeSections(); }

    // Includes the implicit first section. An automatic section comes back with its stored
    // startNumber; the number it really starts at is given by GetPageNumber.
    std::vector<PageSection> GetSections() const override
    {
        std::vector<PageSection> sections;
        for (const Placed& placed : Resolve()) sections.push_back(placed.section);
        return sections;
    }
    // Looks at fSections directly, because Resolve would add the implicit section and make the
    // answer true for any document with pages.
    bool HasMadeSections() const override
    {
        for (const PageSection& s : fSections)
            if (PageIndex(s.firstPage) >= 0) return true;
        return false;
    }
    int32_t GetSectionOfPage(int32_t pageIndex) const override
    {
        const std::vector<Placed> placed = Resolve();
        return Find(placed, pageIndex);
    }
    // Takes a position in the order of GetSections and returns a page index, not a UID; -1 when
    // there is no such section.
    int32_t GetSectionFirstPage(int32_t section) const override
    {
        const std::vector<Placed> placed = Resolve();
        return section >= 0 && section < static_cast<int32_t>(placed.size()) ? placed[static_cast<size_t>(section)].first
                                                                             : -1;
    }
    // Returns 0 for an index outside the document.
    int32_t GetPageNumber(int32_t pageIndex) const override
    {
        const std::vector<Placed> placed = Resolve();
        const int32_t at = Find(placed, pageIndex);
        return at < 0 ? 0 : NumberIn(placed[static_cast<size_t>(at)], pageIndex);
    }
    // With prefix "A-", lower-case Roman style and number 1 at page index 4, page index 6 gives 1
    // + 2 = 3 and so "A-iii". An index outside the document gives an empty text.
    PMString GetPageString(int32_t pageIndex) const override
    {
        const std::vector<Placed> placed = Resolve();
        const int32_t at = Find(placed, pageIndex);
        PMString text;
        text.SetTranslatable(false);
        if (at < 0) return text;
        const Placed& section = placed[static_cast<size_t>(at)];
        text.Append(section.section.prefix);
        text.Append(FormatPageNumber(NumberIn(section, pageIndex), section.section.style));
        return text;
    }
    void SetSection(const PageSection& section) override
    {
        // Must come before the change, so that undo records the sections as they were.
        PreDirty();
        for (PageSection& s : fSections)
            if (s.firstPage == section.firstPage) {
                // A page starts at most one section, so a new one on the same page replaces the
                // old in place.
                s = section;
                return;
            }
        fSections.push_back(section);
    }

private:
    struct Placed {
        int32_t first;   // index of the first page
        int32_t number;  // number of the first page, automatic numbering resolved
        PageSection section;
        // Set by Resolve in the front element only, which is where Find reads it.
        int32_t pageCount = 0;  // the document's pages
    };

    // Negative when the page is not, or is no longer, in the page list; callers take that to mean
    // that the section is not live.
    int32_t PageIndex(UID page) const
    {
        InterfacePtr<IPageList> pages(this, IID_IPAGELIST);
        return pages && page != kInvalidUID ? pages->GetPageIndex(page) : -1;
    }

    // The live sections in page order with their first pages and numbers; the implicit first section when no
    // section starts at the first page.
    std::vector<Placed> Resolve() const
    {
        std::vector<Placed> placed;
        InterfacePtr<IPageList> pages(this, IID_IPAGELIST);
        if (!pages || pages->GetPageCount() == 0) return placed;
        for (const PageSection& s : fSections) {
            const int32_t index = PageIndex(s.firstPage);
            // A section whose page is gone is passed over but stays in fSections, so it counts
            // again if undo brings the page back.
            if (index >= 0) placed.push_back({index, s.startNumber, s});
        }
        std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.first < b.first; });
        if (placed.empty() || placed.front().first != 0) {
            PageSection first;
            first.firstPage = pages->GetNthPageUID(0);
            placed.insert(placed.begin(), Placed{0, 1, first});
        }
        // Set after the insertion above, which may have put a new element at the front.
        placed.front().pageCount = pages->GetPageCount();
        // The first section has none before it: automatic numbering starts it at 1.
        if (placed.front().section.autoNumber) placed.front().number = 1;
        // Goes from front to back because each automatic number builds on the resolved number
        // before it. If a section at page index 3 starts at 10, an automatic one at index 8 starts
        // at 10 + (8 - 3) = 15.
        for (size_t i = 1; i < placed.size(); ++i)
            if (placed[i].section.autoNumber)
                placed[i].number = placed[i - 1].number + (placed[i].first - placed[i - 1].first);
        return placed;
    }

    // Finds the last section that starts at or before the page: with first pages 0, 3 and 8, page
    // index 5 gives section 1. It relies on Resolve's order and on its first section starting at
    // page 0, so each valid index has a section.
    static int32_t Find(const std::vector<Placed>& placed, int32_t pageIndex)
    {
        if (placed.empty() || pageIndex < 0 || pageIndex >= placed.front().pageCount) return -1;
        int32_t at = -1;
        for (size_t i = 0; i < placed.size() && placed[i].first <= pageIndex; ++i) at = static_cast<int32_t>(i);
        return at;
    }

    static int32_t NumberIn(const Placed& section, int32_t pageIndex) { return section.number + (pageIndex - section.first); }

    std::vector<PageSection> fSections;  // as made, in no order
};

class NewSectionCmd : public LayoutCommand {
public:
    explicit NewSectionCmd(IPMUnknown* boss) : LayoutCommand(boss, "New section") {}

protected:
    // Makes all its checks before SetSection, so a refused command leaves the sections unchanged.
    // The data's flag means automatic numbering, index is the start number, name the marker and
    // option the style, as NewSection fills them in.
    ErrorCode Do() override
    {
        auto data = Data();
        if (fItems.Length() != 1 || !ItemsAreOfClass(kPageBoss)) return kInvalidCommandDataError;
        IDataBase* db = DB();
        const UIDRef document = LayoutUtils::GetDocumentRef(db);
        InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
        InterfacePtr<ISectionList> sections(document, IID_ISECTIONLIST);
        if (!pages || !sections || pages->GetPageIndex(fItems[0]) < 0) return kInvalidCommandDataError;
        // Checked before the cast below, and by the same range that Xfer demands when it reads the
        // styles back.
        if (data->option < 0 || data->option >= kPageNumberStyleCount) return kInvalidCommandDataError;
        if (!data->flag && data->index < 1) return kInvalidCommandDataError;
        PageSection section;
        section.firstPage = fItems[0];
        // An automatic section does not use its start number, so a value below 1 is raised to 1
        // instead of being refused.
        section.startNumber = data->flag ? std::max<int32_t>(data->index, 1) : data->index;
        section.autoNumber = data->flag;
        section.prefix = data->prefix;
        section.prefix.SetTranslatable(false);
        section.marker = data->name;
        section.marker.SetTranslatable(false);
        section.style = static_cast<PageNumberStyle>(data->option);
        sections->SetSection(section);
        return kSuccess;
    }
};

}  // namespace

PMString FormatPageNumber(int32_t number, PageNumberStyle style)
{
    PMString text;
    text.SetTranslatable(false);
    // Roman numerals and letters have no form below 1: 0 would give an empty Roman text, and "@",
    // the character before "A", as a letter.
    if (number < 1) style = PageNumberStyle::kArabic;
    switch (style) {
    case PageNumberStyle::kUpperRoman:
    case PageNumberStyle::kLowerRoman:
        AppendRoman(text, number, style == PageNumberStyle::kUpperRoman);
        break;
    case PageNumberStyle::kUpperLetters:
    case PageNumberStyle::kLowerLetters: {
        // After Z the letter is doubled, not counted on as AB: 26 is Z, 27 is AA, 28 is BB. For
        // 53, 52 % 26 = 0 picks A and 52 / 26 = 2 makes the loop run three times, giving AAA.
        const char16_t letter = static_cast<char16_t>((style == PageNumberStyle::kUpperLetters ? u'A' : u'a') +
                                                      (number - 1) % 26);
        for (int32_t i = 0; i <= (number - 1) / 26; ++i) text.AppendW(letter);
        break;
    }
    default:
        text.AppendNumber(number);
    }
    return text;
}

namespace LayoutCmdUtils {

// The new section starts at the page argument; section.firstPage is not passed on.
ErrorCode NewSection(const UIDRef& page, const PageSection& section)
{
    return RunLayout(kNewSectionCmdBoss, UIDList(page), [&](ILayoutCmdData& data) {
        data.index = section.startNumber;
        data.flag = section.autoNumber;
        data.prefix = section.prefix;
        data.name = section.marker;
        data.option = static_cast<int32_t>(section.style);
    });
}

}  // namespace LayoutCmdUtils

void RegisterSectionImplementations(ObjectModel& model)
{
    // The sections need the persistent registration, which adds the read-write operation and the
    // access to their JSON form; the command has no stored fields and takes the plain one.
    RegisterPersistentHostImplementation<SectionList>(model);
    RegisterHostImplementation<NewSectionCmd>(model, kNewSectionCmdImpl);
    RegisterLayoutCommandClasses(model, {{kNewSectionCmdBoss, kNewSectionCmdImpl}});
}
