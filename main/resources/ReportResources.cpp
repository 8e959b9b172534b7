// Lumenfield's texts of the reports: the merge report's messages, column titles and errors, the merged-data
// export's progress, the variable-link report's type, status and information texts and its file, and the overset
// text report.
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

// Holds the English wording for the written reports, the merged-data export and their progress and
// error messages. Many entries are fragments to be joined with data, so their outer spaces and
// quotes matter: "Picture" and " Box" give "Picture Box", "OK" and " (locked)" give "OK (locked)".
// Numbered parts are meant to follow each other, as in: Takes the field "City" (field 3). The link
// is locked. Keys count to the letter, doubled endings such as Keyy included. MsgStr and ErrStr
// numbers are separate series, so 73 occurs in both, and gaps should not be closed by renumbering.
constexpr StringTableEntry kStrings[] = {
    // The merge report's header, section and column texts (numbered messages).
    {"enUS", "0x1B9B00kORVSMsgStr60Key", "Key"},
    {"enUS", "0x1B9B00kORVSMsgStr61Key", "Value"},
    {"enUS", "0x1B9B00kORVSMsgStr62Key", "Variable Link"},
    {"enUS", "0x1B9B00kORVSMsgStr63Key", "Search Criteria"},
    {"enUS", "0x1B9B00kORVSMsgStr64Key", "Style Record"},
    {"enUS", "0x1B9B00kORVSMsgStr66Key", "Document"},
    {"enUS", "0x1B9B00kORVSMsgStr67Key", "Changed"},
    {"enUS", "0x1B9B00kORVSMsgStr68Key", "Status"},
    {"enUS", "0x1B9B00kORVSMsgStr69Key", "Notes"},
    {"enUS", "0x1B9B00kORVSMsgStr70Key", "Notes 2"},
    {"enUS", "0x1B9B00kORVSMsgStr71Key", "Notes 3"},
    {"enUS", "0x1B9B00kORVSMsgStr73Key", "Previous Value"},
    {"enUS", "0x1B9B00kORVSMsgStr74Key", "Rule"},
    {"enUS", "0x1B9B00kORVSMsgStr80Key", "Veldspinner Merge Report    "},
    {"enUS", "0x1B9B00kORVSMsgStr81Key", "Date: "},
    {"enUS", "0x1B9B00kORVSMsgStr83Key", "Batch documents"},
    {"enUS", "0x1B9B00kORVSMsgStr84Key", "Document: "},
    {"enUS", "0x1B9B00kORVSMsgStr85Key", "One report for the batch, merged into: "},
    {"enUS", "0x1B9B00kORVSMsgStr86Key", "(links examined, no data merged)"},
    {"enUS", "0x1B9B00kORVSMsgStr87Keyy", "(each batch document's own name)"},
    {"enUS", "0x1B9B00kORVSMsgStr88Keyy", "Veldspinner Batch Merge Report    "},
    // The merge report's errors (numbered error texts).
    {"enUS", "0x1B9B00kORVSErrStr72Key", "The report file could not be made. Check that you may write to its folder."},
    {"enUS", "0x1B9B00kORVSErrStr73Key", "The report file could not be opened for writing."},
    {"enUS", "0x1B9B00kORVSErrStr74Key",
     "The report could not be written; an older report of that name was left as it was. Check that the disk has room."},
    {"enUS", "0x1B9B00kORVSErrStr80Key", "The document was not merged:"},
    {"enUS", "0x1B9B00kORVSErrStr81Key", "The document was merged with a problem:"},
    {"enUS", "0x1B9B00kORVSErrStr82Key", "No link of the document was looked at."},
    {"enUS", "0x1B9B00kORVSErrStr83Key", "Check the links listed below."},
    {"enUS", "0x1B9B00kORVSErrStr131Key", "There is not enough memory to export the merged data."},
    {"enUS", "0x1B9B00kORVSErrStr132Key",
     "The record definition that the merge used is no longer there, so the merged data cannot be exported."},
    {"enUS", "0x1B9B00kORVSErrStr133Key",
     "The merged data could not be written; an older file of that name was left as it was. Check that the disk has "
     "room."},
    {"enUS", "0x1B9B00kORVSErrStr142Key",
     "The list of unused keys could not be written; an older report of that name was left as it was."},
    // The merge report's other texts.
    {"enUS", "0x1B9E00kORReportSaveFileDialogTitleKey", "Save the Merge Report"},
    {"enUS", "0x1B9E00kORReportDefaultFilenameKey", "Merge Report.txt"},
    {"enUS", "0x1B9E00kORVSReportIncludesTextItemsOnly", "The report lists text links only."},
    {"enUS", "0x1B9E00kORVSReportContainsPicturesOnly", "The report lists picture links only."},
    {"enUS", "0x1B9E00kORVSReportContainsTextAndPictures", "The report lists text and picture links."},
    {"enUS", "0x1B9E00kORVSRepoertStatusWritingPlaceholderList", "Writing the list of links..."},
    {"enUS", "0x1B9E00kORVSPictureReportString", "Picture links"},
    {"enUS", "0x1B9E00kORVSReportStatusDeleted", "deleted"},
    {"enUS", "0x1B9E00kORVSReportStatusWritingExceptionList", "Writing the unused keys..."},
    {"enUS", "0x1B9E00kORVSReportTitleUnassignedKeys", "Keys of the data file that no link used:"},
    {"enUS", "0x1B9E00kORVSReportStatusExportingData", "Exporting the merged data..."},
    // The variable-link report.
    {"enUS", "0x1B9B00kORVSLinkTypeTextStringKey", "Text"},
    {"enUS", "0x1B9B00kORVSLinkTypePlexifigStringKeyy", "Grouped Picture"},
    {"enUS", "0x1B9B00kORVSLinkTypeArticleStringKeyy", "Article"},
    {"enUS", "0x1B9B00kORVSLinkTypePictureStringKey", "Picture"},
    {"enUS", "0x1B9B00kORVSLinkTypeBoxStringKey", " Box"},
    {"enUS", "0x1B9B00kORVSLinkStatusUnassignedFieldStringKey", "No Field"},
    {"enUS", "0x1B9B00kORVSLinkStatusBadFieldStringKey", "Bad Field"},
    {"enUS", "0x1B9B00kORVSLinkStatusBadTagStringKey", "Bad Link"},
    {"enUS", "0x1B9B00kORVSLinkStatusOkStringKey", "OK"},
    {"enUS", "0x1B9B00kORVSLinkStatusLockedStringKey", " (locked)"},
    {"enUS", "0x1B9B00kORVSLinkStatusErLockedStringKey", " (link locked)"},
    {"enUS", "0x1B9B00kORVSLinkStatusUnknownStringKey", "Unknown"},
    {"enUS", "0x1B9B00kORVSAddInfoUnassignedFieldStringKey", "The variable link names no field of the data."},
    {"enUS", "0x1B9B00kORVSAddInfoBadFieldStringKey1", "The field \""},
    {"enUS", "0x1B9B00kORVSAddInfoBadFieldStringKey2", "\" is not a field of the record definition."},
    {"enUS", "0x1B9B00kORVSAddInfoBadTagStringKey1", "The variable link \""},
    {"enUS", "0x1B9B00kORVSAddInfoBadTagStringKey2", "\" or its rule is not in the record definition."},
    {"enUS", "0x1B9B00kORVSAddInfoNoErrStringKey1", "Takes the field \""},
    {"enUS", "0x1B9B00kORVSAddInfoNoErrStringKey2", "\" (field "},
    {"enUS", "0x1B9B00kORVSAddInfoNoErrStringKey3", ")."},
    {"enUS", "0x1B9B00kORVSAddInfoNoErrStringKey4", " The link is locked."},
    {"enUS", "0x1B9B00kORVSAddInfoNoErrStringKey5", " The variable link is locked."},
    {"enUS", "0x1B9B00kORVSAddInfoUnknownStringKey", "The link's state is not known."},
    {"enUS", "0x1B9B00kORVSVarLnkRptSaveReportDialogTitleKey", "Save the Variable-Link Report"},
    {"enUS", "0x1B9B00kORVSVarLnkRptSaveReportFileNameStringKey", "Variable Links.txt"},
    {"enUS", "0x1B9B00kORVSVarLnkRptWriteReportLinkNameColumnTitleKey", "Variable Link"},
    {"enUS", "0x1B9B00kORVSVarLnkRptWriteReportRuleNameColumnTitleKey", "Rule"},
    {"enUS", "0x1B9D00kORVSVarLnkRptSearchKeyColumnTitleKey", "Search Key"},
    {"enUS", "0x1B9B00kORVSVarLnkRptWriteReportSequenceColumnTitleKey", "Key"},
    {"enUS", "0x1B9B00kORVSVarLnkRptWriteReportLinkTypeColumnTitleKey", "Type"},
    {"enUS", "0x1B9B00kORVSVarLnkRptWriteReportPageNumberColumnTitleKey", "Page"},
    {"enUS", "0x1B9B00kORVSVarLnkRptWriteReportLinkStatusColumnTitleKey", "Status"},
    {"enUS", "0x1B9B00kORVSVarLnkRptWriteReportNewLineStringKey", "\r\n"},
    // The overset text report.
    {"enUS", "0x1B9B00kORVSProcessingDocumentFramesMessageStringKey", "Looking at the document's frames..."},
    {"enUS", "0x1B9B00kORVSProcessingDocumentTextMessageStringKey", "Merging the document's text..."},
};

// The members are given by position here, with the strings in sixth place, so a member added to
// PlugInResources ahead of them would shift the table into the wrong slot or stop the build. The
// table also serves the variable-link report dialog, which takes five of its column titles from
// these keys. Two kinds of entry are more than wording: the line break "\r\n" goes between lines
// of a file and must not be translated, and the errors saying that an older file was left as it
// was are a promise that the writing code has to keep.
const PlugInResources kFragment{kLumenfieldPluginID, "", "", {}, {}, kStrings};

}  // namespace

// The fragment is registered as Reports, while the dialogs that display such data register as
// ReportDialogs. Both must be built in for the variable-link dialog to have its column titles.
REGISTER_RESOURCE_FRAGMENT(Reports, kFragment)
