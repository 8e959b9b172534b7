// The host's file choosers: save, open and folder. Each is a boss made with CreateObject; running it hands
// the request to the UI driver, which answers the chosen file (or folder) or a cancel.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IFileChooserDialog : public IPMUnknown {
public:
    // A filter offered to the user: its display name (a string key, translated when shown) and its extension
    // ("txt"; empty for any file).
    virtual void AddFilter(const PMString& displayName, const PMString& extension) = 0;
    virtual void ClearFilters() = 0;
    virtual int32_t GetFilterCount() const = 0;
    // Flags the caller passes through to the chooser as they are.
    virtual void SetOptionFlags(uint32_t flags) = 0;
};

class ISaveFileDialog : public IFileChooserDialog {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISAVEFILEDIALOG;
    // Asks for a file to write, proposing the proposed file's name in its folder (for an existing folder given as
    // the proposed file: no name, in that folder), with filterIndex offered first (0-based; -1 or outside the
    // filters: the first). On true, chosen is the file and filterIndex the filter the user kept; on false
    // (cancelled) both are unchanged.
    virtual bool DoDialog(const IDFile& proposedFile, IDFile& chosen, int32_t& filterIndex, const PMString& title) = 0;
};

class IOpenFileDialog : public IFileChooserDialog {
public:
    static constexpr InterfaceID kDefaultIID = IID_IOPENFILEDIALOG;
    virtual bool DoDialog(const IDFile& startFolder, IDFile& chosen, int32_t& filterIndex, const PMString& title) = 0;
    // The same with several files allowed: on true, chosen holds every file chosen (at least one), in the order
    // the user chose them; on false it is unchanged.
    virtual bool DoMultipleDialog(const IDFile& startFolder, std::vector<IDFile>& chosen, int32_t& filterIndex,
                                  const PMString& title) = 0;
};

class ISelectFolderDialog : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISELECTFOLDERDIALOG;
    virtual bool DoDialog(const IDFile& startFolder, IDFile& chosen, const PMString& title) = 0;
};
