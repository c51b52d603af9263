/*
 * Builds the framed body of a compact popup and holds the helpers that find, measure and close an
 * open one. The CustomPopup constructor stacks header, children and footer in a plain widget and
 * hands that to a ContainerDouble. The close button goes through closeTopPopup, which finds the
 * host from the widget it is given, so controls need no pointer to it. kOwnFrameProperty is set in
 * that constructor and copied outward by setPopupBody, so a wrapping widget passes in a finished
 * body.
 */
#include "presentation/common_widgets/popups/custom_popup.h"

#include "core/utils/platform/open_popup.h"
#include "foundation/router/navigator_view.h"
#include "foundation/router/popup_host.h"
#include "presentation/common_widgets/layout/container_double.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "core/config/theme/current_theme.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QString kCloseIcon = QStringLiteral("assets/icons/close.svg");
} // namespace

void setPopupBody(QWidget* popup, QWidget* body)
{
    // The popup must have no layout yet, as Qt refuses a second one. addWidget makes body a child
    // of popup, which then owns it.
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);
    // Read once: a later change of the property on body does not reach popup.
    popup->setProperty(kOwnFrameProperty, body->property(kOwnFrameProperty));
}

namespace {
// A scroll area that asks for its content's whole height at a given width, so a dialog is as
// tall as its content and scrolls only when the window is shorter (a plain QScrollArea asks for
// a fixed small size).
class ContentScrollArea : public QScrollArea {
public:
    // False without a widget, so a layout does not go on to heightForWidth, which uses the widget
    // unchecked.
    bool hasHeightForWidth() const override { return widget() != nullptr; }
    int heightForWidth(int width) const override
    {
        // Content with wrapping text answers for the given width; other content gives one height
        // for every width.
        const QWidget* content = widget();
        return content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    }
};
} // namespace

QColor popupFill() { return CurrentTheme::data().primaryColor; }

int popupRoomHeight(const QWidget* popup)
{
    // The nearest overlay wins. A popup that has no parent yet falls through to window(), which is
    // then the popup itself, so the answer is its own current height.
    for (const QWidget* w = popup->parentWidget(); w; w = w->parentWidget())
        if (const auto* overlay = qobject_cast<const PopupOverlay*>(w))
            return overlay->contentMaxHeight();
    return popup->window()->height();
}

bool closeTopPopup(const QWidget* inside, const QVariant& result)
{
    PopupHost* host = PopupHost::openedOn(inside);
    if (!host)
        return false;
    // The host pops its top entry, which is another popup if one was opened above the one holding
    // `inside`.
    host->pop(result);
    return true;
}

bool isPopupShown(const QWidget* popup)
{
    // isVisibleTo ignores whether the window itself is showing, so a popup in a hidden window
    // still counts as open.
    return popup && popup->isVisibleTo(popup->window());
}

PopupHeader::PopupHeader(Params params, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(scaledPx(kCloseGap));
    title_ = new TextApp({.text = params.title, .role = TextNumberStyle::h2});
    row->addWidget(title_, 1, Qt::AlignVCenter);
    if (params.closeIcon) {
        close_ = new IconButtonApp({.filled = true,
                                    .icon = kCloseIcon,
                                    .action =
                                        [this, onClose = params.onClose] {
                                            // A pane in a page's side half was opened on no host:
                                            // its on-close action is what closes it.
                                            if (PopupHost::openedOn(this))
                                                closeTopPopup(this);
                                            // onClose is read from the lambda after the pop, which
                                            // relies on the router deleting a closed popup later,
                                            // not at once.
                                            if (onClose)
                                                onClose();
                                        },
                                    .focusId = params.closeFocusId,
                                    .neighbours = params.closeNeighbours});
        row->addWidget(close_, 0, Qt::AlignTop);
    }
}

CustomPopup::CustomPopup(Params params, QWidget* parent) : QWidget(parent), width_(params.width)
{
    setProperty(kOwnFrameProperty, true);
    // Kept unscaled: the column scales it below, while fillFlexLayout is handed the raw number.
    const qreal spacing = params.spacing.value_or(kDefaultSpacing);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(scaledPx(spacing));
    // A title that is given but empty still makes a header.
    if (params.title) {
        header_ = new PopupHeader(
            {.title = *params.title, .closeIcon = params.closeIcon, .onClose = params.onClose, .closeFocusId = params.closeFocusId,
             .closeNeighbours = params.closeNeighbours});
        column->addWidget(header_);
    }
    auto* content = new QWidget;
    auto* children = new QVBoxLayout(content);
    QList<FlexChild> flex;
    for (QWidget* child : params.children)
        flex << child;
    fillFlexLayout(children,
                   {.children = flex, .crossAxisAlignment = params.crossAxisAlignment, .mainAxisSize = MainAxisSize::min, .spacing = spacing});
    // Set after fillFlexLayout, so these margins stand whatever the fill does to them.
    children->setContentsMargins(0, 0, params.scrollable ? scaledPx(kScrollBarMargin) : 0, 0);
    if (params.scrollable) {
        auto* scroll = new ContentScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        // The content follows the viewport's width, so long texts wrap; with the horizontal bar
        // off, anything wider would be out of reach.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFocusPolicy(Qt::NoFocus); // no stop: Tab goes to the controls inside
        scroll->setWidget(content);
        // The popup's own fill shows through (setWidget turns the content's fill on).
        scroll->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
        fadeScrollEdges(scroll, popupFill);
        // The stretch gives spare height to the scroll area and leaves the header and footer at
        // their own.
        column->addWidget(scroll, 1);
    } else if (!params.children.isEmpty()) {
        column->addWidget(content);
    } else {
        // An empty content would still count as a row: between a header and a footer it would
        // leave two gaps of 16 in place of one.
        delete content;
    }
    for (QWidget* widget : params.footer)
        column->addWidget(widget);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ContainerDouble(body));
}

QSize CustomPopup::sizeHint() const
{
    const QSize own = QWidget::sizeHint();
    // Only the width is replaced. The height is the layout's answer at its own preferred width,
    // not at the width returned here.
    return QSize(scaledPx(width_.value_or(kWideDialogWidth)), own.height());
}
