// The two kinds of object file a PPML run writes beside its job: a run of items exported together, and a single
// item (a picture exported alone, a copied file, the label of a pass-thru image). The kind shows in the file's
// name after the job's base name.
#pragma once

#include <cstdint>

enum class PPMLObjectKind : int16_t {
    kItemRun = 1,     // "_O"
    kSingleItem = 2,  // "_P"
};

// The name suffix of an object file of the kind.
constexpr const char* PPMLObjectSuffix(PPMLObjectKind kind) { return kind == PPMLObjectKind::kItemRun ? "_O" : "_P"; }
