// The bar-and-space patterns of the 929 PDF417 codewords in the three clusters that rows use in turn (clusters
// 0, 3 and 6 of the standard). Each pattern is 17 modules, four bars and four spaces of one to six modules,
// beginning with a bar; the first module is bit 16.
#pragma once

#include <cstdint>

constexpr int32_t kPDF417CodewordCount = 929;
extern const uint32_t kPDF417Patterns[3][kPDF417CodewordCount];
