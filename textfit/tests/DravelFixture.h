// A running host with the memory service and the Dravel plug-in object linked in (its start-up runs when the
// host starts) in the fixture's temporary folders, the plug-in's whole state reset before the host starts and
// after it stops, and the helpers the copy-fitting tests share: a document with text frames whose stories are
// set in the monospaced test face, the attribute values of a story, and requests sent as the main merge
// plug-in sends them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/bus/CopyFitRequests.h"
#include "common/bus/ModuleRequest.h"
#include "host/doc/ICommandProcessor.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/StateFixture.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "textfit/DravelModuleService.h"
#include "textfit/DravelPlugIn.h"
#include "textfit/DravelState.h"
#include "textfit/FitEngine.h"

template <typename Base = DocumentFixture>
using DravelStateFixture = StateFixture<&GetDravelState, Base>;

// DejaVu Sans Mono: every character advances 1233/2048 em (0.60205 em), so a line of n characters at size s,
// horizontal scale h and tracking t (ems) is n x (0.60205 s h + t s) points wide. A frame 16 points high holds
// one line of 10-point text (ascent 7.6, descent 2.4, leading 12) and not two.
constexpr const char* kFitTestFace = "DejaVu Sans Mono";
constexpr const char* kTwentyOne = "ABCDEFGHIJKLMNOPQRSTU";

class DravelFixture : public DravelStateFixture<> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&DravelPlugIn());
    }

    // A text frame on the first page, its top-left corner at (10, 10 + 40 x index).
    UIDRef TextFrame(DocumentBuilder& b, double width, double height, int32_t page = 0, double top = 10)
    {
        return b.Frame(b.Page(page), {10, top, 10 + width, top + height}, IGraphicFrameData::FrameType::kTextFrame);
    }

    // A story of the text in the frames, every character in the test face at 10 points.
    UIDRef Story(DocumentBuilder& b, const std::string& text, const std::vector<UIDRef>& frames, double size = 10)
    {
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text.c_str()), &story), kSuccess);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        const AttributeList attributes{{kTextAttrFontFamily, PMString(kFitTestFace)},
                                       {kTextAttrPointSize, PMString(std::to_string(size).c_str())}};
        EXPECT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, model->TotalLength(), attributes), kSuccess);
        std::vector<UID> uids;
        for (const UIDRef& frame : frames) uids.push_back(frame.GetUID());
        if (!uids.empty()) {
            EXPECT_EQ(TextCmdUtils::ThreadFrames(story, uids), kSuccess);
        }
        return story;
    }

    // The single value of the kind over the whole story (NaN when it has several runs).
    static double ValueOf(const UIDRef& story, int16_t kind)
    {
        const std::vector<FitAttributeRun> runs = ReadFitAttributeRuns(story, kind);
        return runs.size() == 1 ? runs[0].value : std::nan("");
    }

    static std::string TextOf(const UIDRef& story)
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        return model ? model->GetAllText().GetUTF8String() : std::string();
    }

    // A request sent to the module service as its senders send it: a cleared 360-byte record, its fields written
    // through the record of the bus header and read back from it after the call.
    struct FitRequest {
        FitRequestRecord record = EmptyFitRequest();
        uint8_t reply[kFitRequestRecordSize] = {};
        ModuleRequestBlock block{-1, 0, reply, nullptr};
        explicit FitRequest(int32_t selector) { block.selector = selector; }
        explicit FitRequest(CopyFitSelector selector) : FitRequest(SelectorNumber(selector)) {}
        void Target(const UIDRef& item)
        {
            record.database = item.GetDataBase();
            record.uid = static_cast<int32_t>(item.GetUID());
        }
        int32_t Send()
        {
            record.Encode(reply);
            HandleFitModuleMessage(&block);
            record = FitRequestRecord::Decode(reply);
            return record.result;
        }
        std::string Name() const
        {
            return std::string(reinterpret_cast<const char*>(record.presetName + 1), record.presetName[0]);
        }
    };
};
