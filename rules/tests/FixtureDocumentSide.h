// A small document for the rules tests, standing where the host's documents will: frames with their fill,
// stroke, layer and printing state, layers with their visibility, pages with their parent spread, styles, rule
// tags kept as stored bytes, and a log of every command in the order it ran. It is installed as Corvale's
// document side for the life of the object.
#pragma once

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "rules/CorvaleState.h"
#include "rules/RuleDocumentSide.h"

// A reference is told apart by its first byte alone. The fixture uses 1 for its frame, 100 to 103
// for pages, 200 for the spread and 250 for the document, so a test adding frames should keep
// clear of those numbers.
inline RuleItemRef ItemRef(uint8_t number)
{
    RuleItemRef ref;
    ref.bytes[0] = number;
    return ref;
}

// Frame changes go through Command, which checks the frame and writes the log. Layer, page and
// text operations write their own log lines, while storing or removing a tag leaves no line, so
// tests check tags through the map.
class FixtureDocumentSide : public RuleDocumentSide {
public:
    struct Frame {
        std::string fill, stroke;
        double fillTint = 100, strokeTint = 100, strokeWeight = 1;
        int32_t layer = 0;
        bool deleted = false, nonPrinting = false;
        int32_t pageIndex = 0;  // -1 on a parent page
        std::string parentPrefix;
    };
    struct Layer {
        std::string name;
        bool visible = true;
    };
    struct Page {
        // Stays -1 while no parent is applied, the same value ApplyParentToPage receives for none.
        int32_t parent = -1;  // index of its parent spread
        RuleItemRef ref;
        RuleItemRef spread;
    };

    FixtureDocumentSide()
    {
        // The state receives a plain pointer to this object, so the fixture must stay alive while
        // rules run; the destructor takes the pointer out again.
        GetCorvaleState().documentSide = this;
        // Positions in these lists are the indexes the interface works with, so "Offers" is layer
        // 2 and "B-Letter" is parent 1. Reordering them changes what a test's index means.
        layers = {{"Background"}, {"Text"}, {"Offers"}};
        parentSpreads = {"A-Master", "B-Letter"};
        swatches = {"Black", "Magenta"};
        charStyles = {"Bold"};
        paraStyles = {"Body"};
        // Four pages are made, with their own references but one shared spread reference.
        for (uint8_t i = 0; i < 4; ++i) pages.push_back({-1, ItemRef(static_cast<uint8_t>(100 + i)), ItemRef(200)});
        frames[ItemRef(1)] = Frame();
    }
    ~FixtureDocumentSide() override
    {
        // If another document side has been installed meanwhile, it is left in place.
        if (GetCorvaleState().documentSide == this) GetCorvaleState().documentSide = nullptr;
    }

    // The document's address as the requests pass it.
    IDocument* Document() { return reinterpret_cast<IDocument*>(&fDocumentTag); }

    // A document counts as open when the flag is set and the pointer is the one Document() hands
    // out; a null or foreign pointer is refused.
    bool IsDocumentOpen(const IDocument* document) const override { return open && document == reinterpret_cast<const IDocument*>(&fDocumentTag); }
    RuleItemRef DocumentRef(IDocument*) const override { return ItemRef(250); }

    // The frame is marked and keeps its map entry, so a test can still inspect it, while Command
    // refuses later actions on it.
    int16_t DeletePageItem(const RuleItemRef& item) override { return Command("delete", item, [](Frame& f) { f.deleted = true; }); }
    int16_t SetItemNonPrinting(const RuleItemRef& item) override
    {
        return Command("non-printing", item, [](Frame& f) { f.nonPrinting = true; });
    }
    int16_t SetFrameFillColor(const RuleItemRef& item, std::string_view swatch) override
    {
        // The swatch is looked up before the frame. An unknown name such as "Gold" gives -1064
        // without a log line, even when the item does not exist either.
        if (!swatches.count(std::string(swatch))) return -1064;
        // Command runs the change before it returns, so capturing the swatch by reference is
        // enough.
        return Command("fill " + std::string(swatch), item, [&](Frame& f) { f.fill = swatch; });
    }
    int16_t SetFrameStrokeColor(const RuleItemRef& item, std::string_view swatch) override
    {
        if (!swatches.count(std::string(swatch))) return -1064;
        return Command("stroke " + std::string(swatch), item, [&](Frame& f) { f.stroke = swatch; });
    }
    int16_t SetFrameFillTint(const RuleItemRef& item, double percent) override
    {
        // The log names the command without its value; a test reads the percentage from the frame.
        return Command("fill tint", item, [&](Frame& f) { f.fillTint = percent; });
    }
    int16_t SetFrameStrokeTint(const RuleItemRef& item, double percent) override
    {
        return Command("stroke tint", item, [&](Frame& f) { f.strokeTint = percent; });
    }
    int16_t SetFrameStrokeWeight(const RuleItemRef& item, double points) override
    {
        return Command("stroke weight", item, [&](Frame& f) { f.strokeWeight = points; });
    }

    std::vector<std::string> LayerNames(IDocument*) const override
    {
        std::vector<std::string> names;
        for (const Layer& layer : layers) names.push_back(layer.name);
        return names;
    }
    int16_t SetLayerVisible(IDocument*, int32_t layerIndex, bool visible) override
    {
        // Hiding index 2 logs "hide layer Offers". A bad index, including a negative one turned
        // into a huge unsigned value, makes at() throw before anything is logged.
        log.push_back((visible ? "show layer " : "hide layer ") + layers.at(static_cast<size_t>(layerIndex)).name);
        layers.at(static_cast<size_t>(layerIndex)).visible = visible;
        return 0;
    }
    int16_t MoveItemToLayer(IDocument*, const RuleItemRef& item, int32_t layerIndex) override
    {
        return Command("move to " + layers.at(static_cast<size_t>(layerIndex)).name, item,
                       [&](Frame& f) { f.layer = layerIndex; });
    }
    void RedrawLayout(IDocument*) override { log.push_back("redraw"); }

    int32_t CountPages(IDocument*) const override { return static_cast<int32_t>(pages.size()); }
    std::vector<std::string> ParentSpreadNames(IDocument*) const override { return parentSpreads; }
    // Numbers start at 300, so "A-Master" is 300 and "B-Letter" is 301.
    uint32_t ParentSpreadUID(IDocument*, int32_t parentIndex) const override { return 300 + static_cast<uint32_t>(parentIndex); }
    int16_t ApplyParentToPage(IDocument*, int32_t pageIndex, int32_t parentIndex, int16_t option) override
    {
        // The log counts pages from one while the argument counts from zero: page 0 with parent 1
        // and option 2 reads "page 1 parent B-Letter option 2". A negative parent index is logged
        // as "none".
        log.push_back("page " + std::to_string(pageIndex + 1) + " parent " +
                      (parentIndex < 0 ? std::string("none") : parentSpreads.at(static_cast<size_t>(parentIndex))) +
                      " option " + std::to_string(option));
        pages.at(static_cast<size_t>(pageIndex)).parent = parentIndex;
        return 0;
    }
    int16_t ApplyPageListCommand(IDocument*, int32_t pageIndex) override
    {
        log.push_back("page list command " + std::to_string(pageIndex + 1));
        return 0;
    }

    // The text model and the document are ignored: all four style queries look in the same two
    // sets, with exact, case-sensitive names.
    bool HasCharStyle(const ITextModel*, std::string_view name) const override { return charStyles.count(std::string(name)) > 0; }
    bool HasParaStyle(const ITextModel*, std::string_view name) const override { return paraStyles.count(std::string(name)) > 0; }
    bool DocumentHasCharStyle(IDocument*, std::string_view name) const override { return charStyles.count(std::string(name)) > 0; }
    bool DocumentHasParaStyle(IDocument*, std::string_view name) const override { return paraStyles.count(std::string(name)) > 0; }
    int16_t ApplyCharStyle(ITextModel*, int32_t start, int32_t length, std::string_view name) override
    {
        // A range is logged as start+length, as in "char style Bold 0+4". The name is not checked
        // here; a caller that cares must ask HasCharStyle first.
        log.push_back("char style " + std::string(name) + " " + std::to_string(start) + "+" + std::to_string(length));
        return 0;
    }
    int16_t ApplyParaStyle(ITextModel*, int32_t start, int32_t length, std::string_view name) override
    {
        log.push_back("para style " + std::string(name) + " " + std::to_string(start) + "+" + std::to_string(length));
        return 0;
    }
    int16_t ChangeCase(ITextModel*, int32_t start, int32_t length, TextCase textCase) override
    {
        // The case is logged as its enumerator's number, so reordering TextCase changes the
        // expected log text.
        log.push_back("case " + std::to_string(static_cast<int>(textCase)) + " " + std::to_string(start) + "+" +
                      std::to_string(length));
        return 0;
    }

    bool FindPage(IDocument*, int32_t pageIndex, RuleItemRef& page) const override
    {
        // Out of range in either direction returns false and leaves the caller's reference
        // untouched.
        if (pageIndex < 0 || static_cast<size_t>(pageIndex) >= pages.size()) return false;
        page = pages[static_cast<size_t>(pageIndex)].ref;
        return true;
    }
    bool GetRuleTagData(RuleTagHolder holder, const RuleItemRef& ref, std::vector<uint8_t>& data) const override
    {
        const auto found = tags.find({holder, ref});
        // Without a tag the caller's data stays as it was, so the return value must be checked
        // before using it.
        if (found == tags.end()) return false;
        data = found->second;
        return true;
    }
    bool SetRuleTagData(RuleTagHolder holder, const RuleItemRef& ref, const std::vector<uint8_t>& data) override
    {
        // A refused store leaves any earlier tag in the map unchanged.
        if (failTagStores) return false;
        tags[{holder, ref}] = data;
        return true;
    }
    void RemoveRuleTagData(RuleTagHolder holder, const RuleItemRef& ref) override { tags.erase({holder, ref}); }

    int16_t WalkDocumentFrames(IDocument*, const FrameVisitor& visit) override
    {
        // Frames come in the byte order of their references, not in the order they were added. The
        // first nonzero result from the visitor ends the walk and is returned. Deletion just marks
        // a frame, so a visitor may delete the current one without upsetting this loop.
        for (const auto& [ref, frame] : frames)
            if (int16_t r = visit(ref, frame.pageIndex)) return r;
        // The simulated failure comes after the visitor has seen all frames, so a caller may
        // already hold results when it gets the 1.
        return failWalk ? 1 : 0;
    }
    int16_t WalkDocumentPages(IDocument*, const PageVisitor& visit) override
    {
        for (size_t i = 0; i < pages.size(); ++i)
            if (int16_t r = visit(pages[i].spread, pages[i].ref, static_cast<int32_t>(i))) return r;
        return 0;
    }
    std::string ParentPrefixOfItem(const RuleItemRef& item) const override
    {
        const auto found = frames.find(item);
        // An unknown item and a frame with no parent prefix both give an empty string.
        return found == frames.end() ? std::string() : found->second.parentPrefix;
    }

    // Asking for a number not yet in the map adds a default frame, which is how a test puts more
    // frames into the document.
    Frame& FrameAt(uint8_t number) { return frames[ItemRef(number)]; }

    bool open = true;
    bool failTagStores = false;
    bool failWalk = false;
    std::vector<Layer> layers;
    std::vector<std::string> parentSpreads;
    std::vector<Page> pages;
    std::set<std::string> swatches, charStyles, paraStyles;
    struct RefLess {
        // The map needs a strict ordering, and comparing the 16 raw bytes supplies one.
        bool operator()(const RuleItemRef& a, const RuleItemRef& b) const { return std::memcmp(a.bytes, b.bytes, 16) < 0; }
    };
    struct TagKeyLess {
        bool operator()(const std::pair<RuleTagHolder, RuleItemRef>& a, const std::pair<RuleTagHolder, RuleItemRef>& b) const
        {
            // The holder is compared before the reference, so one reference can carry separate
            // tags under different holders.
            if (a.first != b.first) return a.first < b.first;
            return RefLess()(a.second, b.second);
        }
    };
    std::map<RuleItemRef, Frame, RefLess> frames;
    std::map<std::pair<RuleTagHolder, RuleItemRef>, std::vector<uint8_t>, TagKeyLess> tags;
    std::vector<std::string> log;

private:
    template <typename Change>
    int16_t Command(const std::string& what, const RuleItemRef& item, Change change)
    {
        const auto found = frames.find(item);
        // A missing frame and a deleted one both give -1016, with no change and no log line.
        if (found == frames.end() || found->second.deleted) return -1016;
        change(found->second);
        // Logged after the change, so the log holds just the frame commands that took effect.
        log.push_back(what);
        return 0;
    }

    // Its value is not used: its address stands for the document and must be compared, not
    // dereferenced as an IDocument.
    int fDocumentTag = 0;
};
