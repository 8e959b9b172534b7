#include "host/output/tests/support/PdfFacts.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <exception>
#include <set>

namespace {

std::map<std::string, std::string> TextValues(QPDFObjectHandle dictionary)
{
    std::map<std::string, std::string> values;
    if (!dictionary.isDictionary()) return values;
    for (const std::string& key : dictionary.getKeys()) {
        QPDFObjectHandle value = dictionary.getKey(key);
        if (value.isString()) values[key.substr(1)] = value.getUTF8Value();
    }
    return values;
}

}  // namespace

PdfFacts ReadPdfFacts(const std::string& path)
{
    PdfFacts facts;
    try {
        QPDF pdf;
        pdf.processFile(path.c_str());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        facts.pageCount = static_cast<int>(pages.size());
        facts.info = TextValues(pdf.getTrailer().getKey("/Info"));
        QPDFObjectHandle root = pdf.getRoot();
        QPDFObjectHandle metadata = root.getKey("/Metadata");
        facts.hasMetadata = metadata.isStream();
        if (facts.hasMetadata) {
            std::shared_ptr<Buffer> data = metadata.getStreamData();
            facts.xmp.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        }
        QPDFObjectHandle partRoot = root.getKey("/DPartRoot");
        facts.hasPartRoot = partRoot.isDictionary();
        if (facts.hasPartRoot) {
            QPDFObjectHandle level = partRoot.getKey("/RecordLevel");
            if (level.isInteger()) facts.recordLevel = level.getIntValue();
            QPDFObjectHandle kids = partRoot.getKey("/DPartRootNode").getKey("/DParts").getArrayItem(0);
            for (int i = 0; kids.isArray() && i < kids.getArrayNItems(); ++i) {
                QPDFObjectHandle part = kids.getArrayItem(i);
                PdfPartFacts partFacts;
                partFacts.metadata = TextValues(part.getKey("/DPM"));
                if (i < facts.pageCount) {
                    QPDFObjectHandle page = pages[static_cast<size_t>(i)].getObjectHandle();
                    partFacts.startsAtItsPage = part.getKey("/Start").getObjGen() == page.getObjGen();
                    partFacts.pageNamesIt = page.getKey("/DPart").getObjGen() == part.getObjGen();
                }
                facts.firstLevelParts.push_back(partFacts);
            }
        }
        std::set<QPDFObjGen> forms, images, seen;
        // The XObjects of the pages and, through them, of their forms (each resource dictionary once).
        std::vector<QPDFObjectHandle> resources;
        for (QPDFPageObjectHelper& page : pages) resources.push_back(page.getObjectHandle().getKey("/Resources"));
        while (!resources.empty()) {
            QPDFObjectHandle xobjects = resources.back().getKey("/XObject");
            resources.pop_back();
            if (!xobjects.isDictionary()) continue;
            for (const std::string& key : xobjects.getKeys()) {
                QPDFObjectHandle x = xobjects.getKey(key);
                if (!x.isStream() || !seen.insert(x.getObjGen()).second) continue;
                if (x.getDict().getKey("/Subtype").isNameAndEquals("/Form")) {
                    forms.insert(x.getObjGen());
                    resources.push_back(x.getDict().getKey("/Resources"));
                } else if (x.getDict().getKey("/Subtype").isNameAndEquals("/Image")) {
                    images.insert(x.getObjGen());
                }
            }
        }
        facts.distinctForms = static_cast<int>(forms.size());
        facts.distinctImages = static_cast<int>(images.size());
        facts.read = true;
    } catch (const std::exception& error) {
        facts.problem = error.what();
    }
    return facts;
}
