// Corvale's side of the module message bus as a sender: its router, which knows six codes, and one sender per
// request it makes of the main merge plug-in ('RozM', 'RozL'), the scripting plug-in ('AQMS'), the URL
// transfer service ('AQMl') and itself ('AQMw').
//
// The requests to the other plug-ins use the long form: a 368-byte reply area R and the 2,440-byte argument
// area A, both cleared; arguments are pointers or values in the 8-byte slots of A from A+584 on. The requests
// 622, 1224, 1227, 1319 and 1407 carry the code 'AQMS' at R+360 as their sender's code. The status is preset to
// -1, or to -1018 for 1202, 1256, 1279 and 1417. Each sender turns the answer into a status by one of three
// conventions:
//   RS1  -1708 when the block's status is not 0, otherwise the int16 at R+0;
//   RS2  the int16 at R+0, whatever the block's status;
//   RS3  the block's status as int16.
// A receiver that is not loaded leaves the preset: RS1 senders then answer -1708, RS2 senders 0, RS3 senders
// the preset.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/RulesWireRecords.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/base/IDFile.h"
#include "host/base/PMString.h"

// The router table: 'AQMS' scripting, 'AQMl' URL transfer, 'AQMw' Corvale itself, 'RozL' and 'RozM' the main
// merge plug-in's pricing and merge modules, 'RozW'.
std::span<const ModuleRoute> GetCorvaleModuleRoutes();
// Hands the block to the code's receiver: 0 when it was called, -1 for another code or when nothing on the
// session serves the code's interface (the block is then untouched).
int32_t RouteCorvaleRequest(int32_t code, int32_t unused, ModuleRequestBlock* block);

// The selectors of the requests Corvale sends are in the bus headers of their receivers (LumenfieldRequests.h,
// ScriptingRequests.h, UrlTransferRequests.h).

// What the scripting plug-in answers for a script file it cannot find.
constexpr int32_t kScriptFileNotFound = -6151;

// ---- The main merge plug-in ('RozM' unless noted)

// 1256 (RS3): the search-key flag and the product mode word.
int16_t GetMergeModeAndSearchKeyFlag(int16_t* searchKeyFlag, int16_t* productMode);
// 1293 (RS1): a record position of the current run turned in place into the data file's record number.
int16_t TranslateRuleRecordNumber(int32_t* recordNumber);
// 1407 (RS1, sender code): whether the main plug-in lists the parent spread; the byte is preset to 1.
int16_t IsParentSpreadListed(uint32_t spreadUID, uint8_t* listed);
// 622 to 'RozL' (RS1, sender code): the index-th search criteria of the current definition into the area.
int16_t GetSearchCriteriaInfo(int32_t* index, void* dataArea);
// 546 (RS2): makes the front document's record definition current.
int16_t EnsureMergeDefinition();
// 1239 (RS1): the user edits the text in the main plug-in's edit-data-string dialog; the title may be null.
int16_t EditTextInMergeDialog(PMString* text, PMString* title);
// 623 (RS2): the main plug-in runs its search-criteria action.
int16_t RunMergeSearchCriteriaAction();
// 528: the current record definition's name (at most 255 bytes); -1708 when nobody answered.
int16_t GetCurrentDefinitionName(std::string& name);
// 528 with a second buffer: also the record-definition name that the front document asks for.
int16_t GetCurrentDefinitionAndDataNames(std::string& name, std::string& dataName);
// 1292: the data source's name; -1 without a buffer.
int16_t RequestDataSourceName(std::string* name);
// 529: the record count of the current merge, the header flag and whether a record list is in use.
int16_t GetMergeRecordCounts(int32_t* count, int16_t* headerFlag, uint8_t* listInUse);
// 525: the named link's data for the record, in a memory-service block the caller frees; -1000 on any failure.
int16_t RequestLinkData(std::string_view linkName, int32_t recordNumber, const RuleItemRef& item,
                        const RuleItemRef& page, const PStringField<256>& text2, const PStringField<256>& text3,
                        Ptr* data, int32_t* length);
// 512: the name of the index-th variable link; 0xFFFF (as int16) when there is none or nobody answered.
int16_t GetLinkNameAt(int32_t index, std::string& name);
// 526: whether the current record definition defines a link of the name.
bool LinkExistsInDefinition(std::string_view linkName);
// 541 (RS3): the page of the document (its reference) flagged as omitted from print.
int16_t SetPageOmitted(const RuleItemRef& document, int32_t pageIndex, uint8_t flag);
// 503: opens the current data source and counts its records.
int16_t GetRecordCountInfo(int32_t* count, int16_t* utf8);
// 1275 (RS1): the link references ("<$name>") in the text expanded in place for the 0-based record and the item.
int16_t ExpandLinkReferences(PMString& text, int32_t recordIndex, const RuleItemRef& item);
// 2024, 2021 and 2025 (RS2): the rules changed, were stored, or are wanted again.
int16_t NotifyMergeRules2024();
int16_t NotifyMergeRules2021();
int16_t ReloadMergeDefinitionRules();
// 1417 (RS3): the main plug-in's layer table learns the visibility of a layer (or of all, name null).
int16_t SetMergeLayerVisible(const PMString* layerName, int16_t visible);
// 1279 (RS3): the page of the placed PDF that the item imports.
int16_t SetPlacedPDFPage(const RuleItemRef& item, int32_t pageNumber);

// ---- The scripting plug-in ('AQMS')

// 1224 (RS1, sender code): the data become the next script's input text.
int16_t SetScriptInputText(Ptr* data, int32_t* length);
// 1227 (RS1, sender code): the last script's output text in a new block the caller frees.
int16_t GetScriptOutputText(Ptr* data, int32_t* length);
// 1201 (RS3, preset -1): runs the script file (a full path, length-prefixed) with the folder in slot 3.
int16_t RunRuleScript(const uint8_t* scriptName, const IDFile* folder);
// 1202 (RS3, preset -1018, argument area only): the index-th script file's name.
int16_t GetScriptNameAt(int32_t index, char** name, int32_t* length);

// ---- The URL transfer service ('AQMl')

// 1319 (RS1, sender code): the body fetched from the URL into result. The router's own answer comes back in
// *routed (-1 when no URL service is installed).
int16_t FetchURLTextForRule(const std::string& url, std::string& result, int32_t* transferCode, int32_t* routed);

// ---- Corvale itself ('AQMw', the short form of its request service)

// 2001: the frame's rule tag, and the action codes of its set appended to the list when one is given.
int16_t RequestFrameRuleTag(const RuleItemRef& frame, objectRuleSlugRec& tag, std::vector<int32_t>* actionCodes);
// 2002: the page's rule tag (page number 1-based).
int16_t RequestPageRuleTag(IDocument* document, int32_t pageNumber, objectRuleSlugRec& tag,
                           std::vector<int32_t>* actionCodes);
