// Script methods on variable links and rule tags: the data of a link for a record or a key, a link's definition,
// the link stored on a page item and the links in a story's text; rule tags of page items and the rule sets of
// the current record definition; attaching links to items and text, changing and collecting keys, and turning
// text tags into links and back. Each hands one request to Lumenfield, in merge mode under 'RozM' or in pricing
// mode under 'RozL' (the selector decides the mode, the code does not).
#include <vector>

#include "host/script/ScriptProvider.h"
#include "scripting/MergeAutomationSupport.h"
#include "scripting/ScriptMethods.h"
#include "scripting/ScriptingDocument.h"

namespace mergeautomation::linkmethods {

using namespace scriptmethods;

using T = ScriptValueType;

// Pairs a module code with a selector so that one function body can serve a merge method and its
// pricing twin. This works just where both selectors take the same argument layout, because
// SendRequestAs then sends the same request structure under either one. Twins whose arguments
// differ, such as the rule tag methods, take a pricing flag and build two request types instead.
struct Mode {
    ModuleCode code;
    LumenfieldSelector selector;
};

// ---- Link data for a record or a key

ErrorCode AnswerLinkData(ScriptRequestData& data, ScriptID method, int16_t result, const Ptr& block, int32_t length,
                         const MemoryText& path)
{
    PMString text;
    // The view carries its own length, so the block needs no terminating zero. The text has to be
    // built before the next line, since the view points into the block that is released there.
    if (block && length > 0) text = DataText(std::string_view(block, static_cast<size_t>(length)));
    // The block is released whatever the result or the length says, so a request that fails after
    // allocating, or allocates with length 0, is covered too. A caller must not touch its block
    // pointer after calling this function.
    if (block) MemDisposePtr(block);
    // Without a block the length is answered as 0, even if the request wrote another number. A
    // block with length 12 gives a text made from 12 bytes and the number 12; no block gives an
    // empty text and 0.
    return Answer(data, method, result, {Text(text), Int(block ? length : 0), path.UTF8()});
}

// Common body of the two methods that look a link up by record number. Record and link name are
// required; the rule name defaults to empty and the resolve flag to false.
ErrorCode LinkDataForRecord(ScriptID method, ScriptRequestData& data, Mode mode)
{
    int32_t record = 0;
    PMString link, rule;
    bool resolve = false;
    READ(data.ExtractInt32(ID("QVli"), record));
    READ(data.ExtractText(ID("QVln"), link));
    READ(data.ExtractText(ID("QVrl"), rule, kOptional));
    READ(data.ExtractBoolean(ID("QVfs"), resolve, kOptional));
    const UIDRef document = ResolveDocumentParameter(data, ID("docu"));
    // The request holds bare pointers to the bytes of these texts, so they are named locals and
    // not temporaries. They have to stay alive until SendRequestAs has returned.
    const PText linkText(link), ruleText(rule);
    // Flags travel to Lumenfield by address as single bytes, so the bool is first turned into a
    // uint8_t that has an address of its own.
    const uint8_t resolveByte = Byte(resolve);
    // Null and 0 are the "nothing delivered" state. If the request leaves them untouched,
    // AnswerLinkData releases nothing and answers an empty text with length 0.
    Ptr block = nullptr;
    int32_t length = 0;
    MemoryText path;
    // Inputs and outputs share one structure of pointers: the first three fields, the second name
    // and the document are read, while data, length and assetPath are written back into the locals
    // above.
    const GetLinkDataRequest request{.recordNumber = &record,
                                     .linkName = linkText.bytes,
                                     .formatFlag = &resolveByte,
                                     .data = &block,
                                     .length = &length,
                                     .assetPath = &path.block,
                                     .secondName = ruleText.bytes,
                                     .document = &document};
    // 1238 lays its arguments out as 1208 does.
    const int16_t result = SendRequestAs(mode.code, mode.selector, request);
    // Hands over ownership of the block; AnswerLinkData both reads and releases it, so no clean-up
    // is needed here.
    return AnswerLinkData(data, method, result, block, length, path);
}

// Registered under two script IDs, Gldi and QVld. The ID that was called comes in as method and is
// passed down to Answer, so one handler can serve both.
ErrorCode HandleGetLinkData(ScriptID method, ScriptRequestData& data)
{
    return LinkDataForRecord(method, data, {kMergeModuleCode, LumenfieldSelector::kGetLinkData});
}
ErrorCode HandleGetPricingLinkData(ScriptID method, ScriptRequestData& data)
{
    return LinkDataForRecord(method, data, {kPricingModuleCode, LumenfieldSelector::kGetPricingLinkData});
}

// Finds link data by search key, optionally narrowed by a criteria name, instead of by record
// number. There is no merge twin, so the module code is fixed and no Mode is needed. The outputs
// are the same three as in LinkDataForRecord, which is why both end in AnswerLinkData.
ErrorCode HandleLookUpPricingLinkData(ScriptID method, ScriptRequestData& data)
{
    PMString key, link, criteria, rule;
    bool resolve = false;
    READ(data.ExtractText(ID("ORsk"), key));
    READ(data.ExtractText(ID("QVln"), link));
    READ(data.ExtractText(ID("ORsc"), criteria, kOptional));
    READ(data.ExtractText(ID("QVrl"), rule, kOptional));
    READ(data.ExtractBoolean(ID("QVfs"), resolve, kOptional));
    const UIDRef document = ResolveDocumentParameter(data, ID("docu"));
    const PText keyText(key), linkText(link), criteriaText(criteria), ruleText(rule);
    const uint8_t resolveByte = Byte(resolve);
    Ptr block = nullptr;
    int32_t length = 0;
    MemoryText path;
    // The request is a temporary, which lives until the whole statement ends and so outlasts the
    // call. What it points to are the locals above, and they are still needed on the next line.
    const int16_t result = SendRequest(kPricingModuleCode, LookUpPricingLinkDataRequest{.searchKey = keyText.bytes,
                                                                                        .linkName = linkText.bytes,
                                                                                        .criteriaName = criteriaText.bytes,
                                                                                        .secondName = ruleText.bytes,
                                                                                        .formatFlag = &resolveByte,
                                                                                        .data = &block,
                                                                                        .length = &length,
                                                                                        .assetPath = &path.block,
                                                                                        .document = &document});
    return AnswerLinkData(data, method, result, block, length, path);
}

// ---- A link's definition

ErrorCode VariableLinkInfo(ScriptID method, ScriptRequestData& data, Mode mode)
{
    // Index and name are both optional and neither is demanded here. A call that gives neither
    // still sends the request, with index -1 and an empty name, and leaves the choice of link to
    // Lumenfield.
    int32_t index = -1;
    PMString name;
    bool countUses = false;
    READ(data.ExtractInt32(ID("VrLI"), index, kOptional));
    READ(data.ExtractText(ID("VrLN"), name, kOptional));
    READ(data.ExtractBoolean(ID("VrLU"), countUses, kOptional));
    const UIDRef document = ResolveDocumentParameter(data, ID("docu"));
    const PText nameText(name);
    const uint8_t countByte = Byte(countUses);
    // Lumenfield writes through pointers to these variables, so each width has to match its
    // request field: 32 bits for the numbers, 16 for nodata and one byte for the flags. All start
    // at 0, which gives untouched outputs a defined value.
    int32_t foundIndex = 0, field = 0, type = 0, count = 0, picturePosition = 0, importFilter = 0, pdfExportType = 0,
            pictureBoxAction = 0, importPosition = 0;
    int16_t nodata = 0;
    uint8_t deleteline = 0, useColorAttr = 0, addToGroup = 0, formatFlag = 0;
    // Each text output has its own buffer, because the request receives the address of its bytes
    // and writes into it directly.
    PText foundName, nodataString, notes, prefix, suffix, dataFunction, dataFormat;
    const GetVariableLinkInfoRequest request{.document = &document,
                                             .index = &index,
                                             .name = nameText.bytes,
                                             .countUses = &countByte,
                                             .foundIndex = &foundIndex,
                                             .foundName = foundName.bytes,
                                             .fieldNumber = &field,
                                             .type = &type,
                                             .uses = &count,
                                             .deleteline = &deleteline,
                                             .nodata = &nodata,
                                             .nodataString = nodataString.bytes,
                                             .picturePosition = &picturePosition,
                                             .xpressTags = &importFilter,
                                             .pdfExportType = &pdfExportType,
                                             .notes = notes.bytes,
                                             .useColorAttr = &useColorAttr,
                                             .prefix = prefix.bytes,
                                             .suffix = suffix.bytes,
                                             .pictureBoxAction = &pictureBoxAction,
                                             .addPicBoxToGroup = &addToGroup,
                                             .importPosition = &importPosition,
                                             .dataFunction = dataFunction.bytes,
                                             .dataFormat = dataFormat.bytes,
                                             .dataFormatOn = &formatFlag};
    // 590 lays its arguments out as 594 does.
    const int16_t result = SendRequestAs(mode.code, mode.selector, request);
    // The list is positional, so scripts depend on its order, which is not that of the request:
    // the name comes before the index. Six choices are raised by one: type, nodata, picture
    // position, import filter, picture box action and import position. A type of 0 is thus
    // answered as 1. The PDF export type, the index, the field number and the use count go out
    // unchanged, so a PDF export type of 0 stays 0.
    return Answer(data, method, result,
                  {foundName.Text(), Int(foundIndex), Int(field), Int(type + 1), Int(count), Bool(deleteline != 0),
                   Int(nodata + 1), nodataString.Text(), Int(picturePosition + 1), Int(importFilter + 1),
                   Int(pdfExportType), notes.Text(), Bool(useColorAttr != 0), prefix.Text(), suffix.Text(),
                   Int(pictureBoxAction + 1), Bool(addToGroup != 0), Int(importPosition + 1), dataFunction.Text(),
                   dataFormat.Text(), Bool(formatFlag != 0)});
}

ErrorCode HandleVariableLinkInfo(ScriptID method, ScriptRequestData& data)
{
    return VariableLinkInfo(method, data, {kMergeModuleCode, LumenfieldSelector::kGetVariableLinkInfo});
}
ErrorCode HandlePricingVariableLinkInfo(ScriptID method, ScriptRequestData& data)
{
    return VariableLinkInfo(method, data, {kPricingModuleCode, LumenfieldSelector::kGetPricingVariableLinkInfo});
}

// ---- The link on a page item, and the links in text

// Link name, key, rule name, search criteria name, price style name and the three notes.
struct LinkNames {
    // The position in this array is also the position in the answer. Outs ties each slot to a
    // request field and Append emits the slots in order, so a change of order has to be made in
    // Outs with the scripts' view of the list in mind.
    PText texts[8];
    // Returns pointers into this object, not copies. The LinkNames object therefore has to stay
    // where it is, and alive, from this call until the request has been sent and Append has read
    // the results.
    LumenfieldLinkNameOuts Outs()
    {
        return {.linkName = texts[0].bytes,
                .key = texts[1].bytes,
                .ruleName = texts[2].bytes,
                .searchCriteria = texts[3].bytes,
                .styleName = texts[4].bytes,
                .notes = {texts[5].bytes, texts[6].bytes, texts[7].bytes}};
    }
    // Appends all eight texts, empty ones included, so that whatever the caller adds next starts
    // at position 8, counted from 0, whether or not the link has a rule, a style or notes.
    void Append(ScriptData::List& values) const
    {
        for (const PText& text : texts) values.push_back(text.Text());
    }
};

// Common body of the two methods that read the link stored on a page item. The item is the only
// input; all else in the request is output.
ErrorCode ObjectVariableLink(ScriptID method, ScriptRequestData& data, Mode mode)
{
    ScriptObject item;
    READ(data.ExtractObject(ID("QvOb"), item));
    const UIDRef ref = item.GetRef();
    LinkNames names;
    // A HeapText lends the address of its block pointer, so the receiver supplies the block
    // itself. A PText such as pageName lends its own bytes to be written into. The two kinds are
    // not interchangeable in a request.
    HeapText auxKeys;
    PText pageName;
    int32_t pageIndex = 0;
    uint8_t locked = 0;
    const GetObjectVariableLinkRequest request{.item = &ref,
                                               .names = names.Outs(),
                                               .auxKeys = &auxKeys.block,
                                               .pageName = pageName.bytes,
                                               .pageIndex = &pageIndex,
                                               .locked = &locked};
    const int16_t result = SendRequestAs(mode.code, mode.selector, request);
    ScriptData::List values;
    names.Append(values);
    // These four follow the eight names, at positions 8 to 11 counted from 0. ObjectLinkValues
    // begins its list with the same twelve values, so a script can read both answers alike up to
    // there.
    values.insert(values.end(), {auxKeys.Platform(), pageName.Text(), Int(pageIndex), Bool(locked != 0)});
    return Answer(data, method, result, std::move(values));
}

ErrorCode HandleObjectVariableLink(ScriptID method, ScriptRequestData& data)
{
    return ObjectVariableLink(method, data, {kMergeModuleCode, LumenfieldSelector::kGetObjectVariableLink});
}
ErrorCode HandlePricingObjectVariableLink(ScriptID method, ScriptRequestData& data)
{
    return ObjectVariableLink(method, data, {kPricingModuleCode, LumenfieldSelector::kGetPricingObjectVariableLink});
}

// Common body of the two methods that search an item's text for a link from a given position.
// Besides the names it brings back the link's text, its start and end, and four bounds.
ErrorCode ObjectLinkValues(ScriptID method, ScriptRequestData& data, Mode mode)
{
    ScriptObject item;
    int32_t start = 0, coordinates = 0;
    // Defaults of a call that gives just the item: start at 0, search forward, leave out text on a
    // path, and send the selection switch on. Selection is the one flag that a script has to turn
    // off explicitly.
    bool backward = false, textOnPath = false, select = true;
    READ(data.ExtractObject(ID("QvOb"), item));
    READ(data.ExtractInt32(ID("AgSp"), start, kOptional));
    READ(data.ExtractBoolean(ID("AgBd"), backward, kOptional));
    READ(data.ExtractBoolean(ID("AgTp"), textOnPath, kOptional));
    READ(data.ExtractInt32(ID("AgCo"), coordinates, kOptional));
    READ(data.ExtractBoolean(ID("AgSs"), select, kOptional));
    const UIDRef ref = item.GetRef();
    const uint8_t backwardByte = Byte(backward), selectByte = Byte(select);
    // Lumenfield's switch in slot 18 keeps the search to text frames; text on a path is searched when it is off.
    const uint8_t textFramesOnly = Byte(!textOnPath);
    // Filled through Outs exactly as in ObjectVariableLink, which keeps the first eight values of
    // both answers in the same order.
    LinkNames names;
    HeapText auxKeys, linkText;
    PText pageName;
    int32_t pageIndex = 0, linkStart = 0, linkEnd = 0;
    uint8_t locked = 0;
    // The bounds are doubles in the request, hence Real and not Int in the answer. Their order is
    // left, right, top, bottom in both places.
    double left = 0, right = 0, top = 0, bottom = 0;
    const GetObjectLinkValuesRequest request{.item = &ref,
                                             .position = &start,
                                             .backwards = &backwardByte,
                                             .names = names.Outs(),
                                             .auxKeys = &auxKeys.block,
                                             .linkText = &linkText.block,
                                             .pageName = pageName.bytes,
                                             .pageIndex = &pageIndex,
                                             .linkStart = &linkStart,
                                             .linkEnd = &linkEnd,
                                             .locked = &locked,
                                             .textFrameOnly = &textFramesOnly,
                                             .boundsKind = &coordinates,
                                             .left = &left,
                                             .right = &right,
                                             .top = &top,
                                             .bottom = &bottom,
                                             .useSelection = &selectByte};
    const int16_t result = SendRequestAs(mode.code, mode.selector, request);
    ScriptData::List values;
    names.Append(values);
    // Adds eleven values to the eight names, nineteen in all. The first four match
    // ObjectVariableLink; the link's text, start and end take positions 12 to 14, counted from 0,
    // and the bounds 15 to 18.
    values.insert(values.end(), {auxKeys.Platform(), pageName.Text(), Int(pageIndex), Bool(locked != 0),
                                 linkText.Platform(), Int(linkStart), Int(linkEnd), ScriptData::Real(left),
                                 ScriptData::Real(right), ScriptData::Real(top), ScriptData::Real(bottom)});
    return Answer(data, method, result, std::move(values));
}

ErrorCode HandleObjectLinkValues(ScriptID method, ScriptRequestData& data)
{
    return ObjectLinkValues(method, data, {kMergeModuleCode, LumenfieldSelector::kGetObjectLinkValues});
}
ErrorCode HandlePricingObjectLinkValues(ScriptID method, ScriptRequestData& data)
{
    return ObjectLinkValues(method, data, {kPricingModuleCode, LumenfieldSelector::kGetPricingObjectLinkValues});
}

// ---- Rule tags and rule sets

ErrorCode AssignRule(ScriptID method, ScriptRequestData& data, bool pricing)
{
    // The body shared by both modes of rule tagging. Item, key and rule name are all required
    // here, whereas the methods that attach links treat the rule name as optional and read it
    // under another ID, RlNm.
    ScriptObject item;
    PMString key, rule, criteria;
    READ(data.ExtractObject(ID("QvOb"), item));
    READ(data.ExtractText(ID("SeKy"), key));
    READ(data.ExtractText(ID("QVrl"), rule));
    // Only the pricing request has a field for the set name, so merge mode does not read the
    // parameter. READ is the body of an if without braces here and in LinkFields::Read, so the
    // macro has to remain a single statement.
    if (pricing) READ(data.ExtractText(ID("SCrN"), criteria, kOptional));
    const UIDRef ref = item.GetRef();
    const PText keyText(key), ruleText(rule), criteriaText(criteria);
    // The two modes need different structures, because the pricing one carries setName as well.
    // That is why a flag is passed down and not a Mode.
    const int16_t result =
        pricing ? SendRequest(kPricingModuleCode, AssignPricingObjectRuleRequest{.item = &ref,
                                                                                 .key = keyText.bytes,
                                                                                 .ruleName = ruleText.bytes,
                                                                                 .setName = criteriaText.bytes})
                : SendRequest(kMergeModuleCode,
                              AssignObjectRuleRequest{.item = &ref, .key = keyText.bytes, .ruleName = ruleText.bytes});
    // The tag methods answer their result whatever it is, -1 included.
    data.AppendReturnData(method, ScriptData::MakeList({Int(result)}));
    // The method succeeds for the host even when the tag could not be set. A script learns of the
    // failure only from the number in the returned list.
    return kSuccess;
}

ErrorCode HandleAssignObjectRule(ScriptID method, ScriptRequestData& data) { return AssignRule(method, data, false); }
ErrorCode HandleAssignPricingObjectRule(ScriptID method, ScriptRequestData& data)
{
    return AssignRule(method, data, true);
}

// Answers a list whose length depends on the outcome. A result other than 0 gives that number
// alone; success gives five values in merge mode and six in pricing mode.
ErrorCode ObjectRule(ScriptID method, ScriptRequestData& data, bool pricing)
{
    ScriptObject item;
    READ(data.ExtractObject(ID("QvOb"), item));
    const UIDRef ref = item.GetRef();
    PText rule, key, criteria, pageName;
    int32_t pageNumber = 0;
    // The merge-mode answer has no set name.
    const int16_t result =
        pricing ? SendRequest(kPricingModuleCode, GetPricingObjectRuleInfoRequest{.item = &ref,
                                                                                  .ruleName = rule.bytes,
                                                                                  .key = key.bytes,
                                                                                  .setName = criteria.bytes,
                                                                                  .pageName = pageName.bytes,
                                                                                  .pageNumber = &pageNumber})
                : SendRequest(kMergeModuleCode, GetObjectRuleInfoRequest{.item = &ref,
                                                                         .ruleName = rule.bytes,
                                                                         .key = key.bytes,
                                                                         .pageName = pageName.bytes,
                                                                         .pageNumber = &pageNumber});
    ScriptData::List values{Int(result)};
    // The texts and the page number are added only on success, so a script has to check the first
    // value before it reads further ones.
    if (result == 0) {
        values.insert(values.end(), {rule.Text(), key.Text()});
        // The set name goes between the key and the page name and shifts what follows. Counted
        // from 0, the page name is at position 3 in merge mode and at 4 in pricing mode.
        if (pricing) values.push_back(criteria.Text());
        values.insert(values.end(), {pageName.Text(), Int(pageNumber)});
    }
    data.AppendReturnData(method, ScriptData::MakeList(std::move(values)));
    return kSuccess;
}

ErrorCode HandleGetObjectRule(ScriptID method, ScriptRequestData& data) { return ObjectRule(method, data, false); }
ErrorCode HandleGetPricingObjectRule(ScriptID method, ScriptRequestData& data) { return ObjectRule(method, data, true); }

// Takes a bare selector and not a Mode, because both twins send under the merge module code; only
// the selector tells them apart.
ErrorCode RuleSetInfo(ScriptID method, ScriptRequestData& data, LumenfieldSelector selector)
{
    // As with the link definition, index and name are both optional. Leaving out both sends index
    // -1 and an empty name.
    int32_t index = -1;
    PMString name;
    READ(data.ExtractInt32(ID("DgRI"), index, kOptional));
    READ(data.ExtractText(ID("RlNm"), name, kOptional));
    const PText nameText(name);
    // Preset to -1 so that a request which is received but writes neither output is answered as
    // "no such set".
    int32_t found = -1;
    int16_t value = -1;
    PText foundName;
    const GetRuleSetInfoRequest request{
        .index = &index, .name = nameText.bytes, .foundIndex = &found, .foundName = foundName.bytes, .ruleSetKind = &value};
    const int16_t result = SendRequestAs(kMergeModuleCode, selector, request);
    // Without the merge plug-in nothing looked for a rule set: the index and the value read 0, not the -1 of
    // "no such set".
    if (result == kReceiverAbsent) found = value = 0;
    return Answer(data, method, result, {foundName.Text(), Int(found), Int(value)});
}

ErrorCode HandleRuleSetInfo(ScriptID method, ScriptRequestData& data)
{
    return RuleSetInfo(method, data, LumenfieldSelector::kGetRuleSetInfo);
}
ErrorCode HandlePricingRuleSetInfo(ScriptID method, ScriptRequestData& data)
{
    return RuleSetInfo(method, data, LumenfieldSelector::kGetPricingRuleSetInfo);
}

// ---- Attaching links

// The fields of a link that the attach methods read, from SeKy on, in the order of their parameters.
struct LinkFields {
    // All texts start empty. In merge mode criteria, notes and auxKeys stay that way and associate
    // stays false, since Read does not fetch them and the merge request does not carry them.
    PMString key, linkName, criteria, style, rule, notes, auxKeys;
    bool associate = false, locked = false;

    // Reads five fields in merge mode and nine in pricing mode. The IDs, their order and which
    // ones are optional have to agree with LinkFieldParameters, which declares the same fields to
    // the host; a new field needs a change in both places, and in LinkFieldTexts to reach the
    // request.
    ErrorCode Read(const ScriptRequestData& data, bool pricing)
    {
        READ(data.ExtractText(ID("SeKy"), key));
        READ(data.ExtractText(ID("VrLN"), linkName));
        // The pricing-only fields are read between the common ones, not after them, so that the
        // order matches the declared parameter list.
        if (pricing) READ(data.ExtractText(ID("SCrN"), criteria, kOptional));
        READ(data.ExtractText(ID("PrSN"), style, kOptional));
        READ(data.ExtractText(ID("RlNm"), rule, kOptional));
        if (pricing) READ(data.ExtractBoolean(ID("Asoc"), associate, kOptional));
        READ(data.ExtractBoolean(ID("pLck"), locked, kOptional));
        if (pricing) {
            READ(data.ExtractText(ID("PlNt"), notes, kOptional));
            READ(data.ExtractText(ID("AuxK"), auxKeys, kOptional));
        }
        return kSuccess;
    }
};

// The link's texts and flags of the attach requests, kept alive while the request is sent.
struct LinkFieldTexts {
    // Members are initialised in the order of declaration, and the constructor's list follows it.
    // Keep the two in step when adding a field.
    PText key, link, criteria, style, rule, notes;
    std::string auxKeys;  // whole, zero-terminated
    uint8_t locked, associate;
    // Prepares the fields of both modes every time; the choice between them is made later, by
    // calling Merge or Pricing.
    explicit LinkFieldTexts(const LinkFields& fields)
        : key(fields.key), link(fields.linkName), criteria(fields.criteria), style(fields.style), rule(fields.rule),
          notes(fields.notes), auxKeys(fields.auxKeys.GetPlatformString()), locked(Byte(fields.locked)),
          associate(Byte(fields.associate))
    {
    }
    // The returned structure points into this object, so the object has to outlive the request.
    // Criteria, association, notes and auxiliary keys have no place in it.
    LumenfieldLinkFields Merge() const
    {
        return {.key = key.bytes, .linkName = link.bytes, .styleName = style.bytes, .ruleName = rule.bytes,
                .locked = &locked};
    }
    // The same lifetime rule holds as for Merge. The single notes text goes into note1, while
    // reading a link back yields three notes. The auxiliary keys go as a C string, not as PText
    // bytes, so a reader takes the first zero byte as their end.
    LumenfieldPricingLinkFields Pricing() const
    {
        return {.key = key.bytes,
                .linkName = link.bytes,
                .searchCriteria = criteria.bytes,
                .styleName = style.bytes,
                .ruleName = rule.bytes,
                .locked = &locked,
                .associate = &associate,
                .note1 = notes.bytes,
                .auxKeys = auxKeys.c_str()};
    }
};

// Attaches a link to a whole page item. Read fetches the fields, LinkFieldTexts puts them into
// request form and the selector's request type carries them; the answer has no values beyond the
// result.
ErrorCode AttachToItem(ScriptID method, ScriptRequestData& data, bool pricing)
{
    ScriptObject item;
    READ(data.ExtractObject(ID("QvOb"), item));
    LinkFields fields;
    READ(fields.Read(data, pricing));
    const UIDRef ref = item.GetRef();
    // A named local, because the request built below holds only pointers into it. Calling Pricing
    // or Merge on something shorter-lived would leave those pointers dangling.
    const LinkFieldTexts texts(fields);
    // Both go under the pricing code: the selector alone decides the mode.
    const int16_t result =
        pricing ? SendRequest(kPricingModuleCode,
                              AssignPricingObjectVariableLinkRequest{.item = &ref, .link = texts.Pricing()})
                : SendRequest(kPricingModuleCode, AssignObjectVariableLinkRequest{.item = &ref, .link = texts.Merge()});
    return Answer(data, method, result);
}

ErrorCode HandleAssignObjectVariableLink(ScriptID method, ScriptRequestData& data)
{
    return AttachToItem(method, data, false);
}
ErrorCode HandleAssignPricingObjectVariableLink(ScriptID method, ScriptRequestData& data)
{
    return AttachToItem(method, data, true);
}

// Attaches a link to a range of a story's text. It works as AttachToItem does, with the story and
// two positions in place of the item.
ErrorCode AttachToText(ScriptID method, ScriptRequestData& data, bool pricing)
{
    // A story missing or not an object is the host's error; an object that names nothing fails with error 1.
    ScriptObject story;
    READ(data.ExtractObject(ID("in  "), story));
    // Both positions are required, so these zeros are not defaults that a script can rely on. The
    // values are sent as given, without being ordered or limited to the length of the story here.
    int32_t from = 0, to = 0;
    READ(data.ExtractInt32(ID("from"), from));
    READ(data.ExtractInt32(ID("to  "), to));
    LinkFields fields;
    READ(fields.Read(data, pricing));
    const UIDRef ref = story.GetRef();
    // Tested after all parameters have been read, so a missing key or link name is reported ahead
    // of this error. No request is sent and no return data is added.
    if (!ref.IsValid()) return 1;
    const LinkFieldTexts texts(fields);
    const int16_t result =
        pricing ? SendRequest(kPricingModuleCode,
                              AssignPricingTextVariableLinkRequest{
                                  .story = &ref, .firstPosition = &from, .endPosition = &to, .link = texts.Pricing()})
                : SendRequest(kPricingModuleCode,
                              AssignTextVariableLinkRequest{
                                  .story = &ref, .firstPosition = &from, .endPosition = &to, .link = texts.Merge()});
    return Answer(data, method, result);
}

ErrorCode HandleAssignTextVariableLink(ScriptID method, ScriptRequestData& data)
{
    return AttachToText(method, data, false);
}
ErrorCode HandleAssignPricingTextVariableLink(ScriptID method, ScriptRequestData& data)
{
    return AttachToText(method, data, true);
}

// ---- Keys

ErrorCode ChangeKeys(ScriptID method, ScriptRequestData& data, Mode mode)
{
    // The item and the key come under AObj and SKey here, not under QvOb and SeKy as in the other
    // methods, so the IDs cannot be swapped for the shared ones.
    ScriptObject item;
    PMString key;
    // Optional, and sent on as 0 when the script leaves it out. The request takes it as a 32-bit
    // number by address, not as a flag byte.
    int32_t proof = 0;
    READ(data.ExtractObject(ID("AObj"), item));
    READ(data.ExtractText(ID("SKey"), key));
    READ(data.ExtractInt32(ID("prln"), proof, kOptional));
    const UIDRef ref = item.GetRef();
    const PText keyText(key);
    // Starts at 0, so a request that does not write the count is answered with no changed links.
    int32_t changed = 0;
    // 628 and 553 lay out their arguments alike; the mode names the selector.
    const int16_t result = SendRequestAs(
        mode.code, mode.selector,
        ChangeLinkKeysRequest{.item = &ref, .key = keyText.bytes, .optimize = &proof, .changedLinks = &changed});
    return Answer(data, method, result, {Int(changed)});
}

ErrorCode HandleChangeLinkKeys(ScriptID method, ScriptRequestData& data)
{
    return ChangeKeys(method, data, {kMergeModuleCode, LumenfieldSelector::kChangeLinkKeys});
}
ErrorCode HandleChangePricingLinkKeys(ScriptID method, ScriptRequestData& data)
{
    return ChangeKeys(method, data, {kPricingModuleCode, LumenfieldSelector::kChangePricingLinkKeys});
}

// Stores a number on a page item. There is no pricing twin, and the item and the number are both
// required. The answer carries nothing besides the result.
ErrorCode HandleSetObjectSequenceNumber(ScriptID method, ScriptRequestData& data)
{
    ScriptObject item;
    int32_t number = 0;
    READ(data.ExtractObject(ID("QvOb"), item));
    READ(data.ExtractInt32(ID("QVsv"), number));
    const UIDRef ref = item.GetRef();
    return Answer(data, method,
                  SendRequest(kMergeModuleCode, SetObjectSequenceNumberRequest{.item = &ref, .number = &number}));
}

// Gathers link keys into one text. It goes under the pricing module code although its script name
// does not mention pricing, and it takes no document or item parameter.
ErrorCode HandleCollectLinkKeys(ScriptID method, ScriptRequestData& data)
{
    bool keepDuplicates = false;
    // Set before the optional read, so the comma and space stay in force when the script names no
    // separator.
    PMString separator(", ");
    READ(data.ExtractBoolean(ID("pdup"), keepDuplicates, kOptional));
    READ(data.ExtractText(ID("psep"), separator, kOptional));
    // This request takes the flag as a 16-bit number, so Byte does not fit here.
    const int16_t keep = keepDuplicates ? 1 : 0;
    PMString keys;
    // Keys and separator are passed as pointers to PMString objects and not as PText bytes, unlike
    // the texts of the other requests. The receiver fills keys directly, and it stays empty if
    // nothing is written.
    const int16_t result = SendRequest(
        kPricingModuleCode, CollectPricingLinkKeysRequest{.keys = &keys, .separator = &separator, .keepDuplicates = &keep});
    return Answer(data, method, result, {Text(keys)});
}

// ---- Text tags and links

ErrorCode ConvertTags(ScriptID method, ScriptRequestData& data, Mode mode)
{
    // The document is found in the same way as in the link data methods, but under the ID "in  "
    // and not "docu". The two trailing spaces belong to the ID.
    const UIDRef document = ResolveDocumentParameter(data, ID("in  "));
    // Without the parameter, text tags are turned into links. Passing true reverses the direction
    // and turns links into tags.
    bool toTags = false;
    READ(data.ExtractBoolean(ID("p_cp"), toTags, kOptional));
    const uint8_t flag = Byte(toTags);
    return Answer(data, method,
                  SendRequestAs(mode.code, mode.selector, ConvertTextTagsRequest{.document = &document, .toTags = &flag}));
}

ErrorCode HandleConvertTextTags(ScriptID method, ScriptRequestData& data)
{
    return ConvertTags(method, data, {kMergeModuleCode, LumenfieldSelector::kConvertTextTags});
}
ErrorCode HandleConvertPricingTextTags(ScriptID method, ScriptRequestData& data)
{
    return ConvertTags(method, data, {kPricingModuleCode, LumenfieldSelector::kConvertPricingTextTags});
}

// Parameters that several methods share.
const ScriptMethodParameter kItem{"QvOb", "item", T::kObject, true};
// Declared with kNothing and as optional because the handlers do not extract it as a plain value;
// ResolveDocumentParameter deals with it. The document parameter of the tag conversion is declared
// alike.
const ScriptMethodParameter kDocument{"docu", "document", T::kNothing, false};

// Declares what LinkDataForRecord reads, in the same order. Three table entries use it, so a
// change here has to suit both the merge and the pricing handlers.
std::vector<ScriptMethodParameter> LinkDataParameters()
{
    return {{"QVli", "record", T::kInteger, true}, {"QVln", "linkName", T::kText, true},
            {"QVrl", "ruleName", T::kText, false}, {"QVfs", "resolveFile", T::kBoolean, false}, kDocument};
}

// The host-side counterpart of LinkFields::Read. Merge mode yields SeKy, VrLN, PrSN, RlNm and
// pLck; pricing mode puts SCrN third, Asoc before pLck, and PlNt and AuxK at the end.
std::vector<ScriptMethodParameter> LinkFieldParameters(bool pricing)
{
    std::vector<ScriptMethodParameter> parameters = {{"SeKy", "key", T::kText, true},
                                                     {"VrLN", "linkName", T::kText, true}};
    if (pricing) parameters.push_back({"SCrN", "searchCriteria", T::kText, false});
    parameters.push_back({"PrSN", "priceStyle", T::kText, false});
    parameters.push_back({"RlNm", "ruleName", T::kText, false});
    if (pricing) parameters.push_back({"Asoc", "associate", T::kBoolean, false});
    parameters.push_back({"pLck", "locked", T::kBoolean, false});
    if (pricing) {
        parameters.push_back({"PlNt", "notes", T::kText, false});
        parameters.push_back({"AuxK", "auxKeys", T::kText, false});
    }
    return parameters;
}

// The first list is taken by value, so the caller's list is not changed and textRange can be used
// for several entries. Its three parameters joined to the nine pricing fields give twelve, or
// eight with the five merge fields.
std::vector<ScriptMethodParameter> Concatenated(std::vector<ScriptMethodParameter> first,
                                                const std::vector<ScriptMethodParameter>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Builds the table rows that connect a script ID and name with a handler and its declared
// parameters. The declarations and the READ calls in the handlers are separate, so an ID, type or
// optional mark changed in one has to be changed in the other.
void AppendEntries(std::vector<ScriptMethodEntry>& table)
{
    const std::vector<ScriptMethodParameter> linkInfo = {{"VrLI", "index", T::kInteger, false},
                                                         {"VrLN", "linkName", T::kText, false},
                                                         {"VrLU", "countUses", T::kBoolean, false}, kDocument};
    // Shared by both twins of ObjectLinkValues. Only the item is required; the defaults for the
    // rest are set in the function body, not here.
    const std::vector<ScriptMethodParameter> linkValues = {
        kItem, {"AgSp", "start", T::kInteger, false}, {"AgBd", "backward", T::kBoolean, false},
        {"AgTp", "textOnPath", T::kBoolean, false}, {"AgCo", "coordinates", T::kInteger, false},
        {"AgSs", "select", T::kBoolean, false}};
    // IDs have four characters, so "in  " and "to  " are padded with two spaces, and the handler
    // has to use the same padding.
    const std::vector<ScriptMethodParameter> textRange = {{"in  ", "story", T::kObject, true},
                                                          {"from", "from", T::kInteger, true},
                                                          {"to  ", "to", T::kInteger, true}};
    // RlNm stands for the name of a rule set here, while in the attach methods the same ID carries
    // a link's rule name. The meaning of a parameter ID thus depends on the method.
    const std::vector<ScriptMethodParameter> ruleSet = {{"DgRI", "index", T::kInteger, false},
                                                        {"RlNm", "name", T::kText, false}};
    const std::vector<ScriptMethodParameter> changeKeys = {{"AObj", "item", T::kObject, true},
                                                           {"SKey", "key", T::kText, true},
                                                           {"prln", "proof", T::kInteger, false}};
    const std::vector<ScriptMethodParameter> convert = {{"in  ", "document", T::kNothing, false},
                                                        {"p_cp", "linksToTags", T::kBoolean, false}};
    // IDs differ by case alone in places: Orld looks data up by record, ORld by search key. Two
    // handlers appear twice, under Gldi and QVld and under AtVl and AtPe, so a change to either
    // handler affects both script names.
    const std::vector<ScriptMethodEntry> entries = {
        {"Gldi", "getLinkData", &HandleGetLinkData, LinkDataParameters()},
        {"QVld", "getVariableLinkData", &HandleGetLinkData, LinkDataParameters()},
        {"Orld", "getPricingLinkData", &HandleGetPricingLinkData, LinkDataParameters()},
        {"ORld", "lookUpPricingLinkData", &HandleLookUpPricingLinkData,
         {{"ORsk", "searchKey", T::kText, true}, {"QVln", "linkName", T::kText, true},
          {"ORsc", "searchCriteria", T::kText, false}, {"QVrl", "ruleName", T::kText, false},
          {"QVfs", "resolveFile", T::kBoolean, false}, kDocument}},
        {"DgVi", "getVariableLinkInfo", &HandleVariableLinkInfo, linkInfo},
        {"AgVi", "getPricingVariableLinkInfo", &HandlePricingVariableLinkInfo, linkInfo},
        {"DgOv", "getObjectVariableLink", &HandleObjectVariableLink, {kItem}},
        {"AgOv", "getPricingObjectVariableLink", &HandlePricingObjectVariableLink, {kItem}},
        {"DgNv", "getObjectLinkValues", &HandleObjectLinkValues, linkValues},
        {"AgNv", "getPricingObjectLinkValues", &HandlePricingObjectLinkValues, linkValues},
        {"daor", "assignObjectRule", &HandleAssignObjectRule,
         {kItem, {"SeKy", "key", T::kText, true}, {"QVrl", "ruleName", T::kText, true}}},
        {"aaor", "assignPricingObjectRule", &HandleAssignPricingObjectRule,
         {kItem, {"SeKy", "key", T::kText, true}, {"QVrl", "ruleName", T::kText, true},
          {"SCrN", "searchCriteria", T::kText, false}}},
        {"dgor", "getObjectRule", &HandleGetObjectRule, {kItem}},
        {"agor", "getPricingObjectRule", &HandleGetPricingObjectRule, {kItem}},
        {"DgRi", "getRuleSetInfo", &HandleRuleSetInfo, ruleSet},
        {"AgRi", "getPricingRuleSetInfo", &HandlePricingRuleSetInfo, ruleSet},
        {"DaOv", "assignObjectVariableLink", &HandleAssignObjectVariableLink,
         Concatenated({kItem}, LinkFieldParameters(false))},
        {"AaOv", "assignPricingObjectVariableLink", &HandleAssignPricingObjectVariableLink,
         Concatenated({kItem}, LinkFieldParameters(true))},
        {"DtVl", "assignTextVariableLink", &HandleAssignTextVariableLink,
         Concatenated(textRange, LinkFieldParameters(false))},
        {"AtVl", "assignPricingTextVariableLink", &HandleAssignPricingTextVariableLink,
         Concatenated(textRange, LinkFieldParameters(true))},
        {"AtPe", "assignPricingTextLink", &HandleAssignPricingTextVariableLink,
         Concatenated(textRange, LinkFieldParameters(true))},
        {"VScs", "changeLinkKeys", &HandleChangeLinkKeys, changeKeys},
        {"ORcs", "changePricingLinkKeys", &HandleChangePricingLinkKeys, changeKeys},
        {"VSso", "setObjectSequenceNumber", &HandleSetObjectSequenceNumber,
         {kItem, {"QVsv", "number", T::kInteger, true}}},
        {"agsk", "collectLinkKeys", &HandleCollectLinkKeys,
         {{"pdup", "keepDuplicates", T::kBoolean, false}, {"psep", "separator", T::kText, false}}},
        {"CvTt", "convertTextTags", &HandleConvertTextTags, convert},
        {"CvT1", "convertPricingTextTags", &HandleConvertPricingTextTags, convert},
    };
    // Adds to the end and leaves entries already in the table where they are. Nothing here checks
    // for an ID that is already present.
    table.insert(table.end(), entries.begin(), entries.end());
}

}  // namespace mergeautomation::linkmethods

// Stands outside the namespace as the one function through which the table builder reaches these
// methods; it must be called for any of them to be registered.
void AppendLinkScriptMethods(std::vector<ScriptMethodEntry>& table) { mergeautomation::linkmethods::AppendEntries(table); }
