// The edit data string dialog: a text in which variable-link markers stand for record fields, as bar codes and
// similar data use it. It offers the record definition's fields as markers (pointing at the previous, the
// current or the next record), ready templates (MeCard, vCard, e-mail, URL, text message, POSTNET) and the name
// of a chosen file. The opener hands the text and an optional title in DialogGlobals (editDataString,
// editDataStringTitle) and takes the text back after OK; editDataStringCancelled tells a cancel.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kEditDataStringDialogRsrc = 293;
constexpr ClassID kEditDataStringDialogBoss{0x1B9EBC};
constexpr ImplementationID kEditDataStringDialogControllerImpl{0x1B9EBC};
constexpr ImplementationID kEditDataStringDialogObserverImpl{0x1B9EBD};
constexpr WidgetID kEditDataStringDialogWidgetID{0x1B9E84};

constexpr WidgetID kDataStringLinkWidgetID{0x1B9E85};
constexpr WidgetID kDataStringTemplateWidgetID{0x1B9E86};
constexpr WidgetID kDataStringTextWidgetID{0x1B9E87};
constexpr WidgetID kDataStringFileNameWidgetID{0x1B9E88};

constexpr const char* kEditDataStringTitleKey = "0x1B9E00kORVSEditDataStringDialogTitleKey";
constexpr const char* kInsertVariableLinkKey = "0x1B9E00kORVSEditDataStringInsertVariableLink";
constexpr const char* kInsertFileNameTitleKey = "0x1B9E00kORVSEditDataStringDialogInsertFilenameDialogTitleKey";
constexpr const char* kBadVariableLinkWarningKey = "0x1B9E00kORVSEditDataStringDialogBadVariableLinkWarningKey";

// The string keys of the template texts, by entry of the template popup (entry 0 does nothing).
inline constexpr const char* kDataStringTemplateKeys[] = {
    nullptr,
    "0x1B9E00kORVSEditDataStringDialogTemplateMeCardBasicKey",
    "0x1B9E00kORVSEditDataStringDialogTemplateMeCardDetailedKey",
    "0x1B9E00kORVSEditDataStringDialogTemplateVCardBasicKey",
    "0x1B9E00kORVSEditDataStringDialogTemplateVCardDetailedKey",
    "0x1B9E00kORVSEditDataStringDialogTemplateEmailKey",
    "0x1B9E00kORVSEditDataStringDialogTemplateURLKey",
    "0x1B9E00kORVSEditDataStringDialogTemplateTextMessageKey",
    "0x1B9E00kORVSEditDataStringDialogTemplatePostNet2LinksKey",
    "0x1B9E00kORVSEditDataStringDialogTemplatePostNetThreeLinksStringKey",
};
