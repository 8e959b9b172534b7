/*
 * Finishes a drawn PDF in place by appending objects behind its old end. AppendPdfUpdate reads the
 * last cross-reference table into a vector of offsets indexed by object number, then uses
 * FileReader and the small tokenizer (ObjectEnd, ParseDict) to load the catalogue, pages and
 * information as lists of raw text entries. Changed dictionaries go out again under their old
 * numbers and additions take numbers from /Size upwards, both through Appender, which notes their
 * offsets for the new table. Parts are written before pages, because writing them fills in the
 * leaf that each page must name, and the catalogue follows the objects it refers to. Reader and
 * appender share one file descriptor.
 */
#include "host/output/PdfUpdate.h"

#include "host/base/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

// Named (not anonymous) so that the unity build cannot mix these helpers with another file's of the same name.
namespace PdfUpdateWriting {

// The value of npos, so results of find can be compared with it directly.
constexpr size_t kNoEnd = std::string::npos;
// ReadObject starts at 4096 bytes and multiplies by four, so its eighth and last window is exactly
// this size.
constexpr size_t kLargestObject = 64u << 20;  // an object this reads (a page tree node of many kids at most)

bool IsWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
// strchr also matches the terminating zero of its list, hence the extra test: a zero byte counts
// as white space here, not as a delimiter.
bool IsDelimiter(char c) { return std::strchr("()<>[]{}/%", c) != nullptr && c != '\0'; }

// Past white space and comments.
size_t SkipSpace(const std::string& t, size_t i)
{
    // A comment is skipped up to its line end, which the next round takes as white space. The
    // result may be t.size(), so callers check it before indexing.
    while (i < t.size()) {
        if (IsWhite(t[i])) {
            ++i;
        } else if (t[i] == '%') {
            while (i < t.size() && t[i] != '\n' && t[i] != '\r') ++i;
        } else {
            break;
        }
    }
    return i;
}

// The end of the object that starts at i (a name, number, reference, keyword, string, array or dictionary);
// kNoEnd when it is malformed or cut off.
size_t ObjectEnd(const std::string& t, size_t i, int depth = 0)
{
    // The depth limit bounds the recursion through nested arrays and dictionaries.
    if (i >= t.size() || depth > 64) return kNoEnd;
    const char c = t[i];
    if (c == '/') {
        // The slash is itself a delimiter and must be stepped over before the scan for the name's
        // end.
        ++i;
        while (i < t.size() && !IsDelimiter(t[i]) && !IsWhite(t[i])) ++i;
        return i;
    }
    if (c == '(') {
        // The opening parenthesis is counted by the loop itself, so "(a(b)c)" runs through the
        // depths 1, 2, 1, 0 and ends at index 7.
        int nesting = 0;
        for (; i < t.size(); ++i) {
            if (t[i] == '\\') {
                // Skips the escaped character, so that "\)" does not close the string.
                ++i;
            } else if (t[i] == '(') {
                ++nesting;
            } else if (t[i] == ')' && --nesting == 0) {
                return i + 1;
            }
        }
        return kNoEnd;
    }
    // Has to be tested before the single '<', or a dictionary would be taken for a hexadecimal
    // string.
    if (c == '<' && i + 1 < t.size() && t[i + 1] == '<') {
        // Keys and values are not told apart here; ParseDict does that. When the text runs out
        // before ">>", the nested call gets an index at the end and returns kNoEnd, which ends the
        // loop.
        for (i += 2;;) {
            i = SkipSpace(t, i);
            if (i + 1 < t.size() && t[i] == '>' && t[i + 1] == '>') return i + 2;
            const size_t end = ObjectEnd(t, i, depth + 1);
            if (end == kNoEnd) return kNoEnd;
            i = end;
        }
    }
    if (c == '<') {
        const size_t end = t.find('>', i);
        return end == kNoEnd ? kNoEnd : end + 1;
    }
    if (c == '[') {
        for (++i;;) {
            i = SkipSpace(t, i);
            if (i < t.size() && t[i] == ']') return i + 1;
            const size_t end = ObjectEnd(t, i, depth + 1);
            if (end == kNoEnd) return kNoEnd;
            i = end;
        }
    }
    size_t end = i;
    while (end < t.size() && !IsDelimiter(t[end]) && !IsWhite(t[end])) ++end;
    // A stray ')' or '>' gives an empty token. Refusing it means that a successful result lies
    // beyond i, so the loops that call this make progress.
    if (end == i) return kNoEnd;
    // "n g R" is one object.
    if (std::isdigit(static_cast<unsigned char>(c))) {
        // For "12 0 R" end is 2, generation 3, after 4 and r 5, and the result is 6. In "612 792
        // ]" the look-ahead finds a second number but no R, so 612 stands alone. The test behind
        // the R keeps "1 0 RG" from passing as a reference.
        const size_t generation = SkipSpace(t, end);
        size_t after = generation;
        while (after < t.size() && std::isdigit(static_cast<unsigned char>(t[after]))) ++after;
        if (after > generation) {
            const size_t r = SkipSpace(t, after);
            if (r < t.size() && t[r] == 'R' && (r + 1 == t.size() || IsDelimiter(t[r + 1]) || IsWhite(t[r + 1])))
                return r + 1;
        }
    }
    return end;
}

// Values stay as raw text, so entries that the update does not touch are written back as they were
// read, and in their old order.
struct DictEntry {
    std::string key;    // with its slash
    std::string value;  // as written
};
using Dict = std::vector<DictEntry>;

// The dictionary that starts at i (after white space).
bool ParseDict(const std::string& t, size_t i, Dict& dict)
{
    // Entries are appended to dict, so callers pass an empty one; after a failure it may hold
    // those read so far. Text behind the closing ">>" is ignored, which lets the trailer be parsed
    // with startxref still following it.
    i = SkipSpace(t, i);
    if (t.compare(i, 2, "<<") != 0) return false;
    for (i += 2;;) {
        i = SkipSpace(t, i);
        if (t.compare(i, 2, ">>") == 0) return true;
        if (i >= t.size() || t[i] != '/') return false;
        const size_t keyEnd = ObjectEnd(t, i);
        if (keyEnd == kNoEnd) return false;
        const size_t valueStart = SkipSpace(t, keyEnd);
        // A key without a value, as in "/A >>", fails here because no object starts with a single
        // '>' token.
        const size_t valueEnd = ObjectEnd(t, valueStart);
        if (valueEnd == kNoEnd) return false;
        dict.push_back({t.substr(i, keyEnd - i), t.substr(valueStart, valueEnd - valueStart)});
        i = valueEnd;
    }
}

// The pointer goes into the dictionary and is invalid once entries are added. With duplicate keys
// the first one wins.
const std::string* Find(const Dict& dict, const std::string& key)
{
    for (const DictEntry& entry : dict)
        if (entry.key == key) return &entry.value;
    return nullptr;
}

// Replaces a value where it stands, so a rewritten dictionary does not gain a second entry for the
// key.
void Put(Dict& dict, const std::string& key, std::string value)
{
    for (DictEntry& entry : dict)
        if (entry.key == key) {
            entry.value = std::move(value);
            return;
        }
    dict.push_back({key, std::move(value)});
}

std::string Written(const Dict& dict)
{
    std::string out = "<<";
    for (const DictEntry& entry : dict) out += "\n" + entry.key + " " + entry.value;
    return out + "\n>>";
}

// The object number of a reference "n g R"; -1 when the text is none.
int32_t RefNumber(const std::string* value)
{
    // Takes null so that the result of Find can be passed straight in. Number 0 is refused too, as
    // it is no usable object; callers test for a result above zero.
    if (!value || value->empty() || !std::isdigit(static_cast<unsigned char>((*value)[0]))) return -1;
    if (value->back() != 'R') return -1;
    const long long number = std::strtoll(value->c_str(), nullptr, 10);
    return number > 0 && number < INT32_MAX ? static_cast<int32_t>(number) : -1;
}

// Generation 0 matches what BeginObject and the new cross-reference entries write.
std::string Ref(int32_t number) { return std::to_string(number) + " 0 R"; }

// Four decimals with trailing zeros removed: 612 becomes "612.0000", then "612.", then "612". The
// decimal point stops the stripping, so 100 keeps its zeros. A tiny negative value would end as
// "-0" and is written as "0".
std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string out = text;
    while (out.size() > 1 && out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out == "-0" ? "0" : out;
}

// A text string: literal when it is plain ASCII, otherwise UTF-16BE with its byte-order mark, in hexadecimal.
std::string TextString(const std::string& utf8)
{
    bool plain = true;
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20) plain = false;
    if (plain) {
        std::string out = "(";
        for (const char c : utf8) {
            // Unescaped, these would end the string early, nest it or start an escape sequence.
            if (c == '(' || c == ')' || c == '\\') out += '\\';
            out += c;
        }
        return out + ")";
    }
    std::string out = "<FEFF";
    char hex[8];
    const auto unit = [&](uint32_t u) {
        std::snprintf(hex, sizeof hex, "%04X", u);
        out += hex;
    };
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // Stands for a byte that starts no sequence, or one cut off by the end of the text; a
        // single byte is consumed, so the loop moves on.
        uint32_t code = 0xFFFD;
        size_t length = 1;
        if (b < 0x80) {
            code = b;
        } else if ((b >> 5) == 0x6 && i + 1 < utf8.size()) {
            // Five bits of the lead byte and six of the next: C3 A9 gives (3 << 6) | 0x29 = 0xE9,
            // written as 00E9.
            code = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            length = 2;
        } else if ((b >> 4) == 0xE && i + 2 < utf8.size()) {
            code = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                   (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            length = 3;
        } else if ((b >> 3) == 0x1E && i + 3 < utf8.size()) {
            code = ((b & 0x07u) << 18) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 12) |
                   ((static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu) << 6) |
                   (static_cast<unsigned char>(utf8[i + 3]) & 0x3Fu);
            length = 4;
        }
        i += length;
        if (code >= 0x10000 && code <= 0x10FFFF) {
            // Beyond 16 bits a surrogate pair is needed: U+1F600 less 0x10000 is 0xF600, whose
            // upper ten bits 0x3D give D83D and lower ten bits 0x200 give DE00.
            code -= 0x10000;
            unit(0xD800 + (code >> 10));
            unit(0xDC00 + (code & 0x3FF));
        } else {
            unit(code);
        }
    }
    return out + ">";
}

// Declared ahead because the two functions call each other for nested dictionaries.
std::string MetadataText(const PDFMetadataValue& value);

std::string MetadataDictText(const PDFMetadataEntries& entries)
{
    std::string out = "<<";
    for (const PDFMetadataEntry& entry : entries) out += " " + PdfNameOf(entry.key) + " " + MetadataText(entry.value);
    return out + " >>";
}

std::string MetadataText(const PDFMetadataValue& value)
{
    return value.IsDictionary() ? MetadataDictText(value.Entries()) : TextString(value.Text());
}

// Reads the file at offsets; remembers the system's reason of a failure.
class FileReader {
public:
    // Borrows the descriptor; AppendPdfUpdate closes it.
    explicit FileReader(int fd) : fFD(fd) {}
    // Reaching the end of the file is a success with out shorter than count, so callers look at
    // its size. False means a system error, kept in fError.
    bool Read(int64_t offset, size_t count, std::string& out)
    {
        out.resize(count);
        size_t got = 0;
        FileSystem& files = GetFileSystem();
        if (files.Seek(fFD, static_cast<off_t>(offset), SEEK_SET) < 0) {
            fError = errno;
            return false;
        }
        while (got < count) {
            const ssize_t n = files.Read(fFD, out.data() + got, count - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                fError = errno;
                return false;
            }
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        out.resize(got);
        return true;
    }
    // The text of the object at offset, from behind its "n g obj" to its "endobj".
    bool ReadObject(int64_t offset, int32_t number, std::string& text)
    {
        // The length of an object is not known beforehand, so the window grows and is read again
        // from the object's start until "endobj" lies inside it.
        for (size_t size = 4096; size <= kLargestObject; size *= 4) {
            std::string chunk;
            if (!Read(offset, size, chunk)) return false;
            size_t i = SkipSpace(chunk, 0);
            char* end = nullptr;
            // The number in front of "obj" must be the expected one, which catches a table entry
            // that points elsewhere. Such a mismatch leaves fError at 0, which AppendPdfUpdate's
            // readFailed reports as kUnsupported rather than as a system failure.
            if (std::strtoll(chunk.c_str() + i, &end, 10) != number) return false;
            const size_t start = chunk.find("obj", i);
            const size_t stop = chunk.find("endobj", start == kNoEnd ? i : start);
            if (start != kNoEnd && stop != kNoEnd) {
                text = chunk.substr(start + 3, stop - start - 3);
                return true;
            }
            if (chunk.size() < size) return false;  // the file ended first
        }
        return false;
    }
    int Error() const { return fError; }

private:
    int fFD;
    int fError = 0;
};

// Appends to the file through a buffer and keeps the offset of each object it begins.
class Appender {
public:
    // The offset is where the first buffered byte will land; Flush moves it on by what was
    // written.
    Appender(int fd, int64_t offset) : fFD(fd), fOffset(offset) {}
    void Put(const std::string& text)
    {
        // The result of this Flush can be dropped because a failure stays in fError, and the last
        // Flush of the update reports it.
        fBuffer += text;
        if (fBuffer.size() >= (256u << 10)) Flush();
    }
    void BeginObject(int32_t number)
    {
        // The offset must be taken before the object's first byte is put, since the
        // cross-reference entry points at its number.
        fObjects.emplace_back(number, Position());
        Put(std::to_string(number) + " 0 obj\n");
    }
    void Object(int32_t number, const std::string& body)
    {
        BeginObject(number);
        Put(body + "\nendobj\n");
    }
    void Stream(int32_t number, Dict dict, const std::string& data)
    {
        // The length counts the data alone, not the line break put in front of "endstream".
        Put(dict, "/Length", std::to_string(data.size()));
        BeginObject(number);
        Put(Written(dict) + "\nstream\n");
        Put(data);
        Put("\nendstream\nendobj\n");
    }
    int64_t Position() const { return fOffset + static_cast<int64_t>(fBuffer.size()); }
    bool Flush()
    {
        size_t done = 0;
        FileSystem& files = GetFileSystem();
        // Seeks before every write because the reader moves the shared file position between
        // flushes. After a first error nothing more is written.
        if (fError == 0 && !fBuffer.empty() && files.Seek(fFD, static_cast<off_t>(fOffset), SEEK_SET) < 0) fError = errno;
        while (fError == 0 && done < fBuffer.size()) {
            const ssize_t n = files.Write(fFD, fBuffer.data() + done, fBuffer.size() - done);
            if (n < 0 && errno == EINTR) continue;
            // A write that accepts nothing without an error becomes EIO; otherwise the loop would
            // spin.
            if (n <= 0) fError = n < 0 ? errno : EIO;
            else done += static_cast<size_t>(n);
        }
        fOffset += static_cast<int64_t>(done);
        fBuffer.clear();
        return fError == 0;
    }
    // Handed out by mutable reference so that the caller can sort the list for the cross-reference
    // section.
    std::vector<std::pair<int32_t, int64_t>>& Objects() { return fObjects; }
    int Error() const { return fError; }

private:
    // The member Put hides the namespace's function of that name within this class; this overload
    // makes it reachable for Stream.
    static void Put(Dict& dict, const std::string& key, std::string value) { PdfUpdateWriting::Put(dict, key, std::move(value)); }
    int fFD;
    int64_t fOffset;
    std::string fBuffer;
    std::vector<std::pair<int32_t, int64_t>> fObjects;
    int fError = 0;
};

// A 64-bit FNV-1a hash, for the file identifier.
uint64_t Hash(const std::string& text, uint64_t hash = 0xCBF29CE484222325ull)
{
    // Passing an earlier result as the start value chains two texts into one hash.
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// State shared by the recursion of WritePart. Both page vectors are indexed by the page's position
// in the document and must have the same length.
struct PartWriting {
    const std::vector<int32_t>& pageObjects;
    std::vector<int32_t>& pageLeaf;  // the leaf part of each page, 0 for none
    std::vector<int32_t> numbers;    // the parts' object numbers in pre-order
    // The next entry of numbers to hand out; it stays right only while WritePart visits the parts
    // in the order of NumberParts.
    size_t cursor = 0;
    std::string problem;
};

// Leaves next at the first free number. From 10, a root with children A (two kids) and B gets 10,
// A 11, its kids 12 and 13, and B 14.
void NumberParts(const PDFDocumentPart& part, int32_t& next, std::vector<int32_t>& numbers)
{
    numbers.push_back(next++);
    for (const PDFDocumentPart& child : part.children) NumberParts(child, next, numbers);
}

size_t PartCount(const PDFDocumentPart& part)
{
    size_t count = 1;
    for (const PDFDocumentPart& child : part.children) count += PartCount(child);
    return count;
}

// Writes a part and those below it, in pre-order; leaves name their pages' first and last page.
bool WritePart(const PDFDocumentPart& part, int32_t parent, PartWriting& w, Appender& out)
{
    const int32_t self = w.numbers[w.cursor++];
    Dict dict{{"/Type", "/DPart"}};
    // The root is called with parent 0 and gets no /Parent.
    if (parent > 0) dict.push_back({"/Parent", Ref(parent)});
    if (!part.metadata.empty()) dict.push_back({"/DPM", MetadataDictText(part.metadata)});
    if (!part.children.empty()) {
        std::string kids = "[ [";
        // The children's numbers are looked up before they are written. Each subtree fills
        // PartCount consecutive places: in the example of NumberParts the cursor stands at 1, so A
        // is numbers[1] = 11 and B is numbers[1 + 3] = 14.
        size_t position = w.cursor;
        for (const PDFDocumentPart& child : part.children) {
            kids += " " + Ref(w.numbers[position]);
            position += PartCount(child);
        }
        dict.push_back({"/DParts", kids + " ] ]"});
        out.Object(self, Written(dict));
        for (const PDFDocumentPart& child : part.children)
            if (!WritePart(child, self, w, out)) return false;
        return true;
    }
    if (part.pages.empty()) {
        w.problem = "a document part holds no page";
        return false;
    }
    for (size_t i = 0; i < part.pages.size(); ++i) {
        const int32_t index = part.pages[i];
        if (index < 0 || static_cast<size_t>(index) >= w.pageObjects.size()) {
            w.problem = "a document part names page " + std::to_string(index + 1) + ", which the file lacks";
            return false;
        }
        // A leaf is stored as a first and a last page, so a gap or a different order could not be
        // expressed.
        if (i > 0 && index != part.pages[i - 1] + 1) {
            w.problem = "the pages of a document part do not follow one another";
            return false;
        }
        // AppendPdfUpdate later writes this as the page's /DPart, the link back to its leaf.
        w.pageLeaf[static_cast<size_t>(index)] = self;
    }
    dict.push_back({"/Start", Ref(w.pageObjects[static_cast<size_t>(part.pages.front())])});
    if (part.pages.size() > 1) dict.push_back({"/End", Ref(w.pageObjects[static_cast<size_t>(part.pages.back())])});
    out.Object(self, Written(dict));
    return true;
}

// The page objects of the page tree below the node, in order.
bool CollectPages(FileReader& reader, const std::vector<int64_t>& offsets, int32_t node, int depth,
                  std::vector<int32_t>& pages)
{
    // The depth limit also ends a tree whose kids lead back to an ancestor. A negative offset
    // marks a number without an object in use.
    if (depth > 32 || node <= 0 || static_cast<size_t>(node) >= offsets.size() || offsets[static_cast<size_t>(node)] < 0)
        return false;
    std::string text;
    Dict dict;
    if (!reader.ReadObject(offsets[static_cast<size_t>(node)], node, text) || !ParseDict(text, 0, dict)) return false;
    const std::string* type = Find(dict, "/Type");
    if (type && *type == "/Page") {
        pages.push_back(node);
        return true;
    }
    const std::string* kids = Find(dict, "/Kids");
    // Only a direct array is followed; a /Kids given as a reference makes the file unsupported.
    if (!kids || kids->empty() || (*kids)[0] != '[') return false;
    for (size_t i = SkipSpace(*kids, 1); i < kids->size() && (*kids)[i] != ']'; i = SkipSpace(*kids, i)) {
        const size_t end = ObjectEnd(*kids, i);
        if (end == kNoEnd) return false;
        const std::string kid = kids->substr(i, end - i);
        // A kid that is no reference comes out of RefNumber as -1 and is refused at the top of the
        // call.
        if (!CollectPages(reader, offsets, RefNumber(&kid), depth + 1, pages)) return false;
        i = end;
    }
    return true;
}

// strtod skips the white space between the numbers; fewer than four of them is a failure.
bool ParseBox(const std::string* value, double box[4])
{
    if (!value || value->empty() || (*value)[0] != '[') return false;
    const char* at = value->c_str() + 1;
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        box[i] = std::strtod(at, &end);
        if (end == at) return false;
        at = end;
    }
    return true;
}

std::string BoxText(double llx, double lly, double urx, double ury)
{
    return "[ " + Number(llx) + " " + Number(lly) + " " + Number(urx) + " " + Number(ury) + " ]";
}

}  // namespace PdfUpdateWriting

using namespace PdfUpdateWriting;

PdfUpdateResult AppendPdfUpdate(const std::string& path, const PdfFinishing& f, std::string& problem)
{
    // Decided before the file is opened, as joining layers is left to the whole-file pass.
    if (!f.layerNames.empty()) return PdfUpdateResult::kUnsupported;
    FileSystem& files = GetFileSystem();
    const int fd = files.Open(path.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) {
        problem = std::strerror(errno);
        return PdfUpdateResult::kWriteFailed;
    }
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { GetFileSystem().Close(fd); }
    } closer{fd};
    struct stat status {};
    if (files.FileStat(fd, &status) != 0) {
        problem = std::strerror(errno);
        return PdfUpdateResult::kWriteFailed;
    }
    const int64_t size = status.st_size;
    FileReader reader(fd);
    // Tells the two kinds of failure apart: without a system error the file was readable but not
    // laid out as expected.
    const auto readFailed = [&]() {
        if (reader.Error() == 0) return PdfUpdateResult::kUnsupported;
        problem = std::strerror(reader.Error());
        return PdfUpdateResult::kWriteFailed;
    };

    // The last cross-reference section: a table, with no earlier section before it.
    std::string tail;
    // The startxref line stands at the very end, so the last 1024 bytes are searched, or the whole
    // of a shorter file. The last match counts.
    const int64_t tailStart = std::max<int64_t>(0, size - 1024);
    if (!reader.Read(tailStart, static_cast<size_t>(size - tailStart), tail)) return readFailed();
    const size_t startxref = tail.rfind("startxref");
    if (startxref == kNoEnd) return PdfUpdateResult::kUnsupported;
    const int64_t xrefOffset = std::strtoll(tail.c_str() + startxref + 9, nullptr, 10);
    if (xrefOffset <= 0 || xrefOffset >= size) return PdfUpdateResult::kUnsupported;
    std::string xref;
    // Holds the table and the trailer, which are expected to be the end of the file.
    if (!reader.Read(xrefOffset, static_cast<size_t>(size - xrefOffset), xref)) return readFailed();
    if (xref.compare(0, 4, "xref") != 0) return PdfUpdateResult::kUnsupported;
    std::vector<int64_t> offsets;
    size_t i = 4;
    for (;;) {
        i = SkipSpace(xref, i);
        if (xref.compare(i, 7, "trailer") == 0) break;
        char* end = nullptr;
        // Each subsection starts with its first object number and its count. Text that is no
        // number gives a count of 0 and ends the loop as unsupported; the upper limit keeps a
        // wrong count from sizing a huge vector.
        const long long first = std::strtoll(xref.c_str() + i, &end, 10);
        const long long count = std::strtoll(end, &end, 10);
        if (first < 0 || count <= 0 || first + count > 50'000'000) return PdfUpdateResult::kUnsupported;
        i = SkipSpace(xref, static_cast<size_t>(end - xref.c_str()));
        // Entries are 20 bytes each: ten digits of offset, a space, five of generation, a space,
        // the type letter at index 17 and a two-byte line end. This check keeps the indexing below
        // inside the text.
        if (i + static_cast<size_t>(count) * 20 > xref.size()) return PdfUpdateResult::kUnsupported;
        // Numbers that are free or not listed stay at -1.
        if (offsets.size() < static_cast<size_t>(first + count)) offsets.resize(static_cast<size_t>(first + count), -1);
        for (long long n = 0; n < count; ++n, i += 20)
            if (xref[i + 17] == 'n') offsets[static_cast<size_t>(first + n)] = std::strtoll(xref.c_str() + i, nullptr, 10);
    }
    Dict trailer;
    // With /Prev, some objects would be listed in an older table that is not read here. With
    // /Encrypt, the plain strings and streams appended below would not fit the file.
    if (!ParseDict(xref, i + 7, trailer) || Find(trailer, "/Prev") || Find(trailer, "/Encrypt"))
        return PdfUpdateResult::kUnsupported;
    xref.clear();
    xref.shrink_to_fit();
    const std::string* sizeText = Find(trailer, "/Size");
    const int32_t rootNumber = RefNumber(Find(trailer, "/Root"));
    const int32_t infoNumber = RefNumber(Find(trailer, "/Info"));
    if (!sizeText || rootNumber <= 0 || static_cast<size_t>(rootNumber) >= offsets.size())
        return PdfUpdateResult::kUnsupported;
    // /Size is the first unused object number. A table reaching beyond it is refused, since new
    // objects could then take numbers already in use.
    int32_t next = std::atoi(sizeText->c_str());
    if (next <= 0 || static_cast<size_t>(next) < offsets.size()) return PdfUpdateResult::kUnsupported;

    std::string text;
    Dict catalog;
    if (!reader.ReadObject(offsets[static_cast<size_t>(rootNumber)], rootNumber, text) || !ParseDict(text, 0, catalog))
        return readFailed();
    std::vector<int32_t> pageObjects;
    // The order of this list is the page order that the document parts' page indices refer to.
    if (!CollectPages(reader, offsets, RefNumber(Find(catalog, "/Pages")), 0, pageObjects)) return readFailed();
    Dict info;
    if (infoNumber > 0 && static_cast<size_t>(infoNumber) < offsets.size() &&
        (!reader.ReadObject(offsets[static_cast<size_t>(infoNumber)], infoNumber, text) || !ParseDict(text, 0, info)))
        return readFailed();

    const bool vt = FinishingDeclaresPdfVT(f);
    // A later version: the header's digit, raised in place (the offsets stay as they are).
    const int wanted = std::max(f.versionMinor, vt ? 6 : 0);
    std::string header;
    if (!reader.Read(0, 8, header)) return readFailed();
    // Requires a version of the form 1.x with its digit at offset 7, the byte that may be
    // overwritten at the end.
    if (header.compare(0, 7, "%PDF-1.") != 0 || !std::isdigit(static_cast<unsigned char>(header[7])))
        return PdfUpdateResult::kUnsupported;

    Appender out(fd, size);
    // Keeps the first new object off the last line of the drawn file, should that lack a line
    // break.
    out.Put("\n");
    std::vector<int32_t> pageLeaf(pageObjects.size(), 0);
    // The document parts, numbered first so that each node can name its parent and kids.
    int32_t partRootNode = 0;
    if (vt) {
        PartWriting writing{pageObjects, pageLeaf, {}, 0, {}};
        // Moves next past all the parts, so the objects numbered later do not collide with them.
        NumberParts(*f.parts, next, writing.numbers);
        partRootNode = writing.numbers.front();
        if (!WritePart(*f.parts, 0, writing, out)) {
            problem = writing.problem;
            return PdfUpdateResult::kFailed;
        }
    }

    // The pages: their part, and their trim and bleed boxes.
    const bool bleed = f.bleed.size() == 4;
    // Without parts or bleed the page dictionaries stay as drawn and are not read a second time.
    if (vt || bleed) {
        for (size_t p = 0; p < pageObjects.size(); ++p) {
            const int32_t number = pageObjects[p];
            Dict page;
            if (!reader.ReadObject(offsets[static_cast<size_t>(number)], number, text) || !ParseDict(text, 0, page))
                return readFailed();
            double box[4];
            if (!ParseBox(Find(page, "/MediaBox"), box)) {
                problem = "a page has no page size";
                return PdfUpdateResult::kFailed;
            }
            const double top = bleed ? f.bleed[0] : 0, bottom = bleed ? f.bleed[1] : 0;
            const double left = bleed ? f.bleed[2] : 0, right = bleed ? f.bleed[3] : 0;
            if (bleed) Put(page, "/BleedBox", BoxText(box[0], box[1], box[2], box[3]));
            // PDF's y axis points up, so the bottom bleed raises the lower edge and the top bleed
            // lowers the upper one. A MediaBox of 0 0 630 810 with 9 points on every side gives 9
            // 9 621 801; without bleed the TrimBox equals the MediaBox.
            Put(page, "/TrimBox", BoxText(box[0] + left, box[1] + bottom, box[2] - right, box[3] - top));
            if (pageLeaf[p] > 0) Put(page, "/DPart", Ref(pageLeaf[p]));
            // Written under its old number, so the new cross-reference entry replaces the drawn
            // dictionary while its content streams stay where they are.
            out.Object(number, Written(page));
        }
    }
    if (vt) {
        const std::vector<std::string> levels = PartLevelNames(*f.parts);
        std::string names = "[";
        for (const std::string& level : levels) names += " /" + level;
        Dict partRoot{{"/Type", "/DPartRoot"}, {"/DPartRootNode", Ref(partRootNode)}, {"/NodeNameList", names + " ]"}};
        const auto record = std::find(levels.begin(), levels.end(), "Record");
        // The zero-based position of the level: with the names "Job" and "Record" it is 1.
        if (record != levels.end()) partRoot.push_back({"/RecordLevel", std::to_string(record - levels.begin())});
        const int32_t partRootNumber = next++;
        out.Object(partRootNumber, Written(partRoot));
        Put(catalog, "/DPartRoot", Ref(partRootNumber));
        const int32_t profile = next++;
        // /N is the number of colour components, three for RGB.
        out.Stream(profile, {{"/N", "3"}}, SRGBProfile());
        const int32_t intent = next++;
        out.Object(intent, Written({{"/Type", "/OutputIntent"}, {"/S", "/GTS_PDFX"},
                                    {"/OutputConditionIdentifier", TextString("sRGB IEC61966-2.1")},
                                    {"/RegistryName", TextString("http://www.color.org")},
                                    {"/Info", TextString("sRGB IEC61966-2.1")}, {"/DestOutputProfile", Ref(profile)}}));
        Put(catalog, "/OutputIntents", "[ " + Ref(intent) + " ]");
    }
    const int32_t metadata = next++;
    // No /Filter is set, so the XMP packet stays readable as plain text in the file.
    out.Stream(metadata, {{"/Type", "/Metadata"}, {"/Subtype", "/XML"}}, XmpPacketOf(f));
    Put(catalog, "/Metadata", Ref(metadata));
    // Must follow the last change to the catalogue, or the part root, output intent or metadata
    // entry would be missing from it.
    out.Object(rootNumber, Written(catalog));

    // The document information: the finishing's texts over what the drawing wrote.
    const std::pair<const char*, const std::string*> texts[] = {
        {"/Title", &f.title}, {"/Author", &f.author}, {"/Subject", &f.subject}, {"/Keywords", &f.keywords},
        {"/Creator", &f.creator}, {"/Producer", &f.producer}};
    // An empty text leaves what the drawing wrote for that key.
    for (const auto& [key, value] : texts)
        if (!value->empty()) Put(info, key, TextString(*value));
    // Comes after the fixed texts, so a job entry of the same name replaces them, and before the
    // PDF/VT keys, which no job entry can then override. Dictionary values have no place here and
    // appear in the XMP packet.
    for (const PDFMetadataEntry& entry : f.jobMetadata)
        if (!entry.value.IsDictionary()) Put(info, PdfNameOf(entry.key), TextString(entry.value.Text()));
    if (vt) {
        Put(info, "/GTS_PDFXVersion", TextString("PDF/X-4"));
        Put(info, "/GTS_PDFVTVersion", TextString("PDF/VT-1"));
        Put(info, "/Trapped", "/False");
    }
    // The last number to be given out; from here next is final and can serve as /Size.
    const int32_t infoObject = infoNumber > 0 ? infoNumber : next++;
    out.Object(infoObject, Written(info));

    // The update's cross-reference section, in runs of consecutive numbers.
    std::vector<std::pair<int32_t, int64_t>>& objects = out.Objects();
    // Objects were written in the order of their making, but the section lists them by number.
    // Numbers 1, 3, 4, 5 and 20 become the runs "1 1", "3 3" and "20 1".
    std::sort(objects.begin(), objects.end());
    // Taken before any of the section is put, as startxref must point at the word "xref".
    const int64_t sectionStart = out.Position();
    std::string section = "xref\n";
    char entry[32];
    for (size_t run = 0; run < objects.size();) {
        size_t end = run + 1;
        while (end < objects.size() && objects[end].first == objects[end - 1].first + 1) ++end;
        section += std::to_string(objects[run].first) + " " + std::to_string(end - run) + "\n";
        for (size_t k = run; k < end; ++k) {
            // The two-byte line end makes the entry exactly 20 bytes, the fixed width that readers
            // rely on.
            std::snprintf(entry, sizeof entry, "%010lld 00000 n\r\n", static_cast<long long>(objects[k].second));
            section += entry;
        }
        out.Put(section);
        section.clear();
        run = end;
    }
    // The same drawing and finishing give the same identifier.
    const uint64_t first = Hash(std::to_string(size) + " " + std::to_string(xrefOffset) + " " + std::to_string(next));
    // Starts from the first hash, so it depends on the layout of the file as well as on the
    // packet.
    const uint64_t second = Hash(XmpPacketOf(f), first);
    char id[80];
    std::snprintf(id, sizeof id, "[ <%016llX%016llX> <%016llX%016llX> ]", static_cast<unsigned long long>(first),
                  static_cast<unsigned long long>(second), static_cast<unsigned long long>(first),
                  static_cast<unsigned long long>(second));
    // /Prev leads readers to the drawn file's table for the objects not rewritten here. It also
    // makes a second run on the same file return kUnsupported.
    Dict newTrailer{{"/Size", std::to_string(next)}, {"/Root", Ref(rootNumber)}, {"/Info", Ref(infoObject)},
                    {"/Prev", std::to_string(xrefOffset)}, {"/ID", id}};
    out.Put("trailer\n" + Written(newTrailer) + "\nstartxref\n" + std::to_string(sectionStart) + "\n%%EOF\n");
    // Also brings up an error from any earlier flush.
    if (!out.Flush()) {
        problem = std::strerror(out.Error());
        return PdfUpdateResult::kWriteFailed;
    }
    // Done last, once the update has been written, and only upwards: with 6 wanted, "%PDF-1.5"
    // becomes "%PDF-1.6" and "%PDF-1.7" stays. The limit of 9 keeps it to one byte, so no offset
    // shifts.
    if (wanted > header[7] - '0') {
        const char digit = static_cast<char>('0' + std::min(wanted, 9));
        if (files.Seek(fd, 7, SEEK_SET) != 7 || files.Write(fd, &digit, 1) != 1) {
            problem = std::strerror(errno);
            return PdfUpdateResult::kWriteFailed;
        }
    }
    return PdfUpdateResult::kUpdated;
}
