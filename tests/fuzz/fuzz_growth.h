#pragma once
// The structure-aware growth of fuzz_growth.cpp, for a target that links it and defines
// fuzz::kGrowth: whether the target takes gzip-compressed documents, and then the largest
// document it reads once inflated. A target may also call fuzz::census() on each document.

#include <QByteArray>

#include <initializer_list>

namespace fuzz {

struct Growth {
    bool gzip = false;
    qsizetype maxDocumentBytes = 0;
};

extern const Growth kGrowth;

// Makes how often each of the marks stands in the document (in powers of two) a feature of the
// search, so that an input holding more of a structure than any before is kept; up to 16 marks.
void census(const QByteArray& document, std::initializer_list<const char*> marks);

} // namespace fuzz
