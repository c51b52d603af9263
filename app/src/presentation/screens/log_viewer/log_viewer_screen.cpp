/*
 * Lists log entries as text lines and follows the log while the screen is open. The constructor
 * fills the model from the history and then subscribes to new entries, which are added at the end.
 * Both paths format through lineOf, so old and new lines look alike.
 */
#include "presentation/screens/log_viewer/log_viewer_screen.h"

#include "foundation/router/navigator_key.h"
#include "foundation/logging/log_hub.h"
#include "foundation/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {
QString lineOf(const LogEntry& e)
{
    return e.time.toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral(" [") + e.kind + QStringLiteral("] ") + e.formattedMessage();
}
} // namespace

LogViewerScreen::LogViewerScreen(LogHub& log, QWidget* parent)
    : QWidget(parent), model_(new QStringListModel(this)), list_(new QListView(this))
{
    setObjectName(QStringLiteral("log_viewer"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#log_viewer { background: #212121; }"
        "QLabel { color: white; font-size: 18px; }"
        "QPushButton { color: white; background: #313131; border: none; border-radius: 6px; padding: 4px 12px; }"
        "QListView { background: #212121; color: white; border: none; }"
        "QListView::item { background: #313131; color: white; border-radius: 8px; margin: 4px 8px; padding: 8px; }"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(kTitle, this));
    header->addStretch();
    auto* close = new QPushButton(QStringLiteral("✕"), this);
    connect(close, &QPushButton::clicked, this, [] {
        // The router is looked up at the click, not when the screen is built; without one the
        // button does nothing.
        if (Router* router = NavigatorKey::root().router())
            router->pop();
    });
    header->addWidget(close);
    layout->addLayout(header);
    list_->setModel(model_);
    list_->setWordWrap(true);
    // Wrapped entries differ in height, so the view may not assume one size for all rows.
    list_->setUniformItemSizes(false);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(list_, 1);

    QStringList lines;
    for (const LogEntry& e : log.history())
        lines << lineOf(e);
    model_->setStringList(lines);
    list_->scrollToBottom();
    // With this widget as the context, the connection ends when the screen is destroyed.
    connect(&log, &LogHub::entryAdded, this, [this](const LogEntry& e) {
        const int row = model_->rowCount();
        // The model inserts an empty row first and setData then fills it; row is the old count,
        // hence the index of the new last line.
        model_->insertRows(row, 1);
        model_->setData(model_->index(row), lineOf(e));
        // Drops the oldest lines from the top: at 1001 rows one is removed, which keeps a
        // long-open viewer from growing without limit.
        if (model_->rowCount() > 1000) // as many as the log keeps
            model_->removeRows(0, model_->rowCount() - 1000);
        list_->scrollToBottom();
    });
}

QStringList LogViewerScreen::lines() const { return model_->stringList(); }
