#include "presentation/common_widgets/layout/scroll_app.h"

#include "core/config/theme/current_theme.h"
#include "core/config/theme/theme_app.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollBar>

#include <algorithm>

namespace {

// QScrollArea's own resizable mode widens the content to its minimum width (cut on the right,
// as nothing scrolls sideways), so this one sizes the content itself.
class VerticalScrollArea : public QScrollArea {
public:
    explicit VerticalScrollArea(QWidget* content)
    {
        setWidget(content);
        content->installEventFilter(this);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            fit();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    void fit()
    {
        QWidget* content = widget();
        if (!content)
            return;
        const int width = viewport()->width();
        int height = std::max({viewport()->height(), content->minimumSizeHint().height(), content->minimumHeight()});
        if (const QLayout* layout = content->layout(); layout && layout->hasHeightForWidth())
            height = std::max(height, layout->totalMinimumHeightForWidth(width));
        else if (!layout && content->sizePolicy().hasHeightForWidth())
            height = std::max(height, content->heightForWidth(width));
        content->resize(width, std::min(height, content->maximumHeight()));
    }
};

} // namespace

QScrollArea* verticalScroll(QWidget* content)
{
    auto* scroll = new VerticalScrollArea(content);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No stop of its own: Tab goes to the controls inside, and the area scrolls to each.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false); // setWidget() turns it on
    return scroll;
}

namespace {

void giveThemeLook(QScrollBar* bar, const QString& sheet)
{
    if (bar->styleSheet() != sheet)
        bar->setStyleSheet(sheet);
}

class ScrollBarLook : public QObject {
public:
    explicit ScrollBarLook(QObject* owner) : QObject(owner)
    {
        qApp->installEventFilter(this);
        // Not at once: bars that exist now have their look or get it when they are polished.
        QObject::connect(&CurrentTheme::instance(), &CurrentTheme::changed, this, [] {
            const QString sheet = ThemeApp::styleSheet(CurrentTheme::data());
            for (QWidget* widget : QApplication::allWidgets())
                if (auto* bar = qobject_cast<QScrollBar*>(widget))
                    giveThemeLook(bar, sheet);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto* bar = qobject_cast<QScrollBar*>(watched))
                giveThemeLook(bar, ThemeApp::styleSheet(CurrentTheme::data()));
        return false;
    }
};

} // namespace

void themeEveryScrollBar(QObject* owner) { new ScrollBarLook(owner); }
