#pragma once
// The build configuration of the tests (test_build_config.json). Its every backend address is
// "http://127.0.0.1:9", where nothing answers.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// The configuration's document; given a backend's origin, with every backend address made that
// origin.
inline QByteArray testBuildConfig(const QString& backendOrigin = QString())
{
    QFile file(QStringLiteral(ZANTO_TEST_BUILD_CONFIG));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QByteArray document = file.readAll();
    if (!backendOrigin.isEmpty())
        document.replace("http://127.0.0.1:9", backendOrigin.toUtf8());
    return document;
}
