/*
 * Supplies the driver with small operations on paths, texts, page items, widgets, memory handles
 * and page rules. The path-handle operations unwrap the handle, call the file layer and fold its
 * status and system error into one number through OSError. The page-item searches climb the
 * hierarchy parent by parent until a test passes or no parent is left. The page-rule tests send
 * one request for each page and keep nothing between calls. Apart from the write-test counter and
 * the document-name buffer, both static, the functions here hold no state of their own.
 */
#include "driver/DriverHelpers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "common/foundation/FileLayer.h"
#include "common/foundation/WidgetAccessors.h"
#include "driver/DriverState.h"
#include "host/base/IDFile.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageList.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/output/EPSExportPreferences.h"

namespace {

constexpr char kSeparator = '/';
constexpr uint32_t kTextFileType = 0x54455854;  // 'TEXT'
constexpr uint32_t kTextCreator = 0x74747874;   // 'ttxt'

// Checks the handle, its block and the first character in that order, so a null handle, a null
// block and an empty path all come back as null and callers need one test.
const char* HandlePath(PathHandle handle) { return handle && *handle && **handle ? *handle : nullptr; }

std::string HelperPStringText(const uint8_t* text)
{
    return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

// The OS error of a file-layer call: its system error, or EIO when it failed without one.
int32_t OSError(FileLayerStatus status, int16_t systemError)
{
    if (status == kFileLayerNoError) return 0;
    return systemError != 0 ? systemError : EIO;
}

}  // namespace

// ---- Path handles and file names.

int32_t AppendPathName(PathHandle handle, const uint8_t* name)
{
    if (!handle) return -1;
    const std::string text = HelperPStringText(name);
    // kPathNoMemory is an unsigned 16-bit value, so it is returned as 65535 and stays distinct
    // from the -1 of a null handle.
    return AppendPathComponent(handle, text.c_str()) == 0 ? 0 : kPathNoMemory;
}

int32_t SetPathFromPMString(PathHandle handle, const PMString& text)
{
    if (!handle) return kPathNoMemory;
    // Success needs both a copy without error and a block behind the handle afterwards.
    return CopyTextToBlock(handle, text.GetUTF8String().c_str()) == 0 && *handle ? 0 : kPathNoMemory;
}

int32_t SetPMStringFromUTF8(PMString& text, const char* utf8)
{
    text.SetCString(utf8 ? utf8 : "");
    return 0;
}

int32_t CreatePathFile(PathHandle handle, uint32_t creator, uint32_t type)
{
    const char* path = HandlePath(handle);
    if (!path) return -1;
    int16_t systemError = 0;
    // The file layer takes type before creator, the reverse of this function's own parameter
    // order.
    const FileLayerStatus status = CreateEmptyFile(path, type, creator, &systemError, kFileLayerNoError);
    return OSError(status, systemError);
}

int32_t DeletePathFile(PathHandle handle)
{
    const char* path = HandlePath(handle);
    if (!path) return -1;
    // Testing first gives a missing file the fixed answer ENOENT, whatever the file layer would
    // report for it.
    if (!FileExistsAtPath(path)) return ENOENT;
    int16_t systemError = 0;
    const FileLayerStatus status = DeleteFileAtPath(path, &systemError, kFileLayerNoError);
    return OSError(status, systemError);
}

int32_t OpenPathFile(PathHandle handle, int16_t permission, int* descriptor)
{
    const char* path = HandlePath(handle);
    // A null descriptor is refused along with a bad path, before anything is opened that could not
    // be handed back.
    if (!path || !descriptor) return -1;
    int16_t systemError = 0;
    const FileLayerStatus status = OpenFileAtPath(path, permission, descriptor, &systemError, kFileLayerNoError);
    return OSError(status, systemError);
}

namespace {
// Returns a pointer into the given path, not a copy; RenameInFolder relies on this to measure the
// folder part. A path that ends in a separator gives an empty name.
const char* NamePart(const char* path)
{
    const char* last = std::strrchr(path, kSeparator);
    return last ? last + 1 : path;
}
}  // namespace

int32_t FileNameFromPath(char* buffer, size_t size, const char* path)
{
    if (!buffer || !path || size == 0) return -1;
    const char* name = NamePart(path);
    // The last byte of the buffer is reserved for the terminator, so a longer name is cut to size
    // - 1 bytes.
    const size_t length = std::min(std::strlen(name), size - 1);
    std::memcpy(buffer, name, length);
    buffer[length] = 0;
    return 0;
}

int32_t FileNameFromPathP(uint8_t* buffer, const char* path)
{
    if (!buffer) return -1;
    // The buffer is emptied before the path is tested, so a null path yields an empty name and
    // success, whereas FileNameFromPath answers -1.
    buffer[0] = 0;
    if (!path) return 0;
    const char* name = NamePart(path);
    const size_t length = std::min<size_t>(std::strlen(name), 255);
    buffer[0] = static_cast<uint8_t>(length);
    std::memcpy(buffer + 1, name, length);
    return 0;
}

int32_t SamePath(const char* a, const char* b)
{
    if (!a || !b) return 0;
    std::string left(a), right(b);
    // "/jobs/out/" and "/jobs/out" count as the same. The comparison is of text alone: links,
    // relative parts and letter case are not resolved. A null on either side gives 0, even when
    // both are null.
    if (!left.empty() && left.back() == kSeparator) left.pop_back();
    if (!right.empty() && right.back() == kSeparator) right.pop_back();
    return left == right ? 1 : 0;
}

int32_t RenamePath(const char* oldPath, const char* newPath, int32_t* result, int32_t status)
{
    // With a path missing, nothing is renamed, *result keeps its old value and the incoming status
    // passes through, so an earlier error is not lost.
    if (!oldPath || !newPath) return status;
    const int renamed = std::rename(oldPath, newPath) == 0 ? 0 : -1;
    if (result) *result = renamed;
    return renamed == 0 ? status : -10;
}

int32_t RenameInFolder(const char* path, const uint8_t* newName)
{
    if (!path) return -1;
    const char* name = NamePart(path);
    // For "/jobs/a.pdf" the name starts at offset 6, so "/jobs/" is kept and the new name is added
    // after it. A path without a separator has an empty folder part and stays relative.
    const std::string target = std::string(path, static_cast<size_t>(name - path)) + HelperPStringText(newName);
    return std::rename(path, target.c_str()) == 0 ? 0 : -1;
}

int32_t RenamePathInFolder(PathHandle handle, const uint8_t* newName)
{
    if (!handle || !*handle) return -1;
    return RenameInFolder(*handle, newName);
}

void FileToPathString(const IDFile& file, PMString& path)
{
    path.Clear();
    path.SetCString(file.GetPath());
}

bool IsFolderWritable(const char* folder, int32_t* error)
{
    // A name no file of the folder carries: the process, a counter and a number tried until creation succeeds
    // on a name that was free. A file of the user's is never deleted.
    static std::atomic<uint32_t> counter{0};
    std::string base = folder ? folder : "";
    // The separator is added only when missing, so folder paths with and without a trailing one
    // give the same test name.
    if (!base.empty() && base.back() != kSeparator) base += kSeparator;
    int32_t lastError = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string path = base + ".QVRWriteTest-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter.fetch_add(1)) + ".tmp";
        if (FileExistsAtPath(path.c_str())) continue;
        int16_t systemError = 0;
        const FileLayerStatus created = CreateEmptyFile(path.c_str(), kTextFileType, kTextCreator, &systemError, kFileLayerNoError);
        if (created != kFileLayerNoError && systemError == EEXIST) continue;  // taken meanwhile: another name
        lastError = OSError(created, systemError);
        if (created == kFileLayerNoError) {
            // The answer rests on creation alone; a failed delete does not change it.
            int16_t deleteError = 0;
            (void)DeleteFileAtPath(path.c_str(), &deleteError, kFileLayerNoError);
        }
        if (error) *error = lastError;
        return lastError == 0;
    }
    // All 16 names were taken, so nothing was learned about the folder, and the answer is no with
    // EEXIST.
    if (error) *error = EEXIST;
    return false;
}

// ---- Texts.

void CStringToPStringInPlace(uint8_t* buffer)
{
    if (!buffer) return;
    // The length must be measured before the move, which overwrites the terminator. "abc" takes
    // four bytes before and after: three characters plus the terminator, then the length byte plus
    // three characters. Text beyond 255 bytes is cut.
    const size_t length = std::min<size_t>(std::strlen(reinterpret_cast<const char*>(buffer)), 255);
    // Source and destination overlap by all but one byte, which memmove allows and memcpy does
    // not.
    std::memmove(buffer + 1, buffer, length);
    buffer[0] = static_cast<uint8_t>(length);
}

uint8_t* CopyPStringTo(const uint8_t* source, uint8_t* destination)
{
    if (!destination) return destination;
    if (!source) {
        destination[0] = 0;
        return destination;
    }
    // The count includes the length byte, and memmove permits the two buffers to overlap. The
    // destination needs room for up to 256 bytes.
    std::memmove(destination, source, static_cast<size_t>(source[0]) + 1);
    return destination;
}

void ReplaceNonASCIIWithUnderscore(PMString& text)
{
    // One "_" for each character from code 128 up: a character beyond the 16-bit range (a surrogate pair) too.
    const std::u16string units = text.GetUTF16();
    std::u16string replaced;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        if (c < 128) {
            replaced += c;
            continue;
        }
        replaced += u'_';
        // Skips the second half of a surrogate pair: D83D followed by DE00 gives one underscore,
        // and an unpaired half also gives one.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) ++i;
    }
    text.SetUTF16(replaced);
}

void WrapPMString(PMString& text, const char* prefix, const char* suffix)
{
    // The new text is built in a separate string because the old text has to be appended after the
    // prefix before it is replaced.
    PMString wrapped(prefix ? prefix : "", PMString::kDontTranslateDuringCall);
    wrapped.Append(text);
    wrapped.Append(std::string_view(suffix ? suffix : ""));
    text = wrapped;
}

bool IsReservedNameChar(uint8_t c)
{
    return c == 13 || c == '!' || c == '(' || c == '/' || c == ';' || c == '<' || c == '^' || c == '-';
}

bool FindBytes(const uint8_t* buffer, int32_t n, const uint8_t* pattern, int32_t m)
{
    // This test comes first, so a pattern longer than the buffer is not found even when one of the
    // pointers is null.
    if (n < m) return false;
    if (!buffer || !pattern || m <= 0) return true;
    // The last start tried is n - m, so the comparison never reads past the buffer: with n 5 and m
    // 3 the starts are 0, 1 and 2.
    for (int32_t start = 0; n - start >= m; ++start)
        if (std::memcmp(buffer + start, pattern, static_cast<size_t>(m)) == 0) return true;
    return false;
}

// ---- Host queries.

const uint8_t* GetOutputDocumentName()
{
    // Each call refills this one buffer, so a caller that needs the name beyond the next call must
    // copy it.
    static uint8_t name[256];
    name[0] = 0;
    InterfacePtr<IDocument> document(GetDriverState().run.request.document, IID_IDOCUMENT);
    if (!document) return name;
    const std::string text = document->GetDocumentName().GetUTF8String();
    // The limit counts UTF-8 bytes, not characters.
    const size_t length = std::min<size_t>(text.size(), 255);
    name[0] = static_cast<uint8_t>(length);
    std::memcpy(name + 1, text.data(), length);
    return name;
}

// Only locales that begin with "en" are turned into a name; others are passed on as they are, so
// "deDE" gives "deDE". The name is cleared first and stays empty on each failure.
int32_t GetUILanguageName(PMString& name)
{
    name.Clear();
    ISession* session = GetExecutionContextSession();
    if (!session) return 1;
    InterfacePtr<IApplication> application(session->QueryApplication());
    if (!application) return 1;
    const std::string locale = application->GetUILocale();
    if (locale.empty()) return 1;
    // The host names its interface by locale ("enUS", "deDE" ...); the language is what the first two letters
    // name.
    name.SetCString(locale.rfind("en", 0) == 0 ? std::string("English") : locale);
    return 0;
}

int32_t CountHostListEntries()
{
    return static_cast<int32_t>(GetFlattenerPresetNames().size());
}

int32_t GetHostListEntryName(int32_t index, PMString& name)
{
    name.Clear();
    // The list is fetched anew on each call, so an index taken from an earlier count is checked
    // against the present size.
    const auto names = GetFlattenerPresetNames();
    if (index < 0 || static_cast<size_t>(index) >= names.size()) return 1;
    name.SetCString(names[static_cast<size_t>(index)]);
    // A preset's name is shown as it stands, not looked up as a string key.
    name.SetTranslatable(false);
    return 0;
}

// ---- Page items.

namespace {

bool StandsOnLayerOfSpread(const UIDRef& item)
{
    InterfacePtr<IHierarchy> tree(item, IID_IHIERARCHY);
    // The invalid parent is ruled out before the database is asked for its class.
    return tree && tree->GetParentUID() != kInvalidUID &&
           item.GetDataBase()->GetClass(tree->GetParentUID()) == kSpreadLayerBoss;
}

bool IsFrame(const UIDRef& item)
{
    // An item counts as a frame when it answers the graphic-frame interface; its class is not
    // consulted.
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    return frame != nullptr;
}

UID ParentOf(const UIDRef& item)
{
    InterfacePtr<IHierarchy> tree(item, IID_IHIERARCHY);
    // An item without a hierarchy reports no parent, which is also what ends the upward walks
    // below.
    return tree ? tree->GetParentUID() : kInvalidUID;
}

}  // namespace

UIDRef FindOwnerWithInterface(const UIDRef& item)
{
    IDataBase* db = item.GetDataBase();
    if (!db || !item.IsValid()) return item;
    // These tests must precede the walk: without them a frame nested in another frame would be
    // answered with the outer one.
    if (StandsOnLayerOfSpread(item) || IsFrame(item)) return item;
    // A text column and its holder lie inside their frame: the walk up finds it.
    for (UID parent = ParentOf(item); parent != kInvalidUID; parent = ParentOf(UIDRef(db, parent))) {
        if (IsFrame(UIDRef(db, parent))) return UIDRef(db, parent);
    }
    return item;
}

UIDRef FindAncestorPassingTest(const UIDRef& item)
{
    IDataBase* db = item.GetDataBase();
    if (!db) return UIDRef();
    // The walk starts at the parent, so the item itself is never the answer. For an item inside a
    // group that stands on a layer, the first parent tried is the group, and it is returned.
    for (UID parent = ParentOf(item); parent != kInvalidUID; parent = ParentOf(UIDRef(db, parent))) {
        if (StandsOnLayerOfSpread(UIDRef(db, parent))) return UIDRef(db, parent);
    }
    return UIDRef();
}

// ---- Dialog helpers.

void CopyWidgetText(IPanelControlData* panel, WidgetID widgetID, PMString& text)
{
    // Clearing first keeps the caller's old text from being taken for the widget's when there is
    // no panel.
    text.Clear();
    if (!panel) return;
    GetWidgetText(panel, widgetID, text);
}

void RefreshWidgetValue(IPanelControlData* panel, WidgetID widgetID)
{
    // Without this test, a missing widget would still lead to a read and a write.
    if (!FindPanelWidgetByID(panel, widgetID)) return;
    PMString text;
    GetWidgetText(panel, widgetID, text);
    // The text read back is already what the user sees, so it must not be translated again when it
    // is set.
    text.SetTranslatable(false);
    SetWidgetText(panel, widgetID, text);
}

// ---- Memory helpers.

int16_t MemAppendHandle(Handle source, Handle destination)
{
    if (!source || !destination) return -50;
    const int32_t size = MemGetHandleSize(source);
    // An empty source is a success, and the destination is left untouched.
    if (size <= 0) return 0;
    // Clears any error left by an earlier call, so that the MemError read below belongs to this
    // append.
    MemClearError();
    const int16_t appended = MemAppendBytes(*source, destination, size);
    return appended != 0 ? appended : MemError();
}

int16_t MemNewHandleFromBytes(const void* bytes, Handle* handle, int32_t size)
{
    if (!handle) return -50;
    MemClearError();
    *handle = MemNewHandle(static_cast<uint32_t>(std::max(size, 0)));
    // A failed allocation must not look like success, so -108 stands in when no memory error was
    // recorded.
    if (!*handle) return MemError() != 0 ? MemError() : -108;
    // With null bytes the block is still allocated at the requested size but not filled. A
    // negative size was treated as 0 above.
    if (bytes && size > 0) CopyBytesToHandle(*handle, bytes, size);
    return 0;
}

// ---- Page rules.

bool ApplyPageRulesToPage(const UIDRef& document, int32_t pageIndex)
{
    // The zeroed area serves this one request and is then dropped, so no rule state carries over
    // from page to page.
    uint8_t ruleArea[kPageRuleAreaSize] = {};
    return ApplyPageRules(document, pageIndex + 1, ruleArea) == 0;
}

bool PageHasOmitAction(const UIDRef& document, int32_t pageIndex)
{
    uint8_t ruleArea[kPageRuleAreaSize] = {};
    std::vector<int32_t> actions;
    if (ApplyPageRulesWithActions(document, pageIndex + 1, ruleArea, &actions) != 0) return false;
    // Both ends are included: 25 and 28 count, 24 and 29 do not. One such action among the page's
    // rules is enough.
    return std::any_of(actions.begin(), actions.end(), [](int32_t code) { return code >= 25 && code <= 28; });
}

int32_t CountPagesWithOmitAction(const UIDRef& document)
{
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!pages) return 0;
    int32_t count = 0;
    // Page indexes start at 0 here and become page numbers from 1 inside the test. A page whose
    // request fails is not counted, so the total cannot tell a failure from a page without an omit
    // action.
    for (int32_t i = 0; i < pages->GetPageCount(); ++i)
        if (PageHasOmitAction(document, i)) ++count;
    return count;
}
