// The script property 'TNsd' of page items: the item's whole frame-tag data block of this plug-in as hexadecimal
// text (two digits a byte, high digit first, upper case when read). Scripts copy symbol frames' settings between
// items or documents with it. Setting it stores the block through the plug-in's undoable set-data command; the
// block is stored as given (a malformed one reads later as a block without entries).
#pragma once

#include "host/base/IDs.h"
#include "host/script/ScriptProvider.h"
#include "matrixcodes/TindrelPlugIn.h"

constexpr ScriptID kTNDRFrameSlugProperty = MakeScriptID("TNsd");

constexpr ClassID kTNDRScriptProviderBoss{0x169B24};
constexpr ImplementationID kTNDRFrameSlugScriptProviderImpl{0x169B24};
constexpr ImplementationID kTNDRScriptServiceProviderImpl{0x169B25};
