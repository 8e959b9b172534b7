// The script property 'PXsd' of page items, groupedPictureData in scripts: the item's whole frame-tag data block of this plug-in as hexadecimal
// text (two digits a byte, high digit first, upper case when read; the empty text for no block). Scripts copy,
// inspect and restore what the plug-in keeps with frames through it. Setting it stores the block through the
// plug-in's undoable set-data command only; a text that is not hexadecimal, an odd number of digits, or a
// command that cannot be made changes nothing and answers a failure.
#pragma once

#include "host/script/ScriptProvider.h"

constexpr ScriptID kPlexifigFrameSlugProperty = MakeScriptID("PXsd");
constexpr const char* kPlexifigFrameSlugPropertyName = "groupedPictureData";
