// The selectors of the data-frame companion Gollick ('RozG'), a companion outside this suite that the main merge
// plug-in and the scripting plug-in address. Each request is the long form without the sender code: the
// arguments are pointers in the argument slots (SlotArguments.h), the result comes back in the status word.
//
//   1350  edit or assign through the dialog   slot 0 item UIDRef
//   1351  remove                              slot 0 item UIDRef
//   1352  read the data-frame tag             0 item UIDRef, 1 int16 found out, 2 frame ID, 3 type label, 4 scope
//                                             label, 5 name (buffers out, optional)
//   1353  read the label and value pairs      0 item UIDRef, 1 int16 type in, 2 DataFrameFieldBlock pointer out,
//                                             3 int32 length out
//   1354  assign without the dialog           0 item UIDRef, 1 frame ID, 2 int16 type, 3 name, 4 int16 scope,
//                                             5 int16 match name, 6 int16 match frame ID, 7 int16 template
#pragma once

#include <cstdint>

enum class DataFrameSelector : int32_t {
    kEditDataFrameInDialog = 1350,
    kRemoveDataFrame = 1351,
    kReadDataFrameTag = 1352,
    kReadDataFrameFields = 1353,
    kAssignDataFrame = 1354,
};
constexpr int32_t SelectorNumber(DataFrameSelector selector) { return static_cast<int32_t>(selector); }
