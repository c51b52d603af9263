/*
 * Picks a country by summing the weights of votes for the same code, ignoring case.
 */
#include "presentation/bloc/device_info/country_vote.h"

#include <QStringList>

std::optional<QString> decideCountry(const QList<CountryVote>& votes)
{
    // Parallel lists: sums[i] belongs to order[i], in order of first appearance.
    QStringList order;
    QList<int> sums;
    for (const CountryVote& vote : votes) {
        if (!vote.code)
            continue;
        const QString code = vote.code->toUpper();
        const int at = int(order.indexOf(code));
        if (at < 0) {
            order << code;
            sums << vote.weight;
        } else {
            sums[at] += vote.weight;
        }
    }
    if (order.isEmpty())
        return std::nullopt;
    // The strict comparison lets the earlier code win a tie: DE 2, us 1, US 1 gives DE.
    int best = 0;
    for (int i = 1; i < order.size(); ++i)
        if (sums[best] < sums[i])
            best = i;
    return order[best];
}

QString localeCountry(const QString& localeName)
{
    return localeName.split(QLatin1Char('_')).last();
}
