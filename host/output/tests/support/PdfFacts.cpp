/*
 * Reads a PDF through qpdf and reduces it to plain strings, numbers and flags, so that tests can
 * compare them without qpdf's types. ReadPdfFacts goes from the trailer and the catalogue to the
 * output intents, the page boxes, the document part tree and the XObjects, while two helpers turn
 * dictionaries into string maps. Entries that are absent or of another type leave their field at
 * its default. An exception ends the reading, puts its text in problem and leaves read false, with
 * the fields filled so far kept; callers should therefore look at read first.
 */
#include "host/output/tests/support/PdfFacts.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <exception>
#include <set>

namespace {

// Keeps string values only and drops the slash from each key, so /Title becomes "Title". Anything
// but a dictionary gives an empty map, so callers may pass the result of a lookup without checking
// it.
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

// Calls itself for each nested dictionary with the path so far as the prefix: below /CIP4:Root the
// prefix is "CIP4:Root/", and a string under /Metadata there is stored as "CIP4:Root/Metadata/"
// plus its key. Values that are neither strings nor dictionaries are dropped.
void FlattenDictionary(QPDFObjectHandle dictionary, const std::string& prefix, std::map<std::string, std::string>& out)
{
    if (!dictionary.isDictionary()) return;
    for (const std::string& key : dictionary.getKeys()) {
        QPDFObjectHandle value = dictionary.getKey(key);
        const std::string name = prefix + key.substr(1);
        if (value.isString())
            out[name] = value.getUTF8Value();
        else if (value.isDictionary())
            FlattenDictionary(value, name + "/", out);
    }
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
        facts.version = pdf.getPDFVersion();
        QPDFObjectHandle intents = root.getKey("/OutputIntents");
        if (intents.isArray()) {
            facts.outputIntents = intents.getArrayNItems();
            // An empty array yields a null object, which the dictionary test below turns away.
            QPDFObjectHandle first = facts.outputIntents > 0 ? intents.getArrayItem(0) : QPDFObjectHandle::newNull();
            if (first.isDictionary()) {
                if (first.getKey("/S").isName()) facts.outputIntentKind = first.getKey("/S").getName().substr(1);
                if (first.getKey("/OutputConditionIdentifier").isString())
                    facts.outputCondition = first.getKey("/OutputConditionIdentifier").getUTF8Value();
                if (first.getKey("/DestOutputProfile").isStream()) {
                    std::shared_ptr<Buffer> data = first.getKey("/DestOutputProfile").getStreamData();
                    facts.outputProfile.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
                }
            }
        }
        for (QPDFPageObjectHelper& page : pages)
            if (page.getObjectHandle().getKey("/TrimBox").isRectangle()) ++facts.pagesWithTrimBox;
        QPDFObjectHandle partRoot = root.getKey("/DPartRoot");
        facts.hasPartRoot = partRoot.isDictionary();
        if (facts.hasPartRoot) {
            FlattenDictionary(partRoot.getKey("/DPartRootNode").getKey("/DPM"), "", facts.rootPartMetadata);
            QPDFObjectHandle level = partRoot.getKey("/RecordLevel");
            if (level.isInteger()) facts.recordLevel = level.getIntValue();
            // /DParts is an array of arrays; the parts in its first inner array are taken as the
            // first level.
            QPDFObjectHandle kids = partRoot.getKey("/DPartRootNode").getKey("/DParts").getArrayItem(0);
            for (int i = 0; kids.isArray() && i < kids.getArrayNItems(); ++i) {
                QPDFObjectHandle part = kids.getArrayItem(i);
                PdfPartFacts partFacts;
                partFacts.metadata = TextValues(part.getKey("/DPM"));
                // Part i is held against page i, which fits a file with one first-level part per
                // page. Parts beyond the last page keep both flags false.
                if (i < facts.pageCount) {
                    QPDFObjectHandle page = pages[static_cast<size_t>(i)].getObjectHandle();
                    // Object numbers are compared, so both references must lead to the very same
                    // object, not to one with equal contents.
                    partFacts.startsAtItsPage = part.getKey("/Start").getObjGen() == page.getObjGen();
                    partFacts.pageNamesIt = page.getKey("/DPart").getObjGen() == part.getObjGen();
                }
                facts.firstLevelParts.push_back(partFacts);
            }
            // Each page to the first-level part above its own part.
            for (size_t p = 0; p < pages.size(); ++p) {
                QPDFObjectHandle part = pages[p].getObjectHandle().getKey("/DPart");
                // Climbs from the page's part until the parent has no /Parent of its own. With a
                // root part that has none, a Page part below a Record climbs once, and the Record
                // is then looked up among the first-level parts. The limit of 64 steps ends a
                // chain that loops back on itself.
                for (int depth = 0; part.isDictionary() && depth < 64; ++depth) {
                    QPDFObjectHandle parent = part.getKey("/Parent");
                    if (!parent.isDictionary()) break;
                    if (!parent.getKey("/Parent").isDictionary()) {
                        // The same index serves both lists because the loop above added one entry
                        // per kid in this order, so it has to run first.
                        for (int i = 0; kids.isArray() && i < kids.getArrayNItems(); ++i)
                            if (kids.getArrayItem(i).getObjGen() == part.getObjGen())
                                facts.firstLevelParts[static_cast<size_t>(i)].pages.push_back(static_cast<int>(p));
                        break;
                    }
                    part = parent;
                }
            }
            QPDFObjectHandle names = partRoot.getKey("/NodeNameList");
            for (int i = 0; names.isArray() && i < names.getArrayNItems(); ++i)
                if (names.getArrayItem(i).isName()) facts.levelNames.push_back(names.getArrayItem(i).getName().substr(1));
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
                // The set of seen objects counts a shared XObject once and also ends the walk when
                // a form's resources lead back to the form itself.
                if (!x.isStream() || !seen.insert(x.getObjGen()).second) continue;
                if (x.getDict().getKey("/Subtype").isNameAndEquals("/Form")) {
                    forms.insert(x.getObjGen());
                    // Queues the form's own resources, so that forms and images nested at any
                    // depth are reached without recursion.
                    resources.push_back(x.getDict().getKey("/Resources"));
                } else if (x.getDict().getKey("/Subtype").isNameAndEquals("/Image")) {
                    images.insert(x.getObjGen());
                }
            }
        }
        facts.distinctForms = static_cast<int>(forms.size());
        facts.distinctImages = static_cast<int>(images.size());
        // Set last, so it is true only when every step above went through.
        facts.read = true;
    } catch (const std::exception& error) {
        facts.problem = error.what();
    }
    return facts;
}
