/*
 * Maps a server's icon address to a flag packed into the program: loadIcon takes the file name out
 * of the address and hands it to the asset step, which returns the file as Base64. Each step logs
 * its own errors and returns an empty text, so a bad address leaves two log entries, the second
 * from the asset step refusing the empty name.
 */
#include "core/utils/icons/icon_loader_service.h"

#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

bool IconLoaderService::isPlainFileName(const QString& name)
{
    // The pattern is anchored at both ends, so a slash anywhere refuses the name.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_.-]+")));
    return form.match(name).hasMatch() && !name.contains(QLatin1String(".."));
}

QCoro::Task<QString> IconLoaderService::loadIcon(QString url)
{
    try {
        co_return _loadSvgFromAssets(_extractFlagNameFromUrl(url));
    } catch (...) {
        co_return QString();
    }
}

QString IconLoaderService::_extractFlagNameFromUrl(const QString& url)
{
    try {
        const QUrl uri(url, QUrl::StrictMode);
        if (!uri.isValid())
            throw Exception(QStringLiteral("Invalid URI: ") + uri.errorString());
        // The path is split while still encoded and decoded afterwards, so "a%2Fb.svg" stays one
        // segment and becomes "a/b.svg", which isPlainFileName then refuses.
        QString path = uri.path(QUrl::FullyEncoded);
        if (path.startsWith(QLatin1Char('/')))
            path.remove(0, 1);
        if (path.isEmpty())
            throw Exception(QStringLiteral("Bad state: No element"));
        const QString last = path.section(QLatin1Char('/'), -1);
        return QUrl::fromPercentEncoding(last.toLatin1());
    } catch (...) {
        log_.error(QStringLiteral("icon_loader_service _extractFlagNameFromUrl error: ") + errorText(std::current_exception()));
        return {};
    }
}

QString IconLoaderService::_loadSvgFromAssets(const QString& name)
{
    try {
        if (!isPlainFileName(name))
            throw Exception(QStringLiteral("\"%1\" is not a plain file name").arg(name));
        QFile file(QStringLiteral(":/assets/flags/") + name);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Unable to load asset: \"assets/flags/%1\".").arg(name));
        return QString::fromLatin1(file.readAll().toBase64());
    } catch (...) {
        log_.error(QStringLiteral("icon_loader_service _loadSvgFromAssets error: ") + errorText(std::current_exception()));
        return {};
    }
}
