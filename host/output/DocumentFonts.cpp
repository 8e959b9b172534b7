/*
 * Collects the fonts a document uses from two sources: the composed glyph runs of its stories, and
 * the page fonts of its placed PDF and EPS content. Two consumers sit on top of these walks:
 * GetDocumentFontList returns a snapshot with family numbers, while the used-font list on the
 * document boss sorts the same results into three lists at Refresh. Family numbers come from a
 * table in the host context that only grows here, so a number once handed out keeps its meaning
 * there.
 */
#include "host/output/DocumentFonts.h"

#include <algorithm>
#include <map>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostImplementation.h"
#include "host/om/ObjectModel.h"
#include "host/output/IUsedFontList.h"
#include "host/om/HostContext.h"
#include "host/om/InterfacePtr.h"
#include "host/output/place/IPlacedContent.h"
#include "host/output/place/LinkManager.h"
#include "host/output/place/PictureCache.h"
#include "host/text/ComposerFonts.h"
#include "host/text/TextComposer.h"
#include "host/text/TextUtils.h"

std::vector<DocumentFont> GetDocumentFonts(const UIDRef& document)
{
    std::vector<DocumentFont> fonts;
    IDataBase* db = document.GetDataBase();
    if (!db) return fonts;
    // Reads fonts from composed runs, not from style settings, so a font counts only where
    // composition produced a run with it. A story without a composition adds nothing.
    for (const UID story : TextUtils::GetStories(db)) {
        const StoryComposition* composition = TextComposer::GetComposition(UIDRef(db, story));
        if (!composition) continue;
        for (const ComposedFrame& frame : composition->frames)
            for (const ComposedLine& line : frame.lines)
                for (const ComposedGlyphRun& run : line.runs) {
                    const ComposedFont& face = run.font;
                    // The names are those the text asks for, but the file and face index are those
                    // of the face drawn. For a missing font they therefore belong to the fallback.
                    DocumentFont font{face.requestedFamily.GetUTF8String(), face.requestedStyle.GetUTF8String(),
                                      face.missing ? DocumentFontState::kMissing : DocumentFontState::kInstalled,
                                      face.fontFile, face.faceIndex};
                    // A run that asks for no family or style takes the names of the resolved face.
                    // This has to come before the duplicate test, which compares the final names.
                    if (font.family.empty()) font.family = face.family;
                    if (font.style.empty()) font.style = face.style;
                    // Family and style alone decide a duplicate, so state, file and face index
                    // stay those of the first run met. Runs in Regular, Bold, Regular of one
                    // family give two entries, in that order.
                    const bool known = std::any_of(fonts.begin(), fonts.end(), [&font](const DocumentFont& f) {
                        return f.family == font.family && f.style == font.style;
                    });
                    if (!known) fonts.push_back(font);
                }
    }
    return fonts;
}

namespace HostFontManager {

namespace {

// The families numbered so far, both ways.
struct FontUIDs {
    // Both containers change together in GetFontUID: each family in the map has its name at
    // position number - 1 in the vector.
    std::map<std::string, int32_t> byFamily;
    std::vector<std::string> families;  // font UID n is families[n - 1]
};

// Kept in the host context: a host numbers the families it meets from 1.
FontUIDs& UIDs() { return CurrentHostContext().caches.Get<FontUIDs>(); }

}  // namespace

// Resolves with an empty style, so only the family is asked for and the style returned is the one
// the resolver picks. The resolver can answer with a fallback face marked missing, which counts as
// not found; font is then left untouched.
bool FindFont(const std::string& name, Font& font)
{
    if (name.empty()) return false;
    const ComposerFonts::Resolved resolved = ComposerFonts::Shared().Resolve(PMString(name.c_str()), PMString(""));
    if (!resolved.face || resolved.missing) return false;
    font = {resolved.face->family, resolved.face->style};
    return true;
}

int32_t GetFontUID(const std::string& family)
{
    if (family.empty()) return 0;
    FontUIDs& uids = UIDs();
    if (const auto found = uids.byFamily.find(family); found != uids.byFamily.end()) return found->second;
    uids.families.push_back(family);
    // The size is taken after the push, so the first family gets 1 and 0 stays free to mean no
    // family.
    const int32_t uid = static_cast<int32_t>(uids.families.size());
    uids.byFamily.emplace(family, uid);
    return uid;
}

std::string GetFamilyOfUID(int32_t fontUID)
{
    const FontUIDs& uids = UIDs();
    // The lower bound is tested first, so a zero or negative number never reaches the unsigned
    // conversion. With two families, 1 and 2 are valid and 3 gives an empty name.
    if (fontUID < 1 || static_cast<size_t>(fontUID) > uids.families.size()) return {};
    return uids.families[static_cast<size_t>(fontUID) - 1];
}

}  // namespace HostFontManager

namespace {

// The fonts of placed PDF pages and EPS files (an EPS file through its converted PDF), each name once, with their
// state on this machine; a file that cannot be read names none.
std::vector<PlacedFontEntry> GetPlacedFonts(const UIDRef& document)
{
    std::vector<PlacedFontEntry> fonts;
    for (const UIDRef& content : LinkManager::GetLinks(document)) {
        InterfacePtr<IPlacedContent> placed(content, IID_IPLACEDCONTENT);
        if (!placed) continue;
        const PlacedContentRecord& record = placed->GetRecord();
        if (record.kind != PlacedKind::kPDF && record.kind != PlacedKind::kEPS) continue;
        std::string error;
        const auto pdf = PictureCache::GetPDF(record.path, record.kind, error);
        if (!pdf) continue;
        // An EPS file is read at page 0 of its converted PDF; a placed PDF is read at the page its
        // record names, so fonts on its other pages are not listed.
        for (const PictureImport::PDFFile::PageFont& font : pdf->GetPageFonts(record.kind == PlacedKind::kEPS ? 0 : record.pageIndex)) {
            const bool known = std::any_of(fonts.begin(), fonts.end(),
                                           [&font](const PlacedFontEntry& entry) { return entry.name == font.name; });
            if (known) continue;
            HostFontManager::Font installed;
            fonts.push_back({font.name, HostFontManager::FindFont(font.name, installed) ? DocumentFontState::kInstalled
                                                                                       : DocumentFontState::kMissing});
        }
    }
    return fonts;
}

// The getters return references to the members, so the next Refresh changes what a caller holds;
// copy a list that must outlast it. Before the first Refresh all three are empty.
class UsedFontList : public CPMUnknown<IUsedFontList> {
public:
    explicit UsedFontList(IPMUnknown* boss) : CPMUnknown(boss) {}

    void Refresh() override
    {
        // Refresh appends to the lists, so without clearing them first a second call would double
        // every entry.
        fUsed.clear();
        fMissing.clear();
        fGraphic.clear();
        const UIDRef document = ::GetUIDRef(this);
        for (const DocumentFont& font : GetDocumentFonts(document)) {
            TextFont entry{PMString(font.family), PMString(font.style)};
            // Font names are data, not interface text, so they are marked as not to be translated.
            entry.family.SetTranslatable(false);
            entry.style.SetTranslatable(false);
            (font.state == DocumentFontState::kMissing ? fMissing : fUsed).push_back(std::move(entry));
        }
        for (const PlacedFontEntry& font : GetPlacedFonts(document)) {
            GraphicFont entry{PMString(font.name), font.state == DocumentFontState::kMissing};
            entry.name.SetTranslatable(false);
            fGraphic.push_back(std::move(entry));
        }
    }
    const std::vector<TextFont>& GetUsedFonts() const override { return fUsed; }
    const std::vector<TextFont>& GetMissingFonts() const override { return fMissing; }
    const std::vector<GraphicFont>& GetGraphicFonts() const override { return fGraphic; }

private:
    std::vector<TextFont> fUsed;
    std::vector<TextFont> fMissing;
    std::vector<GraphicFont> fGraphic;
};

constexpr InterfaceEntry kDocumentAddIns[] = {{IID_IUSEDFONTLIST, kUsedFontListImpl}};

}  // namespace

bool GetDocumentFontList(const UIDRef& document, DocumentFontList& list)
{
    // Cleared before the document check, so a failed call leaves an empty list and not the
    // caller's old one.
    list = {};
    InterfacePtr<IDocument> isDocument(document, IID_IDOCUMENT);
    if (!isDocument) return false;
    // Asking for the number also assigns one to a family not met before. Two styles of one family
    // make two entries with the same font UID.
    for (const DocumentFont& font : GetDocumentFonts(document))
        list.fonts.push_back({HostFontManager::GetFontUID(font.family), font.family, font.style});
    list.placedFonts = GetPlacedFonts(document);
    return true;
}

// Registers the implementation under its ID, then adds the interface to the document boss, whose
// table entry refers to that same ID.
void RegisterUsedFontList(ObjectModel& model)
{
    RegisterHostImplementation<UsedFontList>(model, kUsedFontListImpl);
    model.AddAddIn(kHostPluginID, kDocBoss, kDocumentAddIns);
}
