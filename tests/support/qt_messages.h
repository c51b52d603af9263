#pragma once
// Qt's own messages (its qWarning and the like) while a capture lives; they still reach the
// handler that was installed before.
//
//   QtMessageCapture qt;
//   ...
//   EXPECT_FALSE(qt.contains("must only be called once")) << qt.text();

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QtMessageCapture {
public:
    QtMessageCapture()
    {
        current() = this;
        previous_ = qInstallMessageHandler(&QtMessageCapture::handle);
    }
    ~QtMessageCapture()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    QtMessageCapture(const QtMessageCapture&) = delete;
    QtMessageCapture& operator=(const QtMessageCapture&) = delete;

    QStringList messages() const
    {
        QMutexLocker lock(&mutex_);
        return messages_;
    }
    bool contains(const QString& part) const { return !messages().filter(part).isEmpty(); }
    std::string text() const { return messages().join(QLatin1Char('\n')).toStdString(); }

private:
    static QtMessageCapture*& current()
    {
        static QtMessageCapture* capture = nullptr;
        return capture;
    }
    // Qt may write from its own threads.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        QtMessageCapture* capture = current();
        if (!capture)
            return;
        {
            QMutexLocker lock(&capture->mutex_);
            capture->messages_ << message;
        }
        if (capture->previous_)
            capture->previous_(type, context, message);
    }

    mutable QMutex mutex_;
    QStringList messages_;
    QtMessageHandler previous_ = nullptr;
};
