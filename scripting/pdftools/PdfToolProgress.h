// Where the PDF tools report progress: the scripting progress dialog in the plug-in, a line on the terminal in
// pdftools, a log in tests. A tool given no progress shows nothing.
//
// Texts are string keys of the tools' messages ("0x12d800kQVRScriptingImposerInitializingStringKey") or a
// caller's own message; the percent runs 0 ... 100, and -1 closes the display.
#pragma once

#include <cstdint>
#include <string>

class PdfToolProgress {
public:
    virtual ~PdfToolProgress() = default;
    virtual void Update(const std::string& text, int32_t percent) = 0;
};

// Passes a percent on only when it lies at least 10 above the last one shown, so that a long run updates the
// display a few times rather than once per item.
class ProgressSteps {
public:
    ProgressSteps(PdfToolProgress* progress, std::string text) : fProgress(progress), fText(std::move(text)) {}

    void Show(int32_t percent)
    {
        if (fProgress == nullptr || (fShown >= 0 && percent < fShown + 10)) return;
        fProgress->Update(fText, percent);
        fShown = percent;
    }
    // Shows the percent whatever was shown before.
    void ShowAlways(int32_t percent)
    {
        if (fProgress == nullptr) return;
        fProgress->Update(fText, percent);
        fShown = percent;
    }

private:
    PdfToolProgress* fProgress;
    std::string fText;
    int32_t fShown = -1;
};
