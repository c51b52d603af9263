#pragma once
// A popup host for tests: records every popup it is asked to open, then answers either at once
// or only once the test closes the popups still open.

#include "foundation/router/popup_host.h"

#include <QLabel>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <qcoro/qcorosignal.h>

#include <memory>

class FakePopupHost : public QObject, public PopupHost {
    Q_OBJECT
public:
    enum class Closes { whenTheTestCloses, atOnce };

    explicit FakePopupHost(Closes closes = Closes::whenTheTestCloses, QVariant answer = {})
        : closes_(closes), answer_(std::move(answer))
    {
    }

    [[nodiscard]] QCoro::Task<QVariant> open(PopupRequest request) override
    {
        std::unique_ptr<QWidget> content(request.content);
        request.content = nullptr;
        requests << request;
        opened << (content ? content->objectName() : QString());
        const auto* label = qobject_cast<QLabel*>(content.get());
        texts << (label ? label->text() : QString());
        dismissible << request.isDismissible;
        if (closes_ == Closes::whenTheTestCloses) {
            ++openNow;
            co_await qCoro(this, &FakePopupHost::closeAll);
            --openNow;
        }
        co_return answer_;
    }
    void close() { Q_EMIT closeAll(); }

    // One entry a popup, in the order they opened: its request (without the content), its
    // content's object name, the text of a label content, and whether it may be dismissed.
    QList<PopupRequest> requests;
    QStringList opened;
    QStringList texts;
    QList<bool> dismissible;
    int openNow = 0;

Q_SIGNALS:
    void closeAll();

private:
    Closes closes_;
    QVariant answer_;
};
