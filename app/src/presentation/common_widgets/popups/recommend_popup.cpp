/*
 * Builds the body of an invitation dialog: a column of numbered steps goes into an ImagePopup
 * together with a title, a picture and two actions. Closing goes through closeTopPopup, while the
 * main action starts the share service's task detached, so the press returns without waiting for
 * sharing to end. The main action owns a reference to the service; the popup itself keeps only a
 * pointer to its body.
 */
#include "presentation/common_widgets/popups/recommend_popup.h"

#include "core/config/texts/app_localizations.h"
#include "core/utils/platform/share_service.h"
#include "foundation/core/async.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/popups/image_popup.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QWidget* steps(const QStringList& texts)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // The index counts from 0 and the numeral from 1, so three texts are numbered 1, 2 and 3; an
    // empty list gives an empty column.
    for (int i = 0; i < texts.size(); ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* number = new TextApp({.text = QString::number(i + 1), .role = TextNumberStyle::h2, .isSecondary = true});
        // A fixed width lets every text start at the same x, however wide its numeral is.
        number->setFixedWidth(24);
        // Each text centred on its numeral, as the referral pane's steps are.
        row->addWidget(number, 0, Qt::AlignVCenter);
        row->addWidget(new TextApp(texts[i], TextNumberStyle::title), 1, Qt::AlignVCenter);
        layout->addLayout(row);
    }
    return column;
}

} // namespace

RecommendPopup::RecommendPopup(std::shared_ptr<ShareService> share, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("recommend_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    body_ = new ImagePopup({.title = t.recommend_and_use_free().toUpper(),
                            .image = new SvgPictureApp({.asset = QStringLiteral("assets/images/svg/promocode_plus_14_days.svg")}),
                            .extraContent = {steps({t.recommend_step_share(), t.recommend_step_activate(), t.recommend_step_reward()})},
                            .onClose = [this] { closeTopPopup(this); },
                            .mainAction =
                                [share = std::move(share)] {
                                    // Without a share service the button still shows, and a press
                                    // does nothing.
                                    if (share)
                                        runDetached(share->share(), QStringLiteral("recommend_popup share"));
                                },
                            .mainText = t.share(),
                            .mainIcon = QStringLiteral("assets/icons/share.svg")});
    setPopupBody(this, body_);
}
