// The copy count of a page set: the main merge plug-in's copies array decides it; the page's control box only
// confirms it.
#include <string>

#include "driver/DriverAlerts.h"
#include "driver/DriverState.h"
#include "driver/RunChecks.h"
#include "host/base/StringTables.h"

bool CheckControlBoxCopies(int32_t pageSetIndex, int32_t pageIndex, int32_t* copies, uint8_t* cancelFlag)
{
    if (copies) *copies = 1;
    const PageSetCopiesList* list = nullptr;
    if (GetPageSetCopies(&list) != 0 || !list || !list->begin || list->end < list->begin) return false;
    // A page set outside the array counts as no array: one copy, and the control box is not read.
    if (pageSetIndex < 0 || pageSetIndex >= list->end - list->begin) return false;
    const int32_t expected = list->begin[pageSetIndex];
    if (copies) *copies = expected;

    Ptr text = nullptr;
    int16_t notFromControlBox = 0;
    (void)GetControlBoxText(GetDriverState().run.request.document, pageIndex, 1, &text, &notFromControlBox);
    if (notFromControlBox) {
        if (text) MemDisposePtr(text);
        return true;
    }
    if (!text) {
        ShowErrorAlertAndLog(TranslateKey(kCopiesControlBoxContentsErrorKey));
        if (cancelFlag) *cancelFlag = 1;
        return true;
    }
    PMString boxText;
    boxText.SetCString(text);
    MemDisposePtr(text);
    bool isNumber = false;
    const int32_t boxCopies = boxText.GetAsNumber(&isNumber);
    if (!isNumber) {
        ShowErrorAlertAndLog(TranslateKey(kCopiesControlBoxNotNumberErrorKey));
        if (cancelFlag) *cancelFlag = 1;
    } else if (boxCopies != expected) {
        const std::string warning = "Warning: Number of copies from control box (" + std::to_string(boxCopies) +
                                    ") does not match number of copies in page set copies array (" +
                                    std::to_string(expected) + ")";
        PMString message(warning.c_str(), PMString::kDontTranslateDuringCall);
        message.SetTranslatable(false);
        ShowErrorAlertAndLog(message);
    }
    return true;
}
