/*
 * Builds the root widget, a vertical layout with one centred title label, and keeps the start
 * arguments.
 */
#include "zanto_vpn.h"

#include <QLabel>
#include <QVBoxLayout>

ZantoVpn::ZantoVpn(QStringList args, QWidget* parent)
    : QWidget(parent), args_(std::move(args))
{
    setObjectName(QStringLiteral("zanto_vpn"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Zanto VPN"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
}
