/*
 * Makes documents for tests, finds objects in them and adds new ones, and gives test fixtures
 * helpers for files on disk. The lookups ask an interface of the document for a UID and pair it
 * with the document's database, so when the list interface is absent the caller gets a reference
 * holding kInvalidUID and no test failure. The additions go straight to LayoutEdits. Builder and
 * fixture get the document file handler from the same function.
 */
#include "host/testing/DocumentBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutEdits.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextUtils.h"

namespace {

IDocFileHandler* FileHandler() { return GetDocFileHandler(); }

}  // namespace

DocumentBuilder::DocumentBuilder(const DocumentSetup& setup)
{
    IDocFileHandler* files = FileHandler();
    // Without a handler fDocument keeps its default value, so a test sees the failure recorded
    // here and can ask IsValid before going on.
    if (!files) {
        ADD_FAILURE() << "no running host";
        return;
    }
    const ErrorCode code = files->NewDocument(setup, fDocument);
    if (code != kSuccess) ADD_FAILURE() << "new document: " << code << " " << files->GetErrorString();
}

UIDRef DocumentBuilder::Page(int32_t index) const
{
    InterfacePtr<IPageList> pages(fDocument, IID_IPAGELIST);
    return UIDRef(DB(), pages ? pages->GetNthPageUID(index) : kInvalidUID);
}

UIDRef DocumentBuilder::Spread(int32_t index) const
{
    InterfacePtr<ISpreadList> spreads(fDocument, IID_ISPREADLIST);
    return UIDRef(DB(), spreads ? spreads->GetNthUID(index) : kInvalidUID);
}

UIDRef DocumentBuilder::Master(int32_t index) const
{
    InterfacePtr<IMasterSpreadList> masters(fDocument, IID_IMASTERSPREADLIST);
    return UIDRef(DB(), masters ? masters->GetNthUID(index) : kInvalidUID);
}

UIDRef DocumentBuilder::MasterPage(int32_t master, int32_t page) const
{
    // Two steps: the first index picks the master spread, the second counts pages within that
    // spread only, so page 0 is the first page of each master.
    InterfacePtr<ISpread> spread(Master(master), IID_ISPREAD);
    return UIDRef(DB(), spread ? spread->GetNthPageUID(page) : kInvalidUID);
}

UIDRef DocumentBuilder::Layer(const char* name) const
{
    InterfacePtr<ILayerList> layers(fDocument, IID_ILAYERLIST);
    return UIDRef(DB(), layers ? layers->FindByName(name) : kInvalidUID);
}

UIDRef DocumentBuilder::AddLayer(const char* name) { return UIDRef(DB(), LayoutEdits::NewDocumentLayer(DB(), name)); }

UIDRef DocumentBuilder::Swatch(const char* name) const
{
    InterfacePtr<ISwatchList> swatches(fDocument, IID_ISWATCHLIST);
    return UIDRef(DB(), swatches ? swatches->FindByName(name) : kInvalidUID);
}

UIDRef DocumentBuilder::AddSwatch(const char* name, double c, double m, double y, double k)
{
    return UIDRef(DB(), LayoutEdits::NewSwatch(DB(), name, ISwatch::Kind::kProcess, ISwatch::Space::kCMYK, {c, m, y, k}));
}

UIDRef DocumentBuilder::Frame(const UIDRef& page, const PMRect& bounds, IGraphicFrameData::FrameType type,
                              const char* layer, int32_t columns)
{
    InterfacePtr<ISpread> spread(DB(), LayoutUtils::GetSpreadUID(page), IID_ISPREAD);
    // A frame hangs under a layer of its spread, not under the document layer itself, so a named
    // layer is first found in the document and then mapped to its counterpart on the page's
    // spread. A missing spread gives kInvalidUID here and ends in the failure below.
    const UID spreadLayer = layer ? (spread ? spread->GetSpreadLayerFor(Layer(layer).GetUID()) : kInvalidUID)
                                  : LayoutEdits::ActiveSpreadLayer(page);
    if (spreadLayer == kInvalidUID) {
        ADD_FAILURE() << "no layer to put a frame on";
        return {};
    }
    // The new item's parent is a spread layer, so the bounds must leave page coordinates first. On
    // a page whose matrix shifts x by 100, edges at 10 and 60 become 110 and 160.
    const PMRect onSpread = TransformUtils::InnerToSpreadMatrix(page).TransformBounds(bounds);
    return UIDRef(DB(), LayoutEdits::NewPageItem(UIDRef(DB(), spreadLayer), kSplineItemBoss, onSpread, type, columns));
}

UIDRef DocumentBuilder::Group(std::initializer_list<UIDRef> items)
{
    UIDList list(DB());
    // Only the UIDs go into the list, which belongs to this builder's database, so the items must
    // come from this document.
    for (const UIDRef& item : items) list.Append(item.GetUID());
    return UIDRef(DB(), LayoutEdits::GroupItems(list));
}

IDocFileHandler* DocumentFixture::Files() const { return FileHandler(); }

ICommandProcessor* DocumentFixture::Processor() const
{
    InterfacePtr<ICommandProcessor> processor(Session(), IID_ICOMMANDPROCESSOR);
    return processor.get();  // the session keeps it
}

UIDRef DocumentFixture::Open(const std::string& path, bool withWindow)
{
    UIDRef document;
    const ErrorCode code = Files()->OpenDocument(IDFile(path), document, withWindow);
    // The expectation records a failed open but does not stop the caller, which then gets the
    // reference as the handler left it.
    EXPECT_EQ(code, kSuccess) << Files()->GetErrorString();
    return document;
}

std::vector<std::string> DocumentFixture::SortedStoryTexts(const std::string& path)
{
    const UIDRef document = Open(path, false);
    std::vector<std::string> texts;
    for (const UID story : TextUtils::GetStories(document.GetDataBase())) {
        InterfacePtr<ITextModel> model(UIDRef(document.GetDataBase(), story), IID_ITEXTMODEL);
        // The placeholder keeps one entry per story, so a story without a text model still shows
        // up in a comparison.
        texts.push_back(model ? model->GetAllText().GetUTF8String() : "?");
    }
    Files()->Close(document);
    // Sorting frees the result from the order in which the stories are listed: "b", "a" comes back
    // as "a", "b".
    std::sort(texts.begin(), texts.end());
    return texts;
}

std::string DocumentFixture::ReadText(const std::string& path)
{
    // Binary mode keeps line endings as they are on disk. A file that cannot be opened reads as an
    // empty string, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void DocumentFixture::WriteText(const std::string& path, const std::string& text)
{
    // Opening this way replaces what the file held. The stream closes when the function returns,
    // which flushes the text.
    std::ofstream out(path, std::ios::binary);
    out << text;
}
