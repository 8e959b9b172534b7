/*
 * Turns typed script arguments into requests to other companion modules and hands back the
 * receiver's result code. Copy fitting encodes a record into the reply area and decodes it again
 * afterwards; the other functions fill a struct of pointers, encode it into the argument area and
 * send it. Those pointers refer to the caller's arguments, the caller's answer or local buffers,
 * so the data behind them must stay alive until Send returns. Outputs therefore appear directly in
 * the caller's variables. No state is kept between calls.
 */
#include "scripting/CompanionRequests.h"

#include <cstring>

#include "common/bus/CopyFitRequests.h"
#include "common/bus/DataFrameRequests.h"
#include "common/bus/GroupedPictureRequests.h"
#include "common/bus/HttpDataRequests.h"
#include "common/bus/OdbcRequests.h"
#include "scripting/AutomationBridge.h"
#include "scripting/ScriptingUtilities.h"

int16_t FitDocumentText(const FitDocumentArguments& arguments, int32_t counters[3])
{
    const CopyFitSelector selector = arguments.taggedOnly ? CopyFitSelector::kFitTaggedPages : CopyFitSelector::kFitPages;
    // The request is built without a sender code because the record carries it in its senderCode
    // field.
    OmbrelRequest request(SelectorNumber(selector), OmbrelRequest::SenderCode::kWithout);
    // The copy-fitting record at the start of the cleared reply area.
    FitRequestRecord record = FitRequestRecord::Decode(request.reply);
    // Starting from a decoded record means that fields not set here go back into the reply area
    // with the values read from it.
    record.presetNumber = arguments.settings;
    record.firstPage = arguments.firstPage;
    record.lastPage = arguments.lastPage;
    record.whiteSpace = arguments.ignoreWhiteSpace;
    record.proofMode = arguments.proofMode;
    record.senderCode = kScriptingModuleCode;
    record.SetTarget(arguments.document);
    record.Encode(request.reply);
    request.Send(kCopyFitModuleCode);
    // The record is a decoded copy, so it has to be read again after the send; otherwise the
    // counters would show what was encoded before it.
    record = FitRequestRecord::Decode(request.reply);
    counters[0] = record.oversetCount;
    counters[1] = record.limitCount;
    counters[2] = record.thirdCount;
    return request.GeneralResult();
}

int16_t AssignDataFrameTag(const DataFrameTagArguments& arguments)
{
    OmbrelRequest request(SelectorNumber(DataFrameSelector::kAssignDataFrame));
    // Two members change name on the way: matchFile travels as matchFrameID and ignoreCase as
    // matchTemplate.
    AssignDataFrameRequest{.item = &arguments.item,
                           .frameID = &arguments.tagID,
                           .frameType = &arguments.frameType,
                           .name = &arguments.frameName,
                           .scope = &arguments.scope,
                           .matchName = &arguments.matchName,
                           .matchFrameID = &arguments.matchFile,
                           .matchTemplate = &arguments.ignoreCase}
        .Encode(request.argument);
    request.Send(kDataFrameModuleCode);
    return request.GeneralResult();
}

int16_t GetDataFrameTag(const UIDRef& item, DataFrameTagAnswer& answer)
{
    OmbrelRequest request(SelectorNumber(DataFrameSelector::kReadDataFrameTag));
    // The receiver writes straight into the answer. The array order is not the order of the names:
    // texts[0] takes secondText and texts[3] takes firstText.
    ReadDataFrameTagRequest{.item = &item,
                            .found = &answer.hasDataFrame,
                            .secondText = answer.texts[0],
                            .typeLabel = answer.texts[1],
                            .scopeLabel = answer.texts[2],
                            .firstText = answer.texts[3]}
        .Encode(request.argument);
    request.Send(kDataFrameModuleCode);
    return request.GeneralResult();
}

namespace {

// The script's placement arguments as the grouped-picture request's slots: the target document and frame, the
// frame action, group-with-frame and place mode, the anchoring index and the characters replaced.
PlaceGroupedPictureRequest PlacementSlots(const GroupedPictureArguments& arguments)
{
    // Fills what both placement forms share; picture, and pageIndex for the file form, are left to
    // the caller.
    PlaceGroupedPictureRequest slots;
    slots.document = &arguments.document;
    // The frame slot is also an output, so the cast lets the receiver write through const
    // arguments. The caller's object must not itself be declared const.
    slots.frame = const_cast<UIDRef*>(&arguments.frame);
    slots.frameAction = &arguments.action;
    slots.groupWithFrame = &arguments.addPage;
    slots.placeMode = &arguments.position;
    slots.textIndex = &arguments.offset;
    slots.replaceCount = &arguments.selection;
    return slots;
}

// 863 and 813 lay their three texts out alike; Request is the receiver's struct.
template <typename Request>
int16_t SendReplaceableParameter(ModuleCode code, int32_t selector, const PMString& name, const PMString& value,
                                 const PMString& description)
{
    // One length byte leaves room for 255 bytes of text: "abc" is stored as 3, 'a', 'b', 'c'.
    uint8_t texts[3][256]{};
    PMStringToPascalUTF8(name, texts[0], 256);
    PMStringToPascalUTF8(value, texts[1], 256);
    PMStringToPascalUTF8(description, texts[2], 256);
    OmbrelRequest request(selector);
    Request{.name = texts[0], .value = texts[1], .description = texts[2]}.Encode(request.argument);
    request.Send(code);
    return request.GeneralResult();
}

}  // namespace

int16_t PlaceGroupedPictureFile(const GroupedPictureArguments& arguments, const IDFile& file)
{
    OmbrelRequest request(SelectorNumber(GroupedPictureSelector::kPlaceGroupedPictureFile));
    PlaceGroupedPictureRequest slots = PlacementSlots(arguments);
    slots.picture = &file;
    slots.pageIndex = &arguments.pageIndex;
    slots.Encode(request.argument);
    request.Send(kGroupedPictureModuleCode);
    return request.GeneralResult();
}

int16_t PlaceGroupedPictureByName(const GroupedPictureArguments& arguments, const PMString& name)
{
    uint8_t pname[256]{};
    PMStringToPascalUTF8(name, pname, 256);
    OmbrelRequest request(SelectorNumber(GroupedPictureSelector::kPlaceGroupedPictureByName));
    PlaceGroupedPictureRequest slots = PlacementSlots(arguments);
    // The same slot holds an IDFile in the file form and length-prefixed bytes here, so the
    // selector must match what picture points to.
    slots.picture = pname;
    slots.Encode(request.argument);
    request.Send(kGroupedPictureModuleCode);
    return request.GeneralResult();
}

int16_t SetHTTPReplaceableParameter(const PMString& name, const PMString& value, const PMString& description)
{
    return SendReplaceableParameter<SetHTTPReplaceableParameterRequest>(
        kHttpDataModuleCode, SelectorNumber(HttpDataSelector::kSetHTTPReplaceableParameter), name, value, description);
}

int16_t SetODBCReplaceableParameter(const PMString& name, const PMString& value, const PMString& description)
{
    return SendReplaceableParameter<SetODBCReplaceableParameterRequest>(
        kOdbcModuleCode, SelectorNumber(OdbcSelector::kSetODBCReplaceableParameter), name, value, description);
}
