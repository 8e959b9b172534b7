// The selection suites through which Lumenfield reads and attaches variable links on the user's selection: one
// for text ranges, one for table cells, one for page items. A suite is asked from the selection manager for the
// current selection (ISelectionManager::QueryConcreteSuite); only the suite of what is selected answers. Each
// operation returns a status word and takes the engine status word last (ChangeKeys operations take it before
// the text): a non-zero status is answered unchanged with nothing done.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "host/om/IPMUnknown.h"
#include "host/text/TableGrid.h"

struct VariableLinkInfo;
struct ChartTagRecord;
// The settings of a key change: the new key of every link (length-prefixed) and the counter the key-change
// visitors raise once for each link they rewrite (null: not counted). The text passed beside them is handed on
// unread.
struct ChangeKeysParams {
    uint8_t key[256] = {};
    int32_t* changed = nullptr;
};

constexpr InterfaceID IID_IORVSSUITETEXT{0x1B9B02};
constexpr InterfaceID IID_IORVSSUITETABLE{0x1B9B03};
constexpr InterfaceID IID_IORVSSUITEFRAME{0x1B9D01};

// The cells of a table selection as the host's rectangle of slots; all -1 stands for no cells.
inline constexpr CellArea kNoCellArea{-1, -1, -1, -1};

class IORVSSuiteText : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IORVSSUITETEXT;
    virtual int16_t GetTextSelection(int32_t& start, int32_t& length, UIDRef& story, int16_t status) = 0;
    virtual int16_t TrimAndSelectRange(int32_t& start, int32_t& length, int16_t flag, int16_t status) = 0;
    virtual int16_t ApplySequence(int32_t start, int32_t length, const VariableLinkInfo* link, int16_t status) = 0;
    // Inserts the link text at the position (replacing length characters) and tags it with the link; the
    // inserted length comes back.
    virtual int16_t InsertSequence(int32_t position, int32_t length, int16_t flags, const VariableLinkInfo* link,
                                   int32_t* insertedLength, const PMString* linkText, int16_t trailingCharacter,
                                   int16_t status) = 0;
    // The link of the tag at (next after, previous before) the range, selected; its run comes back.
    virtual int16_t ReadLinkAt(int32_t position, int32_t length, int16_t flag, VariableLinkInfo* link, int32_t* outStart,
                               int32_t* outLength, int16_t status) = 0;
    virtual int16_t ReadNextLink(int32_t position, int32_t length, int16_t flag, VariableLinkInfo* link, int32_t* outStart,
                                 int32_t* outLength, int16_t status) = 0;
    virtual int16_t ReadPreviousLink(int32_t position, int32_t length, int16_t flag, VariableLinkInfo* link,
                                     int32_t* outStart, int32_t* outLength, int16_t status) = 0;
    virtual int16_t SelectTagAt(int32_t position, int32_t length, int16_t flag, int16_t status) = 0;
    virtual int16_t UpdateRangeWithData(int32_t start, int32_t length, int16_t flag, int16_t status) = 0;
    virtual int16_t ChangeKeysInRange(int32_t start, int32_t length, int16_t flag, const ChangeKeysParams* params,
                                      int16_t status, const PMString* text) = 0;
    virtual int16_t TagAndSelectRange(int32_t start, int32_t length, int16_t flag, int16_t status) = 0;
    virtual int16_t ProofRange(int32_t start, int32_t length, int16_t flag, int16_t status) = 0;
    // A table-cell sequence operation (TableCellSequences.h) on the tab-separated text of the range: rows at line
    // ends, cells at tabs. The range is selected when the low 16 bits of select are set.
    virtual int16_t RunCellSequence(int32_t start, int32_t length, int32_t select, const VariableLinkInfo* link,
                                    int32_t operation, int32_t firstColumn, int32_t secondColumn, int16_t status) = 0;
};

class IORVSSuiteTable : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IORVSSUITETABLE;
    virtual int16_t GetCellSelection(CellArea& area, int16_t status) = 0;
    virtual int16_t ApplySequence(CellArea area, const VariableLinkInfo* link, int16_t status) = 0;
    virtual int16_t InsertSequence(CellArea area, int16_t flags, const VariableLinkInfo* link, int32_t* insertedLength,
                                   const PMString* linkText, int16_t trailingCharacter, int16_t status) = 0;
    virtual int16_t ReadLinkAt(const UIDRef& cell, int16_t flag, VariableLinkInfo* link, int32_t* outStart,
                               int32_t* outLength, int16_t status) = 0;
    virtual int16_t SelectTagIn(CellArea area, int16_t flag, int16_t status) = 0;
    virtual int16_t UpdateCellRangeWithData(CellArea area, int16_t flag, int16_t status) = 0;
    virtual int16_t ChangeKeysInCellRange(CellArea area, int16_t flag, const ChangeKeysParams* params, int16_t status,
                                          const PMString* text) = 0;
    virtual int16_t ProofCells(CellArea area, int16_t flag, int16_t status) = 0;
    // A table-cell sequence operation (TableCellSequences.h) on the cells of the area; the columns are offsets
    // from the area's left column, -1 its last column.
    virtual int16_t RunCellSequence(CellArea area, int16_t select, const VariableLinkInfo* link, int32_t operation,
                                    int32_t firstColumn, int32_t secondColumn, int16_t status) = 0;
};

class IORVSSuiteFrame : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IORVSSUITEFRAME;
    virtual int16_t GetSelectedItems(UIDList& items, int16_t flag, int16_t status) = 0;
    virtual int16_t ApplySequence(const UIDList& items, const VariableLinkInfo* link, int16_t status) = 0;
    virtual int16_t ReadLink(const UIDList& items, int16_t flag, VariableLinkInfo* link, int16_t status) = 0;
    virtual int16_t RemoveLinks(const UIDList& items, int16_t flag, int16_t status) = 0;
    virtual int16_t UpdateItemsWithData(const UIDList& items, int16_t flag, int16_t status) = 0;
    virtual int16_t ChangeKeysInItems(const UIDList& items, int16_t flag, const ChangeKeysParams* params, int16_t status,
                                      const PMString* text) = 0;
    virtual int16_t ProofItems(const UIDList& items, int16_t flag, int16_t status) = 0;
    // Chart tags (item data 'AQMq' of the current product mode): every item gets a copy of the record; the
    // record of the first item that has one is read (presence 0; -1 when none has); frames have no next or
    // previous chart tag (presence -1); every item loses its record. With the flag the items are selected again.
    virtual int16_t ApplyChartTag(const UIDList& items, int16_t flag, const ChartTagRecord* record, int16_t status) = 0;
    virtual int16_t ReadChartTag(const UIDList& items, int16_t flag, ChartTagRecord* record, int16_t status) = 0;
    virtual int16_t ReadNextChartTag(const UIDList& items, int16_t flag, ChartTagRecord* record, int16_t status) = 0;
    virtual int16_t ReadPreviousChartTag(const UIDList& items, int16_t flag, ChartTagRecord* record, int16_t status) = 0;
    virtual int16_t RemoveChartTags(const UIDList& items, int16_t flag, int16_t status) = 0;
};
