/*
 * Implements the open, save and folder choosers, each of which creates a fresh dialog object per
 * showing and passes its stored settings to it. A showing first drops the chosen mark and sets it
 * again only after the dialog reports success, so IsChosen speaks for the latest showing. The file
 * and the filter index are written only on success and keep their earlier values after a cancel.
 */
#include "host/ui/SDKFileChoosers.h"

#include "host/om/Utils.h"
#include "host/ui/IFileDialogs.h"

void SDKFileOpenChooser::AddFilter(int32_t fileType, int32_t creator, const PMString& extension,
                                   const PMString& displayName)
{
    fFilters.push_back({fileType, creator, extension, displayName});
}

bool SDKFileOpenChooser::ShowDialog()
{
    SetChosen(false);
    fChosenFiles.clear();
    InterfacePtr<IOpenFileDialog> dialog(CreateObject2<IOpenFileDialog>(kOpenFileDialogBoss));
    if (!dialog) return false;
    // Filters go to the dialog in the order they were added, so the index it hands back also
    // indexes fFilters. The type and creator codes are not passed on.
    for (const SDKFileFilter& filter : fFilters) dialog->AddFilter(filter.displayName, filter.extension);
    // Starts with one element because the single-file dialog writes into chosen[0].
    std::vector<IDFile> chosen(1);
    int32_t index = 0;  // each showing offers the first filter
    if (fMultiple ? !dialog->DoMultipleDialog(fStart, chosen, index, fTitle) : !dialog->DoDialog(fStart, chosen[0], index, fTitle))
        return false;
    fChosenFiles = chosen;
    SetIDFile(chosen.front());
    SetChosen(true);
    fFilterIndex = index;
    return true;
}

void SDKFileSaveChooser::AddFilter(int32_t fileType, int32_t creator, const PMString& extension,
                                   const PMString& displayName)
{
    fFilters.push_back({fileType, creator, extension, displayName});
}

bool SDKFileSaveChooser::ShowDialog()
{
    SetChosen(false);
    InterfacePtr<ISaveFileDialog> dialog(CreateObject2<ISaveFileDialog>(kSaveFileDialogBoss));
    if (!dialog) return false;
    for (const SDKFileFilter& filter : fFilters) dialog->AddFilter(filter.displayName, filter.extension);
    // Translates a copy, so fName keeps its key and is translated afresh at the next showing. A
    // name that is not translatable is offered as it stands.
    PMString name = fName;
    if (name.IsTranslatable()) name.Translate();
    IDFile chosen;
    int32_t index = fOfferedFilter;
    // The proposal is one path, the start folder with the name appended.
    if (!dialog->DoDialog(fStart.Append(name.GetUTF8String()), chosen, index, fTitle)) return false;
    SetIDFile(chosen);
    SetChosen(true);
    fFilterIndex = index;
    return true;
}

bool SDKFolderChooser::ShowDialog()
{
    SetChosen(false);
    InterfacePtr<ISelectFolderDialog> dialog(CreateObject2<ISelectFolderDialog>(kSelectFolderDialogBoss));
    IDFile chosen;
    if (!dialog || !dialog->DoDialog(fStart, chosen, fTitle)) return false;
    SetIDFile(chosen);
    SetChosen(true);
    return true;
}
