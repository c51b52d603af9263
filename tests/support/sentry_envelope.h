#pragma once
// Reads a crash-report envelope as the service would: a header line, then items, each a JSON
// header line with its "length" and that many bytes of payload followed by a line break.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

struct EnvelopeItem {
    QJsonObject header;
    QByteArray payload;
    QJsonObject json() const { return QJsonDocument::fromJson(payload).object(); }
};

struct Envelope {
    QJsonObject header;
    QList<EnvelopeItem> items;
    bool valid = false;

    const EnvelopeItem* item(const QString& type) const
    {
        for (const EnvelopeItem& i : items)
            if (i.header.value(QStringLiteral("type")).toString() == type)
                return &i;
        return nullptr;
    }

    static Envelope parse(const QByteArray& body)
    {
        Envelope e;
        qsizetype pos = body.indexOf('\n');
        if (pos < 0)
            return e;
        e.header = QJsonDocument::fromJson(body.left(pos)).object();
        ++pos;
        while (pos < body.size()) {
            const qsizetype end = body.indexOf('\n', pos);
            if (end < 0)
                return e;
            EnvelopeItem item;
            item.header = QJsonDocument::fromJson(body.mid(pos, end - pos)).object();
            const qsizetype length = item.header.value(QStringLiteral("length")).toInteger(-1);
            if (item.header.isEmpty() || length < 0 || end + 1 + length > body.size())
                return e;
            item.payload = body.mid(end + 1, length);
            pos = end + 1 + length;
            if (pos < body.size() && body.at(pos) == '\n')
                ++pos;
            e.items.append(item);
        }
        e.valid = !e.header.isEmpty();
        return e;
    }
};
