/*
 * Answers requests that arrive as a block with a selector. The module object hands the block to
 * the dispatcher, which decodes the argument slots in that selector's own layout, calls one
 * operation and puts a result in the block's status. Arguments are pointers that may be null, so
 * small helpers turn a missing frame into an invalid reference and a missing flag into false. No
 * state is held in memory between requests; what lasts is the record on a frame and the files in
 * the temporary folder, which exports fill and the clear request empties.
 */
#include "matrixcodes/TindrelModule.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/foundation/WorkingFolders.h"
#include "host/base/FileUtils.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGeometry.h"
#include "host/doc/UIDRef.h"
#include "host/om/CPMUnknown.h"
#include "host/om/IPMUnknown.h"
#include "host/om/InterfacePtr.h"
#include "matrixcodes/SymbolEPS.h"
#include "matrixcodes/SymbolFrameData.h"
#include "matrixcodes/SymbolFramePlacement.h"
#include "matrixcodes/TNDRMainTBDialog.h"
#include "matrixcodes/TNDRTemplateEditor.h"

namespace {

// Deletes the folder's entries, depth first, then the folder. What cannot be deleted stays; the folder is made
// again by the caller in any case.
void DeleteFolderTree(const IDFile& folder)
{
    std::vector<IDFile> entries;
    if (FileUtils::ListFolder(folder, entries)) {
        for (const IDFile& entry : entries) {
            if (entry.IsFolder()) {
                DeleteFolderTree(entry);
            } else {
                FileUtils::DeleteFile(entry);
            }
        }
    }
    // Comes after the loop because a folder has to be empty before it can go; it is also tried
    // when the listing failed.
    FileUtils::DeleteFile(folder);
}

// Any nonzero byte counts as set, so 2 means the same as 1.
bool FlagSet(const uint8_t* flag) { return flag && *flag != 0; }

// The given frame, or none for a missing or invalid reference.
UIDRef FrameArgument(const UIDRef* frame) { return frame && frame->IsValid() ? *frame : UIDRef(); }

// A symbol frame's EPS file and record (1330).
int16_t ExportSymbolFrameEPS(const ExportSymbolFrameEPSRequest& request)
{
    uint8_t* isSymbol = request.isSymbolFrame;
    uint8_t* sizeModeMatch = request.sizeModeMatchesPrevious;
    // Both answers are cleared before the frame is looked at, so an early return leaves them at 0;
    // the version and file slots are left untouched in that case.
    if (isSymbol) *isSymbol = 0;
    if (sizeModeMatch) *sizeModeMatch = 0;
    const UIDRef frame = FrameArgument(request.frame);
    SymbolParamsRecord record;
    int32_t version = 0;
    if (!frame.IsValid() || ReadSymbolParams(frame, &record, &version) != 0) return 0;
    if (isSymbol) *isSymbol = 1;
    if (sizeModeMatch) *sizeModeMatch = record.sizeMode == kSizeMatchPrevious ? 1 : 0;
    if (int32_t* versionOut = request.version) *versionOut = version;

    const char* text = request.data;
    const uint32_t* length = request.length;
    // One byte is kept back for the terminator, so longer text is cut to kSymbolDataSize - 1
    // bytes. A missing text or length counts as 0 bytes, which makes the record's data empty
    // instead of keeping the stored text.
    const size_t n = text && length ? std::min<size_t>(*length, kSymbolDataSize - 1) : 0;
    if (n > 0) std::memcpy(record.data, text, n);
    record.data[n] = '\0';

    const bool store = FlagSet(request.storeRecord);
    if (FlagSet(request.exportFile)) {
        IDFile file;
        const int16_t made = MakeSymbolTempFile(GetSymbolWorkFolder(kSymbolTempFolderName), record.symbology, file);
        if (made != 0) return made;
        // The size worked out below goes into a copy, so that it reaches the file but not the
        // record stored on the frame.
        SymbolParamsRecord copy = record;
        if (copy.sizeMode == kSizeFitPointSize) {
            InterfacePtr<IGeometry> geometry(frame, IID_IGEOMETRY);
            if (geometry) {
                const PMRect bounds = geometry->GetInnerBounds();
                // The square takes the shorter side of the frame: 100 by 60 points gives 60 *
                // kFixedOne for both width and height. Without geometry the record's own sizes
                // stand.
                const uint32_t side = static_cast<uint32_t>(std::min(bounds.Width(), bounds.Height()) * kFixedOne);
                copy.symbolWidth = side;
                copy.symbolHeight = side;
            }
        }
        const int16_t written = WriteSymbolEPS(copy, file);
        if (written < 0) {
            // The sender is given no path on this way out and could not remove the file itself.
            FileUtils::DeleteFile(file);
            return written;
        }
        // Set before the record is stored, so a status of 1 from the next step still comes with a
        // usable file.
        if (IDFile* fileOut = request.epsFile) *fileOut = file;
        // A record that cannot be stored is reported, so that the sender does not take it for kept.
        if (store && WriteSymbolParams(frame, record) != 0) return 1;
        // Data that makes no symbol still gives a file (it draws the error text, as the frame would show it):
        // the request is answered, and the sender places that file.
        return 0;
    }
    if (store) return WriteSymbolParams(frame, record);
    return 0;
}

// The frame's data text (1338).
int16_t ReadSymbolDataText(const ReadSymbolDataTextRequest& request)
{
    PMString* text = request.text;
    const UIDRef frame = FrameArgument(request.frame);
    if (!text || !frame.IsValid()) return -1;
    Ptr memory = MemNewPtr(sizeof(SymbolParamsRecord));
    if (!memory) return -1;
    auto* record = reinterpret_cast<SymbolParamsRecord*>(memory);
    const int16_t read = ReadSymbolParams(frame, record, nullptr);
    // The length is bounded by the field's size, so data that fills the field without a terminator
    // is not read past its end. On a failed read the caller's text stays as it was.
    if (read == 0) text->SetCString(std::string_view(record->data, strnlen(record->data, sizeof record->data)));
    MemDisposePtr(memory);
    return read == 0 ? 0 : -1;
}

// Text into a symbol frame with its stored options (1334). The text comes as UTF-8.
int16_t EncodeTextRequest(const EncodeTextIntoSymbolFrameRequest& request)
{
    // A negative length has to be refused before the cast to size_t, which would turn -1 into a
    // huge size. A length of 0 passes as empty text.
    if (!request.frame || !request.text || !request.length || *request.length < 0) return -1;
    return EncodeTextIntoSymbolFrame(
        *request.frame, std::string_view(request.text, static_cast<size_t>(*request.length)), FlagSet(request.encode),
        FlagSet(request.store), FlagSet(request.reportErrors), request.cancel);
}

int16_t PlacePlainTextRequest(const PlacePlainTextInFrameRequest& request)
{
    // Only the text is checked here; a missing frame goes on as an invalid reference, and the
    // placing function decides the answer.
    if (!request.text) return 1;
    return PlacePlainTextInFrame(FrameArgument(request.frame), *request.text);
}

// The font check, its answers as reply codes (1336).
int16_t FontCheckRequest(const CheckSymbolFontRequest& request)
{
    int16_t* fontOut = request.fontState;
    int16_t* copyOut = request.documentFontCopyState;
    IPMUnknown* document = request.document;
    const UIDRef documentRef = document ? GetUIDRef(document) : UIDRef();
    // Both states start at -1, so one that the check leaves unset is reported as -6085.
    int16_t fontState = -1;
    int16_t copyState = -1;
    CheckSymbolFont(documentRef, &fontState, &copyState);
    // Only 0 and -2 have codes of their own; every other state, such as -1, becomes -6085.
    auto code = [](int16_t state) -> int16_t { return state == 0 ? 0 : state == -2 ? -6086 : -6085; };
    if (fontOut) *fontOut = code(fontState);
    if (copyOut) *copyOut = code(copyState);
    // The status is 0 even when the font is missing, so the sender has to read the two state
    // slots.
    return 0;
}

}  // namespace

IDFile GetSymbolWorkFolder(const char* name)
{
    IDFile maker;
    GetMakerFolder(maker);
    const IDFile folder = maker.Append("Tindrel").Append(name);
    // Done on each call, so an export finds its folder again even if it was deleted since the last
    // one.
    FileUtils::CreateFolder(folder, true);
    return folder;
}

int16_t ClearSymbolTempFiles()
{
    const IDFile folder = GetSymbolWorkFolder(kSymbolTempFolderName);
    DeleteFolderTree(folder);
    // Needed because the deletion above takes the top folder as well as its contents.
    FileUtils::CreateFolder(folder, true);
    return 0;
}

void Handle2DCodeModuleMessage(ModuleRequestBlock* block)
{
    // Without a block there is nowhere to write a status, so the request is dropped.
    if (!block) return;
    const uint8_t* a = block->argumentArea;
    switch (static_cast<MatrixSymbolSelector>(block->selector)) {
    case MatrixSymbolSelector::kExportSymbolFrameEPS:
        block->status = ExportSymbolFrameEPS(ExportSymbolFrameEPSRequest::Decode(a));
        break;
    case MatrixSymbolSelector::kClearSymbolTempFiles: block->status = ClearSymbolTempFiles(); break;
    case MatrixSymbolSelector::kOpenSymbolDialog:
        OpenSymbolDialog(FrameArgument(SymbolFrameRequest::Decode(a).frame));
        // The dialog call hands back no result here, so 0 says only that the request was carried
        // out, not that a symbol was made.
        block->status = 0;
        break;
    case MatrixSymbolSelector::kRemoveSymbol:
        RemoveSymbol(FrameArgument(SymbolFrameRequest::Decode(a).frame));
        block->status = 0;
        break;
    case MatrixSymbolSelector::kEncodeTextIntoSymbolFrame:
        block->status = EncodeTextRequest(EncodeTextIntoSymbolFrameRequest::Decode(a));
        break;
    case MatrixSymbolSelector::kPlacePlainTextInFrame:
        block->status = PlacePlainTextRequest(PlacePlainTextInFrameRequest::Decode(a));
        break;
    case MatrixSymbolSelector::kCheckSymbolFont:
        block->status = FontCheckRequest(CheckSymbolFontRequest::Decode(a));
        break;
    case MatrixSymbolSelector::kRunTemplateEditor:
        // The 32-bit status is narrowed to the block's 16-bit result; values such as -6151 and -1
        // fit unchanged.
        block->status = static_cast<int16_t>(RunTemplateEditor(RunTemplateEditorRequest::Decode(a).templateData));
        break;
    case MatrixSymbolSelector::kReadSymbolDataText:
        block->status = ReadSymbolDataText(ReadSymbolDataTextRequest::Decode(a));
        break;
    default: block->status = RequestNotHandled; break;
    }
}

// The module object on the session: it keeps nothing but its boss and forwards every request.
class TNDRModule : public CPMUnknown<ITNDRModule> {
public:
    explicit TNDRModule(IPMUnknown* boss) : CPMUnknown(boss) {}
    void HandleModuleRequest(ModuleRequestBlock* block) override { Handle2DCodeModuleMessage(block); }
};
CREATE_PMINTERFACE(TNDRModule, kTNDRModuleImpl.Get())
