#include "main/document/LinkedTextFile.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/base/StringTables.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"
#include "main/datasource/RecordDefinition.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/TextFileReading.h"

namespace fs = std::filesystem;

namespace {

// The real form of an existing folder, or empty.
fs::path RealFolder(const std::string& path)
{
    if (path.empty()) return {};
    std::error_code error;
    const fs::path real = fs::canonical(fs::path(path), error);
    if (error || !fs::is_directory(real, error) || error) return {};
    return real;
}

// Whether the real path lies inside the real folder (or is it).
bool LiesUnder(const fs::path& real, const fs::path& folder)
{
    if (folder.empty()) return false;
    const fs::path relative = real.lexically_relative(folder);
    if (relative.empty()) return false;
    const auto first = relative.begin();
    return first == relative.end() || *first != "..";
}

// The candidate's real path when it is a regular file under one of the roots.
bool AcceptCandidate(const fs::path& candidate, const std::vector<fs::path>& roots, std::string& resolved)
{
    std::error_code error;
    if (!fs::is_regular_file(candidate, error) || error) return false;
    const fs::path real = fs::canonical(candidate, error);
    if (error) return false;
    for (const fs::path& root : roots) {
        if (LiesUnder(real, root)) {
            resolved = real.string();
            return true;
        }
    }
    return false;
}

}  // namespace

IDFile GetDocumentFolder(IDataBase* db)
{
    if (!db) return IDFile();
    InterfacePtr<IDocument> document(LayoutUtils::GetDocumentRef(db), IID_IDOCUMENT);
    if (!document) return IDFile();
    const IDFile file = document->GetFile();
    return file.IsEmpty() ? IDFile() : file.GetParent();
}

bool ResolveConfinedLinkedFile(const std::string& reference, const IDFile& documentFolder,
                               const RecordDefinition* definition, std::string& resolved)
{
    resolved.clear();
    if (reference.empty() || reference.find('\0') != std::string::npos) return false;
    const fs::path documentRoot = RealFolder(documentFolder.GetPath());
    fs::path searchRoot;
    bool subfolders = false;
    if (definition && definition->pictureSearchOn) {
        searchRoot = RealFolder(std::string(definition->searchPath, strnlen(definition->searchPath,
                                                                            sizeof definition->searchPath)));
        subfolders = definition->subDirs != 0;
    }
    std::vector<fs::path> roots;
    if (!documentRoot.empty()) roots.push_back(documentRoot);
    if (!searchRoot.empty()) roots.push_back(searchRoot);
    if (roots.empty()) return false;

    const fs::path named(reference);
    if (named.is_absolute()) return AcceptCandidate(named, roots, resolved);
    for (const fs::path& root : roots) {
        if (AcceptCandidate(root / named, roots, resolved)) return true;
    }
    // A bare name in the search path's subfolders, the first in the order the folders are listed.
    if (subfolders && !searchRoot.empty() && named.has_filename() && named.parent_path().empty() &&
        named.filename() != "." && named.filename() != "..") {
        std::error_code error;
        fs::recursive_directory_iterator walk(searchRoot, fs::directory_options::skip_permission_denied, error);
        for (const fs::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
            if (walk->path().filename() == named.filename() && AcceptCandidate(walk->path(), roots, resolved))
                return true;
        }
    }
    return false;
}

int16_t ReadLinkedTextFile(const PMString& fileName, const LinkedTextFileRequest& request, PMString& text,
                           int16_t* encoding, std::string* resolvedPath)
{
    text.clear();
    text.SetTranslatable(false);
    if (encoding) *encoding = kTextFilePlatform;
    if (resolvedPath) resolvedPath->clear();
    // The name as the data gave it: UTF-8, or platform text cut to the 1,024 bytes of a path.
    std::string name = request.utf8 == 1 ? fileName.GetUTF8String() : fileName.GetPlatformString();
    if (name.size() > 1023) {
        size_t cut = 1023;
        if (request.utf8 == 1) {
            while (cut > 0 && (static_cast<uint8_t>(name[cut]) & 0xC0) == 0x80) --cut;
        }
        name.resize(cut);
    }
    PMString nameText;
    if (request.utf8 == 1) nameText.SetCString(name);
    else nameText.SetPlatformString(name);
    const std::string path = nameText.GetUTF8String();

    std::string found;
    if (!ResolveConfinedLinkedFile(path, GetDocumentFolder(request.db), request.definition, found)) {
        const bool mayAsk = GetMergePrefs().missingFileQuestionSwitch != 0 && !request.silent &&
                            (request.ask == nullptr || *request.ask != 0);
        if (!mayAsk) return kLinkedFileNotRead;
        const uint8_t* linkName = request.link ? request.link->name : nullptr;
        switch (AskPlaceErrorAction(TranslateKey(kLinkedFileMissingKey), nameText, linkName, nullptr)) {
        case kPlaceErrorAbort:
            if (request.cancel) *request.cancel = 1;
            return kLinkedFileNotRead;
        case kPlaceErrorContinueWithoutAsking:
            if (request.ask) *request.ask = 0;
            return kLinkedFileNotRead;
        case kPlaceErrorFileChosen:
            // The user's own choice: taken as it is.
            found = GetModalAlertRequest().chosenFile.GetUTF8String();
            if (found.empty()) return kLinkedFileNotRead;
            break;
        default:
            return kLinkedFileNotRead;
        }
    }
    if (resolvedPath) *resolvedPath = found;
    if (request.checkOnly) return 0;
    ReadTextFile(text, IDFile(found), encoding);
    text.SetTranslatable(false);
    return text.IsEmpty() ? kLinkedFileNotRead : 0;
}
