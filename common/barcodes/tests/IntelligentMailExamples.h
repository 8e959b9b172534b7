// The example encodings of USPS-B-3200 (section 2.1.2 and appendix C): the tracking code 01234567094987654321 with
// each of the four routing-code lengths, and the 65 bars each gives. Shared by the tests of the bar computation and
// of the encoders built on it. Kept apart from the library's own copy (its self-test), so that a fault in that copy
// cannot hide.
#pragma once

struct PublishedIntelligentMailExample {
    const char* why;
    const char* routing;
    const char* bars;
};

constexpr const char* kExampleTracking = "01234567094987654321";

constexpr PublishedIntelligentMailExample kPublishedIntelligentMailExamples[] = {
    {"no routing code", "", "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"},
    {"ZIP", "01234", "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT"},
    {"ZIP+4", "012345678", "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"},
    {"ZIP+4 and delivery point", "01234567891", "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
};
