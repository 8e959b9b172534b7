/*
 * Runs the get-name dialog and repeats it until the user gives an acceptable name or cancels.
 * RunGetNameDialog hands its arguments to the dialog through the one shared NameRequest and reads
 * the answer back from it. GetUserRecordName works on local copies around that call, checks the
 * typed name with NameTaken, and writes the caller's buffer only on acceptance.
 */
#include "main/ui/UserRecordName.h"

#include <cstring>

#include "main/datasource/RecordDefinition.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/ui/GetNameDialog.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/PluginDialogs.h"

namespace {

// The word that message 21 names the kind by (never translated: it is part of the question's sentence).
const char* KindWord(int16_t kind)
{
    switch (kind) {
    case kUserNameRecordDefinition: return "DDF";
    case kUserNameSearchCriteria: return "Search Criteria";
    case kUserNameStyleRecord: return "Price Style";
    default: return "";
    }
}

// Whether the kind already has a thing of that name.
bool NameTaken(int16_t kind, const uint8_t* name)
{
    if (kind == kUserNameRecordDefinition) {
        RecordDefinition* definition = nullptr;
        return FindRecordDefinition(name, &definition, 0) == 0 && definition;
    }
    RecordDefinition* current = nullptr;
    if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &current, 0) != 0 || !current) return false;
    if (kind == kUserNameSearchCriteria) {
        SearchCriteria* criteria = nullptr;
        int16_t named = 0;
        return FindSearchCriteria(current, name, &criteria, &named, 0) == 0 && criteria;
    }
    if (kind == kUserNameStyleRecord) {
        StyleRecord* record = nullptr;
        return FindStyleRecord(current, name, &record, 0) == 0 && record;
    }
    return false;
}

}  // namespace

uint16_t RunGetNameDialog(const PMString& title, uint8_t allowAnyCharacters, int16_t minimum, int16_t lengthLimit,
                          uint8_t* buffer, int32_t bufferSize)
{
    NameRequest& request = GetNameRequest();
    request.Reset();
    request.prompt = title;
    request.nameBuffer = buffer;
    request.bufferSize = bufferSize;
    request.allowAnyCharacters = allowAnyCharacters;
    request.minimumLength = minimum;
    request.lengthLimit = lengthLimit;
    // A dialog that cannot be opened reads as cancelled.
    request.result = kNameCancelled;
    OpenPluginDialogAt(kGetNameDialogRsrc, kPluginDialogMovableModal, false, -1, -1, true, WidgetID(),
                       kLumenfieldPluginID);
    // The result must be copied before Reset, which clears the request so that it no longer refers
    // to the caller's buffer.
    const int16_t result = request.result;
    request.Reset();
    return result == kNameAccepted ? kGetNameConfirmed : kGetNameCancelled;
}

int16_t GetUserRecordName(int16_t kind, uint8_t* name, uint8_t* cancelled, int16_t status)
{
    if (status != 0) return status;
    if (!name || !cancelled) return 0;
    *cancelled = 0;
    // The first proposal is kept apart from the text being typed, because the dialog overwrites
    // the buffer it is given.
    uint8_t proposal[kPStringBufferSize] = {};
    CopyPString(proposal, name);
    uint8_t word[kPStringBufferSize] = {};
    CStringToPString(word, KindWord(kind));
    for (;;) {
        uint8_t typed[kPStringBufferSize] = {};
        CopyPString(typed, proposal);
        // The length limit is exclusive: kNameSlotSize itself is one more than the longest name
        // allowed.
        if (RunGetNameDialog(PMString(kGetUserRecordNameTitleKey), 0, 1, kNameSlotSize, typed, sizeof typed) !=
            kGetNameConfirmed) {
            *cancelled = 1;
            return status;
        }
        bool accepted = !NameTaken(kind, typed);
        if (!accepted) {
            uint8_t question[kPStringBufferSize] = {};
            GetMessageString(question, kReplaceExistingMessage);
            // The kind's word fills ^1 and the typed name ^2. Answering No leaves accepted false,
            // and the loop opens the dialog again.
            accepted = AskYesNoWithParams(question, word, typed, nullptr, true, kAlertQuestionIcon);
        }
        if (accepted) {
            CopyPString(name, typed);
            return status;
        }
    }
}
