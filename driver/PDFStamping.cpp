/*
 * Passes a stamping request to the shared StampTextOntoPDF with the driver's options, then turns
 * its outcome into 0 or -1 and, for most failures, an alert. Nothing is kept between calls.
 */
#include "driver/PDFStamping.h"

#include <string>

#include "common/pdffiles/TextStamp.h"
#include "driver/DriverAlerts.h"

namespace {

// Shows the text as it stands: it can contain a path or the request's JSON, which must not be
// taken for a translation key.
void StampAlert(const std::string& text)
{
    PMString message(text.c_str(), PMString::kDontTranslateDuringCall);
    message.SetTranslatable(false);
    ShowErrorAlertAndLog(message);
}

}  // namespace

int16_t QVRModifyPDFFile(const char* sourcePath, const char* json, const char* destinationPath)
{
    // Null pointers become empty strings here, since building a std::string from null is
    // undefined.
    const std::string source = sourcePath ? sourcePath : "";
    const std::string text = json ? json : "";
    const std::string destination = destinationPath ? destinationPath : "";
    StampOptions options;
    options.reading = DriverStampReading();
    options.fontFallback = false;
    const StampResult result = StampTextOntoPDF(source, text, destination, options);
    // A missing version or text still answers 0, so a caller cannot tell these from a finished
    // stamp by the return value.
    switch (result.outcome) {
    case StampOutcome::kDone: return 0;
    case StampOutcome::kNoVersion:
        StampAlert("QVRModifyPDFFile(): JSON object missing member 'version'.");
        return 0;
    case StampOutcome::kNoText:
        // Only a version-1 request needs its texts; another version is passed over quietly.
        if (result.version == 1) StampAlert("QVRModifyPDFFile(): JSON object missing member 'text'.");
        return 0;
    case StampOutcome::kNoMemory: return -1;
    case StampOutcome::kCannotOpen:
        StampAlert("Unable to modify the specified PDF file. Error opening the file " + source);
        return -1;
    case StampOutcome::kJsonInvalid:
        StampAlert("QVRModifyPDFFile: json parse error - " + text);
        return -1;
    case StampOutcome::kNoSuchPage:
        StampAlert("QVRModifyPDFFile(): the PDF file has no page " + std::to_string(result.page) + ".");
        return -1;
    case StampOutcome::kCannotCreate:
        StampAlert("Unable to open destination file. Error creating the PDF output file.");
        return -1;
    case StampOutcome::kCannotWrite: return -1;
    }
    // Reached only for an outcome value that no case names, which counts as a failure.
    return -1;
}
