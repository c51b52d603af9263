#pragma once
// Draws the images of a LocalTextDocument from the document's resources alone (which only the
// program's own resources fill); Qt's default handler would read file paths by itself.

#include <QImage>
#include <QObject>
#include <QTextObjectInterface>

class QTextDocument;

class LocalImageHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit LocalImageHandler(QTextDocument* doc);

    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument, const QTextFormat& format) override;

private:
    QImage load(const QString& name) const;

    QTextDocument* doc_;
};
