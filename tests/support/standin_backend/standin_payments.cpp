/*
 * Serves a pretend checkout over two backends that share one table of payment states. A create or
 * generate request on the api backend opens a payment as pending and answers a link to the page
 * backend; a button on that page posts back and settles the payment, which the client sees at its
 * next status request. A paid press also passes the product to the callback. A payment has to
 * start on the api side, as the page side answers 404 for an id that is not in the table.
 */
#include "standin_payments.h"
#include "standin_routes.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One arg() call fills each %1, and the CSS widths of 100% are left alone because no digit follows
// the sign. The form actions end in the very words that pagePress() stores as the status.
QByteArray pageHtml(const QString& paymentId)
{
    return QStringLiteral(R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Zanto demo payment</title>
<style>
 body { font-family: sans-serif; background: #f4f4f4; color: #1e2025; margin: 0; display: flex; align-items: center;
        justify-content: center; height: 100vh; }
 .card { background: #fdfdfd; border-radius: 12px; padding: 32px; width: 320px; text-align: center;
         box-shadow: 0 4px 16px rgba(0,0,0,.12); }
 button { border: 0; border-radius: 24px; padding: 14px 0; width: 100%; margin-top: 12px; font-size: 16px; cursor: pointer; }
 #pay { background: #ff0633; color: #fdfdfd; } #cancel { background: #e4e4e4; color: #1e2025; }
</style></head>
<body><div class="card">
 <h2>Demo payment</h2>
 <p>Payment %1 on the stand-in backend. No money is moved.</p>
 <form method="post" action="/pay/%1/paid"><button id="pay" type="submit">Pay</button></form>
 <form method="post" action="/pay/%1/canceled"><button id="cancel" type="submit">Cancel</button></form>
</div></body></html>
)")
        .arg(paymentId.toHtmlEscaped())
        .toUtf8();
}

QByteArray doneHtml(const QString& status)
{
    const QString text = status == QLatin1String("paid") ? QStringLiteral("Payment completed. You can go back to the app.")
                                                         : QStringLiteral("Payment cancelled. You can go back to the app.");
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body style=\"font-family: sans-serif; text-align: center; background: #f4f4f4; color: #1e2025; margin: 0; "
                          "padding-top: 80px; height: 100vh; box-sizing: border-box\"><h2>%1</h2></body></html>")
        .arg(text)
        .toUtf8();
}

FakeAnswer html(QByteArray body, int status = 200)
{
    FakeAnswer a = FakeAnswer::text(std::move(body), status);
    a.contentType = "text/html; charset=utf-8";
    return a;
}

} // namespace

// The handlers on both backends capture this, so the object has to exist for as long as either can
// still call them.
StandinPayments::StandinPayments(FakeBackend& api, FakeBackend& page, std::function<void(const QString&)> paid, QObject* parent)
    : QObject(parent), page_(page), paid_(std::move(paid))
{
    // The product: "plan" or "packet" of a created link's body, the last segment of a generated one's path.
    const auto create = [this](const FakeRequest& r) {
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        // With both keys, plan wins; with neither, the product is an empty string.
        return newPayment(body.value(QStringLiteral("plan")).toString(body.value(QStringLiteral("packet")).toString()));
    };
    for (const char* path : {"/payment/*/create", "/payment/whitelist-packets/*/create"})
        api.on(QStringLiteral("POST"), QString::fromLatin1(path), create);
    // A request for /payment/generate/u1/month gives the product month.
    const auto generate = [this](const FakeRequest& r) { return newPayment(r.path.section(QLatin1Char('/'), -1)); };
    for (const char* path : {"/payment/generate/*/*", "/payment/whitelist-packets/generate/*/*"})
        api.on(QStringLiteral("GET"), QString::fromLatin1(path), generate);
    api.on(QStringLiteral("GET"), QStringLiteral("/payment/status/*"), [this](const FakeRequest& r) {
        const QString id = r.path.section(QLatin1Char('/'), -1);
        if (!statuses_.contains(id))
            return standinError(404, QStringLiteral("This payment is unknown. Start the purchase again."),
                                QStringLiteral("Этот платёж не найден. Начните покупку заново."));
        return FakeAnswer::json(QJsonDocument(QJsonObject{{"status", statuses_.value(id)}}).toJson(QJsonDocument::Compact));
    });
    page.on(QStringLiteral("GET"), QStringLiteral("/pay/*"), [this](const FakeRequest& r) {
        const QString id = r.path.section(QLatin1Char('/'), -1);
        return statuses_.contains(id) ? html(pageHtml(id)) : html("<html><body>Unknown payment</body></html>", 404);
    });
    // Only these two endings are routed, so pagePress() can take the last segment as the new
    // status.
    for (const char* press : {"/pay/*/paid", "/pay/*/canceled"})
        page.on(QStringLiteral("POST"), QString::fromLatin1(press), [this](const FakeRequest& r) { return pagePress(r); });
}

FakeAnswer StandinPayments::newPayment(const QString& product)
{
    const QString id = QStringLiteral("demo-%1").arg(next_++);
    statuses_.insert(id, QStringLiteral("pending"));
    products_.insert(id, product);
    // The origin is asked for at each new payment, not in the constructor.
    const QString url = page_.origin() + QStringLiteral("/pay/") + id;
    return FakeAnswer::json(QJsonDocument(QJsonObject{{"url", url}, {"payment_id", id}}).toJson(QJsonDocument::Compact));
}

FakeAnswer StandinPayments::pagePress(const FakeRequest& request)
{
    // /pay/demo-1/paid splits into demo-1, the second segment from the end, and paid, the last.
    const QString id = request.path.section(QLatin1Char('/'), -2, -2);
    const QString status = request.path.section(QLatin1Char('/'), -1);
    // An unknown id yields an empty string and a settled one its final status, so both stop here;
    // a second press cannot run paid_ twice for one payment.
    if (statuses_.value(id) != QLatin1String("pending"))
        return html("<html><body>Unknown payment</body></html>", 404);
    // Stored before the callback runs, so status() already returns the new state inside it.
    statuses_.insert(id, status);
    // paid_ is empty by default, and calling an empty std::function would throw.
    if (status == QLatin1String("paid") && paid_)
        paid_(products_.value(id));
    return html(doneHtml(status));
}
