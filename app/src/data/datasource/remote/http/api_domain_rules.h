#pragma once
// The decisions of the API-domain choice, as plain functions.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// Probe times of one race (milliseconds), in the order the domains first recorded one. A domain
// that records again keeps its place and takes the new time.
class DomainTimes {
public:
    void record(const QString& domain, double ms);
    void clear() { entries_.clear(); }
    bool isEmpty() const { return entries_.isEmpty(); }
    const QList<QPair<QString, double>>& entries() const { return entries_; }

private:
    QList<QPair<QString, double>> entries_;
};

// The domain with the smallest time; on equal times the one recorded later wins.
std::optional<QString> bestDomain(const DomainTimes& times);

// last_working_domain when it is one of the default mirrors, else the last default mirror.
QString fallbackDomain(const std::optional<QString>& lastWorking, const QStringList& defaults);

// The lines of a spreadsheet export: carriage returns removed, split at line feeds, raw.
QStringList sheetLines(const QString& body);

// A spreadsheet line as an API origin: accepted only when, trimmed, it is "https://host" or
// "https://host:port" with no user part, path, query or fragment.
std::optional<QString> sheetOrigin(const QString& line);

// What a race may take from a spreadsheet list: its https origins (sheetOrigin), each once, in
// the order of their first line, at most `max` of them; the lines after the one that brings the
// last are not read. `rejected` holds the distinct lines that are not https origins (at most
// `max`), `rejectedCount` counts every such line read.
struct SheetOrigins {
    QStringList origins;
    QStringList rejected;
    qsizetype rejectedCount = 0;
};
SheetOrigins sheetOrigins(const QStringList& lines, qsizetype max);
