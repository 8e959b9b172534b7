// How the programs tell of placed content that an export left out of its output (a missing or damaged picture, a
// PDF page or an EPS file that could not be drawn): the output is written without it, which is not what was asked
// for, so the run fails.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Names on err, after the program's name, each piece of content left out of output (the lines an export reported,
// made valid UTF-8 for showing).
void NameLeftOutContent(const char* program, const std::vector<std::string>& leftOut, std::FILE* err);

// When anything was left out of the written output, says on err that output lacks it and how many times (each
// was named before), and answers 1, the program's exit status; answers 0 when nothing was left out.
int SayOutputLacksContent(const char* program, const std::string& output, size_t leftOut, std::FILE* err);
