#pragma once
// A rich-text document that loads nothing from outside the program: images and style sheets
// come only from the program's own resources (":/…" or "qrc:"), never from files or the
// network, so HTML from the backend cannot make the client read local files or call out.
// Qt's own image handler reads plain file paths by itself, past loadResource(), so the document
// draws images with a handler of its own that only asks the document.

#include <QTextDocument>

class LocalTextDocument : public QTextDocument {
public:
    explicit LocalTextDocument(QObject* parent = nullptr);

    static bool isLocalResource(const QUrl& name);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};
