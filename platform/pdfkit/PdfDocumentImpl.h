// Private to the kit: the qpdf state behind a PdfDocument and the helpers its sources share. Code outside
// platform/pdfkit/ never includes this header.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <exception>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/pdfkit/PdfDocument.h"

struct PdfDocumentImpl {
    std::shared_ptr<QPDF> qpdf;  // null while nothing is open
    // The bytes the document was opened from: qpdf reads its objects from them as it needs them.
    std::shared_ptr<std::string> bytes;
    // Documents whose objects were copied in: their objects' data is read from them when this one is written.
    std::vector<std::shared_ptr<PdfDocumentImpl>> sources;
    std::string lastError;
    // Forms of this document by number (PdfForm::id), and by the page they show: (source, page, layer).
    std::vector<QPDFObjectHandle> forms;
    std::map<std::tuple<const PdfDocumentImpl*, int32_t, int32_t>, int32_t> formsByPage;
    // The document-part structure being built: the root node, then the nodes in the order they were added.
    std::vector<QPDFObjectHandle> documentPartNodes;
    int32_t objectsMade = 0;  // for unique resource names
    // Content streams of this document that became the form of one of its pages (PdfDocument.cpp).
    std::set<QPDFObjGen> streamsMadeForms;
};

// A new qpdf object that keeps quiet: warnings about repaired damage are kept from the terminal.
std::shared_ptr<QPDF> NewQuietQPDF();

// Runs one qpdf call site: whatever the library throws becomes a status, its message kept in the document.
template <class Body>
PdfKitStatus GuardKitCall(PdfDocumentImpl& impl, PdfKitStatus onLibraryError, Body&& body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        impl.lastError = "out of memory";
        return PdfKitStatus::kNoMemory;
    } catch (const QPDFExc& e) {
        impl.lastError = e.what();
        return onLibraryError;
    } catch (const std::exception& e) {
        impl.lastError = e.what();
        return onLibraryError;
    }
}

// The value of a key of a dictionary; null when the object is no dictionary. qpdf throws when asked for a key of
// an object that is not one and belongs to no document, so chains of keys go through this.
inline QPDFObjectHandle DictKey(QPDFObjectHandle object, const char* key)
{
    return object.isDictionary() ? object.getKey(key) : QPDFObjectHandle::newNull();
}

// The page object of a 1-based page number, or null when there is no such page.
QPDFObjectHandle PageObject(const PdfDocumentImpl& impl, int32_t page);

// A rectangle's four numbers as a PDF array of reals.
QPDFObjectHandle RectArray(const PdfRect& rect);
// A PDF array of four numbers as a normalised rectangle; false when the object is not one.
bool ReadRect(QPDFObjectHandle array, PdfRect& rect);

// A number as content streams write it: fixed point, at most five decimals, no trailing zeros, no locale.
void AppendPdfNumber(std::string& out, double value);
