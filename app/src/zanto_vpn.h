#pragma once
// The root element: the widget the engine's view shows for the whole run.

#include <QStringList>
#include <QWidget>

class ZantoVpn : public QWidget {
    Q_OBJECT
public:
    explicit ZantoVpn(QStringList args, QWidget* parent = nullptr);
    const QStringList& args() const { return args_; }

private:
    QStringList args_;
};
