// The chart tagger panel: the user names the selected frames that hold charts (a chart tag with a label
// position), replaces or removes their tags and turns the document's chart-tag labels on and off. Tagging puts
// the icon and label adornments on the frames, untagging takes them off. The panel follows the selection: its
// fields show the tag of the first tagged frame selected, and a line tells the frame's page and how many frames
// of that page carry the same name. The host's panel manager shows and hides it (ShowHostPanel).
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "host/doc/UIDRef.h"

struct ChartTagRecord;

constexpr int32_t kChartTaggerPanelRsrc = 20020;
constexpr ClassID kChartTaggerPanelBoss{0x1B9E06};
constexpr ImplementationID kORVSTarrowChartTaggerPanelObserverImpl{0x1B9E06};
constexpr WidgetID kChartTaggerPanelWidgetID{0x1B9E3F};

constexpr WidgetID kChartTaggerIconWidgetID{1809968};
constexpr WidgetID kChartTaggerNameWidgetID{1809971};
constexpr WidgetID kChartTaggerRemoveWidgetID{1809972};
constexpr WidgetID kChartTaggerAssignWidgetID{1809973};
constexpr WidgetID kChartTaggerPositionWidgetID{1809975};
constexpr WidgetID kChartTaggerDisplayWidgetID{1809976};
constexpr WidgetID kChartTaggerPageCountWidgetID{1809977};

constexpr const char* kChartTaggerPanelNameKey = "0x1B9E00kORVSTarrowChartTaggerPanelNameKey";
constexpr const char* kChartTaggerAssignTitleKey = "0x1B9E00kORVSTarrowChartTaggerAssignButtonTitleText";
constexpr const char* kChartTaggerReplaceTitleKey = "0x1B9E00kORVSTarrowChartTaggerReplaceButtonTitleText";
constexpr const char* kChartTaggerSelectANameKey = "0x1B9E00kORVSTarrowChartTaggerSelectANameTextKey";
constexpr const char* kAssignTarrowTagSequenceKey = "0x1B9B00kORVSAssignTarrowTagSequenceStringKey";
constexpr const char* kRemoveTarrowTagSequenceKey = "0x1B9B00kORVSRemoveTarrowTagSequenceStringKey";
// The label positions offered, in the order of their numbers 0 to 3.
inline constexpr const char* kChartTagPositionKeys[] = {
    "0x1B9E00kORVSTarrowChartTaggerPositionAboveKey", "0x1B9E00kORVSTarrowChartTaggerPositionLeftKey",
    "0x1B9E00kORVSTarrowChartTaggerPositionBelowKey", "0x1B9E00kORVSTarrowChartTaggerPositionRightKey"};
// How long the hint for an empty name stays in the field.
constexpr uint32_t kChartTaggerHintTicks = 30;

// Selection kinds of the panel: kinds 4 and 5 allow tagging.
enum : int16_t {
    kChartSelectionNothing = 1,
    kChartSelectionText = 2,
    kChartSelectionTable = 3,
    kChartSelectionFrames = 5,
};

// The tag operations on frames (the selected ones, as the panel passes them): add sets the record on every frame
// and attaches both adornments; remove detaches them and takes the records off; replace is remove, then add.
// Each answers 0 or the first failure.
int16_t AddChartTag(const UIDList& frames, const ChartTagRecord& record);
int16_t RemoveChartTag(const UIDList& frames);
int16_t ReplaceChartTag(const UIDList& frames, const ChartTagRecord& record);
