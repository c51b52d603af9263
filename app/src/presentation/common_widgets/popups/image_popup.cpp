/*
 * Lays out a full-page popup in which the image gives way within limits, the text scrolls and the
 * buttons stay put. ImageSlot and MainSection steer the page's layout through their size hints,
 * and ImagePopup renews the slot's limits from the window's height on show and resize. Once
 * setImageHeight is called, that clamping stops. For a popup with several states,
 * steadyImageHeight measures the built popups through restHeight and returns one height to hold in
 * them.
 */
#include "presentation/common_widgets/popups/image_popup.h"

#include "core/config/theme/current_theme.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
using D = DPadDirection;
const QString kImageCloseIcon = QStringLiteral("assets/icons/close.svg");
// Used by both clampImage and steadyImageHeight, so a held image keeps to the same limits as a
// free one.
constexpr qreal kMinImageShare = 0.20;
constexpr qreal kMaxImageShare = 0.35;

// The image's slot: it asks for the floor share of the window's height, gets more from the free
// height up to its maximum and never yields below the floor; the main section scrolls instead.
class ImageSlot : public QWidget {
public:
    void setFloor(int floor)
    {
        floor_ = floor;
        // Tells the parent's layout that the hints changed; otherwise it could go on using the old
        // floor.
        updateGeometry();
    }
    // One height through the popup's states, the floor and the maximum no longer apply.
    void hold(int height)
    {
        // clampImage checks this flag, so a later resize does not overwrite the limits that
        // setFixedHeight sets.
        held_ = true;
        setFixedHeight(height);
    }
    bool isHeld() const { return held_; }
    // The image's own preferred height is left out on purpose of the hint: anything above the
    // floor comes from the slot's stretch and Expanding policy.
    QSize sizeHint() const override { return {QWidget::sizeHint().width(), floor_}; }
    QSize minimumSizeHint() const override { return {QWidget::minimumSizeHint().width(), floor_}; }

private:
    int floor_ = 0;
    bool held_ = false;
};

// The main section (title, text, extra content) in a column that scrolls under faded edges when
// the popup is shorter than it: it asks for its content's whole height at its width and may be
// given less, so the image keeps its floor and the buttons their place.
class MainSection : public QWidget {
public:
    // Takes over a filled layout that has no parent yet; content_ owns it from here, and need()
    // measures through it.
    explicit MainSection(QVBoxLayout* main)
    {
        content_ = new QWidget;
        content_->setLayout(main);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(verticalScroll(content_, popupFill));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Parts that show or hide inside change the need, which the scroll area keeps to itself.
        content_->installEventFilter(this);
    }
    // What the content needs at `width`, nothing cut.
    int need(int width) const
    {
        // The layout is asked directly, as the scroll area around it does not pass on the whole
        // height. Wrapped text needs more height at a smaller width, hence the width argument.
        const QLayout* main = content_->layout();
        return main->hasHeightForWidth() ? main->totalHeightForWidth(width) : main->totalSizeHint().height();
    }
    QSize sizeHint() const override
    {
        // The hint is for the present width, so it is out of date after a change of width until
        // resizeEvent has it asked again.
        const int width = this->width() > 0 ? this->width() : content_->sizeHint().width();
        return {content_->sizeHint().width(), need(width)};
    }
    // The zero height lets the layout press this section below its need once the image is at its
    // floor; the scroll area then takes over.
    QSize minimumSizeHint() const override { return {content_->minimumSizeHint().width(), 0}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == content_ && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        // The event is only watched: content_ must still receive it to lay itself out again.
        return false;
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The need depends on the width alone, so a change of height asks for no new layout.
        if (event->oldSize().width() != width())
            updateGeometry();
    }

private:
    QWidget* content_ = nullptr;
};
} // namespace

// Where a target is not shown, a button names itself, so the focus stays put: without an
// additional button, left of the main one leads to the main one.
ImagePopupNeighbours imagePopupNeighbours(bool hasClose, bool hasMain, bool hasAdditional, const FocusNeighbours& mainOverrides)
{
    const QString& mainId = ImagePopup::kMainId;
    const QString& additionalId = ImagePopup::kAdditionalId;
    ImagePopupNeighbours n;
    n.main = {{D::left, hasAdditional ? additionalId : mainId},
              {D::up, hasClose ? ImagePopup::kCloseId : mainId},
              {D::right, mainId},
              {D::down, mainId}};
    // Replaces one direction at a time: an override for up takes the place of the close icon, and
    // the other three stay.
    for (const auto& [direction, target] : mainOverrides)
        n.main[direction] = target;
    n.additional = {{D::left, additionalId},
                    {D::up, hasClose ? ImagePopup::kCloseId : additionalId},
                    {D::right, hasMain ? mainId : additionalId},
                    {D::down, additionalId}};
    n.close = {{D::left, mainId}, {D::up, mainId}, {D::right, mainId}, {D::down, mainId}};
    return n;
}

ImagePopup::ImagePopup(Params params, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("image_popup"));
    const bool hasMain = params.mainAction && !params.mainText.isEmpty();
    const bool hasAdditional = params.additionalAction && !params.additionalText.isEmpty();
    const bool hasClose = bool(params.onClose);
    const ImagePopupNeighbours n = imagePopupNeighbours(hasClose, hasMain, hasAdditional, params.mainNeighbours);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(scaledPx(24), scaledPx(16), scaledPx(24), scaledPx(16));
    page->setSpacing(scaledPx(24));

    // The upper area: image and main section, centred in the free height.
    auto* upper = upper_ = new QVBoxLayout;
    upper->setSpacing(scaledPx(32));
    // This stretch and the one at the end weigh 1 each against the image's 10. Free height thus
    // goes mostly to the image until its maximum stops it; the two stretches then share the rest
    // evenly, which centres the group.
    upper->addStretch(1);
    imageSlot_ = new ImageSlot;
    auto* slot = new QVBoxLayout(imageSlot_);
    slot->setContentsMargins(0, 0, 0, 0);
    // Without an image the slot stays in the layout and still takes its floor height.
    if (params.image)
        slot->addWidget(params.image, 1);
    imageSlot_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    upper->addWidget(imageSlot_, 10);

    auto* main = new QVBoxLayout;
    main->setSpacing(scaledPx(params.spacing.value_or(20)));
    main->addWidget(new TextApp({.text = params.title,
                                 .role = TextNumberStyle::title,
                                 .alignment = Qt::AlignHCenter,
                                 .lineHeight = 0.9,
                                 .html = params.html}));
    if (params.text)
        main->addWidget(new TextApp({.text = *params.text, .role = TextNumberStyle::body, .alignment = Qt::AlignHCenter, .html = params.html}));
    if (!params.extraContent.isEmpty()) {
        auto* extra = new QVBoxLayout;
        extra->setSpacing(scaledPx(params.extraSpacing.value_or(24)));
        for (QWidget* w : params.extraContent)
            if (w)
                extra->addWidget(w);
        main->addLayout(extra);
    }
    mainSection_ = new MainSection(main);
    // No stretch here: the section gets the height it asks for, and the image takes what is free.
    upper->addWidget(mainSection_);
    upper->addStretch(1);
    page->addLayout(upper, 1);

    if (hasMain || hasAdditional) {
        buttons_ = new QWidget;
        auto* row = new QHBoxLayout(buttons_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(scaledPx(8));
        // Two buttons fill the row at equal stretch; a single one gets neither stretch nor full
        // width.
        const bool both = hasMain && hasAdditional;
        if (hasAdditional) {
            additional_ = new ButtonMain({.action = params.additionalAction,
                                          .text = params.additionalText,
                                          .style = ButtonStyleType::transparent,
                                          .fullWidth = both,
                                          .focusId = kAdditionalId,
                                          .neighbours = n.additional});
            row->addWidget(additional_, both ? 1 : 0);
        }
        if (hasMain) {
            main_ = new ButtonMain({.action = params.mainAction,
                                    .text = params.mainText,
                                    .style = ButtonStyleType::accent,
                                    .fullWidth = both,
                                    .rightIcon = params.mainIcon,
                                    .focusId = kMainId,
                                    .neighbours = n.main,
                                    .loading = params.mainButtonLoading});
            row->addWidget(main_, both ? 1 : 0);
        }
        // The alignment shrinks the row to its preferred width and centres it. With two buttons it
        // would undo their sharing of the full width.
        if (!both)
            row->setAlignment(Qt::AlignHCenter);
        page->addWidget(buttons_);
    }

    if (hasClose) {
        close_ = new IconButtonApp({.icon = kImageCloseIcon, .action = params.onClose, .focusId = kCloseId, .neighbours = n.close});
        // The icon is in no layout, so it needs its parent set by hand and its place from
        // placeClose. Raising it keeps the page's widgets, which were added earlier, from covering
        // it.
        close_->setParent(this);
        close_->raise();
    }
}

void ImagePopup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The same colour as popupFill, into which the main section's edges fade; the two have to stay
    // alike.
    p.fillRect(rect(), CurrentTheme::data().primaryColor);
}

void ImagePopup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    clampImage();
    placeClose();
}

void ImagePopup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A resize may have come before the popup was put in its window, when window() is the popup
    // itself, so the limits are worked out again here.
    clampImage();
}

void ImagePopup::setImageHeight(int height)
{
    // The cast holds because the constructor puts only an ImageSlot here; the class is local to
    // this file, so the header knows it as a QWidget.
    static_cast<ImageSlot*>(imageSlot_)->hold(qMax(0, height));
}

int ImagePopup::restHeight(int width) const
{
    // The whole height counts the main section by its hint, taken at the width it has now. That
    // hint is swapped for the need at the asked width, and the image is taken out. With a whole of
    // 700, an image hint of 160, a main hint of 240 and a need of 300, the rest is 700 - 160 - 240
    // + 300 = 600.
    const int whole = hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
    const QMargins margins = layout()->contentsMargins();
    const auto* main = static_cast<const MainSection*>(mainSection_);
    const auto hinted = [this](QWidget* part) { return upper_->itemAt(upper_->indexOf(part))->sizeHint().height(); };
    return whole - hinted(imageSlot_) - hinted(mainSection_) + main->need(width - margins.left() - margins.right());
}

int ImagePopup::steadyImageHeight(const std::vector<std::unique_ptr<ImagePopup>>& states, int width, int height, int windowHeight)
{
    int rest = 0;
    for (const std::unique_ptr<ImagePopup>& state : states) {
        state->ensurePolished(); // measured in the fonts it shows in
        rest = qMax(rest, state->restHeight(width));
    }
    // With a window and a popup both 800 tall the limits are 160 and 280. A rest of 600 gives 200;
    // a rest of 700 leaves 100, raised to 160; a rest of 400 leaves 400, cut to 280. With no
    // states the rest is 0 and the popup's height itself is clamped.
    return qBound(qRound(windowHeight * kMinImageShare), height - rest, qRound(windowHeight * kMaxImageShare));
}

void ImagePopup::clampImage()
{
    if (static_cast<ImageSlot*>(imageSlot_)->isHeld())
        return;
    const int windowHeight = window() ? window()->height() : height();
    // In a window 600 tall the floor is 120 and the maximum 210.
    static_cast<ImageSlot*>(imageSlot_)->setFloor(qRound(windowHeight * kMinImageShare));
    imageSlot_->setMaximumHeight(qRound(windowHeight * kMaxImageShare));
}

void ImagePopup::placeClose()
{
    if (!close_)
        return;
    const QSize s = close_->sizeHint();
    // At a width of 1000, with an icon 40 wide and a scaled margin of 16, the left edge is at 1000
    // - 40 - 16 = 944.
    close_->setGeometry(width() - s.width() - scaledPx(16), scaledPx(16), s.width(), s.height());
}
