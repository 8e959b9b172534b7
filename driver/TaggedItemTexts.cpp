// The texts of tagged text items that the print hooks write into the PostScript prolog: the main merge plug-in
// knows the items (its control boxes of a kind), the driver reads their stories.
#include "driver/RunChecks.h"

#include <algorithm>
#include <optional>

#include "driver/DriverRequests.h"
#include "driver/DriverState.h"
#include "driver/RunSteps.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextUtils.h"

namespace {

// Kinds whose items lie on the pages of the first page set, and kinds of the page being printed.
bool KindOfFirstPageSet(int32_t kind) { return kind == 2 || kind == 3; }
bool KindOfPrintedPage(int32_t kind) { return kind == 4 || kind == 5; }
// Kind whose list is collected afresh at the next call.
constexpr int32_t kKindCollectedEachTime = 3;

}  // namespace

int16_t GetFrameText(const UIDRef& item, PMString& text)
{
    IDataBase* db = item.GetDataBase();
    if (!db || item.GetUID() == kInvalidUID) return 1;
    const UID story = TextUtils::StoryOfFrame(db, item.GetUID());
    if (story == kInvalidUID) return 1;
    InterfacePtr<ITextModel> model(UIDRef(db, story), IID_ITEXTMODEL);
    if (!model) return 1;
    text = model->GetText(0, std::max(model->TotalLength() - 1, 0));
    return 0;
}

void AppendTaggedItemTexts(int32_t kind, std::string& text)
{
    DriverState& state = GetDriverState();
    const UIDRef& document = state.run.request.document;
    InterfacePtr<IDocument> output(document, IID_IDOCUMENT);
    if (!output) return;
    std::optional<UIDList>& items = state.pdfExport.taggedItems;
    if (!items) {
        UIDList collected(document.GetDataBase());
        if (CollectNamedItems(document, &collected) != 0) return;
        items = collected;
    }
    if (items->IsEmpty()) return;
    int32_t first = 0, last = 0;
    if (KindOfFirstPageSet(kind)) {
        last = std::max(state.run.pagesPerPageSet, 1) - 1;
    } else if (KindOfPrintedPage(kind)) {
        const int32_t pages = CountOutputDocumentPages();
        first = last = pages > 0 ? state.printHooks.currentPageNumber % pages : 0;
    }
    UIDList kept(items->GetDataBase());
    if (FilterNumberingItems(*items, kind, first, last, &kept) == 0) {
        for (int32_t i = 0; i < kept.Length(); ++i) {
            PMString frameText;
            if (GetFrameText(kept.GetRef(i), frameText) == 0) text += frameText.GetUTF8String();
        }
    }
    if (kind == kKindCollectedEachTime) items.reset();
}
