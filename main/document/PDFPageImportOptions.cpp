/*
 * Converts the page number, crop kind, transparency and omission settings of a placed PDF page to
 * and from a small JSON text, and looks them up for a frame. The lookup fills the four values from
 * the preferences, with page 1, and then lets stored data overwrite those it holds, trying the
 * current key before the older one. The JSON reader changes only what it can use, so its callers
 * must set defaults first.
 */
#include "main/document/PDFPageImportOptions.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <string>

#include "common/foundation/MemoryLayer.h"
#include "main/document/MainFrameTagData.h"
#include "main/foundation/MergePrefs.h"
#include "host/doc/IHierarchy.h"
#include "host/om/InterfacePtr.h"
#include "host/doc/IDataBase.h"

void WritePDFPageImportOptions(int32_t pageNumber, int32_t cropKind, int16_t transparent, int16_t omit, PMString& out)
{
    // The text grows from 256 bytes as the writer needs.
    rapidjson::StringBuffer buffer(nullptr, 256);
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("pdfImportOptions");
    writer.StartObject();
    writer.Key("version");
    // Written as a string because the reader compares it as one; a numeric 2 would be refused.
    writer.String("2");
    writer.Key("pageNumber");
    writer.Int(pageNumber);
    writer.Key("cropTo");
    writer.Int(cropKind);
    writer.Key("transparentBackground");
    writer.Bool(transparent != 0);
    writer.Key("omitPageIfPDFPageIsMissing");
    writer.Bool(omit != 0);
    writer.EndObject();
    writer.EndObject();
    out = PMString(buffer.GetString());
}

void ReadPDFPageImportOptions(const PMString& text, int32_t& pageNumber, int32_t& cropKind, int16_t& transparent, int16_t& omit)
{
    const std::string utf8 = text.GetUTF8String();
    rapidjson::Document json;
    json.Parse(utf8.c_str(), utf8.size());
    // Text refused here or by the checks below leaves all four values untouched, and no status
    // tells the caller.
    if (json.HasParseError() || !json.IsObject()) return;
    const rapidjson::Value& root = json;  // only read: its members are compared as the const iterators they are
    const auto options = root.FindMember("pdfImportOptions");
    if (options == root.MemberEnd() || !options->value.IsObject()) return;
    const rapidjson::Value& o = options->value;
    const auto version = o.FindMember("version");
    if (version == o.MemberEnd() || !version->value.IsString() || std::strcmp(version->value.GetString(), "2") != 0) return;
    // Each member is judged alone: with a default of 1, a pageNumber of "3" in quotes keeps 1
    // while cropTo can still be taken. The range is not checked.
    if (const auto m = o.FindMember("pageNumber"); m != o.MemberEnd() && m->value.IsInt()) pageNumber = m->value.GetInt();
    if (const auto m = o.FindMember("cropTo"); m != o.MemberEnd() && m->value.IsInt()) cropKind = m->value.GetInt();
    // Any value but true reads as 0.
    if (const auto m = o.FindMember("transparentBackground"); m != o.MemberEnd()) transparent = m->value.IsTrue() ? 1 : 0;
    if (const auto m = o.FindMember("omitPageIfPDFPageIsMissing"); m != o.MemberEnd()) omit = m->value.IsTrue() ? 1 : 0;
}

int16_t GetPDFPageImportOptions(const UIDRef& frame, int32_t& pageNumber, int32_t& cropKind, int16_t& transparent,
                                int16_t& omit, int16_t* found)
{
    if (found) *found = 0;
    const MergePrefsRecord& prefs = GetMergePrefs();
    pageNumber = 1;
    cropKind = prefs.pdfCropOption.Get();
    transparent = prefs.pdfTransparentBackground.Get();
    omit = prefs.pdfOmitMissingPage.Get();
    const ProductMode mode = GetMergePrefsState().productMode;
    auto readJson = [&](Ptr data, int32_t length) {
        // The stored bytes carry a length and need no final zero, so they pass through a
        // std::string, which adds one.
        ReadPDFPageImportOptions(PMString(std::string(data, static_cast<size_t>(length)).c_str()), pageNumber, cropKind,
                                 transparent, omit);
        // Says that JSON data was present, not that the reader accepted it. An older plain page
        // number leaves it 0.
        if (found) *found = 1;
    };
    Ptr data = nullptr;
    int32_t length = 0;
    // An entry under the current key ends the lookup even when it is empty: the answer is then 0
    // with the defaults, and the older key is not tried.
    if (GetFrameTagDataEntry(frame, kMainPageItemKind, kPDFImportOptionsKey, &data, &length, mode) == 1) {
        int16_t result = 0;
        if (!data && length != 0) result = -1;
        else if (data && length > 0) readJson(data, length);
        MemDisposePtr(data);
        return result;
    }
    if (GetFrameTagDataEntry(frame, kMainPageItemKind, kOlderPDFPageNumberKey, &data, &length, mode) != 1 || !data) {
        MemDisposePtr(data);
        return -1;
    }
    // Exactly four bytes are a plain page number in the machine's byte order; longer data is JSON.
    // Shorter data is ignored, and the answer is still 0.
    if (length == 4) {
        int32_t page = 0;
        std::memcpy(&page, data, 4);
        pageNumber = page;
    } else if (length > 4) {
        readJson(data, length);
    }
    MemDisposePtr(data);
    return 0;
}

int16_t GetPDFPageImportOptionsOfItem(IPMUnknown* item, int32_t& pageNumber, int32_t& cropKind, int16_t& transparent,
                                      int16_t& omit, int16_t* found)
{
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    const UIDRef ref = hierarchy ? GetUIDRef(hierarchy.get()) : UIDRef();
    // This return comes before any default is set, so the outputs and *found keep what the caller
    // put there.
    if (!hierarchy || !ref.IsValid()) return -1;
    return GetPDFPageImportOptions(ref, pageNumber, cropKind, transparent, omit, found);
}
