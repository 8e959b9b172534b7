/*
 * Brings a file of XPress Tags into a range of a story. The whole file is read into memory, passed
 * through the record definition's translation step, converted to Tagged Text and then either
 * imported as formatted text or, with convert false, inserted as Tagged Text source. Failures up
 * to and including the conversion show an alert and give -1; from there on the result is 0
 * whatever the text edits answer.
 */
#include "main/document/XPressTagsFileImport.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "host/base/IDFile.h"
#include "host/base/StreamUtil.h"
#include "host/doc/IDataBase.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/ui/SDKFileChoosers.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/TranslationTables.h"
#include "main/document/TaggedTextReplace.h"
#include "main/document/XPressTagsConverter.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"

namespace {

constexpr int16_t kOpenFailedAlert = 34;
constexpr int16_t kReadFailedAlert = 35;
constexpr int16_t kOutOfMemoryAlert = 70;
constexpr int16_t kLengthFailedAlert = 206;
constexpr size_t kMaxPathBytes = 1024;

int16_t Fail(int16_t alert)
{
    ShowErrorAlert(nullptr, alert);
    return -1;
}

// The bytes mapped through the current record definition's import table (without a definition: unchanged).
void TranslateWithSecondTable(std::vector<uint8_t>& bytes)
{
    RecordDefinition* definition = nullptr;
    // A status still pending from an earlier step leaves the bytes as they are.
    FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, GetEngineGlobals().engineStatus);
    if (!definition) return;
    if (definition->importTransTableOn && LoadSecondTranslationTable(definition->importTransTable) != 0) return;
    // The length goes in and comes back through the pointer; the vector must follow it, because
    // the caller takes the converter's input length from its size.
    auto length = static_cast<int32_t>(bytes.size());
    ApplySecondTranslationTable(bytes.data(), &length);
    bytes.resize(static_cast<size_t>(length));
}

}  // namespace

void ChooseAndImportXPressTagsFile(ITextModel* model, bool convert, uint32_t start, int32_t length)
{
    SDKFileOpenChooser chooser;
    chooser.SetTitle(PMString(kChooseXPressTagsFileTitleKey));
    if (!chooser.ShowDialog()) return;
    const std::string path = chooser.GetIDFile().GetPathString().GetUTF8String();
    if (path.size() > kMaxPathBytes) {
        Fail(kOpenFailedAlert);
        return;
    }
    (void)ImportXPressTagsFile(model, path.c_str(), convert, start, length);
}

int16_t ImportXPressTagsFile(ITextModel* model, const char* path, bool convert, uint32_t start, int32_t length)
{
    std::unique_ptr<IPMStream> stream = path ? StreamUtil::CreateFileStreamRead(IDFile(path)) : nullptr;
    if (!stream) return Fail(kOpenFailedAlert);
    // The end position is the size, and the seek back to the start must come before the read. The
    // largest size let through is 536,869,887 bytes, which asks for an output of 2,147,483,644.
    const int64_t size = stream->Seek(0, IPMStream::SeekFrom::kEnd);
    // The output buffer is four times the input and 4,096 bytes: its size must stay within 32 bits.
    if (size < 0 || size > (INT32_MAX - 4096) / 4 || stream->Seek(0, IPMStream::SeekFrom::kStart) != 0)
        return Fail(kLengthFailedAlert);
    std::vector<uint8_t> input;
    std::vector<uint8_t> output;
    try {
        input.resize(static_cast<size_t>(size));
        // Tags can grow: "<B>" (3 bytes) becomes "<ct:><ct:Bold>" (14). Text that outgrows this
        // room ends in the alert for a failed conversion.
        output.resize(static_cast<size_t>(size) * 4 + 4096);
    } catch (const std::bad_alloc&) {
        return Fail(kOutOfMemoryAlert);
    }
    if (stream->XferByte(input.data(), input.size()) != input.size()) return Fail(kReadFailedAlert);
    stream.reset();

    // Comes before the conversion, since the converter compares the translated bytes with its tags
    // and quote codes.
    TranslateWithSecondTable(input);
    int32_t written = 0;
    if (ConvertXPressTagsToTaggedText(input.data(), static_cast<int32_t>(input.size()), output.data(),
                                      static_cast<int32_t>(output.size()), written, false) != kXPressTagsConverted) {
        ShowErrorAlertByKey(kXPressTagsNotConvertedKey);
        return -1;
    }
    if (convert) {
        uint32_t inserted = 0;
        (void)ReplaceTextRangeWithTaggedBytes(model, output.data(), written, start, length, inserted, true,
                                              kMarkupEncodingPlatform);
        const TagTextPass pass = GetXPressTagsFileImportState().tagTextPass;
        if (pass && model) {
            // With start 0 and nothing reported as inserted, the pass gets the whole story but its
            // final return; otherwise the count inserted.
            const int32_t count = start == 0 && inserted == 0 ? model->TotalLength() - 1 : static_cast<int32_t>(inserted);
            (void)pass(GetUIDRef(model), static_cast<int32_t>(start), count);
        }
        return 0;
    }
    // The Tagged Text source itself, as plain text, keeping the formatting of the range's first character.
    PMString text;
    text.SetPlatformString(std::string_view(reinterpret_cast<const char*>(output.data()), static_cast<size_t>(written)));
    AddTaggedTextPrologue(text, model, start, length, nullptr);
    if (!model) return 0;
    // Start 0 with length 0 stands for the whole story without its final return: a total of 101
    // gives 100.
    if (start == 0 && length == 0) length = model->TotalLength() - 1;
    if (length > 1) {
        // For start 10 and length 5, four characters go from position 11 on, and the one left at
        // 10 is then replaced by the text.
        if (TextCmdUtils::DeleteText(GetUIDRef(model), static_cast<int32_t>(start) + 1, length - 1) != kSuccess) return 0;
        length = 1;
    }
    (void)ReplaceTextRange(model, start, length, text, 0);
    return 0;
}
