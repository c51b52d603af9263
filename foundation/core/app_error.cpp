/*
 * Turns exceptions into text, preferring AppError::text() over what().
 */
#include "foundation/core/app_error.h"

const char* AppError::what() const noexcept
{
    // Kept in a member so the returned pointer stays valid until the next what() or the error's
    // end.
    what_ = text().toUtf8();
    return what_.constData();
}

QString errorText(const std::exception& error)
{
    if (auto* app = dynamic_cast<const AppError*>(&error))
        return app->text();
    return QString::fromUtf8(error.what());
}

QString errorText(const std::exception_ptr& error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
