/*
 * Holds the path strings as inline constants, so that every source file including them shares the
 * same objects. Paths without a colon are complete locations, while a segment that starts with a
 * colon is a placeholder to be replaced by a value before navigating.
 */
#pragma once
// The locations of the route table.

#include <QString>

namespace RoutePaths {
inline const QString home = QStringLiteral("/home");
inline const QString exceptions = QStringLiteral("/exceptions");
inline const QString settings = QStringLiteral("/settings");
inline const QString subscriptionDesktop = QStringLiteral("/subscription_desktop");
// This text is also the beginning of "/subscription_desktop", as "/quests" is of
// "/quests_about_zanto", so a match by prefix must compare whole segments.
inline const QString subscription = QStringLiteral("/subscription");
inline const QString auth = QStringLiteral("/auth");
inline const QString quests = QStringLiteral("/quests");
inline const QString whiteListTraffic = QStringLiteral("/white_list_traffic");

inline const QString splash = QStringLiteral("/splash");
inline const QString onboarding = QStringLiteral("/onboarding");
inline const QString promocode = QStringLiteral("/promocode");
inline const QString dns = QStringLiteral("/dns");
inline const QString faq = QStringLiteral("/faq");
inline const QString supportChat = QStringLiteral("/support_chat");
inline const QString platforms = QStringLiteral("/platforms");
// With the id 3, the concrete location is "/story/3".
inline const QString story = QStringLiteral("/story/:id");
inline const QString productDetails = QStringLiteral("/product_details/:key");
inline const QString qr = QStringLiteral("/qr");
inline const QString questsAboutZanto = QStringLiteral("/quests_about_zanto");
inline const QString logViewer = QStringLiteral("/logs");
inline const QString webview = QStringLiteral("/webview");
inline const QString deviceLink = QStringLiteral("/2MSU/:urlId");
} // namespace RoutePaths
