/*
 * Keeps a QSystemTrayIcon and the menu it pops up, and turns clicks on the icon into
 * leftClicked(). Without a system tray the icon stays null, which the other methods check first.
 * The icon appears with the first setIcon().
 */
#include "core/config/tray/system_tray.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

QtSystemTray::QtSystemTray()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    icon_ = std::make_unique<QSystemTrayIcon>();
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A right click arrives with another reason and is left to the context menu.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT leftClicked();
    });
}

QtSystemTray::~QtSystemTray()
{
    // The icon goes first because it still refers to the menu. It does not own that menu, which
    // has no parent either, so the menu is deleted here.
    icon_.reset();
    delete menu_;
}

void QtSystemTray::setIcon(const QString& asset)
{
    if (!icon_)
        return;
    icon_->setIcon(QIcon(QStringLiteral(":/") + asset));
    icon_->show();
}

void QtSystemTray::setMenu(const QList<MenuEntry>& entries)
{
    if (!icon_)
        return;
    QMenu* next = buildMenu(entries);
    icon_->setContextMenu(next);
    // Later: the old menu may be running the action that led to this rebuild.
    if (menu_)
        menu_->deleteLater();
    menu_ = next;
}

void QtSystemTray::showMessage(const QString& title, const QString& body)
{
    if (icon_)
        icon_->showMessage(title, body, icon_->icon());
}

void QtSystemTray::destroy()
{
    // From here on isAvailable() is false. The menu is deleted later because one of its actions
    // may have led to this call; menu_ turns null by itself once that has happened.
    icon_.reset();
    if (menu_)
        menu_->deleteLater();
}
