/*
 * Lists a document's optional-content groups and cuts a page's content down to one of them.
 * LayerObjects gives the ordered list that both List and PageContentOfLayer work from, so a
 * position in List's result is the index PageContentOfLayer expects. The latter runs the page's
 * content token by token through LayerContentFilter, which asks Visible about optional-content
 * sections and drawn objects and writes what stays into a buffer; the page itself is not changed.
 */
#include "platform/pdfkit/PdfLayers.h"

#include <algorithm>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFTokenizer.hh>

#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfDocumentImpl.h"
#include "platform/pdfkit/PdfLayerContent.h"

namespace {

// Membership goes by object and generation number, so a group is found by identity and not by its
// name. Anything but an array holds nothing.
bool Contains(QPDFObjectHandle array, QPDFObjectHandle object)
{
    if (!array.isArray()) return false;
    const QPDFObjGen wanted = object.getObjGen();
    for (int i = 0; i < array.getArrayNItems(); ++i)
        if (array.getArrayItem(i).getObjGen() == wanted) return true;
    return false;
}

// Whether an optional-content object (a group or a membership dictionary) shows when only `shown` is on.
bool Visible(QPDFObjectHandle oc, QPDFObjectHandle shown)
{
    if (!oc.isDictionary()) return true;
    if (DictKey(oc, "/Type").isNameAndEquals("/OCMD")) {
        QPDFObjectHandle groups = DictKey(oc, "/OCGs");
        // One entry per usable group, true for the shown one. With groups A and B and A shown,
        // count is 1 of 2: /AllOn and /AllOff fail, /AnyOff and /AnyOn hold.
        std::vector<bool> states;
        if (groups.isArray()) {
            for (int i = 0; i < groups.getArrayNItems(); ++i)
                if (groups.getArrayItem(i).isDictionary())
                    states.push_back(groups.getArrayItem(i).getObjGen() == shown.getObjGen());
        } else if (groups.isDictionary()) {
            states.push_back(groups.getObjGen() == shown.getObjGen());
        }
        // A membership naming no usable group restricts nothing; without this return the default
        // policy would hide it, as count would be 0.
        if (states.empty()) return true;
        QPDFObjectHandle policy = DictKey(oc, "/P");
        const auto count = static_cast<size_t>(std::count(states.begin(), states.end(), true));
        if (policy.isNameAndEquals("/AllOn")) return count == states.size();
        if (policy.isNameAndEquals("/AnyOff")) return count < states.size();
        if (policy.isNameAndEquals("/AllOff")) return count == 0;
        return count > 0;  // /AnyOn, the default
    }
    return oc.getObjGen() == shown.getObjGen();
}

// Copies a content stream, leaving out what the one shown layer hides. Operands are held back until their
// operator is seen, so that a hidden section or a hidden Do goes with its operands.
class LayerContentFilter final : public QPDFObjectHandle::TokenFilter {
public:
    LayerContentFilter(QPDFObjectHandle resources, QPDFObjectHandle shown) : fResources(resources), fShown(shown) {}

    // Spaces are held back with the operands, so the one before a dropped operator goes and the
    // one after it stays: with L2 hidden, "q /OC /L2 BDC ... EMC Q" comes out as "q Q".
    void handleToken(QPDFTokenizer::Token const& token) override
    {
        if (token.getType() != QPDFTokenizer::tt_word) {
            if (fHiddenDepth == 0) fPending.push_back(token);
            return;
        }
        const std::string& op = token.getValue();
        if (fHiddenDepth > 0) {
            // Nested sections are counted whatever their operands, so that an inner EMC does not
            // end the hidden section: one nested pair takes the depth through 1, 2, 1, 0.
            if (op == "BMC" || op == "BDC") ++fHiddenDepth;
            else if (op == "EMC") --fHiddenDepth;
            fPending.clear();
            return;
        }
        if (op == "BDC" && HidesSection()) {
            fHiddenDepth = 1;
            fPending.clear();
            return;
        }
        if (op == "Do" && HidesObject()) {
            fPending.clear();
            return;
        }
        Flush();
        writeToken(token);
    }

    // Tokens after the last operator, such as a final newline, would be lost without this.
    void handleEOF() override { Flush(); }

private:
    // The pointers lead into fPending and are valid until it next changes; callers must be done
    // with them before a flush or clear.
    std::vector<const QPDFTokenizer::Token*> Operands() const
    {
        std::vector<const QPDFTokenizer::Token*> operands;
        for (const QPDFTokenizer::Token& t : fPending)
            if (t.getType() != QPDFTokenizer::tt_space && t.getType() != QPDFTokenizer::tt_comment)
                operands.push_back(&t);
        return operands;
    }

    QPDFObjectHandle Resource(const char* category, const std::string& name) const
    {
        QPDFObjectHandle group = DictKey(fResources, category);
        // A name the resources do not define gives null, which Visible takes as shown, so its
        // content stays.
        return group.isDictionary() ? group.getKey(name) : QPDFObjectHandle::newNull();
    }

    // "/OC /name BDC" whose properties are a layer other than the shown one.
    bool HidesSection() const
    {
        const auto operands = Operands();
        if (operands.size() != 2 || operands[0]->getType() != QPDFTokenizer::tt_name ||
            operands[0]->getValue() != "/OC" || operands[1]->getType() != QPDFTokenizer::tt_name)
            return false;
        return !Visible(Resource("/Properties", operands[1]->getValue()), fShown);
    }

    // "/name Do" of an object whose /OC is a layer other than the shown one.
    bool HidesObject() const
    {
        const auto operands = Operands();
        if (operands.size() != 1 || operands[0]->getType() != QPDFTokenizer::tt_name) return false;
        QPDFObjectHandle object = Resource("/XObject", operands[0]->getValue());
        if (!object.isStream()) return false;
        QPDFObjectHandle oc = DictKey(object.getDict(), "/OC");
        return oc.isDictionary() && !Visible(oc, fShown);
    }

    void Flush()
    {
        for (const QPDFTokenizer::Token& t : fPending) writeToken(t);
        fPending.clear();
    }

    QPDFObjectHandle fResources;
    QPDFObjectHandle fShown;
    std::vector<QPDFTokenizer::Token> fPending;
    int fHiddenDepth = 0;
};

}  // namespace

std::vector<QPDFObjectHandle> LayerObjects(PdfDocumentImpl& impl)
{
    std::vector<QPDFObjectHandle> layers;
    QPDFObjectHandle groups = DictKey(DictKey(impl.qpdf->getRoot(), "/OCProperties"), "/OCGs");
    if (!groups.isArray()) return layers;
    // Skipped entries take no index: in [A null B], B is layer 1.
    for (int i = 0; i < groups.getArrayNItems(); ++i)
        if (groups.getArrayItem(i).isDictionary()) layers.push_back(groups.getArrayItem(i));
    return layers;
}

PdfKitStatus PageContentOfLayer(PdfDocumentImpl& impl, QPDFObjectHandle page, int32_t layer, std::string& content)
{
    const std::vector<QPDFObjectHandle> layers = LayerObjects(impl);
    if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) return PdfKitStatus::kNotFound;
    QPDFPageObjectHelper helper(page);
    LayerContentFilter filter(helper.getAttribute("/Resources", false), layers[static_cast<size_t>(layer)]);
    Pl_Buffer buffer("layer content");
    helper.filterContents(&filter, &buffer);
    // Pl_Buffer hands its buffer over, so it must be freed here.
    std::unique_ptr<Buffer> bytes(buffer.getBuffer());
    content.assign(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
    return PdfKitStatus::kOk;
}

PdfKitStatus PdfLayers::List(std::vector<PdfLayer>& layers)
{
    layers.clear();
    PdfDocumentImpl& impl = fDocument.Impl();
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    return GuardKitCall(impl, PdfKitStatus::kDamaged, [&] {
        QPDFObjectHandle config = DictKey(DictKey(impl.qpdf->getRoot(), "/OCProperties"), "/D");
        const bool baseOff = DictKey(config, "/BaseState").isNameAndEquals("/OFF");
        for (QPDFObjectHandle group : LayerObjects(impl)) {
            PdfLayer layer;
            QPDFObjectHandle name = DictKey(group, "/Name");
            if (name.isString()) layer.name = name.getUTF8Value();
            // The configuration lists exceptions to its base state. A /BaseState other than /OFF,
            // or none, counts as on.
            const bool on = baseOff ? Contains(DictKey(config, "/ON"), group) : !Contains(DictKey(config, "/OFF"), group);
            QPDFObjectHandle printState = DictKey(DictKey(DictKey(group, "/Usage"), "/Print"), "/PrintState");
            // A print state outranks visibility: a hidden layer with /ON gets 0x20 alone, a shown
            // one with /OFF gets 0x01, and a shown one without a print state gets 0x21.
            const bool prints = printState.isName() ? printState.isNameAndEquals("/ON") : on;
            layer.flags = (on ? PdfLayer::kLayerOn : 0u) | (prints ? PdfLayer::kLayerPrintable : 0u);
            layers.push_back(std::move(layer));
        }
        return PdfKitStatus::kOk;
    });
}
