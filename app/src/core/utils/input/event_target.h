#pragma once
// For application-wide event filters, which see every object of the process: also those of
// libraries built without C++ type information (the web engine's items). Such an object may be
// looked at only through its meta-object, never through an inline member of QObject or a checked
// cast, so the filter decides by the meta-object and casts only what is known to be a widget.

#include <QWidget>

// The widget the event is delivered to, or null when the object is no widget.
inline QWidget* widgetTarget(QObject* watched)
{
    return static_cast<QWidget*>(QWidget::staticMetaObject.cast(watched));
}
