#include "main/document/ControlBoxes.h"

#include <cstring>
#include <string>

#include "common/foundation/MemoryLayer.h"
#include "main/document/MainFrameTagData.h"

int16_t GetNumberingFrameKind(const UIDRef& item, int32_t* kind)
{
    Ptr data = nullptr;
    int32_t length = 0;
    if (ReadItemFrameTagDataEntry(item, kControlBoxKey, &data, &length, ProductMode::kMerge) != 1) {
        MemDisposePtr(data);
        return 0;
    }
    if (kind && data && length >= 4) std::memcpy(kind, data, sizeof(int32_t));
    MemDisposePtr(data);
    return 1;
}

void AppendPaddedNumber(PMString& out, int64_t number, const PMString& prefix, const PMString& suffix, int32_t width,
                        const PMString& padding)
{
    const std::string digits = std::to_string(number);
    out.Append(prefix);
    for (int64_t i = static_cast<int64_t>(digits.size()); i < width; ++i) out.Append(padding);
    out.Append(PMString(digits.c_str()));
    out.Append(suffix);
}
