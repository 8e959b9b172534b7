// The host of the document-level tests: Lumenfield linked in over a document fixture (file handler, command
// processor, dump), the memory service's library, every scripted UI answer used by the test's end; and small
// helpers to put and read frame-tag entries as text.
#pragma once

#include <cstring>
#include <string>

#include "common/frametag/FrameTagDataBlock.h"
#include "host/testing/DocumentBuilder.h"
#include "main/document/MainFrameTagData.h"
#include "main/plugin/tests/LumenfieldFixture.h"

class MainDocumentTest : public LumenfieldFixture<DocumentFixture> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    }
    void TearDown() override
    {
        UI().ExpectAllAnswered();
        LumenfieldFixture<DocumentFixture>::TearDown();
    }

    static Ptr Block(const std::string& text)
    {
        Ptr block = MemNewPtr(static_cast<uint32_t>(text.size()));
        if (!text.empty()) std::memcpy(block, text.data(), text.size());
        return block;
    }
    // The entry's text through Lumenfield's helpers, or "-" when the target has none.
    static std::string Entry(const UIDRef& target, int32_t kind, const char* key, ProductMode mode = ProductMode::kMerge)
    {
        Ptr copy = nullptr;
        int32_t length = 0;
        if (GetFrameTagDataEntry(target, kind, FrameTagKey(key), &copy, &length, mode) != 1) return "-";
        std::string text(copy, static_cast<size_t>(length));
        if (copy) MemDisposePtr(copy);
        return text;
    }
};
