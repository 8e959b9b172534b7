// The PDF editing kit's document: one PDF held in memory, opened from a file or from bytes or made new, whose
// pages can be counted, measured, added, deleted, copied in from another document or turned into form objects
// that other pages place, and which is written to a file or to bytes.
//
// Pages are numbered from 1. A document that copies pages or forms from another keeps that other document
// alive until it is itself closed, so a caller may let the source go once the copy is made. Every call answers a
// status; the library's message of the last failure stays readable through LastError().
//
// The kit is built on qpdf; nothing of qpdf appears here (the state lives in PdfDocumentImpl, private to the
// kit), so code that includes this header does not compile qpdf.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pdfkit/PdfKitTypes.h"

struct PdfDocumentImpl;

// A page of some document made into a form object of another: placed by PdfPageCanvas::PlaceForm. It carries
// what placement needs to know of the page: its media box and its /Rotate.
struct PdfForm {
    int32_t id = -1;  // the form's number in the document that holds it
    PdfRect mediaBox;
    int32_t rotation = 0;

    bool IsValid() const { return id >= 0; }
};

class PdfDocument {
public:
    // The version code of a document (VersionCode): the minor version in bits 0-7, the major version in bits
    // 8-15, the extension level in bits 16-23, and this bit when the document has a document-part structure.
    static constexpr int32_t kVersionHasDocumentParts = 0x10000000;

    PdfDocument();
    ~PdfDocument();
    PdfDocument(PdfDocument&&) noexcept;
    PdfDocument& operator=(PdfDocument&&) noexcept;
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Reads the whole file through the host's file layer and opens it: kCannotOpen when it cannot be read,
    // kDamaged when the library cannot make a PDF of it. Whatever the document held before is let go first.
    PdfKitStatus Open(const std::string& path);
    // The same for bytes in memory; the document keeps them.
    PdfKitStatus OpenBuffer(std::string bytes, std::string_view description = "memory");
    // An empty document without pages.
    PdfKitStatus CreateNew();
    // Lets the document go; the object can be opened again.
    void Close();
    bool IsOpen() const;
    // The library's message of the last failure (empty when none).
    const std::string& LastError() const;

    int32_t PageCount() const;
    // The box of the page as the page defines it: the media and crop boxes may be inherited from the page tree,
    // the others belong to the page itself. kNoBox when the page does not define it (or holds no four numbers).
    // The rectangle is normalised (x1 <= x2, y1 <= y2).
    PdfKitStatus GetPageBox(int32_t page, PdfBox kind, PdfRect& box) const;
    PdfKitStatus SetPageBox(int32_t page, PdfBox kind, const PdfRect& box);
    // The page's /Rotate (inherited where the page has none) as stored: 0, 90, -90, 180 ...; 0 when it has none.
    PdfKitStatus GetPageRotation(int32_t page, int32_t& degrees) const;

    // A new empty page of the size after the last page; its number in `page` when asked.
    PdfKitStatus AddPage(double width, double height, int32_t* page = nullptr);
    // Copies every page of the source after the last page of this document.
    PdfKitStatus AppendPages(PdfDocument& source);
    // Copies one page of the source after the last page of this document; its number here in `page` when
    // asked. kNoSuchPage when the source has no such page. Objects that several copied pages share (fonts,
    // pictures, forms) are copied once however many of the pages are copied. The copy leaves the page's document
    // part behind (it would bring the source's whole part tree along, and with it every page).
    PdfKitStatus CopyPage(PdfDocument& source, int32_t sourcePage, int32_t* page = nullptr);
    // Copies the document-wide entries of the source's catalogue that belong to no page: output intents, XMP
    // metadata, optional-content properties, viewer preferences, page layout and mode, language and the
    // marked-content information. Entries that lead to the source's pages (the page tree, outlines, names,
    // document parts, the structure tree, forms) are left out, so that the copy holds only the pages copied
    // into it. An entry this document already has is replaced.
    PdfKitStatus ImportCatalogObjects(PdfDocument& source);
    // Deletes the pages (numbers in any order); kNoSuchPage, deleting nothing, when one is outside the pages
    // or named twice.
    PdfKitStatus DeletePages(const std::vector<int32_t>& pages);

    // The page of the source as a form object of this document. The same page asked again answers the same
    // form, so a page placed many times is stored once. With a layer (an index of PdfLayers::List of the
    // source) the form shows that layer only: content marked for other layers is left out, content marked for
    // none is kept.
    PdfKitStatus ImportPageAsForm(PdfDocument& source, int32_t page, PdfForm& form, int32_t onlyLayer = -1);

    int32_t VersionCode() const;
    std::string Version() const;
    // The document-information entry ("Producer", "Title" ...) as text.
    PdfKitStatus SetInfoEntry(std::string_view key, std::string_view utf8Value);

    // Writes the document to the file through the host's file layer (a ReplacementFile: a new file beside it,
    // synced and renamed over it), so the file holds its old bytes or the whole new document, never a part:
    // kCannotCreate when the new file cannot be made, kCannotWrite when writing, syncing or the rename fails (the
    // file is then as it was).
    PdfKitStatus WriteFile(const std::string& path, const PdfWriteOptions& options = {});
    PdfKitStatus WriteBuffer(std::string& bytes, const PdfWriteOptions& options = {});

    // For the kit's own helpers (layers, embedded files, document parts, fields, canvases).
    PdfDocumentImpl& Impl() const { return *fImpl; }

private:
    std::shared_ptr<PdfDocumentImpl> fImpl;
};
