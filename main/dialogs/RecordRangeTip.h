// The tip of the static text that shows the record range of the last merge job: that job's record range text
// when it was started with one, else no tip.
#pragma once

#include "host/base/IDs.h"
#include "host/ui/ITip.h"

constexpr ImplementationID kRecordRangeTipImpl{0x1B9EB8};
// A static text with this tip.
constexpr ClassID kRecordRangeTextWithTipWidgetBoss{0x1B9EB8};

class ORVSRecordRangeStaticTextWidgetTip : public AbstractTip {
public:
    explicit ORVSRecordRangeStaticTextWidgetTip(IPMUnknown* boss) : AbstractTip(boss) {}
    PMString GetTipText(const PMPoint& mouseLocation) override;
};
