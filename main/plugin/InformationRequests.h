// Requests through which scripts and other plug-ins read the record definitions and the links of a document
// without a dialog: one record definition, one field, one search criteria, one rule set, the link stored on a
// page item, the text links of a story one after another, and the link texts of a range of records. Each looks
// one thing up by name or by number and copies what it found into the outs it was given.
//
// Arguments are pointer arguments P0, P1 ... in slot order; a null pointer is an argument not given (an out is
// then skipped). Every out given is cleared first (numbers 0 unless said, length-prefixed texts empty, pointers
// null) and keeps its cleared value when the lookup fails. Length-prefixed texts are read from and written into
// buffers of 256 bytes. Texts handed out as blocks are new blocks of the shared memory service (MemNewPtr; the
// sender frees them with MemDisposePtr); texts handed out on the heap are malloc'd zero-terminated UTF-8 (the
// sender frees them with free).
#pragma once

#include <cstdint>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "main/plugin/MergeModuleRequests.h"

// 593, 599: one record definition. P0 index (int32; -1 the current definition), P1 name (length-prefixed;
// looked up first when not empty); outs P2 index (int32), P3 name, P4 data access mode in use (int16), P5
// keyField, P6 useKeyfieldCase (byte), P7 fileType (int16), P8 the field delimiter as text, P9 textQualifier
// (when its switch is on), P10 osType (int32), P11 and P12 blocks with the full paths of the import and the
// export translation tables (empty when their switch is off or the file is missing), P13 block with the data
// file path (UTF-8), P14 the ODBC source, P15 to P17 blocks with sqlPrologue, sqlEpilogue, sqlRowCount (empty
// when their switch is off), P18 block with the picture search path, P19 its subfolder switch, P20 its switch
// (bytes), P21 dataType (int32), P22 the HTTP source, P23 to P25 blocks with reqPrologue, reqEpilogue,
// reqRowCount. 1 when no definition is found, or when a copy failed (its status is reported); else 0.
int16_t GetDDFInfo(const MergeModuleRequest& request);

// 595, 1237: one field of the current definition. P0 field number (int16), P1 field name (length-prefixed,
// looked up first when not empty); outs P2 field number (int32), P3 field name. 1 without a current
// definition, -6049 for a name the fields lack, -6048 for a number no field has; else 0.
int16_t GetFieldInfo(const MergeModuleRequest& request);

// 622: one search criteria of the current definition. P0 document (unused), P1 index (int32), P2 name
// (length-prefixed, looked up first when not empty), P3 flag (unused); outs P4 index (int32), P5 name, P6 the
// number of criteria when neither a name nor an index of 0 or more was given (else 0), P7 context (int32), P8
// caseSense, P9 prefix switch, P10 prefix, P11 suffix switch, P12 suffix, then for each of the three field
// searches its enable byte, field name and search text (P13 to P15, P16 to P18, P19 to P21). 1 without a
// current definition or such criteria; else 0.
int16_t GetSearchCriteriaInfo(const MergeModuleRequest& request);

// 596, 1268: one rule set of the rules companion's collection named after the current definition. P0 index
// (int32), P1 name (length-prefixed, looked up first when not empty, A to Z matched in either case); outs P2
// index (int32, -1 when not found), P3 name, P4 kind (int16, -1 when not found). -6050 when the companion does
// not answer, 1 when neither a name nor an index of 0 or more was given, -6046 when the set is not found; else
// 0.
int16_t GetRuleSetInfo(const MergeModuleRequest& request);

// 598, 591: the variable link stored on a page item. P0 item (UIDRef); outs P1 link name, P2 key, P3 rule
// name, P4 search criteria name, P5 style record name, P6 to P8 the three notes, P9 the aux keys as one text
// (heap), P10 the name of the item's page ("0" when it lies on none), P11 the page's index (int32), P12 the
// lock flag (byte). 0 when the item carries a link, else 1.
int16_t GetObjectVariableLink(const MergeModuleRequest& request);

// 597, 592: the text link before or after a position of a story, so that a script steps through the links of
// a story by passing the end of one link as the next position. P0 item (UIDRef: a text frame or a story), P1
// position (int32), P2 direction (byte, 1 backwards); outs P3 to P10 as P1 to P8 of GetObjectVariableLink,
// P11 the aux keys (heap), P12 the link's text (heap), P13 page name ("0" when none), P14 page index (int32),
// P15 start and P16 end of the link's text (int32), P17 lock flag (byte); P18 the text-frame switch (byte: the
// item must be a text frame, not only hold text), P19 bounds kind (int32: 0 none, 1 the item's own
// coordinates, 2 its page's, 3 its spread's, 4 the pasteboard's), outs P20 to P23 the left, right, top and
// bottom of the link's text in those coordinates (doubles); P24 the use-selection switch (byte, 1 when absent:
// the position and the link found are selected in the document). 0 with a link, 1 without, -6077 for a bounds
// kind above 4, -6078 when the bounds cannot be given.
int16_t GetObjectLinkValues(const MergeModuleRequest& request);

// 1234: the link texts of a range of records. P0 the groups (LinkTextGroupList), P1 first record number
// (int32, from 1), P2 end record number (int32, not included; past the last record the range ends with the
// data), out P3 the entries (LinkTextEntryList; emptied first): for each record, for each group in order, the
// texts its links give for the record joined into one entry. The walk stops after the first group whose last
// fetch failed (a field found empty is no failure). -6002 without a current definition, -6026 for a first
// record below 1, -6015 when the import translation table cannot be loaded, -6029 when the failure was a
// lookup failure, -6028 for another failure; else 0.
int16_t GetLinkTextsForRecords(const MergeModuleRequest& request);

// The length-prefixed names packed in the handle appended to the text in their order, each preceded by ", "
// whenever the text is not empty at that point; the text is then marked as not to be translated. A name whose
// length runs past the handle ends the list. 0, or -1 without a handle.
int16_t JoinNameList(Handle names, PMString& text);
