/*
 * Turns a file name taken from a record into the text of that file. The name is cut to path
 * length, converted to UTF-8 and searched for through ResolveLinkedFile; when the search fails,
 * the user may be asked for another file. Two pointers in the request outlive the call: clearing
 * *ask quiets later calls that share it, and setting *cancel tells the caller to stop.
 */
#include "main/document/LinkedTextFile.h"

#include "host/base/StringTables.h"
#include "host/doc/IDataBase.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/LinkedFileResolution.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/TextFileReading.h"

int16_t ReadLinkedTextFile(const PMString& fileName, const LinkedTextFileRequest& request, PMString& text,
                           int16_t* encoding, std::string* resolvedPath)
{
    // The outputs are reset first, so an early return leaves empty text, platform encoding and no
    // path.
    text.clear();
    text.SetTranslatable(false);
    if (encoding) *encoding = kTextFilePlatform;
    if (resolvedPath) resolvedPath->clear();
    // The name as the data gave it: UTF-8, or platform text cut to the 1,024 bytes of a path.
    std::string name = request.utf8 == 1 ? fileName.GetUTF8String() : fileName.GetPlatformString();
    if (name.size() > 1023) {
        size_t cut = 1023;
        // A cut inside a UTF-8 character moves back to its lead byte, which drops the whole
        // character: one that fills bytes 1022 to 1024 moves the cut from 1023 to 1022.
        if (request.utf8 == 1) {
            while (cut > 0 && (static_cast<uint8_t>(name[cut]) & 0xC0) == 0x80) --cut;
        }
        name.resize(cut);
    }
    PMString nameText;
    if (request.utf8 == 1) nameText.SetCString(name);
    else nameText.SetPlatformString(name);
    const std::string path = nameText.GetUTF8String();

    LinkedFileSearch search;
    GetLinkedFileSearch(request.definition, request.db ? UIDRef(request.db, request.db->GetRootUID()) : UIDRef(),
                        search);
    LinkedFileOptions options;
    options.ignoreExtension = request.link && request.link->ignoreFilenameExtension;
    LinkedFileAnswer answer;
    ResolveLinkedFile(path, search, options, answer, 0);
    std::string found = answer.path;
    if (!answer.found) {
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
    // Set before the read, so the caller learns the path even when the file gives no text and the
    // answer is 1.
    if (resolvedPath) *resolvedPath = found;
    if (request.checkOnly) return 0;
    ReadTextFile(text, IDFile(found), encoding);
    text.SetTranslatable(false);
    return text.IsEmpty() ? kLinkedFileNotRead : 0;
}
