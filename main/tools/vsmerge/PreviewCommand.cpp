// preview: Lumenfield's data preview as the preview menu runs it: DOCUMENT opened, a preview started over all
// records and, in the data preview window, each record of RECORDS ("3", "1,4,2") gone to in turn, printing the
// record's number and every variable link with its field and its value as the window lists them.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/foundation/WidgetAccessors.h"
#include "common/widgets/ZOTListBoxHelper.h"
#include "host/doc/IDocFileHandler.h"
#include "host/root/Host.h"
#include "host/ui/IDialog.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/UserActions.h"
#include "main/dialogs/DataPreviewDialog.h"
#include "main/foundation/DataPreviewState.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/jobs/JobRun.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/plugin/IdleTask.h"
#include "main/tools/vsmerge/VsmergeCommands.h"
#include "main/tools/vsmerge/VsmergeInputs.h"

namespace vsmerge {

std::string ParsePreview(const CommandLine& line, Invocation& into)
{
    const std::vector<std::string>& operands = line.operands;
    if (operands.size() != 6) return "preview takes DOCUMENT DDF-FILE DEFINITION DATA-FILE RECORDS";
    // RECORDS: numbers separated by commas.
    const std::string& list = operands[5];
    for (size_t at = 0; at <= list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        std::string number = list.substr(at, comma - at);
        number.erase(0, number.find_first_not_of(' '));
        number.erase(number.find_last_not_of(' ') + 1);
        if (!number.empty()) into.records.push_back(number);
        at = comma + 1;
    }
    if (into.records.empty()) return "preview needs record numbers (\"3\" or \"1,4,2\")";
    into.a.document = operands[1];
    into.a.ddf = operands[2];
    into.a.definition = operands[3];
    into.a.data = operands[4];
    return {};
}

namespace {

// The texts of one cell of every row of the window's link list.
std::vector<std::string> ListColumn(IDialog* window, WidgetID cell)
{
    const ZOTListBoxHelper rows(window, kLumenfieldPluginID, kDataPreviewListWidgetID, kDataPreviewPanelWidgetID);
    std::vector<std::string> texts;
    for (int32_t i = 0; i < rows.GetRowCount(); ++i) texts.push_back(rows.GetCellText(cell, i).GetUTF8String());
    return texts;
}

}  // namespace

int RunPreview(CommandRun& run)
{
    Host& host = run.host;
    IDocFileHandler& files = run.files;
    const Arguments& a = run.invocation.a;
    const std::vector<std::string>& records = run.invocation.records;
    if (!LoadDefinition(a)) return 1;
    UIDRef document;
    if (files.OpenDocument(IDFile(a.document), document, true) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return 1;
    }
    Start(PreviewJobSpec{});
    InstallLumenfieldIdleTask();
    EngineGlobals& globals = GetEngineGlobals();
    const auto settled = [&] { return GetOpenDataPreview() != nullptr || globals.engineStatus != 0 || (GetMergeJobQueueState().queue.empty() && IsMergeIdle()); };
    host.RunIdleTasksUntil(settled, 60u * 1000u);
    IDialog* window = GetOpenDataPreview();
    int result = 0;
    if (!window) {
        std::fprintf(stderr, "vsmerge: the preview did not start: %s\n", StatusWords(globals.engineStatus).c_str());
        result = 1;
    }
    for (size_t i = 0; window && i < records.size(); ++i) {
        IPanelControlData* panel = window->GetDialogPanel();
        const std::string typed = UserActions::TypeText(panel, kDataPreviewRecordNumberWidgetID, PMString(records[i]));
        const std::string clicked = typed.empty() ? UserActions::Click(panel, kDataPreviewGoToWidgetID) : typed;
        if (!clicked.empty()) {
            std::fprintf(stderr, "vsmerge: record %s: %s\n", records[i].c_str(), clicked.c_str());
            result = 1;
            break;
        }
        PMString shown;
        GetWidgetText(panel, kDataPreviewRecordNumberWidgetID, shown);
        std::printf("record %s\n", shown.GetUTF8String().c_str());
        const std::vector<std::string> names = ListColumn(window, kDataPreviewNameCellWidgetID);
        const std::vector<std::string> fields = ListColumn(window, kDataPreviewFieldCellWidgetID);
        const std::vector<std::string> values = ListColumn(window, kDataPreviewValueCellWidgetID);
        for (size_t row = 0; row < names.size(); ++row)
            std::printf("  %s [%s] = %s\n", names[row].c_str(), row < fields.size() ? fields[row].c_str() : "",
                        row < values.size() ? values[row].c_str() : "");
    }
    if (window) UserActions::Click(window->GetDialogPanel(), kDataPreviewCloseWidgetID);
    host.RunIdleTasksUntil([&] { return GetMergeJobQueueState().queue.empty() && IsMergeIdle(); }, 60u * 1000u);
    if (globals.engineStatus != 0) {
        std::fprintf(stderr, "vsmerge: the preview failed: %s\n", StatusWords(globals.engineStatus).c_str());
        result = 1;
    }
    (void)TakeEngineStatus();
    files.Close(document);
    return result;
}


}  // namespace vsmerge
