// The text dump of a document that tests compare and `veldspinner dump` prints (it lives here, below both the
// test kit and the program, so that both print the same): the document's layers, swatches, master spreads and
// spreads, each spread's pages, and under each spread layer its items, indented by depth, with their class,
// bounds in spread coordinates, the page they lie on and the keys of their plug-in data.
//
//   document "Untitled-1" pages 1 spreads 1 masters 1 layers 1 swatches 4
//   layer 5 "Layer 1" visible unlocked printable
//   swatch 2 "None" none
//   master 9 "A-Master" prefix "A" based-on - pages 1
//     page 12 "A" bounds 0 0 612 792
//   spread 14 pages 1
//     page 17 "1" master 9/0 bounds 0 0 612 792
//     layer 16 "Layer 1"
//       spline 20 graphic-frame bounds 72 72 300 300 on "1" data 0x7E1011(24)
//
// Numbers are written in their shortest exact form. Plug-in data appears as implementation(size); a describer
// registered for an implementation adds its own text in brackets (the frame-tag data lists its keys so).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "host/base/IDs.h"
#include "host/base/PMRect.h"
#include "host/doc/UIDRef.h"

struct DocumentDumpOptions {
    // Text for the bytes of a plug-in's persistent data, by implementation.
    std::map<ImplementationID, std::function<std::string(std::span<const uint8_t>)>> describers;
};

std::string DumpDocument(const UIDRef& document, const DocumentDumpOptions& options = {});

// The same text handed over piece by piece as it is made, so that the dump of a long story is never held whole.
using DocumentDumpWriter = std::function<void(std::string_view text)>;
void WriteDocumentDump(const UIDRef& document, const DocumentDumpWriter& write, const DocumentDumpOptions& options = {});

// Areas above the document model (text) add their own lines after the layout's: one section per key, in key
// order; setting a key again replaces its section.
// The layout view's adornments tell the box an adornment class paints in for an item (spread coordinates), so that
// the item's line names an adornment that paints beyond the item ("adorned 0x... painted L T R B"). Without it the
// dump names the classes only.
using DocumentDumpPaintedBox = std::function<PMRect(const UIDRef& item, ClassID adornment)>;
void SetDocumentDumpPaintedBox(DocumentDumpPaintedBox painted);

using DocumentDumpSection = std::function<std::string(const UIDRef& document)>;
void SetDocumentDumpSection(const std::string& key, DocumentDumpSection section);
// A section that hands its text to the writer as it goes (the text of stories, whose lines grow with their runs).
using DocumentDumpWritingSection = std::function<void(const UIDRef& document, const DocumentDumpWriter& write)>;
void SetDocumentDumpWritingSection(const std::string& key, DocumentDumpWritingSection section);
