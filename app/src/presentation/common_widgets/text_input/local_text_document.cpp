/*
 * Restricts a text document's resource loading to names inside the program, and installs an image
 * handler that asks the document for its images.
 */
#include "presentation/common_widgets/text_input/local_text_document.h"

#include "presentation/common_widgets/text_input/local_image_handler.h"

#include <QAbstractTextDocumentLayout>
#include <QUrl>

LocalTextDocument::LocalTextDocument(QObject* parent) : QTextDocument(parent)
{
    // Handlers belong to the layout, so giving the document another layout would lose this one.
    documentLayout()->registerHandler(QTextFormat::ImageObject, new LocalImageHandler(this));
}

bool LocalTextDocument::isLocalResource(const QUrl& name)
{
    if (name.scheme() == QLatin1String("qrc"))
        return true;
    return name.scheme().isEmpty() && name.path().startsWith(QLatin1Char(':'));
}

QVariant LocalTextDocument::loadResource(int type, const QUrl& name)
{
    // An empty variant means the resource was not found.
    if (!isLocalResource(name))
        return {};
    return QTextDocument::loadResource(type, name);
}
