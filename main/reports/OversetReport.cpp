/*
 * Gathers the text frames whose story does not fit into one list that other code reads by index. A
 * frame visitor is constructed with the record definition in use, lets text frames through in
 * BeginItem, and tests each one's story in ProcessItemLink, which appends an entry when the story
 * is overset. The list and the installed fit-settings test live in the shared state behind
 * GetOversetReportState, so entries pile up across runs until ClearOversetReportEntries is called.
 */
#include "main/reports/OversetReport.h"

#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/FrameStoryOps.h"
#include "main/document/PageInfo.h"
#include "main/document/StoryText.h"
#include "main/foundation/EngineGlobals.h"
#include "main/reports/MergeReport.h"

namespace {

// Encodes each code point in one to four bytes, chosen by its size: U+00E9 is below 0x800 and
// becomes C3 A9, from 0xC0 | 3 and 0x80 | 0x29.
std::string ToUTF8(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

void AddOversetReportEntry(const UIDRef& frame, const std::string& excerpt, int16_t variableFlag,
                           int16_t fitSettingsFlag, int32_t pageNumber, const std::string& pageName)
{
    GetOversetReportState().entries.push_back({frame, excerpt, variableFlag, fitSettingsFlag, pageNumber, pageName});
}

int32_t CountOversetReportEntries() { return static_cast<int32_t>(GetOversetReportState().entries.size()); }

int16_t GetOversetReportEntry(int32_t index, UIDRef* frame, std::string* excerpt, int16_t* variableFlag,
                              int16_t* fitSettingsFlag, int32_t* pageNumber, std::string* pageName)
{
    const std::vector<OversetReportEntry>& entries = GetOversetReportState().entries;
    // The sign is tested before the cast, since a negative index would turn into a huge size_t. On
    // 0 the out parameters keep the caller's values.
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return 0;
    const OversetReportEntry& entry = entries[static_cast<size_t>(index)];
    if (frame) *frame = entry.frame;
    if (excerpt) *excerpt = entry.excerpt;
    if (variableFlag) *variableFlag = entry.variableFlag;
    if (fitSettingsFlag) *fitSettingsFlag = entry.fitSettingsFlag;
    if (pageNumber) *pageNumber = entry.pageNumber;
    if (pageName) *pageName = entry.pageName;
    return 1;
}

void ClearOversetReportEntries() { GetOversetReportState().entries.clear(); }

void SetFrameFitSettingsTest(FrameFitSettingsTest test) { GetOversetReportState().fitSettingsTest = test; }

bool HasFrameFitSettings(const UIDRef& frame)
{
    const FrameFitSettingsTest test = GetOversetReportState().fitSettingsTest;
    return test != nullptr && test(frame);
}

ORVSOversetTxtRptFrameCallback::ORVSOversetTxtRptFrameCallback(bool showProgress, int32_t expectedItems,
                                                               const char* progressText, int16_t kind)
    : fKind(kind)
{
    // The engine's current definition, else the current name's in the current set.
    fDefinition = GetEngineGlobals().currentDefinition;
    if (!fDefinition) FindRecordDefinition(GetCurrentRecordDefinitionName(), &fDefinition, 0);
    // Without a definition fResult stays 1 and the progress fields are not set up here; BeginItem
    // then turns down every item.
    if (!fDefinition) {
        fResult = 1;
        return;
    }
    // An expected count of zero or less switches the progress display off even when the caller
    // asked for it.
    fProgress.show = showProgress && expectedItems > 0 ? 1 : 0;
    fProgress.total = expectedItems;
    if (progressText) fProgress.message = ReportKeyText(progressText);
}

int16_t ORVSOversetTxtRptFrameCallback::BeginItem()
{
    if (!fDefinition) return 0;
    InterfacePtr<IGraphicFrameData> frame(fCurrentItem, IID_IGRAPHICFRAMEDATA);
    return frame && frame->IsTextFrame() ? 1 : 0;
}

int16_t ORVSOversetTxtRptFrameCallback::AcceptData(const char*) { return 1; }

// Returns 0 on every path, so a frame that is skipped, or whose story cannot be recomposed, does
// not report an error to the walk.
int32_t ORVSOversetTxtRptFrameCallback::ProcessItemLink()
{
    UIDRef story;
    GetStoryRefOfFrame(story, fCurrentItem, 0, nullptr);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return 0;
    int16_t overset = 0;
    // The overset flag is read only after the recomposition reports 0; a story that fails to
    // recompose gets no entry.
    if (RecomposeStoryToEnd(model.get(), 0, overset) != 0 || overset == 0) return 0;
    std::u32string text;
    GetStoryTextRangeAndBounds(model.get(), text, 0, kOversetExcerptLength);
    // The cut is made on whole code points before the conversion, so no UTF-8 sequence is split;
    // the excerpt may therefore take up to 288 bytes, 72 characters of four bytes each.
    if (text.size() > static_cast<size_t>(kOversetExcerptLength))
        text.resize(static_cast<size_t>(kOversetExcerptLength));
    const VariableItemResult variable = IsVariablePageItem(fCurrentItem);
    const int16_t fit = HasFrameFitSettings(fCurrentItem) ? 1 : 0;
    // If the lookup leaves the index at -1, the entry's page number becomes 0; an index of 4 is
    // listed as page 5.
    int32_t pageIndex = -1;
    uint8_t pageName[256] = {0};
    UIDRef item = fCurrentItem;
    PageInfoOut out;
    out.pageIndex = &pageIndex;
    out.pageName = pageName;
    GetPageInfoOfItem(item, out);
    AddOversetReportEntry(fCurrentItem, ToUTF8(text), variable.variable ? 1 : 0, fit, pageIndex + 1,
                          ReportPString(pageName));
    return 0;
}

int16_t ORVSOversetTxtRptFrameCallback::GetResultText(std::string* text) const
{
    if (text) text->clear();
    return static_cast<int16_t>(fResult);
}
