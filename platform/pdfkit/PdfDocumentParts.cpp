/*
 * Builds a tree of document parts in the open PDF, ties page ranges to its leaves, tests for such
 * a tree and takes it away. CreateRoot clears what is there through Remove, then makes the root
 * dictionary with one unnumbered node; AddNode hangs further nodes below it. The nodes are
 * remembered in documentPartNodes, in the document's state and not in the PdfDocumentParts object.
 * AddNode answers kNotFound while that list is empty, even when the file itself came with a
 * /DPartRoot.
 */
#include "platform/pdfkit/PdfDocumentParts.h"

#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfDocumentImpl.h"

namespace {

// A node's children go into arrays of at most this many entries (arrays of arrays, as the format has it), so
// that no array grows past the size readers are required to handle.
constexpr int kChildrenPerArray = 8191;

// Puts the child into the last inner array of the parent's /DParts and starts a new one when that
// is full: the 8192nd child finds 8191 entries and opens a second array. Handles refer to shared
// objects, so appending to `last` changes the array that the parent already holds.
void AppendChild(QPDFObjectHandle parent, QPDFObjectHandle child)
{
    QPDFObjectHandle lists = parent.getKey("/DParts");
    if (!lists.isArray()) {
        lists = QPDFObjectHandle::newArray();
        parent.replaceKey("/DParts", lists);
    }
    const int count = lists.getArrayNItems();
    QPDFObjectHandle last = count > 0 ? lists.getArrayItem(count - 1) : QPDFObjectHandle::newNull();
    // With no inner array yet, `last` is null, so this one test covers both the first child and a
    // full array.
    if (!last.isArray() || last.getArrayNItems() >= kChildrenPerArray) {
        last = QPDFObjectHandle::newArray();
        lists.appendItem(last);
    }
    last.appendItem(child);
}

}  // namespace

PdfKitStatus PdfDocumentParts::HasRoot(bool& has)
{
    has = false;
    PdfDocumentImpl& impl = fDocument.Impl();
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    return GuardKitCall(impl, PdfKitStatus::kDamaged, [&] {
        // An entry of another kind than a dictionary counts as no root.
        has = impl.qpdf->getRoot().getKey("/DPartRoot").isDictionary();
        return PdfKitStatus::kOk;
    });
}

PdfKitStatus PdfDocumentParts::Remove()
{
    PdfDocumentImpl& impl = fDocument.Impl();
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    return GuardKitCall(impl, PdfKitStatus::kFailed, [&] {
        impl.qpdf->getRoot().removeKey("/DPartRoot");
        for (QPDFObjectHandle page : impl.qpdf->getAllPages()) page.removeKey("/DPart");
        // The list must go with the tree: otherwise AddNode would go on hanging nodes under a root
        // node that the catalogue no longer reaches.
        impl.documentPartNodes.clear();
        return PdfKitStatus::kOk;
    });
}

PdfKitStatus PdfDocumentParts::CreateRoot(const std::vector<std::string>& levelNames, int32_t recordLevel)
{
    PdfDocumentImpl& impl = fDocument.Impl();
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    // recordLevel is an index into levelNames: three names allow 0 to 2.
    if (levelNames.empty() || recordLevel < 0 || static_cast<size_t>(recordLevel) >= levelNames.size())
        return PdfKitStatus::kBadArgument;
    for (const std::string& name : levelNames)
        if (name.empty()) return PdfKitStatus::kBadArgument;
    // Runs after the argument checks, so a refused call leaves an existing structure alone.
    const PdfKitStatus removed = Remove();
    if (removed != PdfKitStatus::kOk) return removed;
    return GuardKitCall(impl, PdfKitStatus::kFailed, [&] {
        QPDFObjectHandle root = impl.qpdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
        root.replaceKey("/Type", QPDFObjectHandle::newName("/DPartRoot"));
        QPDFObjectHandle names = QPDFObjectHandle::newArray();
        for (const std::string& name : levelNames) names.appendItem(QPDFObjectHandle::newName("/" + name));
        root.replaceKey("/NodeNameList", names);
        root.replaceKey("/RecordLevel", QPDFObjectHandle::newInteger(recordLevel));
        // The root dictionary and this node point at each other, so both are indirect objects: a
        // loop can only be written through references.
        QPDFObjectHandle node = impl.qpdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
        node.replaceKey("/Type", QPDFObjectHandle::newName("/DPart"));
        node.replaceKey("/Parent", root);
        root.replaceKey("/DPartRootNode", node);
        impl.qpdf->getRoot().replaceKey("/DPartRoot", root);
        // Entry 0 of the list, which Remove has just emptied, is the root node.
        impl.documentPartNodes.push_back(node);
        return PdfKitStatus::kOk;
    });
}

PdfKitStatus PdfDocumentParts::AddNode(int32_t parent, int32_t firstPage, int32_t lastPage, int32_t& node)
{
    node = -1;
    PdfDocumentImpl& impl = fDocument.Impl();
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    if (impl.documentPartNodes.empty()) return PdfKitStatus::kNotFound;
    // Node n is kept at n + 1, after the root node.
    if (parent < -1 || static_cast<size_t>(parent) + 1 >= impl.documentPartNodes.size()) return PdfKitStatus::kBadArgument;
    // One page number other than -1 is enough to make a leaf, so 3 and -1 is taken as a bad range
    // and ends in kNoSuchPage.
    const bool leaf = firstPage != -1 || lastPage != -1;
    return GuardKitCall(impl, PdfKitStatus::kFailed, [&] {
        // With two nodes added the list has three entries: parent -1 picks entry 0, parent 1 picks
        // entry 2, and parent 2 was refused above.
        QPDFObjectHandle parentNode = impl.documentPartNodes[static_cast<size_t>(parent + 1)];
        if (parentNode.hasKey("/Start")) return PdfKitStatus::kBadArgument;  // a leaf has no children
        QPDFObjectHandle child = impl.qpdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
        child.replaceKey("/Type", QPDFObjectHandle::newName("/DPart"));
        child.replaceKey("/Parent", parentNode);
        if (leaf) {
            QPDFObjectHandle first = PageObject(impl, firstPage);
            QPDFObjectHandle last = PageObject(impl, lastPage);
            // Checked before the child is linked to its parent or to a page, so a bad range
            // changes neither the tree nor the numbering.
            if (first.isNull() || last.isNull() || lastPage < firstPage) return PdfKitStatus::kNoSuchPage;
            child.replaceKey("/Start", first);
            // A leaf of a single page has /Start alone.
            if (lastPage != firstPage) child.replaceKey("/End", last);
            const std::vector<QPDFObjectHandle>& pages = impl.qpdf->getAllPages();
            for (int32_t p = firstPage; p <= lastPage; ++p) {
                QPDFObjectHandle page = pages[static_cast<size_t>(p - 1)];
                page.replaceKey("/DPart", child);
            }
        }
        AppendChild(parentNode, child);
        impl.documentPartNodes.push_back(child);
        // The size counts the root node and the new one: after the first call it is 2, which gives
        // number 0.
        node = static_cast<int32_t>(impl.documentPartNodes.size()) - 2;
        return PdfKitStatus::kOk;
    });
}
