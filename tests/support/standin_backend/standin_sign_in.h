#pragma once
// The stand-in's sign-in answers, scripted from the data document's "signIn" object
// {"code": six digits, "accountId": text}:
//   POST /captcha/generate   a new captcha: a 300 × 180 picture with a gap, the 50 × 50 piece
//                            cut from it and the gap's top (piece_y), as data addresses
//   POST /captcha/verify     200 when x_position is within kTolerance of the gap's left, else 400
//   POST /auth               200 for any well-formed e-mail (the "code" is what the e-mail holds)
//   POST /auth/verify        the account id for the document's code, else 400
//   GET /subaccount/*        the document's device list, with the devices signed in or added
//                            here and without those removed here
//   DELETE /subaccount/<mac> takes the device off the list
//   POST /subaccount/add     puts the device "sub_account" named "device_name" on the list
// Every refusal is a 400 with an English and a Russian text (standinError). Without a "signIn"
// object nothing is added.

#include "fake_backend.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

class StandinSignIn {
public:
    static constexpr int kTolerance = 6;

    // Adds the routes to backend; the object must outlive the backend's use of them. Installed
    // after the document's routes: the account's device list ("GET /subaccount/*") then also names
    // each device that signed in with the code.
    void install(FakeBackend& backend, const QJsonObject& document);

    // The gap's left of a captcha (captcha units), -1 for an unknown one.
    int gapLeft(const QString& captchaId) const { return gaps_.value(captchaId, -1); }
    QString lastCaptchaId() const { return lastId_; }
    // The gap's left of the nth captcha made (from 1): every run makes the same captchas, so a
    // test driving the stand-in program from outside knows where the gap of the one it sees is.
    static int gapLeftOfNth(int nth);

private:
    FakeAnswer generate();

    QHash<QString, int> gaps_;
    QString lastId_;
    int made_ = 0;
    QString pendingDevice_;     // the device (its id's first part) that asked for the last code
    QStringList signedInDevices_;
    QSet<QString> removedDevices_;         // taken off the account (DELETE /subaccount/<mac>)
    QHash<QString, QString> deviceNames_;  // of the devices added with POST /subaccount/add
};
