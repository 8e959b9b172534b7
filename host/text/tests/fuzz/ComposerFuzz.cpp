// Fuzz target of the composer: Tagged Text (any formatting its tags set: sizes, leading, tracking, scale, shifts,
// spacing, alignment, fonts that are there or not) composed into threaded frames of any size and column count.
// Lines follow one another without gap or overlap from the story's start to its end or its overset, each frame's
// last composed index is the end of its last line, and every line sits inside its column.
//
// The first four bytes give the frames: their count, columns, width and height; the rest is the Tagged Text.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/doc/IDocFileHandler.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutEdits.h"
#include "host/testing/FuzzHost.h"
#include "host/text/ITextModel.h"
#include "host/text/TaggedText.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    FuzzHost& host = FuzzHost::Get();
    const int32_t frameCount = 1 + data[0] % 3;
    const int32_t columns = 1 + data[1] % 3;
    const double width = data[2] * 2.0;
    const double height = data[3] * 2.0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 4), size - 4);

    InterfacePtr<IApplication> application(host.GetHost().GetSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    UIDRef document;
    FuzzHost::Require(files->NewDocument(DocumentSetup{}, document, false) == kSuccess, "a new document");
    UIDRef story;
    if (TaggedText::Import(document, bytes, &story) != kSuccess) {
        files->Close(document);
        return 0;
    }
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    const UIDRef page(document.GetDataBase(), pages->GetNthPageUID(0));
    const UIDRef layer(document.GetDataBase(), LayoutEdits::ActiveSpreadLayer(page));
    std::vector<UID> frames;
    for (int32_t i = 0; i < frameCount; ++i)
        frames.push_back(LayoutEdits::NewPageItem(layer, kSplineItemBoss, {10.0 * i, 0, 10.0 * i + width, height},
                                                  IGraphicFrameData::FrameType::kTextFrame, columns));
    FuzzHost::Require(TextCmdUtils::ThreadFrames(story, frames) == kSuccess, "threading the frames");

    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    const StoryComposition* composition = TextComposer::GetComposition(story);
    FuzzHost::Require(composition != nullptr, "a composition");
    FuzzHost::Require(composition->frames.size() == frames.size(), "a composed frame for each frame");
    int32_t next = 0;
    for (const ComposedFrame& frame : composition->frames) {
        for (const ComposedLine& line : frame.lines) {
            FuzzHost::Require(line.textStart == next && line.textLength > 0, "lines follow one another");
            next += line.textLength;
            FuzzHost::Require(line.baseline + line.descent <= height + 1e-6 || height <= 0, "a line below its column");
            for (const ComposedGlyphRun& run : line.runs) {
                FuzzHost::Require(run.textStart >= line.textStart &&
                                      run.textStart + run.textLength <= line.textStart + line.textLength,
                                  "a run outside its line");
                FuzzHost::Require(run.glyphs.size() == run.xAdvances.size() && run.glyphs.size() == run.clusters.size(),
                                  "glyphs without positions");
                for (const int32_t cluster : run.clusters)
                    FuzzHost::Require(cluster >= run.textStart && cluster < run.textStart + run.textLength,
                                      "a glyph outside its run");
            }
        }
        FuzzHost::Require(frame.lines.empty() ? frame.lastIndex == -1 : frame.lastIndex == next - 1,
                          "the last composed index is the end of the last line");
    }
    if (composition->overset)
        FuzzHost::Require(composition->oversetStart == next, "overset starts after the last line");
    else
        FuzzHost::Require(next == model->TotalLength(), "everything composed");
    files->Close(document);
    return 0;
}
