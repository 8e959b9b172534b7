/*
 * Packs each question or order into a request block, routes it to the merge plug-in and hands back
 * a 16-bit result. Every sender builds a MergeRequest, fills argument offsets and pointer slots,
 * and finishes with Send, which reads the reply. Results larger than that code come back through
 * the pointers, so the variables behind them must live until Send returns. No state is kept
 * between calls.
 */
#include "driver/PDFExportRequests.h"

#include "common/foundation/MemoryLayer.h"
#include "common/foundation/ModuleRequestBus.h"
#include "driver/QuorrelPlugIn.h"

namespace {

// The main merge plug-in's module object on the session.
constexpr ModuleRoute kMergeRoute[] = {{kMergeModuleCode, InterfaceID(0x1B9B08)}};

// A long-form request to the main merge plug-in, prepared with the driver's own code.
struct MergeRequest : LongModuleRequest {
    explicit MergeRequest(int32_t selector)
    {
        Prepare(selector, -1, SenderCode::kWithout);
        SetAreaInt32(reply, kSenderCodeOffset, kDriverOwnModuleCode);
    }
    void Slot(uint32_t index, const void* pointer) { SetAreaPointer(argument, PointerSlotOffset(index), pointer); }
    void Int(uint32_t offset, int32_t value) { SetAreaInt32(argument, offset, value); }
    int16_t Send()
    {
        // The status was preset to -1, so a request that nobody takes up still fails the test
        // below, and the reply is not read as a result.
        RouteModuleRequest(kMergeRoute, kMergeModuleCode, &block);
        if (block.status != 0) return kExportRequestNotAnswered;
        return GetAreaInt16(reply, 0);
    }
};

}  // namespace

int16_t SendSetRecordRange(int32_t firstMinusOne, int32_t last)
{
    MergeRequest request(576);
    // Records 11 to 20 go out as 10 and 20 here, whereas SendMergeRecordsIntoCopy takes the same
    // records as 11 and 21.
    request.Int(100, firstMinusOne);
    request.Int(104, last);
    return request.Send();
}

int16_t SendMergeRecordsIntoCopy(const UIDRef& document, const ExportMergeArguments& arguments, int32_t& count)
{
    MergeRequest request(504);
    request.argument[0] = arguments.pass;
    request.argument[1] = arguments.options[0];
    request.argument[2] = arguments.options[1];
    request.argument[3] = arguments.showSubProgress;
    request.Int(100, arguments.first);
    request.Int(104, arguments.end);
    request.Int(108, arguments.recordsPerPageSet);
    request.Int(112, arguments.mergeMode);
    UIDRef copy = document;
    request.Slot(0, &copy);
    request.Slot(1, &count);
    // The slots point at local copies, so anything written through them never reaches the caller's
    // const arguments; only count carries a value back.
    int32_t values[9];
    for (uint32_t i = 0; i < 9; ++i) {
        values[i] = arguments.values[i];
        request.Slot(2 + i, &values[i]);
    }
    return request.Send();
}

int16_t SendNotifyRangeRolledBack(const UIDRef& document)
{
    MergeRequest request(586);
    UIDRef copy = document;
    request.Slot(0, &copy);
    return request.Send();
}

int16_t SendCountPageSets(int32_t first, int32_t maximum, int32_t& total, int32_t& count, int32_t& pages)
{
    MergeRequest request(539);
    UIDRef document;
    request.Slot(0, &document);
    request.Int(100, first);
    request.Int(104, maximum);
    request.Slot(1, &total);
    request.Slot(2, &count);
    request.Slot(3, &pages);
    return request.Send();
}

int16_t SendGetPageSetInfo(int32_t pageSet, PageSetReport& report)
{
    MergeRequest request(542);
    UIDRef document;
    request.Slot(0, &document);
    request.Int(100, pageSet);
    // The order fixes the slots: skip goes to slot 1 and damaged to slot 7. Only skip is a single
    // byte; the others are int32.
    const void* outs[] = {&report.skip, &report.firstRecord, &report.lastRecord, &report.overset,
                          &report.missing, &report.noDataRecords, &report.damaged};
    for (uint32_t i = 0; i < 7; ++i) request.Slot(1 + i, outs[i]);
    return request.Send();
}

int16_t SendGetPageSetPageLists(int32_t first, int32_t count, std::vector<int32_t>& pages, std::vector<int32_t>& flags)
{
    MergeRequest request(540);
    UIDRef document;
    int32_t* pageBlock = nullptr;
    int32_t* flagBlock = nullptr;
    request.Slot(0, &document);
    request.Int(100, first);
    request.Int(104, count);
    request.Slot(1, &pageBlock);
    request.Slot(2, &flagBlock);
    const int16_t result = request.Send();
    // Each block's size gives its count; a page without a flag word is output.
    const auto take = [](int32_t* block, std::vector<int32_t>& out) {
        // Clearing first means that a null block leaves an empty list, not the caller's old
        // entries.
        out.clear();
        if (!block) return;
        const int32_t bytes = MemGetPtrSize(reinterpret_cast<Ptr>(block));
        // A block of 12 bytes gives three entries.
        if (bytes > 0) out.assign(block, block + bytes / static_cast<int32_t>(sizeof(int32_t)));
        MemDisposePtr(reinterpret_cast<Ptr>(block));
    };
    // Both blocks are taken whatever the result is, so a block delivered along with an error code
    // is still freed.
    take(pageBlock, pages);
    take(flagBlock, flags);
    // Keeps the lists parallel: with three pages and two flags the third flag becomes 0, and
    // surplus flags are cut off.
    flags.resize(pages.size(), 0);
    return result;
}

int16_t SendExportJobCondition(int32_t code)
{
    MergeRequest request(1223);
    // The code travels by address in a slot, not as a value at an argument offset.
    request.Slot(0, &code);
    return request.Send();
}
