#pragma once
// The two directions of a split-tunnelling exception. Stored and sent by name.

#include <QString>

#include <optional>

enum class ExceptionOutboundType {
    direct, // the item bypasses the tunnel
    proxy,  // the item always goes through the tunnel
};

inline QString exceptionOutboundTypeName(ExceptionOutboundType type)
{
    return type == ExceptionOutboundType::proxy ? QStringLiteral("proxy") : QStringLiteral("direct");
}

// proxy for exactly "proxy"; direct for any other text (also "Proxy") and for none.
inline ExceptionOutboundType exceptionOutboundTypeTryParse(const std::optional<QString>& text)
{
    return text == QStringLiteral("proxy") ? ExceptionOutboundType::proxy : ExceptionOutboundType::direct;
}

// The caption of the kind in the given language ("ru", else English).
inline QString exceptionOutboundTypeTitle(ExceptionOutboundType type, const QString& languageCode)
{
    const bool ru = languageCode == QStringLiteral("ru");
    if (type == ExceptionOutboundType::proxy)
        return ru ? QStringLiteral("Всегда с VPN") : QStringLiteral("Always with VPN");
    return ru ? QStringLiteral("Всегда без VPN") : QStringLiteral("Always without VPN");
}
