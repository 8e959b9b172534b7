// A running host with documents, the shared memory service and the Tindrel plug-in object linked in, the
// plug-in's state reset around every test, and the helpers that tests of symbol frames share: text frames with
// a story, the symbol font the build makes, and requests to the module service.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "common/bus/ModuleRequest.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/StateFixture.h"
#include "host/text/TextCmdUtils.h"
#include "host/ui/IDialogMgr.h"
#include "host/om/InterfacePtr.h"
#include "matrixcodes/SymbolFramePlacement.h"
#include "matrixcodes/TindrelModule.h"
#include "matrixcodes/TindrelPlugIn.h"
#include "matrixcodes/TindrelState.h"

class TindrelDocumentFixture : public StateFixture<&GetTindrelState, DocumentFixture> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        DocumentFixture::ConfigureHost(options);
        // The memory layer that the frame-tag data is copied through.
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&TindrelPlugIn());
    }
    void TearDown() override
    {
        // Dialogs left open by a failed test go before the host stops.
        if (InterfacePtr<IDialogMgr> manager(QueryDialogMgr()); manager) manager->CloseAllDialogs();
        StateFixture::TearDown();
    }

    // A text frame of the size on the first page whose story holds the text.
    UIDRef TextFrame(DocumentBuilder& b, const char* text = "placeholder", double width = 100, double height = 100)
    {
        const UIDRef frame = b.Frame(b.Page(0), {0, 0, width, height}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text), &story), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        return frame;
    }

    // Hands the symbol font that the build makes to the composer, as the plug-in finds it when loaded from the
    // build's plug-in folder.
    static bool SymbolFontShipped()
    {
#ifdef TINDREL_FONT_FILE
        const std::filesystem::path library =
            std::filesystem::path(TINDREL_FONT_FILE).parent_path().parent_path() / "plugins" / "libTindrel.so";
        return AddShippedSymbolFont(library.string());
#else
        return false;
#endif
    }

    // Ends this test's host and starts `next` over the same workspace file with Tindrel loaded, as the next session
    // of the application would; the caller shuts `next` down. False when it does not start.
    bool StartNextSession(Host& next)
    {
        const auto workspaceFile = GetHost().WorkspaceFile();
        ShutdownHost();
        HostOptions options;
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&TindrelPlugIn());
        options.workspaceFile = workspaceFile;
        return next.Start(options);
    }

    // Sends a request to the module service with its slots written as the senders write them; answers the
    // status.
    template <typename Request>
    static int16_t Send(MatrixSymbolSelector selector, const Request& request)
    {
        std::vector<uint8_t> area(kArgumentAreaSize, 0);
        request.Encode(area.data());
        ModuleRequestBlock block{};
        block.selector = SelectorNumber(selector);
        block.status = RequestNotHandled;
        block.argumentArea = area.data();
        Handle2DCodeModuleMessage(&block);
        return static_cast<int16_t>(block.status);
    }
    // The same with an empty argument area, for a selector that is not a request of the service.
    static int16_t Send(int32_t selector)
    {
        std::vector<uint8_t> area(kArgumentAreaSize, 0);
        ModuleRequestBlock block{};
        block.selector = selector;
        block.status = RequestNotHandled;
        block.argumentArea = area.data();
        Handle2DCodeModuleMessage(&block);
        return static_cast<int16_t>(block.status);
    }
};
