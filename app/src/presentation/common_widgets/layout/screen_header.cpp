/*
 * Builds a header in one of two forms, chosen once in the constructor by whether a title element
 * was given. Without an element, a text title and the optional close icon share a row layout. With
 * one, the element has the layout to itself and the icon is a free child that placeOverlay()
 * positions at each resize.
 */
#include "presentation/common_widgets/layout/screen_header.h"

#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
const QString kHeaderCloseIcon = QStringLiteral("assets/icons/close.svg");
constexpr qreal kCloseSide = 48;
} // namespace

ScreenHeader::ScreenHeader(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params))
{
    const auto makeClose = [this](FocusNeighbours neighbours) {
        return new IconButtonApp({.icon = kHeaderCloseIcon,
                                  .action = params_.onClose,
                                  .focusId = params_.closeFocusId,
                                  .neighbours = std::move(neighbours),
                                  .size = kCloseSide});
    };
    if (params_.titleElement) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(params_.titleElement);
        if (params_.onClose) {
            close_ = makeClose({});
            // Kept out of the layout, so the icon takes no width from the element.
            close_->setParent(this);
            close_->raise();
            // The close icon stands over the element: the header is at least as high as it.
            setMinimumHeight(scaledPx(kCloseSide));
            layout->setAlignment(params_.titleElement, Qt::AlignVCenter);
        }
        return;
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(scaledPx(8));
    title_ = new TextApp({.text = params_.title, .role = params_.textRole});
    // Stretch 1 against the icon's 0 gives the title the leftover width.
    row->addWidget(title_, 1, Qt::AlignVCenter);
    if (params_.onClose) {
        close_ = makeClose(params_.closeNeighbours);
        row->addWidget(close_, 0, Qt::AlignVCenter);
    }
}

void ScreenHeader::setTitle(const QString& title)
{
    params_.title = title;
    // Null in the element form, where the text is stored but nothing shown changes.
    if (title_)
        title_->setText(title);
}

void ScreenHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlay();
}

void ScreenHeader::placeOverlay()
{
    // In the title form the row layout places the icon, and moving it here would work against that
    // layout.
    if (!params_.titleElement || !close_)
        return;
    // In a header 400 wide and 60 high, a 48x48 icon lands at (352, 6).
    close_->move(width() - close_->width(), (height() - close_->height()) / 2);
    close_->raise();
}
