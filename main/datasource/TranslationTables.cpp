/*
 * Loads byte translation tables from text files and applies them to buffers in place. Loading
 * turns a name into a path in the table folder, skips the work when name and file date match what
 * is loaded, and otherwise resets the table and parses the file line by line. Each line remaps or
 * deletes one byte value. The export and import tables live in shared state, so a load must come
 * before the apply that relies on it. The file also writes a template table when it has just
 * created the folder.
 */
#include "main/datasource/TranslationTables.h"

#include <cstring>
#include <string>

#include "host/base/FileUtils.h"
#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "main/foundation/Alerts.h"
#include "common/foundation/FileLayer.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/WorkingFolders.h"

namespace {

// GetTranslationTablePath copies up to this many bytes without being told the buffer's size, so
// each path buffer passed to it must be this large.
constexpr size_t kPathSize = 1024;
constexpr int32_t kReadChunk = 4096;

bool IsHexDigit(uint8_t b)
{
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f');
}

// Expects a byte that IsHexDigit accepted; anything else would fall through to the lower-case
// arithmetic.
int HexValue(uint8_t b)
{
    if (b >= '0' && b <= '9') return b - '0';
    if (b >= 'A' && b <= 'F') return b - 'A' + 10;
    return b - 'a' + 10;
}

// One side of a mapping: "<c>", "$hh" or one to three decimal digits of at most 255.
bool ParseValue(const uint8_t* text, size_t length, uint8_t& value)
{
    if (length == 0) return false;
    if (text[0] == '<') {
        // Bytes after the '>' are ignored.
        if (length < 3 || text[2] != '>') return false;
        // The byte is taken literally, so <;> or <5> names the character itself and not a comment
        // or a number.
        value = text[1];
        return true;
    }
    if (text[0] == '$') {
        // Exactly two digits are needed: $41 gives 4 * 16 + 1 = 65, while $4 is refused.
        if (length != 3 || !IsHexDigit(text[1]) || !IsHexDigit(text[2])) return false;
        value = static_cast<uint8_t>(HexValue(text[1]) * 16 + HexValue(text[2]));
        return true;
    }
    // The length limit also keeps the sum small: at most 999 is reached before the range check,
    // which refuses 256 and above.
    if (!IsDigit(text[0]) || length > 3) return false;
    int number = 0;
    for (size_t i = 0; i < length; ++i) {
        if (!IsDigit(text[i])) return false;
        number = number * 10 + (text[i] - '0');
    }
    if (number > 255) return false;
    value = static_cast<uint8_t>(number);
    return true;
}

// A table name as the file name of a table in the "TransTable" folder. Names that could lead out of that
// folder (a separator, a zero byte, "." or "..") have no file.
bool TableFileName(const uint8_t* name, std::string& fileName)
{
    // The name is a Pascal string, with its length in the first byte. The raw bytes are checked
    // before the conversion to UTF-8.
    const std::string bytes(reinterpret_cast<const char*>(name + 1), name[0]);
    if (bytes == "." || bytes == ".." || bytes.find('/') != std::string::npos ||
        bytes.find('\0') != std::string::npos)
        return false;
    PMString text;
    MakePMStringFromPString(text, name, false);
    char utf8[kPathSize];
    if (!PMStringToUTF8CString(text, utf8, static_cast<int32_t>(sizeof utf8))) return false;
    fileName = utf8;
    return true;
}

// Reads the open file line by line into the table. 0 at its end, the number of the first bad line, or -1
// when a read fails.
int32_t ParseTableFile(int descriptor, TranslationTable& table)
{
    uint8_t chunk[kReadChunk];
    // One byte more than the limit, so a line that is just too long still reaches the line parser
    // with a length it refuses. Longer ones set lineTooLong, and the stored first byte still tells
    // whether they are comments.
    uint8_t line[kTransTableMaxLineLength + 1];
    size_t lineLength = 0;
    bool lineTooLong = false;
    // Kept outside the read loop, because a CR can be the last byte of one chunk and its LF the
    // first byte of the next.
    bool afterCR = false;
    int32_t lineNumber = 0;
    auto endLine = [&]() -> bool {
        ++lineNumber;
        // An over-long line is an error unless it is a comment.
        const bool good = lineTooLong ? line[0] == ';' : ParseTranslationTableLine(line, lineLength, table);
        lineLength = 0;
        lineTooLong = false;
        return good;
    };
    for (;;) {
        int32_t count = kReadChunk;
        int16_t systemError = 0;
        if (ReadFileBytes(descriptor, chunk, &count, &systemError, 0) != kFileLayerNoError) return -1;
        if (count <= 0) break;
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t b = chunk[i];
            if (b == '\n' && afterCR) {  // the LF of a CR LF pair ends nothing more
                afterCR = false;
                continue;
            }
            afterCR = b == '\r';
            if (b == '\r' || b == '\n') {
                if (!endLine()) return lineNumber;
                continue;
            }
            if (lineLength < sizeof line) line[lineLength++] = b;
            else lineTooLong = true;
        }
        // A short read is taken as the end of the file.
        if (count < kReadChunk) break;
    }
    // The last line needs no line end.
    if ((lineLength > 0 || lineTooLong) && !endLine()) return lineNumber;
    return 0;
}

int16_t LoadTable(TranslationTable& table, const uint8_t* name)
{
    static const uint8_t kEmpty[1] = {0};
    if (name == nullptr) name = kEmpty;

    char path[kPathSize] = {};
    uint32_t date = 0;
    int16_t result = kTransTableLoaded;
    if (name[0] != 0) {
        result = GetTranslationTablePath(name, path, nullptr);
        // Date 0 stands for a table without a usable file.
        if (result == kTransTablePathExists && GetFileModificationDate(path, &date) != 0) date = 0;
    }
    // The comparison includes the length byte, so a name that merely begins like the loaded one
    // does not match. A changed file date forces a new load.
    if (std::memcmp(name, table.loadedName, name[0] + 1u) == 0 && date == table.loadedDate) return result;

    // A file need not list every byte, so parsing starts from the identity map; otherwise entries
    // of the previous table would survive.
    table.Reset();
    std::memcpy(table.loadedName, name, name[0] + 1u);
    table.loadedDate = date;
    // The name stays recorded over an identity map. If the file turns up later, its date differs
    // from 0 and the next load reads it.
    if (date == 0) return result;

    int descriptor = -1;
    if (OpenFileAtPath(path, 1, &descriptor, nullptr, 0) != kFileLayerNoError) {
        // Forgetting the name makes the next load try the file again instead of taking it as
        // already loaded.
        table.Reset();
        return kTransTableReadError;
    }
    const int32_t bad = ParseTableFile(descriptor, table);
    CloseFileHandle(descriptor);
    if (bad < 0) {
        table.Reset();
        return kTransTableReadError;
    }
    if (bad > 0) {
        PMString tableName;
        MakePMStringFromPString(tableName, name, false);
        PMString lineText(std::to_string(bad).c_str());
        ShowErrorAlertByKeyWithParams(kErrorReadingTransTableKey, &tableName, &lineText, nullptr);
        // Reset also forgets the name, so the next load reads the file again. The failure is reported so that
        // no merge goes on writing untranslated data.
        table.Reset();
        return kTransTableBadLine;
    }
    return kTransTableLoaded;
}

std::string BuildTemplateText()
{
    static const char* const kComments[] = {
        ";",
        "; Veldspinner Translation Table",
        "; Standard Template",
        ";",
        "; Provides one-to-one character mapping for entire ASCII character set.",
        "; Make a copy of this file as a template for creating new translation tables.",
        ";",
        "; INSTRUCTIONS",
        ";",
        "; Enter Decimal value of incoming/database character on the left.",
        ";",
        "; Enter Decimal value of the converted character on the right.",
        ";",
        "; Optional: Use a '$' character followed by two digits to indicate hexadecimal notation.",
        "; (Example: The letter 'A' may be entered as 65 (decimal), or $41 (hexadecimal).",
        ";",
        "; Add a semicolon character at the start of a line to indicate a comment.",
        ";",
    };
    std::string text;
    for (const char* line : kComments) text.append(line).append("\r\n");
    // Lines such as 65, tab, 65 map each byte to itself, so an unedited copy translates nothing.
    for (int n = 0; n < 256; ++n) text.append(std::to_string(n)).append("\t").append(std::to_string(n)).append("\r\n");
    return text;
}

}  // namespace

// Makes the table map each byte to itself and delete none. The empty name marks it as not loaded,
// which ApplyTranslationTable tests.
void TranslationTable::Reset()
{
    for (int b = 0; b < 256; ++b) {
        map[b] = static_cast<uint8_t>(b);
        keep[b] = 1;
    }
    std::memset(loadedName, 0, sizeof loadedName);
    loadedDate = 0;
}

void TranslationTableState::Reset()
{
    exportTable.Reset();
    importTable.Reset();
}

// Applies one line without its line end and answers false when it is malformed. "65", tab, "97"
// turns A into a; "65" alone deletes A. Empty lines and comments change nothing.
bool ParseTranslationTableLine(const uint8_t* line, size_t length, TranslationTable& table)
{
    // Tested before trimming, so only a semicolon in the first column starts a comment.
    if (length == 0 || line[0] == ';') return true;
    // Must come before the length is cut to one byte and the line is copied into the fixed buffer.
    if (length > static_cast<size_t>(kTransTableMaxLineLength)) return false;
    uint8_t text[kPStringBufferSize];
    text[0] = static_cast<uint8_t>(length);
    std::memcpy(text + 1, line, length);
    TrimPStringSpaces(text);
    const uint8_t* bytes = text + 1;
    const size_t size = text[0];
    // A line that trims to nothing is an error, unlike an empty one.
    if (size == 0) return false;

    size_t tab = size;
    // The search runs from the end so that the last tab splits the line. A tab can then be written
    // as <tab> on the left; on the right it needs its number, 9 or $09.
    for (size_t i = size; i-- > 0;) {
        if (bytes[i] == '\t') {
            tab = i;
            break;
        }
    }
    uint8_t from = 0;
    if (tab == size || tab + 1 == size) {
        // No tab, or nothing after it: the byte is deleted.
        if (!ParseValue(bytes, tab, from)) return false;
        table.keep[from] = 0;
        return true;
    }
    uint8_t to = 0;
    // Both sides are parsed before the table changes, so a bad line leaves no half-made entry.
    if (!ParseValue(bytes, tab, from) || !ParseValue(bytes + tab + 1, size - tab - 1, to)) return false;
    table.map[from] = to;
    // Lets a later line bring back a byte that an earlier line deleted; the last line for a byte
    // wins.
    table.keep[from] = 1;
    return true;
}

// Answers 0 or the number, counted from 1, of the first bad line. Entries of the lines before it
// stay in the table, and the table is not reset first.
int32_t ParseTranslationTableText(const uint8_t* text, size_t length, TranslationTable& table)
{
    int32_t lineNumber = 0;
    size_t start = 0;
    size_t i = 0;
    while (i < length) {
        if (text[i] == '\r' || text[i] == '\n') {
            ++lineNumber;
            if (!ParseTranslationTableLine(text + start, i - start, table)) return lineNumber;
            // CR LF counts as one line end, which keeps the line numbers right.
            i += (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < length) {
        ++lineNumber;
        if (!ParseTranslationTableLine(text + start, length - start, table)) return lineNumber;
    }
    return 0;
}

// Creates the maker, product and table folders on the way, even when only asked for a path. A null
// or empty name answers the table folder itself. The path is filled in for a missing file too, but
// emptied when the name is refused or the path is too long.
int16_t GetTranslationTablePath(const uint8_t* name, char* path, int16_t* folderCreated)
{
    if (folderCreated) *folderCreated = 0;
    IDFile folder;
    GetMakerFolder(folder);
    (void)FileUtils::CreateFolder(folder, true);
    folder = folder.Append(kProductFolderName);
    (void)FileUtils::CreateFolder(folder, true);
    folder = folder.Append(kTransTableFolderName);
    if (!folder.IsFolder()) {
        // Set only when this very call made the folder; WriteTranslationTableTemplate depends on
        // that.
        if (FileUtils::CreateFolder(folder, true) && folderCreated) *folderCreated = 1;
    }
    IDFile target = folder;
    if (name != nullptr && name[0] != 0) {
        std::string fileName;
        if (!TableFileName(name, fileName)) {
            if (path) path[0] = 0;
            return kTransTablePathMissing;
        }
        target = folder.Append(fileName);
    }
    const std::string& text = target.GetPath();
    // Equal is already too long, as the terminating zero needs a byte.
    if (text.size() >= kPathSize) {
        if (path) path[0] = 0;
        return kTransTablePathMissing;
    }
    if (path) std::memcpy(path, text.c_str(), text.size() + 1);
    return target.Exists() ? kTransTablePathExists : kTransTablePathMissing;
}

int16_t GetTranslationTableFilePath(const uint8_t* name, char** filePath, int16_t status)
{
    if (status != 0) return status;
    if (name == nullptr || filePath == nullptr) return 0;
    char path[kPathSize] = {};
    const bool exists = name[0] != 0 && GetTranslationTablePath(name, path, nullptr) == kTransTablePathExists &&
                        FileExistsAtPath(path) == 1;
    const size_t length = exists ? std::strlen(path) : 0;
    // An empty or unknown name still yields a block, holding an empty string. The extra cleared
    // byte ends the text, since the copy below leaves out the zero. The block passes to the
    // caller.
    Ptr block = MemNewPtrClear(static_cast<uint32_t>(length + 1));
    *filePath = block;
    if (block == nullptr) return MemoryErrorOutOfMemory;
    if (length > 0) std::memcpy(block, path, length);
    return 0;
}

const char* GetTranslationTableTemplateText()
{
    // Built on the first call and kept, so the returned pointer stays valid.
    static const std::string text = BuildTemplateText();
    return text.c_str();
}

int16_t WriteTranslationTableTemplate(int16_t status)
{
    char folder[kPathSize] = {};
    int16_t created = 0;
    GetTranslationTablePath(nullptr, folder, &created);
    // An existing folder gets no template, so one the user edited or removed is left as it is.
    if (created == 0 || status != 0) return status;
    std::string path = folder;
    if (path.empty() || path.back() != GetPathSeparatorChar()) path += GetPathSeparatorString();
    path += kTransTableTemplateFileName;
    if (path.size() >= kPathSize) return kFileLayerCreateError;

    status = CreateEmptyFile(path.c_str(), 0, 0, nullptr, status);
    int descriptor = -1;
    status = OpenFileAtPath(path.c_str(), 0, &descriptor, nullptr, status);
    const char* text = GetTranslationTableTemplateText();
    int32_t count = static_cast<int32_t>(std::strlen(text));
    status = WriteFileBytes(descriptor, text, &count, nullptr, status);
    CloseFileHandle(descriptor);
    return status;
}

int16_t LoadFirstTranslationTable(const uint8_t* name)
{
    return LoadTable(GetTranslationTableState().exportTable, name);
}

int16_t LoadSecondTranslationTable(const uint8_t* name)
{
    return LoadTable(GetTranslationTableState().importTable, name);
}

// Translates in place and shortens *length by the deleted bytes. With A mapped to a and B deleted,
// "ABC" becomes "aC" and the length 2.
void ApplyTranslationTable(const TranslationTable& table, uint8_t* buffer, int32_t* length)
{
    if (table.loadedName[0] == 0 || buffer == nullptr || length == nullptr || *length <= 0) return;
    int32_t out = 0;
    for (int32_t i = 0; i < *length; ++i) {
        const uint8_t b = buffer[i];
        // out never passes i, so no byte is overwritten before it is read.
        if (table.keep[b]) buffer[out++] = table.map[b];
    }
    *length = out;
}

void ApplyFirstTranslationTable(uint8_t* buffer, int32_t* length)
{
    ApplyTranslationTable(GetTranslationTableState().exportTable, buffer, length);
}

void ApplySecondTranslationTable(uint8_t* buffer, int32_t* length)
{
    ApplyTranslationTable(GetTranslationTableState().importTable, buffer, length);
}

// Also true for a named table whose file is missing, because LoadTable records the name before it
// looks at the date.
bool SecondTranslationTableLoaded() { return GetTranslationTableState().importTable.loadedName[0] != 0; }
