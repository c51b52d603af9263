#pragma once
// The country-code vote: each source that gave a code adds its weight to that code (upper-cased);
// codes keep the order in which they first appeared, and going through them in that order the
// current winner stays while its sum is at least the next one's, so a tie goes to the earlier
// code. No code at all gives no value. An empty text is a code like any other.

#include <QList>
#include <QString>

#include <optional>

struct CountryVote {
    std::optional<QString> code;
    int weight = 0;
};

// Weights of the sources, in the order they are counted.
namespace country_weight {
inline constexpr int store = 5;
inline constexpr int sim = 3;
inline constexpr int ip = 2;
inline constexpr int locale = 1;
} // namespace country_weight

std::optional<QString> decideCountry(const QList<CountryVote>& votes);
// The country part of a locale name: the last "_" part ("en_US" -> "US").
QString localeCountry(const QString& localeName);
