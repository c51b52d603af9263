#pragma once
// The text of a TextFieldApp, owned by the caller. Setting it from code updates the field
// without running the field's on-changed action (that action is for the user's edits).

#include <QObject>
#include <QString>

class TextEditingController : public QObject {
    Q_OBJECT
public:
    explicit TextEditingController(QString text = {}, QObject* parent = nullptr)
        : QObject(parent), text_(std::move(text)) {}

    const QString& text() const { return text_; }
    void setText(const QString& text)
    {
        if (text == text_)
            return;
        text_ = text;
        Q_EMIT changed();
    }
    void clear() { setText(QString()); }

Q_SIGNALS:
    void changed();

private:
    QString text_;
};
