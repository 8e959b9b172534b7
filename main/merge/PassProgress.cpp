#include "main/merge/PassProgress.h"

#include <algorithm>

#include "main/foundation/ProgressDialog.h"

void PassProgress::Update(int64_t done)
{
    if (show == 0) return;
    percent = total == 0 ? 100 : static_cast<int32_t>(done * 100 / total);
    if (percent - lastShown < 10) return;
    uint8_t text[256] = {};
    const size_t size = std::min<size_t>(message.size(), 255);
    text[0] = static_cast<uint8_t>(size);
    std::copy_n(message.begin(), size, text + 1);
    UpdateMergeProgressDialog(text, static_cast<int16_t>(std::clamp(percent, 0, 32767)), 1, 0, 0, 0);
    lastShown = percent;
}
