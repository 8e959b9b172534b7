// A small document for the drawing and export tests: two pages (US Letter); on page 1 a red frame at
// (100, 100)-(300, 200) and a blue-stroked frame at (100, 300)-(300, 400); on page 2 a green frame at
// (50, 50)-(150, 150) on the layer "Art"; and a black frame on the master at (0, 700)-(612, 792). On page 1 a
// text frame at (100, 450)-(500, 550) holds kGreeting in DejaVu Sans at 24 points, its second word red.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "host/doc/UIDRef.h"
#include "host/output/OutputHooks.h"
#include "host/testing/DocumentBuilder.h"

inline constexpr const char* kGreeting = "Greetings from Harbourside";

struct OutputTestDocument {
    explicit OutputTestDocument(int32_t pageCount = 2);
    DocumentBuilder builder;
    UIDRef red, blue, green, master, text, story;
    UIDRef Document() const { return builder.Document(); }
};

// The RGB of a pixel of a PNG file at a point of the page (at the resolution it was made with), or -1 when
// the file cannot be read.
int32_t PixelAt(const std::string& pngPath, double x, double y, double resolution);

// A hook object outside any boss, for tests that hand hooks in directly.
template <typename Hook>
class LooseHook : public Hook {
public:
    IPMUnknown* QueryInterface(InterfaceID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
};
