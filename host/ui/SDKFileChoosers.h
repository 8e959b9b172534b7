// The chooser helpers plug-ins use as they are: a file helper that keeps the chosen file, and open, save and
// folder choosers built on the host's chooser bosses (so they go through the UI driver).
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/IDFile.h"
#include "host/base/PMString.h"

class SDKFileHelper {
public:
    SDKFileHelper() = default;
    explicit SDKFileHelper(const IDFile& file) : fFile(file) {}
    virtual ~SDKFileHelper() = default;

    bool IsChosen() const { return fChosen; }
    const IDFile& GetIDFile() const { return fFile; }
    PMString GetPath() const { return fFile.GetPathString(); }

protected:
    void SetChosen(bool chosen) { fChosen = chosen; }
    void SetIDFile(const IDFile& file) { fFile = file; }

private:
    IDFile fFile;
    bool fChosen = false;
};

// One filter of an open or save chooser: type and creator codes (kept for the caller), extension and display
// name (a string key, translated when shown).
struct SDKFileFilter {
    int32_t fileType = 0;
    int32_t creator = 0;
    PMString extension;
    PMString displayName;
};

class SDKFileOpenChooser : public SDKFileHelper {
public:
    void SetTitle(const PMString& title) { fTitle = title; }
    void SetStartFolder(const IDFile& folder) { fStart = folder; }
    void AddFilter(int32_t fileType, int32_t creator, const PMString& extension, const PMString& displayName);
    // Lets the user choose several files; GetIDFile then answers the first of them.
    void SetAllowMultipleSelection(bool allow) { fMultiple = allow; }
    // Answers whether a file was chosen (also IsChosen afterwards). Each showing offers the first filter;
    // GetFilterIndex answers the one the user kept.
    bool ShowDialog();
    int32_t GetFilterIndex() const { return fFilterIndex; }
    // Every file chosen by the last showing, in the user's order (empty when none was chosen).
    const std::vector<IDFile>& GetChosenFiles() const { return fChosenFiles; }

private:
    PMString fTitle;
    IDFile fStart;
    std::vector<SDKFileFilter> fFilters;
    int32_t fFilterIndex = 0;
    bool fMultiple = false;
    std::vector<IDFile> fChosenFiles;
};

class SDKFileSaveChooser : public SDKFileHelper {
public:
    void SetTitle(const PMString& title) { fTitle = title; }
    // The proposed file name and the folder it is proposed in.
    void SetFilename(const PMString& name) { fName = name; }
    void SetStartFolder(const IDFile& folder) { fStart = folder; }
    void AddFilter(int32_t fileType, int32_t creator, const PMString& extension, const PMString& displayName);
    // The filter the chooser offers when it opens (0-based; the first unless set).
    void SetFilterIndex(int32_t index) { fOfferedFilter = index; }
    bool ShowDialog();
    int32_t GetFilterIndex() const { return fFilterIndex; }

private:
    PMString fTitle;
    PMString fName;
    IDFile fStart;
    std::vector<SDKFileFilter> fFilters;
    int32_t fOfferedFilter = 0;
    int32_t fFilterIndex = 0;
};

class SDKFolderChooser : public SDKFileHelper {
public:
    void SetTitle(const PMString& title) { fTitle = title; }
    void SetStartFolder(const IDFile& folder) { fStart = folder; }
    bool ShowDialog();

private:
    PMString fTitle;
    IDFile fStart;
};
