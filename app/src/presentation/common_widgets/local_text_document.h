#pragma once
// A rich-text document that loads nothing from outside the program: images and style sheets
// come only from the program's own resources (":/…" or "qrc:"), never from files or the
// network, so HTML from the backend cannot make the client read local files or call out.

#include <QTextDocument>

class LocalTextDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

    static bool isLocalResource(const QUrl& name);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};
