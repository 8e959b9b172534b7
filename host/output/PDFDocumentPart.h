// The PDF/VT document parts and the metadata of an export, as its provider builds them. Plain standard types
// only: the PDF finishing pass, built apart from the rest of the host, reads them too.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct PDFMetadataEntry;

// A metadata value: a text, or a dictionary of named values in the order they were set (so the file keeps
// the provider's order). Texts convert implicitly, so that {{"Name", "Holt"}} builds a dictionary of one text.
class PDFMetadataValue {
public:
    // The members are defined below, once PDFMetadataEntry is complete (a vector of it is a member).
    PDFMetadataValue();
    PDFMetadataValue(std::string text);
    PDFMetadataValue(const char* text);
    PDFMetadataValue(const PDFMetadataValue& other);
    PDFMetadataValue(PDFMetadataValue&& other) noexcept;
    PDFMetadataValue& operator=(const PDFMetadataValue& other);
    PDFMetadataValue& operator=(PDFMetadataValue&& other) noexcept;
    ~PDFMetadataValue();
    static PDFMetadataValue Dictionary();
    bool IsDictionary() const { return fDictionary; }
    const std::string& Text() const { return fText; }
    std::string& Text() { return fText; }
    const std::vector<PDFMetadataEntry>& Entries() const { return fEntries; }
    std::vector<PDFMetadataEntry>& Entries() { return fEntries; }
    // Sets a key of a dictionary: replaces the value of a key already set (keeping its place) or appends it.
    // A text value becomes an empty dictionary first.
    PDFMetadataValue& Set(const std::string& key, PDFMetadataValue value);
    // The value of a key of a dictionary, or null.
    const PDFMetadataValue* Find(const std::string& key) const;

private:
    bool fDictionary = false;
    std::string fText;
    std::vector<PDFMetadataEntry> fEntries;
};

struct PDFMetadataEntry {
    std::string key;
    PDFMetadataValue value;
};

inline PDFMetadataValue::PDFMetadataValue() = default;
inline PDFMetadataValue::PDFMetadataValue(std::string text) : fText(std::move(text)) {}
inline PDFMetadataValue::PDFMetadataValue(const char* text) : fText(text) {}
inline PDFMetadataValue::PDFMetadataValue(const PDFMetadataValue& other) = default;
inline PDFMetadataValue::PDFMetadataValue(PDFMetadataValue&& other) noexcept = default;
inline PDFMetadataValue& PDFMetadataValue::operator=(const PDFMetadataValue& other) = default;
inline PDFMetadataValue& PDFMetadataValue::operator=(PDFMetadataValue&& other) noexcept = default;
inline PDFMetadataValue::~PDFMetadataValue() = default;

inline PDFMetadataValue PDFMetadataValue::Dictionary()
{
    PDFMetadataValue value;
    value.fDictionary = true;
    return value;
}

// The entries of a metadata dictionary at the top of a part or of the job.
using PDFMetadataEntries = std::vector<PDFMetadataEntry>;

inline PDFMetadataValue& PDFMetadataValue::Set(const std::string& key, PDFMetadataValue value)
{
    if (!fDictionary) {
        fDictionary = true;
        fText.clear();
    }
    for (PDFMetadataEntry& entry : fEntries)
        if (entry.key == key) {
            entry.value = std::move(value);
            return entry.value;
        }
    fEntries.push_back({key, std::move(value)});
    return fEntries.back().value;
}

inline const PDFMetadataValue* PDFMetadataValue::Find(const std::string& key) const
{
    for (const PDFMetadataEntry& entry : fEntries)
        if (entry.key == key) return &entry.value;
    return nullptr;
}

// Texts that the export replaces wherever they stand in a metadata text of the file (job metadata and the
// metadata of every document part): the date and time of the export (UTC, as 2026-12-18T09:30:00Z) and the
// job's identifier (the name of the output file without its extension). They never reach the file as written.
constexpr const char* kModificationDatePlaceholder = "MODIFICATION_DATE_PLACEHOLDER";
constexpr const char* kJobIDPlaceholder = "JOB_ID_PLACEHOLDER";

// A node of the PDF/VT document-part tree: a name of its level ("Record", "Page"), metadata of the part
// (written as its DPM dictionary; nested dictionaries stay nested) and the pages it holds (indices into the
// pages of the file, in order, for leaves) or its child parts.
struct PDFDocumentPart {
    std::string name;
    PDFMetadataEntries metadata;
    std::vector<int32_t> pages;
    std::vector<PDFDocumentPart> children;
};
