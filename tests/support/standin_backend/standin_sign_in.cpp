/*
 * Plays the sign-in part of a backend from memory: it draws slider captchas, checks where the
 * piece was dropped, accepts a code and keeps an account's device list. The handlers that install
 * registers share this object's members, so one request shapes the answer to a later one. A gap is
 * stored under its captcha id when drawn and looked up there when the position is checked; the
 * code request notes a device, and the right code puts it among the signed-in ones. The device
 * list is put together afresh for each request from the document's entries and these members.
 */
#include "standin_sign_in.h"
#include "standin_routes.h"

#include <QBuffer>
#include <algorithm>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {
constexpr int kWidth = 300;
constexpr int kHeight = 180;
constexpr int kPiece = 50;

// The buffer writes into bytes, so the PNG is encoded in memory and no file is made.
QString dataAddress(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Draws from the caller's generator, so the picture depends on how many draws came before. The
// opaque sky must come first and cover the whole image, whose pixels start out undefined.
QImage landscape(QRandomGenerator& random)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0, QColor(54, 110, 168));
    sky.setColorAt(1, QColor(232, 180, 120));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 170));
    p.drawEllipse(QPointF(60 + random.bounded(180), 40), 22, 22);
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hills;
        hills.moveTo(0, kHeight);
        // Eleven points make a ridge. The layers' heights run over 90 to 119, 118 to 147 and 146
        // to 175, so each later one is painted lower down, over the one before.
        for (int x = 0; x <= kWidth; x += 30)
            hills.lineTo(x, 90 + layer * 28 + random.bounded(30));
        hills.lineTo(kWidth, kHeight);
        p.setBrush(QColor(40 + layer * 20, 90 + layer * 30, 70 + layer * 10));
        p.drawPath(hills);
    }
    return image;
}

// The margin of 4 leaves a 42 × 42 shape inside the 50 × 50 piece, with room for the outline's
// width. The piece and the gap both use this path, which is why they fit.
QPainterPath pieceShape()
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(4, 4, kPiece - 8, kPiece - 8), 8, 8);
    return shape;
}

// The nth captcha's draws: its gap's left first, so the gap is known without the picture.
QRandomGenerator captchaRandom(int nth) { return QRandomGenerator(quint32(nth * 7919)); }
// The upper end of bounded is excluded: 300 - 50 - 80 = 170 gives a left of 70 to 239, so the
// piece ends at 289 at most, inside the picture.
int drawGapLeft(QRandomGenerator& random) { return 70 + random.bounded(kWidth - kPiece - 80); }
} // namespace

// Repeats the first draw of generate on a generator with the same seed; no captcha has to be made
// for it. A draw put before the gap's left in generate alone would make the two disagree.
int StandinSignIn::gapLeftOfNth(int nth)
{
    QRandomGenerator random = captchaRandom(nth);
    return drawGapLeft(random);
}

FakeAnswer StandinSignIn::generate()
{
    QRandomGenerator random = captchaRandom(++made_);
    const int left = drawGapLeft(random);
    // The top lies in 20 to 109, so the piece's lower edge is at 159 at most.
    const int top = 20 + random.bounded(kHeight - kPiece - 40);
    const QImage picture = landscape(random);

    QImage piece(kPiece, kPiece, QImage::Format_ARGB32);
    piece.fill(Qt::transparent);
    {
        QPainter p(&piece);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipPath(pieceShape());
        p.drawImage(0, 0, picture, left, top, kPiece, kPiece);
        // With the clip still on, the outer half of the outline would be cut away.
        p.setClipping(false);
        p.setPen(QPen(QColor(255, 255, 255, 230), 2));
        p.drawPath(pieceShape());
    }
    QImage background = picture;
    {
        QPainter p(&background);
        p.setRenderHint(QPainter::Antialiasing);
        // The shape is drawn at the same offset the piece was copied from, so the darkened gap
        // lies exactly where the piece belongs.
        p.translate(left, top);
        p.fillPath(pieceShape(), QColor(0, 0, 0, 120));
        p.setPen(QPen(QColor(255, 255, 255, 160), 1.5));
        p.drawPath(pieceShape());
    }
    lastId_ = QStringLiteral("standin-captcha-%1").arg(made_);
    gaps_.insert(lastId_, left);
    const QJsonObject answer{{"captcha_id", lastId_}, {"background", dataAddress(background)}, {"piece", dataAddress(piece)}, {"piece_y", top}};
    return FakeAnswer::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

void StandinSignIn::install(FakeBackend& backend, const QJsonObject& document)
{
    const QJsonObject signIn = document.value(QStringLiteral("signIn")).toObject();
    if (signIn.isEmpty())
        return;
    const QString code = signIn.value(QStringLiteral("code")).toString();
    const QString accountId = signIn.value(QStringLiteral("accountId")).toString();

    backend.on(QStringLiteral("POST"), QStringLiteral("/captcha/generate"), [this](const FakeRequest&) { return generate(); });
    backend.on(QStringLiteral("POST"), QStringLiteral("/captcha/verify"), [this](const FakeRequest& r) {
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        const int gap = gapLeft(body.value(QStringLiteral("captcha_id")).toString());
        // An unknown captcha id gives -1 and is refused by the first test. A position that is
        // missing or not a whole number becomes -1000, far from any gap. For a gap at 120,
        // positions 114 to 126 pass.
        if (gap >= 0 && std::abs(body.value(QStringLiteral("x_position")).toInt(-1000) - gap) <= kTolerance)
            return FakeAnswer::json("{}");
        return standinError(400, QStringLiteral("The piece is not in its place. Slide it into the gap and try again."),
                            QStringLiteral("Фрагмент не на своём месте. Передвиньте его в вырез и попробуйте ещё раз."));
    });
    // A profile that answers the code request itself (the device-limit refusal) keeps its answer.
    const QJsonArray routes = document.value(QStringLiteral("routes")).toArray();
    const bool ownCodeAnswer = std::any_of(routes.begin(), routes.end(), [](const QJsonValue& entry) {
        const QJsonObject route = entry.toObject();
        return route.value(QStringLiteral("method")).toString() == QLatin1String("POST") &&
               route.value(QStringLiteral("path")).toString() == QLatin1String("/auth");
    });
    if (!ownCodeAnswer) {
        backend.on(QStringLiteral("POST"), QStringLiteral("/auth"), [this](const FakeRequest& r) {
            static const QRegularExpression email(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[A-Za-z]{2,}$"));
            const QJsonObject body = QJsonDocument::fromJson(r.body).object();
            if (!email.match(body.value(QStringLiteral("email")).toString()).hasMatch())
                return standinError(400, QStringLiteral("Check the e-mail address and try again."),
                                    QStringLiteral("Проверьте адрес электронной почты и попробуйте ещё раз."));
            // Keeps the part before the first underscore, so "ab12_x" gives "ab12"; an id without
            // one is kept whole. The device joins the list only once the code is verified.
            pendingDevice_ = body.value(QStringLiteral("device_id")).toString().section(QLatin1Char('_'), 0, 0);
            return FakeAnswer::json("{}");
        });
    }
    backend.on(QStringLiteral("POST"), QStringLiteral("/auth/verify"), [this, code, accountId](const FakeRequest& r) {
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        // The token comes as a JSON number, which can't hold leading zeros: 4213 is padded to
        // "004213" before it is compared with the code's text.
        if (QString::number(body.value(QStringLiteral("token")).toInteger()).rightJustified(6, QLatin1Char('0')) != code)
            return standinError(400, QStringLiteral("Wrong code, try again."), QStringLiteral("Неверный код, попробуйте ещё раз."));
        // The pending device is empty when the profile answers "/auth" itself, and then no device
        // is added. The second test keeps a repeated sign-in from listing the device twice.
        if (!pendingDevice_.isEmpty() && !signedInDevices_.contains(pendingDevice_))
            signedInDevices_.append(pendingDevice_);
        return FakeAnswer::json(QJsonDocument(QJsonObject{{"account_id", accountId}}).toJson(QJsonDocument::Compact));
    });
    // The account's device list holds every device signed in here, as the service's does: the
    // client signs a device out again when the list does not name it.
    QJsonArray devices;
    bool listed = false;
    for (const QJsonValue& entry : routes) {
        const QJsonObject route = entry.toObject();
        if (route.value(QStringLiteral("method")).toString() == QLatin1String("GET") &&
            route.value(QStringLiteral("path")).toString() == QLatin1String("/subaccount/*")) {
            // The search goes on after a match, so the last such route in the document supplies
            // the list.
            devices = route.value(QStringLiteral("json")).toArray();
            listed = true;
        }
    }
    // Without a device list in the document, the delete and add routes below are left out too.
    if (!listed)
        return;
    backend.on(QStringLiteral("GET"), QStringLiteral("/subaccount/*"), [this, devices](const FakeRequest&) {
        QJsonArray answer;
        for (const QJsonValue& d : devices)
            if (!removedDevices_.contains(d.toObject().value(QStringLiteral("mac")).toString()))
                answer.append(d);
        for (const QString& device : signedInDevices_) {
            // Compares with the filtered answer, not the document: a device that was deleted and
            // then signed in again is no longer in it, so it gets a new entry here.
            const bool known = std::any_of(answer.begin(), answer.end(), [&](const QJsonValue& d) {
                return d.toObject().value(QStringLiteral("mac")).toString() == device;
            });
            if (!known)
                answer.append(QJsonObject{{"device_name", deviceNames_.value(device, QStringLiteral("This computer"))}, {"mac", device}});
        }
        return FakeAnswer::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    });
    backend.on(QStringLiteral("DELETE"), QStringLiteral("/subaccount/*"), [this](const FakeRequest& r) {
        const QString device = r.path.section(QLatin1Char('/'), -1);
        signedInDevices_.removeAll(device);
        removedDevices_.insert(device);
        return FakeAnswer::json("{}");
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/subaccount/add"), [this](const FakeRequest& r) {
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        const QString device = body.value(QStringLiteral("sub_account")).toString();
        if (device.isEmpty())
            return standinError(400, QStringLiteral("No device was named. Scan the QR code again."),
                                QStringLiteral("Устройство не указано. Отсканируйте QR-код ещё раз."));
        // Lifts an earlier removal, so a device from the document shows again with its own entry
        // there. The name sent is used only for a device the document does not list.
        removedDevices_.remove(device);
        if (!signedInDevices_.contains(device))
            signedInDevices_.append(device);
        deviceNames_.insert(device, body.value(QStringLiteral("device_name")).toString());
        return FakeAnswer::json("{}");
    });
}
