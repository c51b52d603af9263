// pictures_bench [--json FILE]
//
// What the picture check passes is drawn on the UI thread. For each shape of picture that once got
// past the check (text multiplied by entities, chains and fans of references, large inline
// pictures, many elements and attributes) this takes the worst document that passes at the
// check's bounds, checks it (PictureCheck::checkedSvg) and draws it as a server icon is drawn
// (IconHelper::render, 24 px at device pixel ratio 2); and it checks the same shape past its
// bounds, as measured when it still passed, which the check refuses. The largest of the program's
// own flags runs as a real icon. Each case runs in a child process of its own (this program with
// --case NAME) under a 4 GB address-space cap, which reports the check's and the draw's time and
// its peak resident memory over a plain icon (the globe) checked and drawn the same way first
// (after a one-letter text, which reads the font database).
// Prints one row per case and one verdict line per goal: what passes draws in under 250 ms and
// 100 MB over a plain icon; what is refused is refused in under 50 ms. With --json the rows are
// also written to FILE.

#include "core/utils/icons/icon_helper.h"
#include "core/utils/icons/picture_check.h"
#include "foundation/core/app_error.h"
#include "picture_shapes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <vector>

using namespace picture_shapes;

namespace {

constexpr double kDrawGoalMs = 250;
constexpr double kMemoryGoalMb = 100;
constexpr double kRefuseGoalMs = 50;
constexpr rlim_t kAddressSpaceCap = rlim_t(4) << 30;

struct Case {
    const char* name;
    std::function<QByteArray()> document;
    bool passes; // expected
};

// An RGB picture that costs its reader the most it can within the check's bounds: a smooth
// gradient, so that its PNG still fits in a document.
QByteArray inlinePicture(const char* format, const char* type)
{
    const int width = PictureCheck::kMaxPictureSide, height = int(PictureCheck::kMaxDrawnPixels / width);
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / width, y * 255 / height, (x + y) & 0xff);
    }
    return svgWith(R"(<image width="20" height="20" xlink:href="data:image/)" + QByteArray(type) + ";base64," + encoded(picture, format).toBase64() + "\"/>");
}

QByteArray file(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

std::vector<Case> cases()
{
    const int depth = PictureCheck::kMaxReferenceDepth;
    const int text = int(PictureCheck::kMaxDrawnText);
    const auto entities = [](int count) { return repeated(count, [](int) { return QByteArray("&e;"); }); };
    return {
        {"a flag of 6,800 elements", [] { return file(QStringLiteral(":/assets/flags/do.svg")); }, true},
        {"text at the bound", [=] { return svgWith("<text>" + QByteArray(text, 'x') + "</text>"); }, true},
        {"pieces of text at the bound", [=] {
             return svgWith("<text>" + repeated(int(text / (PictureCheck::kTextElementWeight + 1)), [](int) { return QByteArray("<tspan>x</tspan>"); }) + "</text>");
         }, true},
        {"40,000 entities in a text, gzip", [=] { return gzipped(withEntity(svgWith("<text>" + entities(40000) + "</text>"))); }, false},
        {"100,000 entities in an attribute", [=] { return withEntity(svgWith(R"(<rect class=")" + entities(100000) + "\"/>")); }, false},
        {"chained uses at the bound", [=] { return useChain(depth); }, true},
        {"chained gradients at the bound", [=] { return gradientChain(depth); }, true},
        {"a group drawn at the bound", [] { return usesOfAGroup(15, 900); }, true},
        {"70,000 chained gradients, gzip", [] { return gzipped(gradientChain(70000)); }, false},
        {"64,000 chained gradients", [] { return gradientChain(64000); }, false},
        {"60,000 chained uses, gzip", [] { return gzipped(useChain(60000)); }, false},
        {"10,000 chained uses", [] { return useChain(10000); }, false},
        {"a PNG at the pixel bound", [] { return inlinePicture("PNG", "png"); }, true},
        {"a JPEG at the pixel bound", [] { return inlinePicture("JPEG", "jpeg"); }, true},
        {"24 PNGs of 5,000 px, gzip", [] { return gzipped(inlinePng(5000, 5000, 24)); }, false},
        {"elements at the bound", [] { return svgWith(repeated(PictureCheck::kMaxElements - 1, [](int) { return QByteArray(R"(<rect width="9" height="9"/>)"); })); }, true},
        {"attributes at the bound on each element", [] {
             const QByteArray element = rectWithAttributes(PictureCheck::kMaxAttributes);
             return svgWith(repeated(int(PictureCheck::kMaxAllAttributes / PictureCheck::kMaxAttributes) - 1, [&](int) { return element; }));
         }, true},
        {"40,000 attributes on a rect, gzip", [] { return gzipped(svgWith(rectWithAttributes(40000))); }, false},
        {"40,000 attributes on a rect, UTF-16", [] { return utf16(svgWith(rectWithAttributes(40000))); }, false},
        {"a stylesheet naming /dev/zero", [] { return svgWith("<rect/>", R"(<?xml-stylesheet type="text/css" href="/dev/zero"?>)"); }, false},
    };
}

double peakMb()
{
    const QList<QByteArray> lines = file(QStringLiteral("/proc/self/status")).split('\n');
    for (const QByteArray& line : lines)
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// Checks and draws one document; the result as the child's one line of JSON.
QJsonObject run(const QByteArray& bytes)
{
    QJsonObject result;
    QElapsedTimer clock;
    clock.start();
    QByteArray svg;
    try {
        svg = PictureCheck::checkedSvg(bytes);
    } catch (const AppError& error) {
        result.insert("check_ms", double(clock.nsecsElapsed()) / 1e6);
        result.insert("refused", error.text());
        return result;
    }
    result.insert("check_ms", double(clock.nsecsElapsed()) / 1e6);
    clock.restart();
    (void)IconHelper::render(svg, IconPicture::kSize, 2.0, std::nullopt);
    result.insert("draw_ms", double(clock.nsecsElapsed()) / 1e6);
    return result;
}

int runCase(const QString& name)
{
    for (const Case& c : cases()) {
        if (QString::fromLatin1(c.name) != name)
            continue;
        const QByteArray bytes = c.document();
        // The font database is read once a process, at the first text drawn.
        (void)run(svgWith("<text>x</text>"));
        const QJsonObject plain = run(IconHelper::globeSvg());
        const double before = peakMb();
        QJsonObject result = run(bytes);
        result.insert("over_plain_mb", peakMb() - before);
        result.insert("plain_draw_ms", plain.value("draw_ms"));
        result.insert("bytes", double(bytes.size()));
        std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
        return 0;
    }
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--case")); at >= 0 && at + 1 < arguments.size())
        return runCase(arguments.at(at + 1));
    const qsizetype jsonAt = arguments.indexOf(QStringLiteral("--json"));

    std::printf("%-42s %9s %8s %8s %10s  %s\n", "case", "bytes", "check ms", "draw ms", "MB > plain", "result");
    QJsonArray rows;
    bool drawGoal = true, memoryGoal = true, refuseGoal = true, asExpected = true;
    for (const Case& c : cases()) {
        QProcess child;
        child.setChildProcessModifier([] {
            const rlimit cap{kAddressSpaceCap, kAddressSpaceCap};
            setrlimit(RLIMIT_AS, &cap);
        });
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--case"), QString::fromLatin1(c.name)});
        child.waitForFinished(120000);
        QJsonObject row = QJsonDocument::fromJson(child.readAllStandardOutput().trimmed().split('\n').last()).object();
        row.insert("case", QString::fromLatin1(c.name));
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || row.value("check_ms").isUndefined()) {
            row.insert("failed", QStringLiteral("the child ended without a result (exit %1)").arg(child.exitCode()));
            asExpected = false;
            std::printf("%-42s %s\n", c.name, qPrintable(row.value("failed").toString()));
            rows << row;
            continue;
        }
        const bool passed = !row.contains("refused");
        asExpected = asExpected && passed == c.passes;
        if (passed) {
            drawGoal = drawGoal && row.value("draw_ms").toDouble() < kDrawGoalMs;
            memoryGoal = memoryGoal && row.value("over_plain_mb").toDouble() < kMemoryGoalMb;
        } else {
            refuseGoal = refuseGoal && row.value("check_ms").toDouble() < kRefuseGoalMs;
        }
        std::printf("%-42s %9.0f %8.1f %8s %10.1f  %s\n", c.name, row.value("bytes").toDouble(), row.value("check_ms").toDouble(),
                    passed ? qPrintable(QString::number(row.value("draw_ms").toDouble(), 'f', 1)) : "-", row.value("over_plain_mb").toDouble(),
                    passed ? "drawn" : qPrintable("refused: " + row.value("refused").toString()));
        rows << row;
    }
    std::printf("\nplain icon drawn in %.1f ms\n", rows.first().toObject().value("plain_draw_ms").toDouble());
    std::printf("every case passed or was refused as expected: %s\n", asExpected ? "yes" : "NO");
    std::printf("what passes draws in under %.0f ms: %s\n", kDrawGoalMs, drawGoal ? "goal met" : "goal missed");
    std::printf("what passes takes under %.0f MB over a plain icon: %s\n", kMemoryGoalMb, memoryGoal ? "goal met" : "goal missed");
    std::printf("what is refused is refused in under %.0f ms: %s\n", kRefuseGoalMs, refuseGoal ? "goal met" : "goal missed");
    if (jsonAt >= 0 && jsonAt + 1 < arguments.size()) {
        QFile out(arguments.at(jsonAt + 1));
        if (out.open(QIODevice::WriteOnly))
            out.write(QJsonDocument(rows).toJson());
    }
    return asExpected ? 0 : 1;
}
