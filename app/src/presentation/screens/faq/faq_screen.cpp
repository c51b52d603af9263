/*
 * Shows the FAQ entries of a shared cubit as tiles that open one at a time, either in a side pane
 * or as a full page. The constructor builds the widgets once and subscribes to the cubit; after
 * that render() picks spinner, error text or list from each state and rebuilds the tiles when
 * their texts differ. A tile reports a click through toggle(), which keeps the open index in
 * expanded_ and applies it to the whole row of tiles. That index is a position in tiles_, so the
 * two are reset together.
 */
#include "presentation/screens/faq/faq_screen.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "foundation/core/async.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/faq/faq_cubit.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/tiles/expansion_tile_app.h"
#include "presentation/common_widgets/style/scale.h"
#include "presentation/common_widgets/layout/screen_header.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/navigation/leave_page.h"
#include "foundation/router/navigator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "presentation/window_holders.h"

#include <QVBoxLayout>

FaqScreen::FaqScreen(std::shared_ptr<FAQCubit> cubit, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit))
{
    setObjectName(QStringLiteral("faq_screen"));
    // The list takes the height the pane or page gives it. Asked for its own, it would answer
    // with the scroll area's current height: a screen made for a list already loaded would
    // keep the few pixels its scroll area had before it was first laid out.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    const AppLocalizations& t = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(scaledPx(16));
    // The default is filled in before the header is built, because onClose is moved into it below.
    // Without an adaptive screen holder the close control does nothing.
    if (!onClose)
        onClose = [panes = findHolder<AdaptiveScreenCubit>()] {
            if (panes)
                panes->resetSettingsWidget();
        };
    // With a focus id, so Enter and Space close it as they close the other panes.
    column->addWidget(
        new ScreenHeader({.title = t.faq(), .onClose = std::move(onClose), .closeFocusId = QStringLiteral("settings_faq_close")}));

    spinner_ = new CircularProgressLoader({});
    auto* error = new TextApp({.text = t.faq_load_error(), .role = TextNumberStyle::title, .alignment = Qt::AlignHCenter});
    onLanguageChanged(error, [error] { error->setText(AppLocalizations::of().faq_load_error()); });
    error_ = error;
    column->addWidget(spinner_, 0, Qt::AlignHCenter);
    column->addWidget(error_);

    auto* content = new QWidget;
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(scaledPx(16));
    // This stretch stays the last item of the list and takes the spare height, so a few tiles sit
    // at the top instead of spreading out.
    list_->addStretch();
    scroll_ = verticalScroll(content);
    column->addWidget(scroll_, 1);
    column->addStretch(0); // keeps the spinner or the error text at the top while the list is hidden

    watch(cubit_.get(), this, [this](const FaqState& state) { render(state); });
    // The load starts after the subscription, so the states it emits reach render(). The isLoading
    // test avoids a second request when another user of the shared cubit has already started one.
    if (cubit_->state().faqList.isEmpty() && !cubit_->state().isLoading)
        runDetached(cubit_->getFaqList(), QStringLiteral("faq_screen getFaqList"));
}

QString FaqScreen::focusId(int index) { return QStringLiteral("settings_faq_item_%1").arg(index); }

void FaqScreen::render(const FaqState& state)
{
    // An error with entries already present leaves the list on screen; the error text needs an
    // empty list. Empty without an error shows the spinner, even before a load has begun.
    const bool empty = state.faqList.isEmpty();
    spinner_->setVisible(empty && !state.isError);
    error_->setVisible(empty && state.isError);
    scroll_->setVisible(!empty);
    // A state that changes only flags such as isLoading must not rebuild the tiles, or the open
    // entry would close. Two empty lists also count as the same.
    if (tiles_.size() == state.faqList.size()) {
        bool same = true;
        for (int i = 0; i < tiles_.size() && same; ++i)
            same = tiles_[i]->property("entry").toString() == state.faqList[i].question + QLatin1Char('\n') + state.faqList[i].answer;
        if (same)
            return;
    }
    // Deleting a widget takes it out of the layout, but qDeleteAll leaves the dangling pointers in
    // tiles_, hence the clear. The open index would otherwise point at an unrelated new entry.
    qDeleteAll(tiles_);
    tiles_.clear();
    expanded_.reset();
    for (int i = 0; i < state.faqList.size(); ++i) {
        // With three entries, entry 1 gets item 0 above and item 2 below; entry 0 gets no up
        // neighbour and entry 2 no down one.
        FocusNeighbours neighbours{{DPadDirection::left, QStringLiteral("settings_faq")}};
        if (i > 0)
            neighbours[DPadDirection::up] = focusId(i - 1);
        if (i + 1 < state.faqList.size())
            neighbours[DPadDirection::down] = focusId(i + 1);
        auto* answer = new TextApp(state.faqList[i].answer, TextNumberStyle::body);
        auto* tile = new ExpansionTileApp({.title = state.faqList[i].question.toUpper(),
                                           .children = {answer},
                                           .onToggle = [this, i] { toggle(i); },
                                           .focusId = focusId(i),
                                           .neighbours = neighbours});
        // Keeps the original text for the comparison above, since the title is in capitals and
        // would not match the state. Both places must join question and answer the same way.
        tile->setProperty("entry", state.faqList[i].question + QLatin1Char('\n') + state.faqList[i].answer);
        // Inserts just before the trailing stretch: with only the stretch, count is 1 and the
        // first tile goes to 0, the next to 1, keeping the order of the entries.
        list_->insertWidget(list_->count() - 1, tile);
        tiles_ << tile;
    }
}

void FaqScreen::toggle(int index)
{
    // With entry 2 open, toggle(2) empties expanded_ and closes everything, while toggle(0) closes
    // 2 and opens 0. An empty optional equals no index.
    expanded_ = expanded_ == index ? std::nullopt : std::optional<int>(index);
    for (int i = 0; i < tiles_.size(); ++i)
        tiles_[i]->setExpanded(expanded_ == i);
}

QWidget* faqPage(std::shared_ptr<FAQCubit> cubit)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 16, 24, 24);
    const Navigator navigator(NavigatorKey::root());
    // The path is read while the page is being built and kept in the closure, so closing uses that
    // value and not the path current at that later moment.
    layout->addWidget(
        new FaqScreen(std::move(cubit), [navigator, openedFrom = navigator.currentPath()] { leavePage(navigator, openedFrom); }));
    return page;
}

void registerFaqPane()
{
    // The holder is looked up inside the builder, so registration does not need it to exist yet.
    SidePaneRegistry::add(PaneKind::faqScreen, [](const PaneDescriptor&) { return new FaqScreen(readHolder<FAQCubit>()); });
}
