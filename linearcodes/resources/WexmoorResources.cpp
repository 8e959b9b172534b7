// Wexmoor's resources: the module service added to the session, the start-up boss and the English texts of the
// string keys that the encoders, the type table and the module service use.
#include "linearcodes/WexmoorPlugIn.h"

#include "host/om/HostIDs.h"

namespace {

// Binds the module's interface ID to its implementation. Routers look the module up by this
// interface, so the ID must stay the one that WexmoorPlugIn.h takes from
// kLinearBarcodeModuleInterface.
constexpr InterfaceEntry kSessionAddIns[] = {
    {IID_IORVSWEXMOOR, kORVSWexmoorImpl},
};
// An add-in extends a boss that already exists, here the host's session, instead of declaring a
// new one. The module service is therefore reached by asking the session for IID_IORVSWEXMOOR.
constexpr AddInDeclaration kAddIns[] = {{kSessionBoss, kSessionAddIns}};

// The two entries work as a pair: the host's stock provider marks the boss as a start-up and
// shutdown service, and the plug-in's own implementation does the work when called. Without the
// provider the host would not find the service.
constexpr InterfaceEntry kStartupInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl},
    {IID_ISTARTUPSHUTDOWN, kWXMStartupShutdownImpl},
};
// The empty ClassID() means no parent, so the boss has just the two interfaces above.
constexpr ClassDeclaration kClasses[] = {
    {kWXMStartupShutdownBoss, ClassID(), kStartupInterfaces},
};

// ^0 and ^1 are filled in at run time, and a finished hint becomes ^1 of an error. With 12 and 13
// the last length hint reads "The data must hold 12 digits, or 13 digits with the check digit."
// and follows "The data of the EAN-13 bar code has the wrong length." The type texts must differ
// from one another, because the utility dialog finds the type by its display text: "Codabar" and
// "Codabar (legacy font)" are two types, told apart by the suffix alone.
constexpr StringTableEntry kStrings[] = {
    // The type popup: one text per bar-code type.
    {"enUS", "0x122100kWXMUtilityTypePopupItemPostNetLegacyKey", "POSTNET (legacy font)"},
    {"enUS", "0x122100kWXMUtilityTypePopupItem2Key", "USPS Intelligent Mail"},
    {"enUS", "0x122100kWXMUtilityTypePopupItemCodabarLegacyKey", "Codabar (legacy font)"},
    {"enUS", "0x122100kWXMUtilityTypePopupItemCode128ALegacyKey", "Code 128 set A (legacy font)"},
    {"enUS", "0x122100kWXMUtilityTypePopupItemCode128BLegacyKey", "Code 128 set B (legacy font)"},
    {"enUS", "0x122100kWXMUtilityTypePopupItemCode128CLegacyKey", "Code 128 set C (legacy font)"},
    {"enUS", "0x122100kWXMUtilityTypePopupItemCode39LegacyKey", "Code 39 (legacy font)"},
    {"enUS", "0x122100kWXMUtilityTypePopupItemCode39ASCIILegacyKey", "Code 39 full ASCII (legacy font)"},
    {"enUS", "0x122100kWXMUtilityTypePopupItemEAN13LegacyKey", "EAN-13 (legacy font)"},
    {"enUS", "0x122100kWXMUtilityTypePopupItemI2OF5LegacyKey", "Interleaved 2 of 5 (legacy font)"},
    {"enUS", "0x122100kWXMUtilityTypePopupItemI2OF5TextLegacyKey", "Interleaved 2 of 5 text line (legacy font)"},
    {"enUS", "0x122100kWXMUtilityTypePopupItemJAN13LegacyKey", "JAN-13 (legacy font)"},
    {"enUS", "0x122100kWXMUtilityTypePopupItemMSILegacyKey", "MSI Plessey (legacy font)"},
    {"enUS", "0x122100kWXMUtilityTypePopupItemUPCALegacyKey", "UPC-A (legacy font)"},
    {"enUS", "0x122100kWXMUtilityTypePopupItemUPCELegacyKey", "UPC-E (legacy font)"},
    {"enUS", "0x122100kWXMUtilityTypePopupItem3Key", "Codabar"},
    {"enUS", "0x122100kWXMUtilityTypePopupItem7Key", "Code 39"},
    {"enUS", "0x122100kWXMUtilityTypePopupItemCode128Key", "Code 128"},
    {"enUS", "0x122100kWXMUtilityTypePopupItem23Key", "EAN-8"},
    {"enUS", "0x122100kWXMUtilityTypePopupItem9Key", "EAN-13"},
    {"enUS", "0x122100kWXMUtilityTypePopupItem11Key", "Interleaved 2 of 5 text line"},
    {"enUS", "0x122100kWXMUtilityTypePopupItem10Key", "Interleaved 2 of 5"},
    {"enUS", "0x122100kWXMUtilityTypePopupItem12Key", "JAN-13"},
    {"enUS", "0x122100kWXMUtilityTypePopupItem13Key", "MSI Plessey"},
    {"enUS", "0x122100kWXMUtilityTypePopupItem14Key", "UPC-A"},
    {"enUS", "0x122100kWXMUtilityTypePopupItem15Key", "UPC-E"},
    {"enUS", "0x122100kWXMUtilityTypePopupItem1Key", "POSTNET"},

    // Encoder failures: ^0 the bar-code type, ^1 the hint.
    {"enUS", "0x122100kWXMErrorBarCodeInternal", "The ^0 bar code could not be made because of an internal error. ^1"},
    {"enUS", "0x122100kWXMErrorBarCodeInvalidData", "The data of the ^0 bar code holds characters it cannot carry. ^1"},
    {"enUS", "0x122100kWXMErrorBarCodeBadLength", "The data of the ^0 bar code has the wrong length. ^1"},
    // ^0 the error text the encoder wrote in place of the bar code.
    {"enUS", "0x122100kWXMWarningBarCodeDataTranslationErrorKey", "The bar-code data could not be encoded: ^0"},

    // Hints of the encoders.
    {"enUS", "0x122100kWXMBarCodeLengthLessThanHint", "The data may hold at most ^0 characters."},
    {"enUS", "0x122100kWXMBarCodeLengthBetweenHint", "The data must hold ^0 to ^1 characters."},
    {"enUS", "0x122100kWXMBarCodeDataDigitsOnlyHint", "The data may hold digits only."},
    {"enUS", "0x122100kWXMBarCodeDataDigitsPlusHint",
     "The data may hold digits and the signs - $ : / . + only, with the start and stop letters A to D."},
    {"enUS", "0x122100kWXMBarCodeDataDigitsUpperCasePlusSpacesHint",
     "The data may hold digits, capital letters, spaces and the signs - . $ / + % only."},
    {"enUS", "0x122100kWXMBarCodeLengthLessThanOrCheckDigitHint",
     "The data may hold at most ^0 digits, or ^1 digits with the check digit."},
    {"enUS", "0x122100kWXMBarCodeLengthMustBeHint",
     "The data must hold ^0 digits, or ^1 digits with the check digit."},

    // Preferences.
    {"enUS", "0x122100kWXMPrefsResetMessageKey",
     "The Wexmoor preferences file belongs to another version and has been replaced by the default settings."},
};

}  // namespace

// Stands outside the unnamed namespace because WexmoorPlugIn() builds the shell from it in another
// file. A const object would be local to this file by default; the extern declaration in
// WexmoorPlugIn.h gives it external linkage, so that include must stay. The values are positional:
// ID, name, version, classes, add-ins, strings.
const PlugInResources kWexmoorResources{kWexmoorPluginID, kWexmoorPlugInName, "1.0", kClasses, kAddIns, kStrings};
