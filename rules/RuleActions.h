// Rule actions: when a rule matches, its actions run in order. An action changes the data that the main plug-in
// is about to place (set, prefix, suffix, another link's data, a URL's text, empty, through a script), changes
// the frame or page being merged, changes layer visibility, shows an alert, or is handed back to the main
// plug-in to apply to the text run (delete or skip the link, paragraph and character style, case).
//
// Which actions run depends on the evaluation's mode (RuleEvaluationMode):
//   kAllActions (0)           everything the table of codes allows in that mode
//   kDataActions (1)          the data actions (6, 7, 8, 9, 22, 31)
//   kTestOnly (2)             none; in the confirm-each-rule evaluation, the data actions of a confirmed rule
//   kDataAndLayerActions (3)  the data actions and the layer actions (25 to 28)
// An action whose mode does not apply does nothing and keeps status 0. Codes 3, 12, 19 and codes outside 1 to
// 33 are not actions: -1015.
//
// Frame, layer, page and style actions act through the document side (RuleDocumentSide.h); without one
// installed they report -1016, and the layer actions report 1 before any page-rule request named a document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/bus/RulesRequests.h"
#include "common/bus/RulesWireRecords.h"
#include "common/foundation/MemoryLayer.h"
#include "host/base/IDFile.h"
#include "rules/RuleDocumentSide.h"
#include "rules/RuleRecords.h"

class ITextModel;

// The data that the data actions change: the sender's block (from the memory service) and its length, with
// the encoding flag of the request (request 2005 only; the other requests have no data).
struct RuleData {
    Ptr* data = nullptr;
    int32_t* length = nullptr;
    bool utf8 = false;
    bool Present() const { return data != nullptr && length != nullptr; }
};

// The text of one action after its link references were expanded, as the performer prepared it. Fixed room, so
// that an evaluation allocates nothing for it.
struct ExpandedActionText {
    bool present = false;
    uint16_t length = 0;
    char text[kRuleActionDataMax + 1];  // the first length bytes, then a zero
    std::string_view View() const { return std::string_view(text, length); }
    void Set(std::string_view value);
};
using ExpandedActionTexts = ExpandedActionText[kMaxRuleActions];

// Performs the rule's actions (in the store, so that each status is written back). Answers true when the
// evaluation must stop after this rule (actions 4 and 5 in kAllActions, 13, 32). When an action fails and the
// failure is not dismissed, the status receives it and the performer answers false at once.
bool PerformRuleActions(std::vector<RuleAction>& actions, RuleData& data, const RuleEvaluationContext& context,
                        RuleEvaluationMode mode, std::string_view setName, ExpandedActionTexts& texts, int16_t& status);

// Tells the user about an action's failure when the failure has a message and alerts may be shown (not while
// serving a request that switched them off), asking whether to go on. Answers 0 to go on, else the status.
int16_t ReportActionError(int16_t status, int16_t code, std::string_view setName, std::string_view text);

// Requests 2022, 2023 and 2037, sent by the main plug-in after an evaluation with the action's text: the
// style (exact name) or case applied to [start, start + length) of the text model. The record number is
// 1-based; the result went through ReportActionError.
int16_t ApplyRuleCharStyle(ITextModel* text, int32_t start, int32_t length, std::string_view styleName,
                           int32_t recordNumber, std::string_view setName, const RuleItemRef& item);
int16_t ApplyRuleParaStyle(ITextModel* text, int32_t start, int32_t length, std::string_view styleName,
                           int32_t recordNumber, std::string_view setName, const RuleItemRef& item);
int16_t ChangeRuleTextCase(ITextModel* text, int32_t start, int32_t length, std::string_view caseName,
                           int32_t recordNumber, std::string_view setName, const RuleItemRef& item);
// The case a case name asks for: "lowercase", "UPPERCASE", "Title Case", "Sentence case" (exact); nothing for any
// other name.
std::optional<TextCase> CaseModeFromName(std::string_view caseName);

// Data helpers: each replaces the sender's block by a new one (the old one released) and answers 0, or
// -1016 when there is no data or no memory.
int16_t ReplaceDataText(RuleData& data, std::string_view text);
int16_t PrependDataText(RuleData& data, std::string_view text);
int16_t AppendDataText(RuleData& data, std::string_view text);
// "Get Data from URL:": only http and https addresses, through the URL transfer service. A failed transfer
// leaves the data as it was and answers the failure; -1074 when no URL service is installed, -1075 for an
// address of another kind.
int16_t FetchURLDataText(RuleData& data, const std::string& url);
bool IsFetchableURL(std::string_view url);

// The first layer of the document whose name equals the name, ignoring the case of A to Z; -1 when none (or
// without a document or document side).
int32_t FindLayerByName(IDocument* document, std::string_view name);

// "Launch External Script:" runs only a script file of the suite's scripts folder, named by a plain file name
// (no folder part, not "." or ".."): application folder / "Scripts" / "Scripts Panel" / "Talvern", then
// application folder / "Scripts" / "Talvern". The full path of the file found, or an empty file.
IDFile FindRuleScriptFile(std::string_view name);
