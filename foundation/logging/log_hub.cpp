/*
 * Takes log entries, hides registered secrets and invisible characters in them, and passes them on
 * to the console sink, the bounded history and the entryAdded signal. The level methods all build
 * an entry and end in log(), which first moves it to the hub's own thread if needed, so the
 * history is changed there without a lock. Secrets apply only to entries logged after addSecret();
 * what the history already holds is not masked again.
 */
#include "foundation/logging/log_hub.h"

#include "foundation/core/clock.h"

#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {
LogHub* sharedLog = nullptr;
const QString kMask = QStringLiteral("****");
// Shorter texts are not accepted as secrets: masking a text such as "id" would blot out pieces of
// ordinary words.
constexpr int kMinSecretLength = 4;

// Format characters (the bidirectional overrides, embeddings, isolates and marks, zero-width
// joiners, ...) as \uXXXX, the way a JSON body shows a control character: written raw, they
// would reorder or hide the text around them on a console or in an exported log.
QString withFormatCharactersEscaped(QString text)
{
    const auto isFormat = [](char32_t c) { return QChar::category(c) == QChar::Other_Format; };
    // The usual text returns unchanged here. Any surrogate leads to the slow path, since half a
    // pair does not tell the category of its character.
    if (std::none_of(text.cbegin(), text.cend(), [&](QChar c) { return c.isSurrogate() || isFormat(c.unicode()); }))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A high surrogate at the end of the text, or without its low half, is handled as a single
        // unit.
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(c, text.at(i + 1)) : c.unicode();
        const qsizetype units = pair ? 2 : 1;
        if (isFormat(code))
            for (qsizetype k = 0; k < units; ++k)
                out += QStringLiteral("\\u%1").arg(text.at(i + k).unicode(), 4, 16, QLatin1Char('0'));
        else
            out += text.mid(i, units);
        // The loop's own increment covers one unit, so only the second half of a pair is skipped
        // here.
        i += units - 1;
    }
    return out;
}
} // namespace

LogEntry LogEntry::make(QString kind, std::optional<QString> message)
{
    LogEntry e;
    e.time = Clock::current().now();
    e.kind = std::move(kind);
    e.message = std::move(message);
    return e;
}

QString LogEntry::formattedMessage() const
{
    QString text = message.value_or(QString());
    for (const QString* part : {&exception, &error, &stack}) {
        if (part->isEmpty())
            continue;
        // The line break goes only between parts that have text, so an entry without a message
        // starts directly with its exception or error.
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += *part;
    }
    return text;
}

LogHub::LogHub(Settings settings, QObject* parent)
    : QObject(parent), settings_(settings)
{
    formatter_ = [](const LogEntry& e) { return e.formattedMessage() + QLatin1Char('\n'); };
    sink_ = [](const QString& line) {
        const QByteArray bytes = line.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    };
}

void LogHub::debug(const QString& message) { log(LogEntry::make(LogKind::debug, message)); }
void LogHub::info(const QString& message) { log(LogEntry::make(LogKind::info, message)); }
void LogHub::warning(const QString& message) { log(LogEntry::make(LogKind::warning, message)); }

void LogHub::error(const QString& message, const QString& stack)
{
    LogEntry e = LogEntry::make(LogKind::error, message);
    e.stack = stack;
    log(std::move(e));
}

void LogHub::log(LogEntry entry)
{
    // The entry's time was taken in make(), so waiting in the queue does not change it.
    if (QThread::currentThread() != thread()) {
        // Entries from worker threads join the history on the log's own thread, in order.
        QMetaObject::invokeMethod(this, [this, entry = std::move(entry)]() mutable { log(std::move(entry)); }, Qt::QueuedConnection);
        return;
    }
    if (entry.message)
        entry.message = withFormatCharactersEscaped(mask(*entry.message));
    for (QString* part : {&entry.exception, &entry.error, &entry.stack})
        *part = withFormatCharactersEscaped(mask(*part));

    // Masked once more because the formatter can be replaced and may join fields or add text of
    // its own, forming a secret that no single field contained.
    if (settings_.console && sink_)
        sink_(mask(formatter_(entry)));
    if (settings_.history) {
        history_.push_back(entry);
        while (int(history_.size()) > settings_.maxHistory)
            history_.pop_front();
    }
    // Listeners get the masked entry, even when both console and history are switched off.
    Q_EMIT entryAdded(entry);
}

QList<LogEntry> LogHub::history() const { return QList<LogEntry>(history_.begin(), history_.end()); }
void LogHub::clearHistory() { history_.clear(); }

void LogHub::addSecret(const QString& secret)
{
    if (secret.size() < kMinSecretLength || secrets_.contains(secret))
        return;
    secrets_.append(secret);
    // Longer secrets first, so that a secret containing another is masked whole.
    std::sort(secrets_.begin(), secrets_.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

QString LogHub::mask(QString text) const
{
    for (const QString& s : secrets_)
        text.replace(s, kMask);
    return text;
}

void LogHub::setFormatter(Formatter formatter) { formatter_ = std::move(formatter); }
void LogHub::setConsoleSink(Sink sink) { sink_ = std::move(sink); }

LogHub* LogHub::shared() { return sharedLog; }
// The pointer is not owned: whoever sets it must replace or clear it before that log is destroyed.
void LogHub::setShared(LogHub* log) { sharedLog = log; }
