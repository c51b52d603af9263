/*
 * Builds a two-line tile with an illustration and turns a left-button release on it into a request
 * for the shared AdaptiveScreenCubit to show the referral pane. The constructor creates both
 * labels without text and the language callback fills them, so the labels have to exist before it
 * is registered. The clickable flag is fixed at construction and decides both the pointer shape
 * and whether a release counts.
 */
#include "presentation/screens/subscription/widgets/recommend_box.h"

#include "core/config/texts/current_language.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/common_widgets/layout/container_app.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

RecommendBox::RecommendBox(bool isClickable, AdaptiveScreenCubit& panes, QWidget* parent)
    : QWidget(parent), clickable_(isClickable), panes_(panes)
{
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_ = new TextApp({.role = TextNumberStyle::h2});
    subtitle_ = new TextApp({.role = TextNumberStyle::title});
    texts->addStretch();
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    texts->addStretch();
    row->addLayout(texts, 1);
    row->addWidget(ImagesSvgApp::box());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ContainerApp({.child = inner, .padding = PaddingApp::all(16), .primaryFill = true, .border = true, .radius = 12}));
    if (clickable_)
        setCursor(Qt::PointingHandCursor);
    onLanguageChanged(this, [this] {
        title_->setText(AppLocalizations::of().recommend());
        subtitle_->setText(AppLocalizations::of().and_use_for_free().toUpper());
    });
}

void RecommendBox::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // A release can arrive with the pointer already outside the tile, so the rect test lets the
    // user cancel a press by dragging off it.
    if (!clickable_ || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    panes_.setSubscriptionWidget(PaneDescriptor{kReferralInfoPane, {}});
}
