#include "platform/pdfkit/PdfDocument.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFCryptoProvider.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "host/base/FileSystem.h"
#include "platform/pdfkit/PdfDocumentImpl.h"
#include "platform/pdfkit/PdfLayerContent.h"

const char* PdfKitStatusText(PdfKitStatus status)
{
    switch (status) {
    case PdfKitStatus::kOk: return "ok";
    case PdfKitStatus::kNotOpen: return "no document is open";
    case PdfKitStatus::kCannotOpen: return "the file cannot be read";
    case PdfKitStatus::kDamaged: return "the file is not a PDF that can be read or repaired";
    case PdfKitStatus::kNoSuchPage: return "no such page";
    case PdfKitStatus::kNoBox: return "the page does not define the box";
    case PdfKitStatus::kNotFound: return "not found";
    case PdfKitStatus::kBadArgument: return "bad argument";
    case PdfKitStatus::kCannotCreate: return "the output file cannot be created";
    case PdfKitStatus::kCannotWrite: return "the output cannot be written";
    case PdfKitStatus::kFontNotFound: return "no such font";
    case PdfKitStatus::kNoMemory: return "out of memory";
    case PdfKitStatus::kFailed: return "the PDF library failed";
    }
    return "unknown status";
}

std::shared_ptr<QPDF> NewQuietQPDF()
{
    auto qpdf = std::make_shared<QPDF>();
    auto logger = QPDFLogger::create();
    logger->setWarn(logger->discard());
    logger->setInfo(logger->discard());
    logger->setError(logger->discard());
    qpdf->setLogger(logger);
    qpdf->setSuppressWarnings(true);
    return qpdf;
}

QPDFObjectHandle PageObject(const PdfDocumentImpl& impl, int32_t page)
{
    if (!impl.qpdf) return QPDFObjectHandle::newNull();
    const std::vector<QPDFObjectHandle>& pages = impl.qpdf->getAllPages();
    if (page < 1 || static_cast<size_t>(page) > pages.size()) return QPDFObjectHandle::newNull();
    return pages[static_cast<size_t>(page - 1)];
}

namespace {

// A whole number below 2^53 in magnitude as its digits, into the buffer; the view is empty for any other value
// and for a negative zero (which each formatter writes its own way). Fixed notation prints such a number as these
// digits with zeros after the point, which both formatters drop: they take this short road for the whole numbers
// that most boxes and placements are made of, and the general one for the rest.
std::string_view WholeNumberText(double value, char (&buffer)[24])
{
    if (!(std::fabs(value) < 9007199254740992.0) || value != std::trunc(value) || (value == 0 && std::signbit(value)))
        return {};
    const auto whole = static_cast<long long>(value);
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, whole);
    if (error != std::errc()) return {};
    return {buffer, static_cast<size_t>(end - buffer)};
}

// A real of four decimals without trailing zeros, as qpdf writes one made from a double, formatted here without
// the stream and locale qpdf sets up for each number (the boxes of every page and form are made of them).
QPDFObjectHandle BoxReal(double value)
{
    if (!std::isfinite(value)) return QPDFObjectHandle::newReal(value, 4, true);
    char whole[24];
    if (const std::string_view text = WholeNumberText(value, whole); !text.empty())
        return QPDFObjectHandle::newReal(std::string(text));
    char buffer[400];  // the largest double in fixed notation with four decimals fits
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    if (error != std::errc()) return QPDFObjectHandle::newReal(value, 4, true);
    std::string_view text(buffer, static_cast<size_t>(end - buffer));
    while (text.size() > 1 && text.back() == '0') text.remove_suffix(1);
    if (text.size() > 1 && text.back() == '.') text.remove_suffix(1);
    return QPDFObjectHandle::newReal(std::string(text));
}

}  // namespace

QPDFObjectHandle RectArray(const PdfRect& rect)
{
    return QPDFObjectHandle::newArray(
        std::vector<QPDFObjectHandle>{BoxReal(rect.x1), BoxReal(rect.y1), BoxReal(rect.x2), BoxReal(rect.y2)});
}

bool ReadRect(QPDFObjectHandle array, PdfRect& rect)
{
    if (!array.isArray() || array.getArrayNItems() != 4) return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        QPDFObjectHandle item = array.getArrayItem(i);
        if (!item.isNumber()) return false;
        v[i] = item.getNumericValue();
        if (!std::isfinite(v[i])) return false;
    }
    rect = {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
    return true;
}

void AppendPdfNumber(std::string& out, double value)
{
    if (!std::isfinite(value)) value = 0;
    char whole[24];
    if (const std::string_view text = WholeNumberText(value, whole); !text.empty()) {
        out += text;
        return;
    }
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 5);
    if (error != std::errc()) {
        out += '0';
        return;
    }
    std::string_view text(buffer, static_cast<size_t>(end - buffer));
    if (text.find('.') != std::string_view::npos) {
        while (text.back() == '0') text.remove_suffix(1);
        if (text.back() == '.') text.remove_suffix(1);
    }
    if (text == "-0") text = "0";
    out += text;
}

namespace {

constexpr const char* kBoxKeys[] = {"/ArtBox", "/BleedBox", "/CropBox", "/TrimBox", "/MediaBox"};

// The page's /Rotate, inherited where the page has none; 0 when it is missing or out of reason.
int32_t PageRotation(QPDFPageObjectHelper& page)
{
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    if (!rotate.isInteger() || rotate.getIntValue() <= -100000 || rotate.getIntValue() >= 100000) return 0;
    return static_cast<int32_t>(rotate.getIntValue());
}

bool ValidBox(PdfBox kind) { return static_cast<int32_t>(kind) >= 0 && static_cast<int32_t>(kind) <= 4; }

// Reads a whole file through the host's file layer.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error)
{
    FileSystem& fs = GetFileSystem();
    const int fd = fs.Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = fs.FileStat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t n = fs.Read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ok = false;
            else done += static_cast<size_t>(n);
        }
    }
    if (!ok) error = path + ": " + (errno != 0 ? std::strerror(errno) : "not a regular file");
    fs.Close(fd);
    return ok;
}

// The file identifier (the trailer's /ID) is made from the written bytes, so that the same document written twice
// gives the same bytes. qpdf's own deterministic identifier puts one more stage into its writer, through which every
// token passes (a twentieth of the time of writing a thousand small pages); instead the writer writes its fixed
// placeholder identifier, the output stage takes the digest of the bytes as they leave in large pieces, and the
// placeholder is replaced in the trailer at the end: in the second element always, in the first where the document
// brought no identifier of its own.
constexpr std::string_view kPlaceholderId = "31415926535897932384626433832795";  // qpdf's fixed identifier

class FileDigest {
public:
    FileDigest() : fImpl(QPDFCryptoProvider::getImpl()) { fImpl->MD5_init(); }
    void Add(const std::string& bytes)
    {
        fImpl->MD5_update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
    // The digest in lowercase hexadecimal; the digest cannot take bytes afterwards.
    std::string Hex()
    {
        fImpl->MD5_finalize();
        QPDFCryptoImpl::MD5_Digest digest;
        fImpl->MD5_digest(digest);
        static const char kDigits[] = "0123456789abcdef";
        std::string hex;
        for (unsigned char byte : digest) {
            hex += kDigits[byte >> 4];
            hex += kDigits[byte & 0xF];
        }
        return hex;
    }

private:
    std::shared_ptr<QPDFCryptoImpl> fImpl;
};

// Replaces the placeholder identifier in the last "/ID [<...><...>]" of the bytes by the hexadecimal digest; false
// when the bytes hold none.
bool StampFileId(std::string& bytes, std::string_view hex)
{
    const std::string second = "<" + std::string(kPlaceholderId) + ">]";
    const size_t at = bytes.rfind(second);
    if (at == std::string::npos || at < 39 || bytes.compare(at - 39, 4, "/ID ") != 0) return false;
    bytes.replace(at + 1, hex.size(), hex);
    const size_t first = at - 33;  // "[<" 32 digits ">" before the second element
    if (bytes.compare(first, kPlaceholderId.size(), kPlaceholderId) == 0) bytes.replace(first, hex.size(), hex);
    return true;
}

// The writer's output stage: bytes go to a file descriptor through the host's file layer, in 64 KB pieces, each
// added to the file's digest as it leaves. The last two pieces stay until End(), where the trailer among them gets
// its identifier. qpdf calls the stage from destructors too, so a failure is never thrown: it is kept, later bytes
// are dropped, and the caller asks Failed() once the writer is done.
class FileSystemPipeline final : public Pipeline {
public:
    explicit FileSystemPipeline(int fd, bool stampId) : Pipeline("file layer", nullptr), fFd(fd), fStampId(stampId)
    {
        fBuffer.reserve(kChunk);
    }

    void write(unsigned char const* data, size_t length) override
    {
        while (length > 0 && !fFailed) {
            const size_t take = std::min(length, kChunk - fBuffer.size());
            fBuffer.append(reinterpret_cast<const char*>(data), take);
            data += take;
            length -= take;
            if (fBuffer.size() == kChunk) {
                Flush(fHeld);
                fHeld.swap(fBuffer);
            }
        }
    }
    // qpdf finishes its pipeline stack after each stream it writes, which reaches this stage too: the bytes stay
    // until End().
    void finish() override {}
    // After the writer is done: the last pieces leave, with the file's identifier when it is to be stamped.
    void End()
    {
        if (fEnded) return;
        fEnded = true;
        if (fStampId && !fFailed) {
            std::string tail = fHeld + fBuffer;
            fDigest.Add(tail);
            fHeld.clear();
            fBuffer.clear();
            StampFileId(tail, fDigest.Hex());  // a trailer without the placeholder keeps what it has
            Send(tail);
            return;
        }
        Flush(fHeld);
        Flush(fBuffer);
    }

    bool Failed() const { return fFailed; }
    const std::string& Error() const { return fError; }

private:
    static constexpr size_t kChunk = 64 * 1024;

    // Writes a piece that leaves for good (its bytes added to the digest) and empties it.
    void Flush(std::string& piece)
    {
        if (fStampId) fDigest.Add(piece);
        Send(piece);
        piece.clear();
    }
    void Send(const std::string& piece)
    {
        size_t done = 0;
        while (!fFailed && done < piece.size()) {
            const ssize_t n = GetFileSystem().Write(fFd, piece.data() + done, piece.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                fFailed = true;
                fError = std::string("write failed: ") + std::strerror(n < 0 ? errno : ENOSPC);
            } else {
                done += static_cast<size_t>(n);
            }
        }
    }

    int fFd;
    bool fStampId;
    bool fEnded = false;
    FileDigest fDigest;
    bool fFailed = false;
    std::string fError;
    std::string fHeld;  // the piece before the one being filled
    std::string fBuffer;
};

// The form object of a page, in the page's own document. For another document, a page drawn by one content
// stream lends that stream itself (its dictionary gains the keys of a form, which a page's content stream may
// carry unread): the copy then takes the stream's data as it is, compressed, instead of decoding it and
// compressing it again as a new stream would be. A stream that another page already lent, a page of several
// streams, a page limited to one layer and a form for the page's own document get a new stream.
QPDFObjectHandle PageForm(PdfDocumentImpl& from, QPDFObjectHandle pageObject, const PdfRect& media, int32_t onlyLayer,
                          bool mayLend)
{
    QPDFPageObjectHelper helper(pageObject);
    QPDFObjectHandle resources = helper.getAttribute("/Resources", false);
    QPDFObjectHandle contents = pageObject.getKey("/Contents");
    if (mayLend && onlyLayer < 0 && contents.isStream() && contents.isIndirect() &&
        from.streamsMadeForms.insert(contents.getObjGen()).second) {
        QPDFObjectHandle dict = contents.getDict();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        dict.replaceKey("/BBox", RectArray(media));
        dict.replaceKey("/Resources", resources.isDictionary() ? resources : QPDFObjectHandle::newDictionary());
        return contents;
    }
    QPDFObjectHandle object = helper.getFormXObjectForPage(false);
    object.getDict().replaceKey("/BBox", RectArray(media));
    if (onlyLayer >= 0) {
        std::string content;
        if (PageContentOfLayer(from, pageObject, onlyLayer, content) != PdfKitStatus::kOk) return QPDFObjectHandle::newNull();
        object.replaceStreamData(content, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    }
    return object;
}

// Sets the writer up; true when the output's identifier is to be made from its bytes (FileDigest): always but for
// an encrypted document, whose identifier is part of its keys.
bool ConfigureWriter(QPDFWriter& writer, QPDF& qpdf, const PdfWriteOptions& options)
{
    const bool stampId = !qpdf.isEncrypted();
    if (stampId) writer.setStaticID(true);
    if (!options.compress) writer.setStreamDataMode(qpdf_s_uncompress);
    if (options.objectStreams) writer.setObjectStreamMode(qpdf_o_generate);
    if (!options.minimumVersion.empty()) writer.setMinimumPDFVersion(options.minimumVersion, options.extensionLevel);
    return stampId;
}

}  // namespace

PdfDocument::PdfDocument() : fImpl(std::make_shared<PdfDocumentImpl>()) {}
PdfDocument::~PdfDocument() = default;
PdfDocument::PdfDocument(PdfDocument&&) noexcept = default;
PdfDocument& PdfDocument::operator=(PdfDocument&&) noexcept = default;

PdfKitStatus PdfDocument::Open(const std::string& path)
{
    Close();
    std::string bytes;
    if (!ReadWholeFile(path, bytes, fImpl->lastError)) return PdfKitStatus::kCannotOpen;
    return OpenBuffer(std::move(bytes), path);
}

PdfKitStatus PdfDocument::OpenBuffer(std::string bytes, std::string_view description)
{
    Close();
    PdfDocumentImpl& impl = *fImpl;
    const PdfKitStatus status = GuardKitCall(impl, PdfKitStatus::kDamaged, [&] {
        impl.bytes = std::make_shared<std::string>(std::move(bytes));
        impl.qpdf = NewQuietQPDF();
        impl.qpdf->processMemoryFile(std::string(description).c_str(), impl.bytes->data(), impl.bytes->size());
        // The page tree is read now, so that a damaged one is reported when the file is opened.
        impl.qpdf->getAllPages();
        return PdfKitStatus::kOk;
    });
    if (status != PdfKitStatus::kOk) {
        const std::string message = impl.lastError;
        Close();
        fImpl->lastError = message;
    }
    return status;
}

PdfKitStatus PdfDocument::CreateNew()
{
    Close();
    PdfDocumentImpl& impl = *fImpl;
    return GuardKitCall(impl, PdfKitStatus::kFailed, [&] {
        impl.qpdf = NewQuietQPDF();
        impl.qpdf->emptyPDF();
        return PdfKitStatus::kOk;
    });
}

void PdfDocument::Close()
{
    // Other documents may still hold this state (they copied from it): a fresh one is started instead.
    fImpl = std::make_shared<PdfDocumentImpl>();
}

bool PdfDocument::IsOpen() const { return fImpl->qpdf != nullptr; }

const std::string& PdfDocument::LastError() const { return fImpl->lastError; }

int32_t PdfDocument::PageCount() const
{
    if (!fImpl->qpdf) return 0;
    int32_t count = 0;
    GuardKitCall(*fImpl, PdfKitStatus::kFailed, [&] {
        count = static_cast<int32_t>(fImpl->qpdf->getAllPages().size());
        return PdfKitStatus::kOk;
    });
    return count;
}

PdfKitStatus PdfDocument::GetPageBox(int32_t page, PdfBox kind, PdfRect& box) const
{
    PdfDocumentImpl& impl = *fImpl;
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    if (!ValidBox(kind)) return PdfKitStatus::kBadArgument;
    return GuardKitCall(impl, PdfKitStatus::kFailed, [&] {
        QPDFObjectHandle pageObject = PageObject(impl, page);
        if (pageObject.isNull()) return PdfKitStatus::kNoSuchPage;
        const char* key = kBoxKeys[static_cast<int32_t>(kind)];
        // The media and crop boxes are inherited from the page tree; the other boxes are the page's own.
        QPDFObjectHandle value = kind == PdfBox::kMedia || kind == PdfBox::kCrop
                                     ? QPDFPageObjectHelper(pageObject).getAttribute(key, false)
                                     : pageObject.getKey(key);
        return ReadRect(value, box) ? PdfKitStatus::kOk : PdfKitStatus::kNoBox;
    });
}

PdfKitStatus PdfDocument::SetPageBox(int32_t page, PdfBox kind, const PdfRect& box)
{
    PdfDocumentImpl& impl = *fImpl;
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    if (!ValidBox(kind)) return PdfKitStatus::kBadArgument;
    return GuardKitCall(impl, PdfKitStatus::kFailed, [&] {
        QPDFObjectHandle pageObject = PageObject(impl, page);
        if (pageObject.isNull()) return PdfKitStatus::kNoSuchPage;
        pageObject.replaceKey(kBoxKeys[static_cast<int32_t>(kind)], RectArray(box));
        return PdfKitStatus::kOk;
    });
}

PdfKitStatus PdfDocument::GetPageRotation(int32_t page, int32_t& degrees) const
{
    PdfDocumentImpl& impl = *fImpl;
    degrees = 0;
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    return GuardKitCall(impl, PdfKitStatus::kFailed, [&] {
        QPDFObjectHandle pageObject = PageObject(impl, page);
        if (pageObject.isNull()) return PdfKitStatus::kNoSuchPage;
        QPDFPageObjectHelper helper(pageObject);
        degrees = PageRotation(helper);
        return PdfKitStatus::kOk;
    });
}

PdfKitStatus PdfDocument::AddPage(double width, double height, int32_t* page)
{
    PdfDocumentImpl& impl = *fImpl;
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return PdfKitStatus::kBadArgument;
    return GuardKitCall(impl, PdfKitStatus::kFailed, [&] {
        QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        dict.replaceKey("/MediaBox", RectArray({0, 0, width, height}));
        dict.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
        impl.qpdf->addPage(impl.qpdf->makeIndirectObject(dict), false);
        if (page != nullptr) *page = static_cast<int32_t>(impl.qpdf->getAllPages().size());
        return PdfKitStatus::kOk;
    });
}

PdfKitStatus PdfDocument::AppendPages(PdfDocument& source)
{
    PdfDocumentImpl& impl = *fImpl;
    if (!impl.qpdf || !source.fImpl->qpdf) return PdfKitStatus::kNotOpen;
    if (source.fImpl == fImpl) return PdfKitStatus::kBadArgument;
    return GuardKitCall(impl, PdfKitStatus::kFailed, [&] {
        QPDF& from = *source.fImpl->qpdf;
        // Attributes the pages inherit from their tree go onto the pages, which leave that tree.
        from.pushInheritedAttributesToPage();
        const std::vector<QPDFObjectHandle> pages = from.getAllPages();
        impl.sources.push_back(source.fImpl);
        for (const QPDFObjectHandle& page : pages) impl.qpdf->addPage(page, false);
        return PdfKitStatus::kOk;
    });
}

namespace {

// Keeps the source's objects readable while this document refers to them (once per source).
void KeepSource(PdfDocumentImpl& impl, const std::shared_ptr<PdfDocumentImpl>& source)
{
    for (const std::shared_ptr<PdfDocumentImpl>& known : impl.sources)
        if (known == source) return;
    impl.sources.push_back(source);
}

// A value of another document as a value of this one: indirect objects are copied through qpdf (once each),
// arrays and dictionaries are rebuilt around them, plain values made anew.
QPDFObjectHandle CopyForeignValue(QPDF& to, QPDFObjectHandle value)
{
    if (value.isIndirect()) return to.copyForeignObject(value);
    if (value.isArray()) {
        std::vector<QPDFObjectHandle> items;
        for (int i = 0; i < value.getArrayNItems(); ++i) items.push_back(CopyForeignValue(to, value.getArrayItem(i)));
        return QPDFObjectHandle::newArray(items);
    }
    if (value.isDictionary()) {
        QPDFObjectHandle copy = QPDFObjectHandle::newDictionary();
        for (const std::string& key : value.getKeys()) copy.replaceKey(key, CopyForeignValue(to, value.getKey(key)));
        return copy;
    }
    if (value.isStream()) return to.copyForeignObject(value);  // streams are always indirect
    return QPDFObjectHandle::parse(value.unparse());
}

}  // namespace

PdfKitStatus PdfDocument::CopyPage(PdfDocument& source, int32_t sourcePage, int32_t* page)
{
    PdfDocumentImpl& impl = *fImpl;
    if (!impl.qpdf || !source.fImpl->qpdf) return PdfKitStatus::kNotOpen;
    if (source.fImpl == fImpl) return PdfKitStatus::kBadArgument;
    return GuardKitCall(impl, PdfKitStatus::kFailed, [&] {
        QPDF& from = *source.fImpl->qpdf;
        const std::vector<QPDFObjectHandle>& pages = from.getAllPages();
        if (sourcePage < 1 || static_cast<size_t>(sourcePage) > pages.size()) return PdfKitStatus::kNoSuchPage;
        // What the page inherits from its tree goes onto the page, which leaves that tree.
        from.pushInheritedAttributesToPage();
        QPDFObjectHandle pageObject = from.getAllPages()[static_cast<size_t>(sourcePage - 1)];
        KeepSource(impl, source.fImpl);
        // The page's document part leads, through the part tree, to every page of the source: the copy goes
        // without it (the source page keeps it).
        struct HoldPart {
            QPDFObjectHandle page, part;
            ~HoldPart()
            {
                if (!part.isNull()) page.replaceKey("/DPart", part);
            }
        } hold{pageObject, DictKey(pageObject, "/DPart")};
        if (!hold.part.isNull()) pageObject.removeKey("/DPart");
        // qpdf remembers what it copied from a document: shared resources are copied once.
        impl.qpdf->addPage(pageObject, false);
        if (page) *page = static_cast<int32_t>(impl.qpdf->getAllPages().size());
        return PdfKitStatus::kOk;
    });
}

PdfKitStatus PdfDocument::ImportCatalogObjects(PdfDocument& source)
{
    PdfDocumentImpl& impl = *fImpl;
    if (!impl.qpdf || !source.fImpl->qpdf) return PdfKitStatus::kNotOpen;
    if (source.fImpl == fImpl) return PdfKitStatus::kBadArgument;
    static const char* const kDocumentWideKeys[] = {"/OutputIntents", "/Metadata",   "/OCProperties", "/ViewerPreferences",
                                                    "/PageLayout",    "/PageMode",   "/Lang",         "/MarkInfo"};
    return GuardKitCall(impl, PdfKitStatus::kFailed, [&] {
        QPDFObjectHandle from = source.fImpl->qpdf->getRoot();
        QPDFObjectHandle to = impl.qpdf->getRoot();
        KeepSource(impl, source.fImpl);
        for (const char* key : kDocumentWideKeys) {
            QPDFObjectHandle value = DictKey(from, key);
            if (value.isNull()) continue;
            to.replaceKey(key, CopyForeignValue(*impl.qpdf, value));
        }
        return PdfKitStatus::kOk;
    });
}

PdfKitStatus PdfDocument::DeletePages(const std::vector<int32_t>& pages)
{
    PdfDocumentImpl& impl = *fImpl;
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    return GuardKitCall(impl, PdfKitStatus::kFailed, [&] {
        const std::vector<QPDFObjectHandle> all = impl.qpdf->getAllPages();
        std::vector<bool> doomed(all.size(), false);
        for (int32_t page : pages) {
            if (page < 1 || static_cast<size_t>(page) > all.size() || doomed[static_cast<size_t>(page - 1)])
                return PdfKitStatus::kNoSuchPage;
            doomed[static_cast<size_t>(page - 1)] = true;
        }
        if (pages.empty()) return PdfKitStatus::kOk;
        // One new list of kids under the root of the page tree, instead of one removal per page (each of which
        // renumbers every later page).
        impl.qpdf->pushInheritedAttributesToPage();
        QPDFObjectHandle root = impl.qpdf->getRoot().getKey("/Pages");
        std::vector<QPDFObjectHandle> kept;
        kept.reserve(all.size() - pages.size());
        for (size_t i = 0; i < all.size(); ++i) {
            if (doomed[i]) continue;
            QPDFObjectHandle page = all[i];
            page.replaceKey("/Parent", root);
            kept.push_back(page);
        }
        const auto count = static_cast<long long>(kept.size());
        root.replaceKey("/Kids", QPDFObjectHandle::newArray(kept));
        root.replaceKey("/Count", QPDFObjectHandle::newInteger(count));
        impl.qpdf->updateAllPagesCache();
        return PdfKitStatus::kOk;
    });
}

PdfKitStatus PdfDocument::ImportPageAsForm(PdfDocument& source, int32_t page, PdfForm& form, int32_t onlyLayer)
{
    PdfDocumentImpl& impl = *fImpl;
    PdfDocumentImpl& from = *source.fImpl;
    form = PdfForm{};
    if (!impl.qpdf || !from.qpdf) return PdfKitStatus::kNotOpen;
    return GuardKitCall(impl, PdfKitStatus::kFailed, [&] {
        QPDFObjectHandle pageObject = PageObject(from, page);
        if (pageObject.isNull()) return PdfKitStatus::kNoSuchPage;
        QPDFPageObjectHelper helper(pageObject);
        PdfRect media;
        if (!ReadRect(helper.getAttribute("/MediaBox", false), media)) return PdfKitStatus::kNoBox;
        const int32_t rotation = PageRotation(helper);

        const auto key = std::make_tuple(&from, page, onlyLayer);
        auto known = impl.formsByPage.find(key);
        if (known != impl.formsByPage.end()) {
            form = {known->second, media, rotation};
            return PdfKitStatus::kOk;
        }
        // The form draws the page in its own coordinates; its box is the whole media box, and placement
        // decides what part shows.
        QPDFObjectHandle object = PageForm(from, pageObject, media, onlyLayer, &from != &impl);
        if (object.isNull()) return PdfKitStatus::kNotFound;
        if (&from != &impl) {
            object = impl.qpdf->copyForeignObject(object);
            if (std::find(impl.sources.begin(), impl.sources.end(), source.fImpl) == impl.sources.end())
                impl.sources.push_back(source.fImpl);
        } else {
            object = impl.qpdf->makeIndirectObject(object);
        }
        const auto id = static_cast<int32_t>(impl.forms.size());
        impl.forms.push_back(object);
        impl.formsByPage.emplace(key, id);
        form = {id, media, rotation};
        return PdfKitStatus::kOk;
    });
}

int32_t PdfDocument::VersionCode() const
{
    PdfDocumentImpl& impl = *fImpl;
    if (!impl.qpdf) return 0;
    int32_t code = 0;
    GuardKitCall(impl, PdfKitStatus::kFailed, [&] {
        const std::string version = impl.qpdf->getPDFVersion();
        int major = 0;
        int minor = 0;
        const char* p = version.c_str();
        const char* end = p + version.size();
        auto [afterMajor, e1] = std::from_chars(p, end, major);
        if (e1 == std::errc() && afterMajor < end && *afterMajor == '.') std::from_chars(afterMajor + 1, end, minor);
        const int extension = impl.qpdf->getExtensionLevel();
        code = (std::clamp(minor, 0, 255)) | (std::clamp(major, 0, 255) << 8) | (std::clamp(extension, 0, 255) << 16);
        if (impl.qpdf->getRoot().hasKey("/DPartRoot")) code |= kVersionHasDocumentParts;
        return PdfKitStatus::kOk;
    });
    return code;
}

std::string PdfDocument::Version() const
{
    const int32_t code = VersionCode();
    if (code == 0) return {};
    return std::to_string((code >> 8) & 0xFF) + "." + std::to_string(code & 0xFF);
}

PdfKitStatus PdfDocument::SetInfoEntry(std::string_view key, std::string_view utf8Value)
{
    PdfDocumentImpl& impl = *fImpl;
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    if (key.empty()) return PdfKitStatus::kBadArgument;
    return GuardKitCall(impl, PdfKitStatus::kFailed, [&] {
        QPDFObjectHandle trailer = impl.qpdf->getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        if (!info.isDictionary()) {
            info = impl.qpdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        info.replaceKey("/" + std::string(key), QPDFObjectHandle::newUnicodeString(std::string(utf8Value)));
        return PdfKitStatus::kOk;
    });
}

PdfKitStatus PdfDocument::WriteFile(const std::string& path, const PdfWriteOptions& options)
{
    PdfDocumentImpl& impl = *fImpl;
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    // The whole file goes to a new file beside the target, which replaces the target only when complete.
    ReplacementFile file;
    if (!file.Open(path)) {
        impl.lastError = path + ": " + std::strerror(errno);
        return PdfKitStatus::kCannotCreate;
    }
    PdfKitStatus status = GuardKitCall(impl, PdfKitStatus::kCannotWrite, [&] {
        FileSystemPipeline pipeline(file.Descriptor(), !impl.qpdf->isEncrypted());
        QPDFWriter writer(*impl.qpdf);
        writer.setOutputPipeline(&pipeline);
        ConfigureWriter(writer, *impl.qpdf, options);
        writer.write();
        pipeline.End();
        if (pipeline.Failed()) {
            impl.lastError = path + ": " + pipeline.Error();
            return PdfKitStatus::kCannotWrite;
        }
        return PdfKitStatus::kOk;
    });
    if (status == PdfKitStatus::kOk && !file.Commit()) {
        impl.lastError = path + ": " + std::strerror(errno);
        status = PdfKitStatus::kCannotWrite;
    }
    return status;
}

PdfKitStatus PdfDocument::WriteBuffer(std::string& bytes, const PdfWriteOptions& options)
{
    PdfDocumentImpl& impl = *fImpl;
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    return GuardKitCall(impl, PdfKitStatus::kCannotWrite, [&] {
        QPDFWriter writer(*impl.qpdf);
        writer.setOutputMemory();
        const bool stampId = ConfigureWriter(writer, *impl.qpdf, options);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        bytes.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
        if (stampId) {
            FileDigest digest;
            digest.Add(bytes);
            StampFileId(bytes, digest.Hex());
        }
        return PdfKitStatus::kOk;
    });
}
