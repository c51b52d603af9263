#pragma once
// What the DNS pane and its settings tile show, as functions of the DNS holder's state.
//
//   dnsDisplayTexts(entry)   a user entry: its title and first address; another entry: the
//                            name and description of its title ("base", "google", "cloudflare",
//                            "cisco", "quad9"; any other title gives empty texts)
//   dnsTileSubtitle(state)   "Ad Blocker" while ad blocking is on; else the selected user
//                            entry's title; else the description for the selected entry's title
//                            (the ad-free entry is titled "base"); empty without a selection
//   dnsFocusTable(p, c)      the pane's focus ids with their neighbours for p popular and c user
//                            entries; with no popular entry the default entry's down-neighbour
//                            is the next row that exists
//   dnsTileUpNeighbour(...)  the tile's up-neighbour, the row above it: the configuration-check
//                            tile when offered, else the kill switch

#include "core/config/focus/dpad_direction.h"
#include "data/models/dns_info_model.h"
#include "presentation/bloc/dns/dns_state.h"

#include <QString>

#include <map>

class AppLocalizations;

struct DnsDisplayTexts {
    QString name;
    QString description;
};

namespace DnsFocusIds {
inline const QString tile = QStringLiteral("settings_dns");
inline const QString base = QStringLiteral("dns_item_base");
inline const QString add = QStringLiteral("dns_add");
inline QString popular(int i) { return QStringLiteral("dns_item_popular_") + QString::number(i); }
inline QString custom(int i) { return QStringLiteral("dns_item_custom_") + QString::number(i); }
inline QString deleteCustom(int i) { return QStringLiteral("dns_delete_custom_item_") + QString::number(i); }
} // namespace DnsFocusIds

DnsDisplayTexts dnsDisplayTexts(const DnsInfoModel& entry, const AppLocalizations& t);
QString dnsTileSubtitle(const DnsState& state, const AppLocalizations& t);
std::map<QString, FocusNeighbours> dnsFocusTable(int popularCount, int customCount);
QString dnsTileUpNeighbour(bool configCheckOffered, bool bestConfigIsDefault);
