#include "host/output/place/PdfPictureSizes.h"

#include <qpdf/QPDF.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>

namespace PdfPictureSizes {

namespace {

int64_t Components(QPDFObjectHandle space)
{
    if (space.isArray() && space.getArrayNItems() > 0) {
        QPDFObjectHandle family = space.getArrayItem(0);
        if (family.isName()) {
            const std::string name = family.getName();
            if (name == "/ICCBased" && space.getArrayNItems() > 1) {
                QPDFObjectHandle profile = space.getArrayItem(1);
                if (profile.isStream()) {
                    QPDFObjectHandle n = profile.getDict().getKey("/N");
                    if (n.isInteger() && n.getIntValue() > 0 && n.getIntValue() <= 32) return n.getIntValue();
                }
                return 4;
            }
            if (name == "/Indexed" || name == "/Separation") return 1;
            if (name == "/DeviceN" && space.getArrayNItems() > 1 && space.getArrayItem(1).isArray())
                return std::max<int64_t>(1, space.getArrayItem(1).getArrayNItems());
        }
        return 4;
    }
    if (space.isName()) {
        const std::string name = space.getName();
        if (name == "/DeviceGray" || name == "/CalGray") return 1;
        if (name == "/DeviceRGB" || name == "/CalRGB" || name == "/Lab") return 3;
    }
    return 4;
}

// The picture whose dictionary this is, from its entries in full or in the abbreviations of inline pictures.
PictureSize SizeOf(QPDFObjectHandle dict, bool inlinePicture)
{
    const auto key = [&](const char* full, const char* abbreviation) {
        QPDFObjectHandle value = dict.getKey(full);
        if (value.isNull() && inlinePicture) value = dict.getKey(abbreviation);
        return value;
    };
    PictureSize picture;
    QPDFObjectHandle width = key("/Width", "/W"), height = key("/Height", "/H");
    picture.width = width.isNumber() ? static_cast<int64_t>(width.getNumericValue()) : 0;
    picture.height = height.isNumber() ? static_cast<int64_t>(height.getNumericValue()) : 0;
    QPDFObjectHandle maskValue = key("/ImageMask", "/IM");
    const bool mask = maskValue.isBool() && maskValue.getBoolValue();
    QPDFObjectHandle bits = key("/BitsPerComponent", "/BPC");
    const int64_t bitsPerComponent = bits.isInteger() && bits.getIntValue() > 0 && bits.getIntValue() <= 16 ? bits.getIntValue() : 8;
    QPDFObjectHandle space = key("/ColorSpace", "/CS");
    if (inlinePicture && space.isName()) {
        // The abbreviated names of the device spaces; a named space of the resources counts as the widest.
        const std::string name = space.getName();
        if (name == "/G") space = QPDFObjectHandle::newName("/DeviceGray");
        else if (name == "/RGB") space = QPDFObjectHandle::newName("/DeviceRGB");
        else if (name == "/CMYK") space = QPDFObjectHandle::newName("/DeviceCMYK");
    }
    if (inlinePicture && space.isArray() && space.getArrayNItems() > 0 && space.getArrayItem(0).isName() &&
        space.getArrayItem(0).getName() == "/I")
        space = QPDFObjectHandle::parse("[/Indexed]");
    const int64_t components = mask ? 1 : Components(space);
    picture.channels = std::max<int64_t>(1, (components * bitsPerComponent + 7) / 8);
    return picture;
}

// Finds the inline pictures (BI, their dictionary, ID, their data, EI) of a content stream as its decoded bytes
// pass, holding no more than one dictionary: a stream of any size is looked at in little memory. A dictionary
// is the text between the words BI and ID; longer than a dictionary of an inline picture can sensibly be, it is
// passed over. Words are told apart by PDF's white-space and delimiter characters.
class InlinePictureScanner final : public Pipeline {
public:
    explicit InlinePictureScanner(std::vector<PictureSize>& pictures) : Pipeline("inline pictures", nullptr), fPictures(pictures) {}

    void write(unsigned char const* data, size_t length) override
    {
        for (size_t i = 0; i < length; ++i) Take(static_cast<char>(data[i]));
    }
    void finish() override
    {
        fBefore = ' ';
        fLast = fLastButOne = 0;
        fInDictionary = false;
        fDictionary.clear();
    }

private:
    static constexpr size_t kMaxDictionary = 4096;

    static bool IsWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
    static bool IsDelimiter(char c) { return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos; }
    static bool Ends(char c) { return IsWhite(c) || IsDelimiter(c); }

    void Take(char c)
    {
        if (fInDictionary) {
            fDictionary += c;
            // "ID" as a word, then one white-space character: the data starts.
            const size_t n = fDictionary.size();
            if (IsWhite(c) && n >= 3 && fDictionary.compare(n - 3, 2, "ID") == 0 && (n == 3 || Ends(fDictionary[n - 4]))) {
                Read(fDictionary.substr(0, n - 3));
                fInDictionary = false;
                fDictionary.clear();
            } else if (n > kMaxDictionary) {
                fInDictionary = false;
                fDictionary.clear();
            }
        } else if (fLastButOne == 'B' && fLast == 'I' && Ends(fBefore) && Ends(c)) {
            fInDictionary = true;
            fDictionary.assign(1, c);
        }
        fBefore = fLastButOne;
        fLastButOne = fLast;
        fLast = c;
    }

    void Read(const std::string& entries)
    {
        try {
            QPDFObjectHandle dict = QPDFObjectHandle::parse("<<" + entries + ">>", "an inline picture");
            if (dict.isDictionary()) fPictures.push_back(SizeOf(dict, true));
        } catch (const std::exception&) {
            // Not a dictionary: the bytes were no inline picture (the words BI and ID in text, say).
        }
    }

    std::vector<PictureSize>& fPictures;
    char fBefore = ' ';
    char fLastButOne = 0;
    char fLast = 0;
    bool fInDictionary = false;
    std::string fDictionary;
};

// Passes a content stream's decoded bytes to the scanner; a stream that cannot be decoded is left to poppler.
void ScanContent(QPDFObjectHandle stream, InlinePictureScanner& scanner)
{
    if (!stream.isStream()) return;
    try {
        stream.pipeStreamData(&scanner, 0, qpdf_dl_generalized, true);
    } catch (const std::exception&) {
    }
    scanner.finish();
}

}  // namespace

bool ListPictures(const uint8_t* data, size_t size, std::vector<PictureSize>& pictures)
{
    pictures.clear();
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.setAttemptRecovery(true);
        pdf.processMemoryFile("placed", reinterpret_cast<const char*>(data), size);
        // Image objects, and the inline pictures of every content stream: pages, forms, tiling patterns and the
        // glyph procedures of Type 3 fonts.
        InlinePictureScanner scanner(pictures);
        for (QPDFObjectHandle object : pdf.getAllObjects()) {
            if (object.isDictionary()) {
                QPDFObjectHandle type = object.getKey("/Type");
                QPDFObjectHandle subtype = object.getKey("/Subtype");
                if (type.isName() && type.getName() == "/Page") {
                    QPDFObjectHandle contents = object.getKey("/Contents");
                    if (contents.isArray())
                        for (int i = 0; i < contents.getArrayNItems(); ++i) ScanContent(contents.getArrayItem(i), scanner);
                    else
                        ScanContent(contents, scanner);
                } else if (subtype.isName() && subtype.getName() == "/Type3") {
                    QPDFObjectHandle procedures = object.getKey("/CharProcs");
                    if (procedures.isDictionary())
                        for (const std::string& name : procedures.getKeys()) ScanContent(procedures.getKey(name), scanner);
                }
                continue;
            }
            if (!object.isStream()) continue;
            QPDFObjectHandle dict = object.getDict();
            QPDFObjectHandle subtype = dict.getKey("/Subtype");
            if (subtype.isName() && subtype.getName() == "/Form") ScanContent(object, scanner);
            else if (dict.getKey("/PatternType").isInteger() && dict.getKey("/PatternType").getIntValue() == 1) ScanContent(object, scanner);
            if (subtype.isName() && subtype.getName() == "/Image") pictures.push_back(SizeOf(dict, false));
        }
        return true;
    } catch (const std::exception&) {
        pictures.clear();
        return false;
    }
}

}  // namespace PdfPictureSizes
