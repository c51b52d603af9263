#pragma once
// A popup host for tests: records every popup it is asked to open and keeps it "open" until the
// test closes it.

#include "foundation/router/popup_host.h"

#include <QLabel>
#include <QObject>
#include <QStringList>
#include <qcoro/qcorosignal.h>

#include <memory>

class FakePopupHost : public QObject, public PopupHost {
    Q_OBJECT
public:
    [[nodiscard]] QCoro::Task<QVariant> open(PopupRequest request) override
    {
        std::unique_ptr<QWidget> content(request.content);
        opened << (content ? content->objectName() : QString());
        dismissible << request.isDismissible;
        ++openNow;
        co_await qCoro(this, &FakePopupHost::closeAll);
        --openNow;
        co_return QVariant();
    }
    void close() { Q_EMIT closeAll(); }

    QStringList opened;
    QList<bool> dismissible;
    int openNow = 0;

Q_SIGNALS:
    void closeAll();
};

// An error popup whose object name carries its texts: "title|text|code".
inline QWidget* fakeErrorPopup(const QString& title, const QString& text, const QString& code)
{
    auto* w = new QLabel;
    w->setObjectName(title + QLatin1Char('|') + text + QLatin1Char('|') + code);
    return w;
}
