#pragma once
// The structure-aware growth of fuzz_growth.cpp, for a target that links it and defines
// fuzz::kGrowth: whether the target takes gzip-compressed documents, and then the largest
// document it reads once inflated.

#include <QtGlobal>

namespace fuzz {

struct Growth {
    bool gzip = false;
    qsizetype maxDocumentBytes = 0;
};

extern const Growth kGrowth;

} // namespace fuzz
