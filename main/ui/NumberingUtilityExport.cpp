/*
 * Runs the export as one straight sequence: the save chooser gives a path, the merge preferences
 * give the settings, and the file writer reports its percentage back to the progress dialog.
 * Cancelling the chooser ends it before the preferences are read or the progress dialog is
 * touched.
 */
#include "main/ui/NumberingUtilityExport.h"

#include <string>

#include "host/base/StringTables.h"
#include "main/document/NumberingFile.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProgressDialog.h"
#include "main/ui/QVRFileSaveChooser.h"

namespace {

constexpr const char* kSaveTitleKey = "0x1B9B00kORVSNumberingUtilitySaveFileDialogTitleKey";
constexpr const char* kSaveNameKey = "0x1B9B00kORVSNumberingUtilitySaveFileNameStringKey";
constexpr const char* kHeaderKey = "0x1B9B00kORVSNumberingUtilityDataFileHeaderStringKey";
constexpr const char* kProgressKey = "0x1B9B00kORVSMsgStr226Key";

constexpr int32_t kTextFileType = 0x54455854;  // 'TEXT'
constexpr int32_t kTextCreator = 0x522A6368;   // 'R*ch'

}  // namespace

int16_t ExportNumberingUtilityFile()
{
    QVRFileSaveChooser chooser;
    chooser.SetTitle(PMString(kSaveTitleKey));
    chooser.SetFileName(PMString(kSaveNameKey));
    chooser.AddFilter(kTextFileType, kTextCreator, PMString("txt"), PMString("Text Filter"));
    if (!chooser.ShowDialog()) return 0;

    const NumberingFileSettings settings = ReadNumberingFileSettings(GetMergePrefs());
    PMString header(kHeaderKey);
    // The key has to become text here, because the writer receives plain bytes and not a PMString.
    header.Translate();

    (void)UpdateMergeProgressDialogByKey(kProgressKey, 0, 1, 0, 0, 0);
    const int16_t status = WriteNumberingFile(chooser.GetPath().GetUTF8String(), settings, header.GetPlatformString(),
                                              [](int16_t percent) {
                                                  // The dialog already stands at 0 from the call
                                                  // above, so a report of 0 is dropped.
                                                  if (percent > 0)
                                                      (void)UpdateMergeProgressDialogByKey(kProgressKey, percent, 1, 0, 0, 0);
                                              });
    (void)UpdateMergeProgressDialogByKey(kProgressKey, kProgressClose, 1, 0, 0, 0);
    // The progress dialog is closed before this point whatever the status is.
    return status;
}
