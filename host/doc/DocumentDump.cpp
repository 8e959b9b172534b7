/*
 * Turns a document into indented text: a line for the document, then its layers, swatches, master
 * spreads and spreads, with the pages and item trees below the last two. WriteDocumentDump hands
 * the whole text of a Dumper to the writer as one piece and then lets the registered sections
 * write theirs; DumpDocument gathers the pieces into one string. Within the Dumper, Run reads the
 * document's lists, Spread goes through pages and layers, and Item calls itself for children. The
 * painted-box function and the sections are shared by all dumps of the process, so they must be
 * set before the dump that needs them.
 */
#include "host/doc/DocumentDump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "host/doc/Database.h"
#include "host/doc/IPageItemVisibility.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IFrameFittingSettings.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/ILockPosition.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/doc/IMasterOverride.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/ISwatch.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/TransformUtils.h"

namespace {

// A static inside the function is made at the first call, so the setter may run before other
// statics of the program are ready. It stays empty until SetDocumentDumpPaintedBox fills it, and
// Item tests for that.
DocumentDumpPaintedBox& PaintedBox()
{
    static DocumentDumpPaintedBox painted;
    return painted;
}

// to_chars without a precision gives the shortest text that reads back as the same double,
// whatever the locale: 0.1 gives "0.1", 12.0 gives "12". Negative zero, infinities and NaN all
// come out as "0". The longest such text has 24 characters, so 32 are enough and the error code
// need not be looked at.
std::string Number(double value)
{
    if (value == 0 || !std::isfinite(value)) return "0";
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string Quoted(const PMString& text) { return "\"" + text.GetUTF8String() + "\""; }

std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Item cuts the first seven characters, "bounds ", off this text to get the bare numbers; a change
// of the word here needs the same change there.
std::string Bounds(const PMRect& r)
{
    return "bounds " + Number(r.left) + " " + Number(r.top) + " " + Number(r.right) + " " + Number(r.bottom);
}

class Dumper {
public:
    // The cast is unchecked: the reference must hold a non-null database that really is a
    // Database. WriteDocumentDump tests for null before it makes a Dumper. The options are kept by
    // reference and must outlive the object.
    Dumper(const UIDRef& document, const DocumentDumpOptions& options)
        : fDB(static_cast<Database*>(document.GetDataBase())), fDocument(document), fOptions(options)
    {
    }

    std::string Run()
    {
        InterfacePtr<IDocument> document(fDocument, IID_IDOCUMENT);
        InterfacePtr<ISpreadList> spreads(fDocument, IID_ISPREADLIST);
        InterfacePtr<IMasterSpreadList> masters(fDocument, IID_IMASTERSPREADLIST);
        InterfacePtr<ILayerList> layers(fDocument, IID_ILAYERLIST);
        InterfacePtr<ISwatchList> swatches(fDocument, IID_ISWATCHLIST);
        InterfacePtr<IPageList> pages(fDocument, IID_IPAGELIST);
        if (!document || !spreads || !masters || !layers || !swatches || !pages) return "no document\n";
        // Borrowed from the local InterfacePtr, which holds the reference: fPages, and with it
        // PageName, is good only while Run is running.
        fPages = pages.get();
        Line(0, "document " + Quoted(document->GetDocumentName()) + " pages " + std::to_string(pages->GetPageCount()) +
                    " spreads " + std::to_string(spreads->Count()) + " masters " + std::to_string(masters->Count()) +
                    " layers " + std::to_string(layers->Count()) + " swatches " + std::to_string(swatches->Count()) +
                    Data(fDocument.GetUID()) + Data(document->GetDocWorkspace(), " workspace-data "));
        for (const UID uid : layers->GetUIDs()) {
            InterfacePtr<IDocumentLayer> layer(fDB, uid, IID_IDOCUMENTLAYER);
            Line(0, "layer " + std::to_string(uid) + " " + Quoted(layer->GetName()) + (layer->IsVisible() ? " visible" : " hidden") +
                        (layer->IsLocked() ? " locked" : " unlocked") + (layer->IsPrintable() ? " printable" : " nonprinting") +
                        (uid == layers->GetActiveLayerUID() ? " active" : ""));
        }
        for (const UID uid : swatches->GetUIDs()) {
            InterfacePtr<ISwatch> swatch(fDB, uid, IID_ISWATCH);
            // Indexed by the numeric value of the swatch's kind, as kSpaces is by its space, so
            // the names must stay in the order of the enumerators and a new enumerator needs a
            // name here.
            static const char* const kKinds[] = {"none", "paper", "registration", "process", "spot"};
            static const char* const kSpaces[] = {"cmyk", "rgb", "gray"};
            std::string line = "swatch " + std::to_string(uid) + " " + Quoted(swatch->GetName()) + " " +
                               kKinds[static_cast<int>(swatch->GetKind())];
            // A swatch without colour values has no space worth writing, so its line ends after
            // the kind.
            if (!swatch->GetValues().empty()) {
                line += std::string(" ") + kSpaces[static_cast<int>(swatch->GetSpace())];
                for (double value : swatch->GetValues()) line += " " + Number(value);
            }
            Line(0, line);
        }
        for (const UID uid : masters->GetUIDs()) {
            InterfacePtr<IMasterSpread> master(fDB, uid, IID_IMASTERSPREAD);
            InterfacePtr<ISpread> spread(fDB, uid, IID_ISPREAD);
            Line(0, "master " + std::to_string(uid) + " " + Quoted(master->GetName()) + " prefix " + Quoted(master->GetPrefix()) +
                        " based-on " + (master->GetBasedOn() ? std::to_string(master->GetBasedOn()) : "-") + " pages " +
                        std::to_string(spread->GetNumPages()));
            Spread(uid);
        }
        for (const UID uid : spreads->GetUIDs()) {
            InterfacePtr<ISpread> spread(fDB, uid, IID_ISPREAD);
            Line(0, "spread " + std::to_string(uid) + " pages " + std::to_string(spread->GetNumPages()) +
                        (spread->IsHidden() ? " hidden" : ""));
            Spread(uid);
        }
        return fText;
    }

private:
    // Two spaces for each level: an item directly on a layer has depth 2 and starts after four
    // spaces, its children after six.
    void Line(int depth, const std::string& text)
    {
        fText.append(static_cast<size_t>(depth) * 2, ' ');
        fText += text;
        fText += '\n';
    }

    std::string PageName(UID page) const { return page == kInvalidUID ? "pasteboard" : Quoted(fPages->GetPageString(page)); }

    void Spread(UID spreadUID)
    {
        InterfacePtr<IHierarchy> spread(fDB, spreadUID, IID_IHIERARCHY);
        InterfacePtr<ISpread> spreadData(fDB, spreadUID, IID_ISPREAD);
        for (int32_t i = 0; i < spreadData->GetNumPages(); ++i) {
            const UID page = spreadData->GetNthPageUID(i);
            InterfacePtr<IMasterPage> master(fDB, page, IID_IMASTERPAGE);
            std::string line = "page " + std::to_string(page) + " " + PageName(page);
            if (master && master->GetMasterSpreadUID() != kInvalidUID)
                line += " master " + std::to_string(master->GetMasterSpreadUID()) + "/" + std::to_string(master->GetMasterPageIndex());
            Line(1, line + " " + Bounds(TransformUtils::GetSpreadBounds(UIDRef(fDB, page))) + Data(page));
        }
        // Counting starts at 1, so child 0 of the spread is never written as a layer; the pages
        // have already been written above, through ISpread.
        for (int32_t l = 1; l < spread->GetChildCount(); ++l) {
            const UID layerUID = spread->GetChildUID(l);
            InterfacePtr<ISpreadLayer> spreadLayer(fDB, layerUID, IID_ISPREADLAYER);
            InterfacePtr<IDocumentLayer> layer(fDB, spreadLayer->GetDocumentLayerUID(), IID_IDOCUMENTLAYER);
            InterfacePtr<IHierarchy> items(fDB, layerUID, IID_IHIERARCHY);
            // Layers without items are left out, so a spread layer that holds nothing leaves no
            // trace in the text.
            if (items->GetChildCount() == 0) continue;
            Line(1, "layer " + std::to_string(layerUID) + " " + Quoted(layer ? layer->GetName() : PMString("?")));
            for (const UID item : items->GetChildren()) Item(item, 2);
        }
    }

    // Writes one item and then its whole subtree, parent before children and children in hierarchy
    // order. The interfaces asked for here are optional, since item classes serve different sets:
    // a missing one just leaves its words out of the line.
    void Item(UID uid, int depth)
    {
        const UIDRef item(fDB, uid);
        const ClassID classID = fDB->GetClass(uid);
        std::string line;
        // Compares the exact class, not its ancestors: a class derived from kSplineItemBoss is
        // written as "item" with its class ID in hex.
        if (classID == kGroupItemBoss) line = "group";
        else if (classID == kSplineItemBoss) line = "spline";
        else if (classID == kMultiColumnItemBoss) line = "columns";
        else if (classID == kFrameItemBoss) line = "column";
        else line = "item " + Hex(classID.Get());
        line += " " + std::to_string(uid);
        InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
        if (frame) {
            static const char* const kTypes[] = {"path", "graphic-frame", "text-frame"};
            line += std::string(" ") + kTypes[static_cast<int>(frame->GetFrameType())];
        }
        line += " " + Bounds(TransformUtils::GetSpreadBounds(item));
        // Only the scaling, rotation and skew part is compared with the identity, and exactly. An
        // item that was merely moved gets no matrix, as its place already shows in the bounds.
        const PMMatrix matrix = TransformUtils::InnerToParentMatrix(item);
        if (matrix.b != 0 || matrix.c != 0 || matrix.a != 1 || matrix.d != 1)
            line += " matrix " + Number(matrix.a) + " " + Number(matrix.b) + " " + Number(matrix.c) + " " + Number(matrix.d);
        // Just the items directly on a layer name their page; nested ones sit below the line that
        // does. An item that belongs to no page is written as on "pasteboard".
        if (depth == 2) line += " on " + PageName(LayoutUtils::GetOwnerPageUID(item));
        InterfacePtr<IGraphicAttributes> graphic(item, IID_IGRAPHICATTRIBUTES);
        if (graphic) {
            if (graphic->GetFillSwatch()) line += " fill " + SwatchName(graphic->GetFillSwatch()) + "@" + Number(graphic->GetFillTint());
            if (graphic->GetStrokeSwatch())
                line += " stroke " + SwatchName(graphic->GetStrokeSwatch()) + "@" + Number(graphic->GetStrokeTint()) + " weight " +
                        Number(graphic->GetStrokeWeight()) + " type " + Hex(graphic->GetStrokeType().Get());
            if (graphic->IsNonPrinting()) line += " nonprinting";
        }
        InterfacePtr<IFrameFittingSettings> fitting(item, IID_IFRAMEFITTINGSETTINGS);
        // Settings equal to a default-constructed FrameFittingSettings are not written, so a frame
        // nobody adjusted reads the same as one set back to the defaults.
        if (fitting && !(fitting->Get() == FrameFittingSettings())) {
            const FrameFittingSettings settings = fitting->Get();
            const PMRect& crop = settings.cropAmounts;
            line += " fitting " + std::to_string(settings.referencePoint) + " crop " + Number(crop.left) + " " + Number(crop.top) +
                    " " + Number(crop.right) + " " + Number(crop.bottom) + " empty " +
                    std::to_string(settings.emptyFrameFitting) + " auto " + std::to_string(settings.autoFit);
        }
        InterfacePtr<IMultiColumnTextFrame> columns(item, IID_IMULTICOLUMNTEXTFRAME);
        if (columns && columns->GetVerticalJustification() != IMultiColumnTextFrame::VerticalJustification::kTop) {
            // "top" is never written, because the condition above leaves that case out, but it has
            // to stay so that the other names keep their index.
            static const char* const kJustifications[] = {"top", "centre", "bottom", "justify"};
            line += std::string(" vertical ") + kJustifications[static_cast<int>(columns->GetVerticalJustification())];
        }
        InterfacePtr<ILockPosition> lock(item, IID_ILOCKPOSITION);
        if (lock && lock->IsLocked()) line += " locked";
        InterfacePtr<IPageItemVisibility> visibility(item, IID_IPAGEITEMVISIBILITY);
        if (visibility && visibility->IsHidden()) line += " hidden";
        InterfacePtr<IPageItemAdornmentList> adornments(item, IID_IPAGEITEMADORNMENTLIST);
        if (adornments)
            for (const ClassID adornment : adornments->GetAdornments()) {
                line += " adorned " + Hex(adornment.Get());
                // An adornment that paints beyond its item (a label beside it) says where.
                if (!PaintedBox()) continue;
                // The box is written only where it differs from the item's own bounds. With item
                // bounds 0 0 100 50 and a label reaching 12 above, the line gains " painted 0 -12
                // 100 50".
                const PMRect painted = PaintedBox()(item, adornment);
                const PMRect box = TransformUtils::GetSpreadBounds(item);
                if (painted.left != box.left || painted.top != box.top || painted.right != box.right ||
                    painted.bottom != box.bottom)
                    line += " painted " + Bounds(painted).substr(7);
            }
        InterfacePtr<IMasterOverride> overrideData(item, IID_IMASTEROVERRIDE);
        if (overrideData && overrideData->GetMasterItemUID()) line += " overrides " + std::to_string(overrideData->GetMasterItemUID());
        if (overrideData && overrideData->IsKeptFromOverride()) line += " kept-from-override";
        Line(depth, line + Data(uid));
        InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
        // The recursion ends at items without IHierarchy or without children.
        if (hierarchy)
            for (const UID child : hierarchy->GetChildren()) Item(child, depth + 1);
    }

    std::string SwatchName(UID swatch) const
    {
        // A swatch UID that does not lead to an ISwatch is written as its number, so the dump
        // still shows what the item refers to.
        InterfacePtr<ISwatch> data(fDB, swatch, IID_ISWATCH);
        return data ? Quoted(data->GetName()) : std::to_string(swatch);
    }

    // The object's plug-in data: implementation(size), with the describer's text when there is one.
    std::string Data(UID uid, const char* label = " data ")
    {
        // Covers a document without a workspace: its UID is then invalid and the label is not
        // written either.
        if (uid == kInvalidUID) return {};
        // GetPluginData leaves out data equal to that of a new implementation and orders the rest
        // by implementation, so the text does not depend on which plug-in data happened to be made
        // first.
        const auto entries = fDB->GetPluginData(uid);
        if (entries.empty()) return {};
        std::string text = label;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (i > 0) text += ",";
            // Two entries of 8 and 4 bytes, the second with a describer, read " data
            // 0x1A(8),0x2B(4)[text]".
            text += Hex(entries[i].implementationID.Get()) + "(" + std::to_string(entries[i].bytes.size()) + ")";
            const auto describer = fOptions.describers.find(entries[i].implementationID);
            if (describer != fOptions.describers.end()) text += "[" + describer->second(entries[i].bytes) + "]";
        }
        return text;
    }

    Database* fDB;
    UIDRef fDocument;
    const DocumentDumpOptions& fOptions;
    IPageList* fPages = nullptr;
    std::string fText;
};

}  // namespace

namespace {
// The sections areas above add when the host registers its classes; the same for every host.
std::map<std::string, DocumentDumpWritingSection> gSections;

// The map is ordered by key, so sections are written in key order, whatever the order in which
// they were set. Setting a key again replaces its section.
std::map<std::string, DocumentDumpWritingSection>& Sections() { return gSections; }
}  // namespace

void SetDocumentDumpPaintedBox(DocumentDumpPaintedBox painted) { PaintedBox() = std::move(painted); }

void SetDocumentDumpSection(const std::string& key, DocumentDumpSection section)
{
    // An empty section must be stored as empty: wrapped in the lambda below it would count as set,
    // and the dump would call a function that is not there.
    if (!section) {
        Sections()[key] = nullptr;
        return;
    }
    // Adapts a section that returns its text as a whole to the writing kind. The text is a
    // temporary, gone once write returns, so a writer has to copy what it wants to keep.
    Sections()[key] = [section = std::move(section)](const UIDRef& document, const DocumentDumpWriter& write) {
        write(section(document));
    };
}

void SetDocumentDumpWritingSection(const std::string& key, DocumentDumpWritingSection section)
{
    Sections()[key] = std::move(section);
}

void WriteDocumentDump(const UIDRef& document, const DocumentDumpWriter& write, const DocumentDumpOptions& options)
{
    // Without a database nothing else is written. When Run itself finds no document, however, the
    // sections below are still called.
    if (!document.GetDataBase()) return write("no document\n");
    write(Dumper(document, options).Run());
    // Sections set to empty keep their key in the map and are passed over here.
    for (const auto& [key, section] : Sections())
        if (section) section(document, write);
}

std::string DumpDocument(const UIDRef& document, const DocumentDumpOptions& options)
{
    std::string text;
    // The writer appends each piece at once, which suits pieces that live only for the call.
    WriteDocumentDump(document, [&text](std::string_view piece) { text += piece; }, options);
    return text;
}
