// The plug-in's save chooser: asks for the name and place of a file to write through the host's save-file
// dialog, offering a list of file-type filters. Unlike the SDK's own save chooser it is titled "Save As" unless
// told otherwise, and it remembers the filter the user chose and offers it again when it is shown again.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/PMString.h"
#include "host/ui/SDKFileChoosers.h"

class QVRFileSaveChooser : public SDKFileHelper {
public:
    class Filter {
    public:
        Filter(int32_t fileType, int32_t creator, const PMString& extension, const PMString& displayName)
            : fFileType(fileType), fCreator(creator), fExtension(extension), fDisplayName(displayName)
        {
        }
        virtual ~Filter() = default;

        int32_t fFileType;
        int32_t fCreator;
        PMString fExtension;    // extension or family, without the dot
        PMString fDisplayName;  // translated
    };

    QVRFileSaveChooser();

    // The dialog title and the proposed file name; both are translated at once.
    void SetTitle(const PMString& title);
    void SetFileName(const PMString& name);
    // Appends a filter; its display name is translated at once.
    void AddFilter(int32_t fileType, int32_t creator, const PMString& extension, const PMString& displayName);
    // The filter offered first (-1: none chosen yet, the dialog offers its first); after a confirmed dialog,
    // the filter the user kept.
    int32_t GetFilterIndex() const { return fFilterIndex; }
    void SetFilterIndex(int32_t index) { fFilterIndex = index; }

    // Runs the host's save-file dialog. Afterwards IsChosen tells whether a file was chosen and GetIDFile
    // gives it; a cancelled dialog changes nothing but the chosen flag. Answers IsChosen().
    bool ShowDialog();

    // The filters in the order they are offered (after a showing, the host document's when none was added).
    const std::vector<Filter>& GetFilters() const { return fFilters; }

private:
    std::vector<Filter> fFilters;
    PMString fTitle;
    PMString fFileName;
    int32_t fFilterIndex = -1;
};
