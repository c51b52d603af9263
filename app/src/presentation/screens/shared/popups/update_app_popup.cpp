/*
 * Builds the prompt, loading and error views once, up front, and then only switches which of them
 * is visible. The buttons call the update holder, whose state changes come back through render(),
 * where viewFor() picks the view. A second subscription watches for the end of a download and
 * closes the popup if there was no error.
 */
#include "presentation/screens/shared/popups/update_app_popup.h"

#include "core/config/texts/app_localizations.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/core/async.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/update_app/update_app_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QWidget* popupView(const QString& title, QList<QWidget*> children)
{
    return new CustomPopup({.children = std::move(children), .title = title, .crossAxisAlignment = CrossAxisAlignment::stretch});
}

// The two equal stretches keep the child at its own width in the middle. The popup's children are
// stretched across, so the spinner would otherwise be given the full width.
QWidget* centred(QWidget* child)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(child);
    layout->addStretch();
    return row;
}

} // namespace

UpdateAppPopup::UpdateAppPopup(std::shared_ptr<UpdateAppCubit> cubit, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit))
{
    setObjectName(QStringLiteral("update_app_popup"));
    // Each view is a kit popup with its own frame, which is the dialog's edge.
    setProperty(kOwnFrameProperty, true);
    const AppLocalizations& t = AppLocalizations::of();
    // The button actions capture this plain pointer; cubit_ shares ownership, so the holder lives
    // at least as long as the popup.
    UpdateAppCubit* holder = cubit_.get();

    // runDetached starts the update without waiting for it. The popup stays open meanwhile and
    // follows the progress through the state.
    QWidget* prompt = popupView(t.update_available_title(),
        {new TextApp(t.update_available_text(), TextNumberStyle::title),
         new ButtonMain({.action = [holder] { runDetached(holder->initUpdate(), QStringLiteral("update_app_popup initUpdate")); },
                         .text = t.update_caps(),
                         .focusId = QStringLiteral("update_app_confirm")}),
         new ButtonMain({.action = [this, holder] {
                             closeTopPopup(this);
                             holder->togglePopupAsShown(true);
                         },
                         .text = t.later_caps(),
                         .style = ButtonStyleType::transparent,
                         .focusId = QStringLiteral("update_app_cancel")})});
    // Kept as a member because render() writes the percentage into it; the other widgets are not
    // changed after construction.
    loader_ = new CircularProgressLoader({.percentage = 0});
    QWidget* loading = popupView(t.update_downloading(), {centred(loader_)});
    QWidget* error = popupView(t.update_failed_title(),
        {new TextApp(t.update_failed_text(), TextNumberStyle::title),
         new ButtonMain({.action = [this, holder] {
                             holder->togglePopupAsShown(true);
                             holder->markErrorAsShown();
                             holder->redirectToSiteDownloadPage();
                             closeTopPopup(this);
                         },
                         .text = t.go_to_website(),
                         .focusId = QStringLiteral("update_app_error_to_site")}),
         new ButtonMain({.action = [this, holder] {
                             closeTopPopup(this);
                             holder->markErrorAsShown();
                         },
                         .text = t.cancel_caps(),
                         .style = ButtonStyleType::transparent,
                         .focusId = QStringLiteral("update_app_error_close")})});

    // One view shown at a time; the hidden ones take no room, so the popup fits the one shown.
    auto* layout = new QVBoxLayout(this);
    // Each view draws its own frame, so a margin here would show as an extra edge around it.
    layout->setContentsMargins(0, 0, 0, 0);
    // The order must match the View enum, because render() compares the list index with the enum
    // value: prompt 0, loading 1, error 2.
    views_ = {prompt, loading, error};
    for (QWidget* v : views_)
        layout->addWidget(v);

    // render() uses loader_ and views_, so both are filled before this subscription is made.
    watch(holder, this, [this](const UpdateAppState& state) { render(state); });
    listen(holder, this,
           [](const UpdateAppState& previous, const UpdateAppState& next) {
               // True only on the step from loading to not loading without an error. Loading to
               // idle closes the popup; loading to isError keeps it open, now with the error view;
               // prompt to loading does not match.
               return previous.isLoadingUpdateFile && !next.isLoadingUpdateFile && !next.isError;
           },
           [this](const UpdateAppState&) {
               // The download can end while this popup is not shown, and then there is nothing of
               // its own to close.
               if (isPopupShown(this))
                   closeTopPopup(this);
           });
}

UpdateAppPopup::View UpdateAppPopup::viewFor(const UpdateAppState& state)
{
    // The error is tested first, so a state with both isError and isLoadingUpdateFile set gives
    // the error view.
    if (state.isError)
        return View::error;
    return state.isLoadingUpdateFile ? View::loading : View::prompt;
}

UpdateAppPopup::View UpdateAppPopup::view() const { return view_; }

void UpdateAppPopup::render(const UpdateAppState& state)
{
    // Set whichever view is shown, so the spinner already has the current figure when the loading
    // view appears.
    loader_->setPercentage(state.downloadPercentage);
    view_ = viewFor(state);
    // With loading, view_ is 1: views_[1] is shown while 0 and 2 are hidden.
    for (qsizetype i = 0; i < views_.size(); ++i)
        views_[i]->setVisible(i == qsizetype(view_));
}
