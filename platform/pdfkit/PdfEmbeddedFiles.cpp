/*
 * Looks up, reads, adds, removes and lists the files embedded in the open PDF. Each call builds a
 * qpdf helper over the document for its own duration, so nothing is cached here between calls and
 * the document itself is the only shared state. A name is used as the key of the name tree, and
 * Attach also writes it into the file specification. Changes are made to the document in memory.
 */
#include "platform/pdfkit/PdfEmbeddedFiles.h"

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>

#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfDocumentImpl.h"

PdfKitStatus PdfEmbeddedFiles::Has(std::string_view name, bool& found)
{
    found = false;
    PdfDocumentImpl& impl = fDocument.Impl();
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    return GuardKitCall(impl, PdfKitStatus::kDamaged, [&] {
        QPDFEmbeddedFileDocumentHelper files(*impl.qpdf);
        // The helper answers a null pointer for a name it does not find, so absence is an ordinary
        // result and not an error.
        found = files.getEmbeddedFile(std::string(name)) != nullptr;
        return PdfKitStatus::kOk;
    });
}

PdfKitStatus PdfEmbeddedFiles::Read(std::string_view name, std::string& data)
{
    // Cleared before anything can fail, so the caller never sees content from an earlier read.
    data.clear();
    PdfDocumentImpl& impl = fDocument.Impl();
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    return GuardKitCall(impl, PdfKitStatus::kDamaged, [&] {
        QPDFEmbeddedFileDocumentHelper files(*impl.qpdf);
        auto file = files.getEmbeddedFile(std::string(name));
        if (!file) return PdfKitStatus::kNotFound;
        QPDFObjectHandle stream = file->getEmbeddedFileStream();
        // The name exists but its file specification leads to no stream, which is told apart from
        // a missing name.
        if (!stream.isStream()) return PdfKitStatus::kDamaged;
        // Asks for every filter qpdf can decode to be undone, lossy ones included. qpdf throws
        // when it cannot decode the data, and the guard turns that into kDamaged.
        std::shared_ptr<Buffer> bytes = stream.getStreamData(qpdf_dl_all);
        data.assign(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
        return PdfKitStatus::kOk;
    });
}

PdfKitStatus PdfEmbeddedFiles::Remove(std::string_view name)
{
    PdfDocumentImpl& impl = fDocument.Impl();
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    return GuardKitCall(impl, PdfKitStatus::kDamaged, [&] {
        QPDFEmbeddedFileDocumentHelper files(*impl.qpdf);
        return files.removeEmbeddedFile(std::string(name)) ? PdfKitStatus::kOk : PdfKitStatus::kNotFound;
    });
}

PdfKitStatus PdfEmbeddedFiles::Attach(std::string_view name, std::string_view data, bool compress)
{
    PdfDocumentImpl& impl = fDocument.Impl();
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    if (name.empty()) return PdfKitStatus::kBadArgument;
    return GuardKitCall(impl, PdfKitStatus::kFailed, [&] {
        QPDFObjectHandle stream = impl.qpdf->newStream();
        if (compress) {
            // The pipeline runs from `flate` into `deflated`. finish() pushes out what the
            // compressor still holds and must come before getBuffer(), which hands over a buffer
            // the caller owns.
            Pl_Buffer deflated("embedded file");
            Pl_Flate flate("embedded file", &deflated, Pl_Flate::a_deflate);
            flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
            flate.finish();
            std::unique_ptr<Buffer> bytes(deflated.getBuffer());
            // These bytes are already deflated, so the filter has to be named with them: without
            // it a reader would take the compressed bytes for the content.
            stream.replaceStreamData(std::string(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize()),
                                     QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
        } else {
            stream.replaceStreamData(std::string(data), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        }
        // The writer neither compresses nor decompresses it: the flag alone decides how it is stored.
        stream.setFilterOnWrite(false);
        // The helper wraps the same stream object, so the subtype lands in the dictionary of the
        // stream made above.
        QPDFEFStreamObjectHelper efStream(stream);
        efStream.setSubtype("application/octet-stream");
        // The size entry holds the bytes before compression.
        QPDFObjectHandle params = QPDFObjectHandle::newDictionary();
        // If 1000 bytes deflate to 300, /Size is still 1000, while the stream's own length is 300.
        params.replaceKey("/Size", QPDFObjectHandle::newInteger(static_cast<long long>(data.size())));
        stream.getDict().replaceKey("/Params", params);
        const std::string key(name);
        auto spec = QPDFFileSpecObjectHelper::createFileSpec(*impl.qpdf, key, efStream);
        QPDFEmbeddedFileDocumentHelper files(*impl.qpdf);
        // Replaces the entry under an equal key or adds a new one, so attaching twice under one
        // name leaves one entry.
        files.replaceEmbeddedFile(key, spec);
        return PdfKitStatus::kOk;
    });
}

PdfKitStatus PdfEmbeddedFiles::Names(std::vector<std::string>& names)
{
    names.clear();
    PdfDocumentImpl& impl = fDocument.Impl();
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    return GuardKitCall(impl, PdfKitStatus::kDamaged, [&] {
        QPDFEmbeddedFileDocumentHelper files(*impl.qpdf);
        // The helper returns a map ordered by key, so the names come out sorted and not in the
        // order they were attached.
        for (const auto& [key, spec] : files.getEmbeddedFiles()) names.push_back(key);
        return PdfKitStatus::kOk;
    });
}
