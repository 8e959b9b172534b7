/*
 * Gathers the visible frames of one document page, measures each into a record of facts, and
 * exports chosen frames as PDF or EPS object files. CollectPageItems has to come first for a page:
 * it sets the session's export preferences, which ExportItems reads back, and fills the two
 * parallel lists whose positions are the item numbers that Facts and ExportItems take. Those
 * numbers hold until the next CollectPageItems call, which empties both lists. File paths come
 * from the settings' newObjectPath callback, and without it the methods that need a path return an
 * empty string.
 */
#include "driver/PPMLHostPageSource.h"

#include <cmath>

#include "driver/PPMLExportPreferences.h"
#include "driver/PageItemRequests.h"
#include "host/base/FileSystem.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageItemVisibility.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/HostUIDList.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/output/DocumentExport.h"
#include "host/output/place/IPlacedContent.h"
#include "host/output/place/PlaceUtils.h"

namespace {

// Absorbs floating-point noise, so an edge lying on the box does not count as passing it; it
// serves both for lengths and for degrees.
constexpr double kGeometryTolerance = 1e-8;

PPMLRect ToRect(const PMRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// How far the item passes the box on each side (0 where it stays inside).
PPMLRect Overhang(const PPMLRect& item, const PPMLRect& box)
{
    PPMLRect over;
    if (box.top - item.top > kGeometryTolerance) over.top = box.top - item.top;
    if (box.left - item.left > kGeometryTolerance) over.left = box.left - item.left;
    if (item.right - box.right > kGeometryTolerance) over.right = item.right - box.right;
    if (item.bottom - box.bottom > kGeometryTolerance) over.bottom = item.bottom - box.bottom;
    return over;
}

// The four values of a matrix as the object table compares them: the two scales, the rotation in degrees
// (0 to 360) and the skew.
void TransformValues(const PMMatrix& m, double (&values)[4])
{
    // The first column's length gives the horizontal scale, and the determinant divided by it
    // gives the vertical one, which turns negative for mirrored content. A zero first column would
    // divide by zero, so the second scale and the skew become 0 instead.
    const double scaleX = std::hypot(m.a, m.b);
    double rotation = std::atan2(m.b, m.a) * 180.0 / M_PI;
    if (rotation < 0) rotation += 360;
    // A tiny negative angle becomes almost 360 in the line above; without this step it would
    // compare as different from 0 although the item is not rotated.
    if (std::fabs(rotation - 360) < kGeometryTolerance) rotation = 0;
    const double determinant = m.Determinant();
    values[0] = scaleX;
    values[1] = scaleX > 0 ? determinant / scaleX : 0;
    values[2] = rotation;
    values[3] = scaleX > 0 ? (m.a * m.c + m.b * m.d) / (scaleX * scaleX) : 0;
}

// A placed-picture record keeps its content's transform as the main merge plug-in measures it: rotation (degrees,
// counter-clockwise), skew (degrees), horizontal and vertical scale. The object table compares the values that
// TransformValues gives (scales, rotation, skew), so the record's values are turned into those through the
// matrix they describe; a record and the host then describe one content alike.
void RecordTransformValues(const double (&record)[4], double (&values)[4])
{
    const double rotation = record[0] * M_PI / 180.0, skew = record[1] * M_PI / 180.0;
    const double scaleX = record[2], scaleY = record[3];
    // The matrix below divides by the square of scaleX, so a record without horizontal scale is
    // answered with four zeros.
    if (scaleX == 0) {
        values[0] = values[1] = values[2] = values[3] = 0;
        return;
    }
    PMMatrix m;
    m.a = scaleX * std::cos(rotation);
    // The sine is negated because the record counts counter-clockwise: a record's 90 degrees comes
    // out of TransformValues as 270.
    m.b = -scaleX * std::sin(rotation);
    // The second column follows from the determinant (scaleX × scaleY) and the skew's a·c + b·d.
    const double determinant = scaleX * scaleY;
    // With no rotation, scales 2 and 3 and a skew of 45 degrees, the determinant and the shear are
    // both 6, so c and d are both 3. TransformValues then gives back the scales 2 and 3, rotation
    // 0 and a skew value of 6 / 4 = 1.5.
    const double shear = std::tan(skew) * determinant;
    m.c = (m.a * shear - m.b * determinant) / (scaleX * scaleX);
    m.d = (m.b * shear + m.a * determinant) / (scaleX * scaleX);
    TransformValues(m, values);
}

// An item without a layer, or whose layer cannot be queried, counts as shown, so it is kept rather
// than silently lost from the page.
bool OnShownLayer(const UIDRef& item)
{
    const UID layer = LayoutUtils::GetDocumentLayerUID(item);
    if (layer == kInvalidUID) return true;
    InterfacePtr<IDocumentLayer> documentLayer(item.GetDataBase(), layer, IID_IDOCUMENTLAYER);
    return !documentLayer || documentLayer->IsVisible();
}

bool IsHiddenItem(const UIDRef& item)
{
    InterfacePtr<IPageItemVisibility> visibility(item, IID_IPAGEITEMVISIBILITY);
    return visibility && visibility->IsHidden();
}

}  // namespace

PPMLHostPageSource::PPMLHostPageSource(const UIDRef& document, PPMLHostPageSettings settings)
    : fDocument(document), fSettings(std::move(settings))
{
}

// Flattens groups by recursion, so fItems holds the member frames in child order and not the group
// itself. The layer and visibility test comes before the descent, so a hidden group takes all its
// members with it. Items that are neither groups nor spline items are dropped.
void PPMLHostPageSource::AppendItem(UID item)
{
    IDataBase* db = fDocument.GetDataBase();
    const ClassID kind = db->GetClass(item);
    const UIDRef ref(db, item);
    if (!OnShownLayer(ref) || IsHiddenItem(ref)) return;
    if (kind == kGroupItemBoss) {
        InterfacePtr<IHierarchy> group(ref, IID_IHIERARCHY);
        if (!group) return;
        for (const UID member : group->GetChildren()) AppendItem(member);
        return;
    }
    if (kind == kSplineItemBoss) fItems.push_back(item);
}

bool PPMLHostPageSource::CollectPageItems(int32_t pageIndex, int32_t& count)
{
    // Emptied before anything can fail, so a false return never leaves the previous page's items
    // behind.
    fItems.clear();
    fFacts.clear();
    count = 0;
    PPMLObjectExportValues values;
    values.pdfObjects = fSettings.pdfObjects;
    values.bleedTop = values.bleedLeft = values.bleedBottom = values.bleedRight = fSettings.bleed;
    values.elementOPI = fSettings.elementOPI;
    values.flattenerPreset = fSettings.flattenerPreset;
    // This happens before the page is checked, so the session's preferences are changed even when
    // the call returns false.
    SetObjectExportPreferences({pageIndex}, values);
    InterfacePtr<IPageList> pages(fDocument, IID_IPAGELIST);
    if (!pages || pageIndex < 0 || pageIndex >= pages->GetPageCount()) return false;
    IDataBase* db = fDocument.GetDataBase();
    const UIDRef page(db, pages->GetNthPageUID(pageIndex));
    InterfacePtr<ISpread> spread(db, LayoutUtils::GetSpreadUID(page), IID_ISPREAD);
    if (!spread) return false;
    // The master page's items first, then the page's own: each list back to front.
    InterfacePtr<IMasterPage> master(page, IID_IMASTERPAGE);
    if (master && master->GetMasterSpreadUID() != kInvalidUID) {
        InterfacePtr<ISpread> masterSpread(db, master->GetMasterSpreadUID(), IID_ISPREAD);
        UIDList masterItems(db);
        if (masterSpread) masterSpread->GetItemsOnPage(master->GetMasterPageIndex(), masterItems);
        for (int32_t i = 0; i < masterItems.Length(); ++i) AppendItem(masterItems[i]);
    }
    UIDList items(db);
    spread->GetItemsOnPage(spread->GetPageIndex(page.GetUID()), items);
    for (int32_t i = 0; i < items.Length(); ++i) AppendItem(items[i]);
    // Made in the order of fItems, so that one index reaches an item and its facts in both lists.
    for (const UID item : fItems) fFacts.push_back(MakeFacts(item, pageIndex));
    count = static_cast<int32_t>(fItems.size());
    return true;
}

// Relies on CollectPageItems having checked the page list and the index, since neither is tested
// again here.
PPMLItemFacts PPMLHostPageSource::MakeFacts(UID uid, int32_t pageIndex) const
{
    IDataBase* db = fDocument.GetDataBase();
    const UIDRef item(db, uid);
    PPMLItemFacts facts;
    facts.classID = static_cast<int32_t>(db->GetClass(uid).Get());
    facts.pageIndex = pageIndex;
    facts.spreadBounds = ToRect(TransformUtils::GetSpreadBounds(item));
    InterfacePtr<IPageList> pages(fDocument, IID_IPAGELIST);
    const UIDRef page(db, pages->GetNthPageUID(pageIndex));
    const PPMLRect pageBox = ToRect(TransformUtils::GetSpreadBounds(page));
    const PMRect pasteboard = TransformUtils::GetPasteboardBounds(item);
    const PMRect pagePasteboard = TransformUtils::GetPasteboardBounds(page);
    // Subtracting the page's corner makes the bounds relative to the page: an item at 650 on a
    // page that starts at 612 gets a left of 38.
    facts.pageBounds = {pasteboard.left - pagePasteboard.left, pasteboard.top - pagePasteboard.top,
                        pasteboard.right - pagePasteboard.left, pasteboard.bottom - pagePasteboard.top};
    const double b = fSettings.bleed;
    facts.bleedOverhang = Overhang(facts.spreadBounds, {pageBox.left, pageBox.top, pageBox.right + 2 * b,
                                                        pageBox.bottom + 2 * b});
    // A paper size of 0 or less means the page's own size. The paper is centred on the page, so a
    // 612 wide paper around a 600 wide page reaches 6 points past it on each side; a paper smaller
    // than the page gives negative margins and a box inside the page.
    const double paperWidth = fSettings.paperWidth > 0 ? fSettings.paperWidth : pageBox.Width();
    const double paperHeight = fSettings.paperHeight > 0 ? fSettings.paperHeight : pageBox.Height();
    const double dx = (paperWidth - pageBox.Width()) / 2, dy = (paperHeight - pageBox.Height()) / 2;
    facts.paperOverhang =
        Overhang(facts.spreadBounds, {pageBox.left - dx, pageBox.top - dy, pageBox.right + dx, pageBox.bottom + dy});
    facts.hasTransform = true;
    TransformValues(TransformUtils::InnerToSpreadMatrix(item), facts.transform);
    // The picture the frame holds: its link, and its content against the frame.
    const UIDRef content = PlaceUtils::GetPlacedContent(item);
    // A result equal to the frame itself is not separate content, so such an item gets no picture
    // facts.
    if (content.IsValid() && content.GetUID() != uid) {
        InterfacePtr<IPlacedContent> placed(content, IID_IPLACEDCONTENT);
        facts.graphicItem = true;
        if (placed) {
            facts.linkPath = placed->GetRecord().path;
            // Keeps what follows the last slash, so "/art/logo.eps" gives "logo.eps"; a path
            // without a slash is the name already.
            const size_t slash = facts.linkPath.rfind('/');
            facts.linkName = slash == std::string::npos ? facts.linkPath : facts.linkPath.substr(slash + 1);
        }
        facts.hostContent = true;
        // A PDF page in a frame that holds nothing else: its page number (from 1) is part of what it is.
        InterfacePtr<IHierarchy> frame(item, IID_IHIERARCHY);
        if (placed && db->GetClass(content.GetUID()) == kPlacedPDFItemBoss && frame && frame->GetChildCount() == 1)
            facts.placedPDFPage = placed->GetRecord().pageIndex + 1;
        facts.content.classID = static_cast<int32_t>(db->GetClass(content.GetUID()).Get());
        const PMRect contentBounds = TransformUtils::GetSpreadBounds(content);
        // Measured from the frame's top left corner, so the values do not depend on where the
        // frame stands: content at 90 in a frame at 100 has a left of -10.
        facts.content.bounds = {contentBounds.left - facts.spreadBounds.left,
                                contentBounds.top - facts.spreadBounds.top,
                                contentBounds.right - facts.spreadBounds.left,
                                contentBounds.bottom - facts.spreadBounds.top};
        TransformValues(TransformUtils::InnerToParentMatrix(content), facts.content.transform);
    }
    // What the output optimizer and the main merge plug-in know of the item.
    std::vector<PMRect> rectangles;
    // These queries answer 0 on success. The rectangles are copied only then, so a failed query
    // leaves optimizerRects empty.
    facts.optimizerData = QueryOptimizerItemData(item, &facts.optimizerPath, &rectangles) == 0;
    if (facts.optimizerData) {
        for (const PMRect& r : rectangles) facts.optimizerRects.push_back(ToRect(r));
    }
    PlacedFrameContent placed;
    if (GetPlacedFrameContent(item, placed) == 0) {
        facts.placedRecord = true;
        facts.placedName = placed.name;
        facts.placedBefore = !placed.firstPlacement;
        facts.placedContent.classID = placed.contentClass;
        facts.placedContent.bounds = ToRect(placed.contentBounds);
        // Converted so that this record can be compared with the host's own measure of the content
        // in facts.content.
        RecordTransformValues(placed.transform, facts.placedContent.transform);
    }
    facts.passThruAnswered = QueryPassThruImage(item, facts.passThru) == 0;
    return facts;
}

// The reference points into fFacts and is valid until the next CollectPageItems; an index out of
// range throws.
const PPMLItemFacts& PPMLHostPageSource::Facts(int32_t item) { return fFacts.at(static_cast<size_t>(item)); }

// Writes the chosen items to one new file and returns its path. An empty string means that there
// was nothing to export, no callback to name the file, or a failed export, which also leaves a
// warning with the page number counted from 1.
std::string PPMLHostPageSource::ExportItems(int32_t pageIndex, const std::vector<int32_t>& items, PPMLObjectKind kind,
                                            bool& cancel)
{
    cancel = false;
    if (items.empty() || !fSettings.newObjectPath) return std::string();
    const std::string path = fSettings.newObjectPath(kind, fSettings.pdfObjects ? "pdf" : "eps");
    PageItemsExport what;
    what.pageIndex = pageIndex;
    what.pdf = fSettings.pdfObjects;
    // The bleed of the session's preferences of the format, as this page's objects set them.
    if (what.pdf) {
        what.pdfSettings = GetSessionPDFExportPreferences().GetCurrent();
        what.bleedTop = what.pdfSettings.bleedTop;
        what.bleedBottom = what.pdfSettings.bleedBottom;
        what.bleedLeft = what.pdfSettings.bleedLeft;
        what.bleedRight = what.pdfSettings.bleedRight;
    } else {
        const EPSExportSettings& eps = GetSessionEPSExportPreferences();
        // With useBleed off, the four bleeds keep the defaults of PageItemsExport.
        if (eps.useBleed) {
            what.bleedTop = eps.bleedTop;
            what.bleedBottom = eps.bleedBottom;
            what.bleedLeft = eps.bleedLeft;
            what.bleedRight = eps.bleedRight;
        }
        what.omitEPS = eps.omitEPS;
        what.omitPDF = eps.omitPDF;
        what.omitBitmapImages = eps.omitBitmapImages;
    }
    // Turns item numbers into the host's UIDs; a number that is not from the current page's list
    // throws.
    for (const int32_t item : items) what.items.push_back(fItems.at(static_cast<size_t>(item)));
    ExportReport report;
    if (ExportPageItems(fDocument, what, path, &report) != kSuccess) {
        Warn("Page " + std::to_string(pageIndex + 1) + ": the objects could not be exported (" + report.message + ").");
        return std::string();
    }
    return path;
}

// Copies a file byte for byte under a new object path, keeping its extension: "logo.tif" gives
// "tif", and a name without a dot gets "eps". The whole content is held in memory before writing,
// and an unreadable source or a failed write returns an empty string.
std::string PPMLHostPageSource::CopyToObjectFile(const std::string& source)
{
    if (!fSettings.newObjectPath) return std::string();
    const size_t dot = source.rfind('.');
    const std::string extension = dot == std::string::npos ? "eps" : source.substr(dot + 1);
    const std::string path = fSettings.newObjectPath(PPMLObjectKind::kSingleItem, extension.c_str());
    std::string bytes;
    {
        FILE* in = std::fopen(source.c_str(), "rb");
        if (!in) return std::string();
        char buffer[65536];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, got);
        std::fclose(in);
    }
    return ReplaceFileContents(path, bytes) ? path : std::string();
}

// Creates no file itself. The callback has to accept a null extension, which is what it gets here.
std::string PPMLHostPageSource::NewObjectName()
{
    return fSettings.newObjectPath ? fSettings.newObjectPath(PPMLObjectKind::kSingleItem, nullptr) : std::string();
}
