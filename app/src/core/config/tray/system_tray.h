#pragma once
// The notification-area icon with its menu.
//
// SystemTray is the port the tray wrapper uses (tests hand in a fake). QtSystemTray is the
// desktop one on QSystemTrayIcon: when the desktop has no system tray (a plain X server, some
// desktops), isAvailable() is false and no icon is created; every other call then does nothing.
//   setIcon(asset)   the icon from an "assets/…" picture (.ico pictures load through Qt's plugin)
//   setMenu(entries) replaces the whole menu; a right click on the icon pops it up (the tray
//                    does this itself)
//   showMessage()    a balloon message from the icon (where notifications have no other way)
//   destroy()        removes the icon
// leftClicked() is emitted for a primary click (or double click) on the icon.

#include "core/config/tray/menu_entry.h"

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <memory>

class QSystemTrayIcon;

class SystemTray : public QObject {
    Q_OBJECT
public:
    virtual bool isAvailable() const = 0;
    virtual void setIcon(const QString& asset) = 0;
    virtual void setMenu(const QList<MenuEntry>& entries) = 0;
    virtual void showMessage(const QString& title, const QString& body) = 0;
    virtual void destroy() = 0;

Q_SIGNALS:
    void leftClicked();
};

class QtSystemTray : public SystemTray {
    Q_OBJECT
public:
    QtSystemTray();
    ~QtSystemTray() override;

    bool isAvailable() const override { return icon_ != nullptr; }
    void setIcon(const QString& asset) override;
    void setMenu(const QList<MenuEntry>& entries) override;
    void showMessage(const QString& title, const QString& body) override;
    void destroy() override;

    QMenu* menu() const { return menu_; }

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
    QPointer<QMenu> menu_;
};
