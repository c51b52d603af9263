// The baseline of the start-up benchmark: an empty Qt window of the client's size, started the
// same way, printing the same "first frame" console line on the event-loop turn after its first
// paint, as the client does from the engine's next-frame callback.

#include <QApplication>
#include <QEvent>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!done_ && event->type() == QEvent::Paint) {
            done_ = true;
            QTimer::singleShot(0, [] {
                const QTime t = QTime::currentTime();
                std::printf("%s.%d  first frame\n", qPrintable(t.toString(QStringLiteral("HH:mm:ss"))), t.msec() / 100);
                std::fflush(stdout);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done_ = false;
};
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Zanto VPN"));
    window.setFixedSize(800, 652);
    FirstFrame firstFrame;
    window.installEventFilter(&firstFrame);
    window.show();
    return app.exec();
}
