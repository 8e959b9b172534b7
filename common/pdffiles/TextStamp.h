// Text stamped onto the pages of a PDF file as a stamping JSON describes it (StampRequest.h). The result replaces
// the source file or goes to another file, in both cases through a new file renamed over the target
// (PdfResultFile.h), so that a failure leaves the target as it was.
//
// The scripting plug-in's PDF tools and the output driver both stamp through here; what differs between them
// (the default box, rotation, the font fallback, the producer, compression and progress) is in StampOptions,
// and each turns the outcome into its own answer (statuses or alerts).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/pdffiles/StampRequest.h"
#include "platform/pdfkit/PdfKitTypes.h"

enum class StampOutcome {
    kDone,          // written (also for a version other than 1: rewritten without text)
    kNoVersion,     // no "version": the file is rewritten without text
    kNoText,        // no "text" (whatever the version): the file is rewritten without text
    kNoMemory,      // nothing written
    kCannotOpen,    // the source cannot be opened; nothing written
    kJsonInvalid,   // not JSON or a member of the wrong type; nothing written
    kNoSuchPage,    // an entry names a page the file does not have; nothing written
    kCannotCreate,  // the output cannot be created (or its path used)
    kCannotWrite,   // the output cannot be written or put in place
};

struct StampOptions {
    StampReading reading;
    // A font the kit cannot set becomes Arial, regular, at the asked size; without the fallback the font in use
    // stays.
    bool fontFallback = true;
    std::string producer;  // the document-information producer of the result; empty: left as it is
    PdfWriteOptions write;
    // Called with the percent of the entries drawn (0 before the first, 100 after the last).
    std::function<void(int32_t percent)> progress;
};

struct StampResult {
    StampOutcome outcome = StampOutcome::kDone;
    std::string detail;  // why the JSON was refused, for messages
    int32_t page = 0;    // the page of kNoSuchPage
    int32_t version = 0; // the request's "version" once read
};

StampResult StampTextOntoPDF(const std::string& sourcePath, std::string_view json, const std::string& outputPath,
                             const StampOptions& options);
