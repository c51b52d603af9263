#pragma once
// The in-app log viewer on the shared log: its history, newest last, updated as entries arrive,
// on a fixed dark palette (background 0xFF212121, cards 0xFF313131, white text).

#include <QWidget>

class LogHub;
class QStringListModel;
class QListView;

class LogViewerScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Logs");

    explicit LogViewerScreen(LogHub& log, QWidget* parent = nullptr);

    QStringList lines() const;

private:
    QStringListModel* model_;
    QListView* list_;
};
