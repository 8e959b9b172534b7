/*
 * Gathers title, proposed name and filters, then passes them to a host dialog created anew for
 * each showing. Texts are translated as they are set, so the dialog receives finished text. The
 * result goes into the base class's file and chosen flag, and the filter index is carried over to
 * the next showing.
 */
#include "main/ui/QVRFileSaveChooser.h"

#include "host/base/FileTypeRegistry.h"
#include "host/om/Utils.h"
#include "host/ui/IFileDialogs.h"

namespace {

// Option flags handed to the host's save dialog as they are.
constexpr uint32_t kSaveDialogOptions = 0x8002;

// Translate works in place, so the caller's string is copied first.
PMString Translated(const PMString& text)
{
    PMString result = text;
    result.Translate();
    return result;
}

}  // namespace

QVRFileSaveChooser::QVRFileSaveChooser() : fTitle(Translated(PMString("Save As"))) {}

void QVRFileSaveChooser::SetTitle(const PMString& title)
{
    fTitle = Translated(title);
}

void QVRFileSaveChooser::SetFileName(const PMString& name)
{
    fFileName = Translated(name);
}

void QVRFileSaveChooser::AddFilter(int32_t fileType, int32_t creator, const PMString& extension,
                                   const PMString& displayName)
{
    fFilters.emplace_back(fileType, creator, extension, Translated(displayName));
}

bool QVRFileSaveChooser::ShowDialog()
{
    // Cleared first, so a chooser shown before does not still claim a file when the dialog cannot
    // be created or is cancelled.
    SetChosen(false);
    InterfacePtr<ISaveFileDialog> dialog(CreateObject2<ISaveFileDialog>(kSaveFileDialogBoss));
    if (!dialog) return false;

    // Without filters of its own the chooser offers the host's document type.
    if (fFilters.empty()) {
        // The fallback is stored in fFilters, so a later showing finds it there and does not add
        // it twice.
        FileTypeInfo document;
        if (FileTypeRegistry::GetCurrentFileTypeInfo(FileTypeRegistry::kDocumentFileTypeInfoID, document))
            AddFilter(static_cast<int32_t>(document.fileType), static_cast<int32_t>(document.creator),
                      document.extension, PMString("PubFileFamily"));
    }
    for (const Filter& filter : fFilters) dialog->AddFilter(filter.fDisplayName, filter.fExtension);

    const PMString proposedName = fFileName.IsEmpty() ? Translated(PMString("Untitled")) : fFileName;
    dialog->SetOptionFlags(kSaveDialogOptions);
    IDFile chosen;
    // The dialog gets a copy of the index, so a cancelled dialog cannot alter the remembered
    // filter.
    int32_t filterIndex = fFilterIndex;
    if (!dialog->DoDialog(IDFile(proposedName), chosen, filterIndex, fTitle)) return false;
    SetIDFile(chosen);
    SetChosen(true);
    fFilterIndex = filterIndex;
    return true;
}
