#include "data/tunnel/host_resolver.h"

#include "foundation/core/app_error.h"

#include <QHostInfo>
#include <QtConcurrent/QtConcurrent>
#include <qcoro/qcorofuture.h>

QCoro::Task<QString> SystemHostResolver::firstAddress(QString host)
{
    const QHostInfo info = co_await QtConcurrent::run([host] { return QHostInfo::fromName(host); });
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
        throw Exception(QStringLiteral("Failed host lookup: '%1' (%2)").arg(host, info.errorString()));
    co_return info.addresses().first().toString();
}
