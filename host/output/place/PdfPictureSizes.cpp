#include "host/output/place/PdfPictureSizes.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <exception>
#include <string>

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

}  // namespace

bool ListPictures(const uint8_t* data, size_t size, std::vector<PictureSize>& pictures)
{
    pictures.clear();
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.setAttemptRecovery(true);
        pdf.processMemoryFile("placed", reinterpret_cast<const char*>(data), size);
        for (QPDFObjectHandle object : pdf.getAllObjects()) {
            if (!object.isStream()) continue;
            QPDFObjectHandle dict = object.getDict();
            QPDFObjectHandle subtype = dict.getKey("/Subtype");
            if (!subtype.isName() || subtype.getName() != "/Image") continue;
            QPDFObjectHandle width = dict.getKey("/Width"), height = dict.getKey("/Height");
            PictureSize picture;
            picture.width = width.isNumber() ? static_cast<int64_t>(width.getNumericValue()) : 0;
            picture.height = height.isNumber() ? static_cast<int64_t>(height.getNumericValue()) : 0;
            const bool mask = dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue();
            QPDFObjectHandle bits = dict.getKey("/BitsPerComponent");
            const int64_t bitsPerComponent = bits.isInteger() && bits.getIntValue() > 0 && bits.getIntValue() <= 16 ? bits.getIntValue() : 8;
            const int64_t components = mask ? 1 : Components(dict.getKey("/ColorSpace"));
            picture.channels = std::max<int64_t>(1, (components * bitsPerComponent + 7) / 8);
            pictures.push_back(picture);
        }
        return true;
    } catch (const std::exception&) {
        pictures.clear();
        return false;
    }
}

}  // namespace PdfPictureSizes
