/*
 * Turns a pass's running count into calls to the merge progress dialog; Open stores the show
 * switch, the total and the message that Update and Close go by, so it has to run first.
 */
#include "main/merge/PassProgress.h"

#include <algorithm>

#include "common/foundation/PStringUtils.h"
#include "host/base/StringTables.h"
#include "main/foundation/ProgressDialog.h"

void PassProgress::Update(int64_t done)
{
    if (show == 0) return;
    percent = total == 0 ? 100 : static_cast<int32_t>(done * 100 / total);
    // Counted from the last value sent, not the last computed: with a total of 250 and nothing
    // shown yet, 24 done gives 9 and is held back, 25 done gives 10 and is sent.
    if (percent - lastShown < 10) return;
    uint8_t text[256] = {};
    const size_t size = std::min<size_t>(message.size(), 255);
    text[0] = static_cast<uint8_t>(size);
    std::copy_n(message.begin(), size, text + 1);
    UpdateMergeProgressDialog(text, static_cast<int16_t>(std::clamp(percent, 0, 32767)), 1, 0, 0, 0);
    lastShown = percent;
}

void PassProgress::Open(int16_t showProgress, int32_t progressTotal, const char* messageKey)
{
    show = showProgress;
    total = progressTotal;
    if (!show) return;
    if (messageKey && *messageKey) message = TranslateKey(messageKey).GetUTF8String();
    uint8_t text[256] = {};
    PMStringToPStringMax(PMString(message), text, kPStringMaxLength);
    UpdateMergeProgressDialog(text, 0, 1, 0, 0, 0);
}

void PassProgress::Close() const
{
    if (show) UpdateMergeProgressDialog(nullptr, -1, 1, 0, 0, 0);
}
