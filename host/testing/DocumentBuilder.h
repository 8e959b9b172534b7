// Documents for tests. DocumentBuilder makes a document through the session's document file handler and fills
// it directly (not through commands, so that the undo history starts empty); DocumentFixture is a host
// fixture with the document file handler, the command processor and the dump at hand.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "host/base/PMRect.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/UIDRef.h"
#include "host/doc/DocumentDump.h"
#include "host/testing/HostFixture.h"

class DocumentBuilder {
public:
    // A new document (with a window); a failure fails the running test and leaves the builder invalid.
    explicit DocumentBuilder(const DocumentSetup& setup = {});
    // Over a document that is open.
    explicit DocumentBuilder(const UIDRef& document) : fDocument(document) {}

    bool IsValid() const { return fDocument.IsValid(); }
    const UIDRef& Document() const { return fDocument; }
    IDataBase* DB() const { return fDocument.GetDataBase(); }

    // Document pages by their index in the document, spreads by theirs; master spreads and their pages.
    UIDRef Page(int32_t index) const;
    UIDRef Spread(int32_t index) const;
    UIDRef Master(int32_t index) const;
    UIDRef MasterPage(int32_t master, int32_t page) const;
    // A document layer by name (invalid when none), and a new one in front.
    UIDRef Layer(const char* name) const;
    UIDRef AddLayer(const char* name);
    UIDRef Swatch(const char* name) const;
    UIDRef AddSwatch(const char* name, double c, double m, double y, double k);

    // A frame on a page (or master page): bounds in the page's coordinates, on the named layer (the active one
    // when none is named), in front.
    UIDRef Frame(const UIDRef& page, const PMRect& bounds,
                 IGraphicFrameData::FrameType type = IGraphicFrameData::FrameType::kGraphicFrame, const char* layer = nullptr,
                 int32_t columns = 1);
    // A group of items of one parent, where the frontmost stood.
    UIDRef Group(std::initializer_list<UIDRef> items);

private:
    UIDRef fDocument;
};

class DocumentFixture : public HostFixture {
protected:
    IDocFileHandler* Files() const;
    ICommandProcessor* Processor() const;
    // A file path in the test's folder.
    std::string PathOf(const std::string& name) const { return (TempFolder() / name).string(); }
    // Opens a document (failing the test when it cannot be opened) and answers it.
    UIDRef Open(const std::string& path, bool withWindow = true);
    // The texts of the stories of the document at path, sorted (the document is opened and closed again).
    std::vector<std::string> SortedStoryTexts(const std::string& path);
    std::string Dump(const UIDRef& document, const DocumentDumpOptions& options = {}) const
    {
        return DumpDocument(document, options);
    }
    static std::string ReadText(const std::string& path);
    static void WriteText(const std::string& path, const std::string& text);
};
