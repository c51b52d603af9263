#pragma once
// The FAQ pane: the "FAQ" header with the close control (the settings pane goes back to its
// default) and the holder's entries as expandable tiles, the question in capitals and the answer
// as plain text, 16 apart; one entry open at a time. While the list is empty: the spinner during
// a load, else the error text. Created with an empty list and no load running, it starts one.
//
// As the page of "/faq" (faqPage) it is inset like the other full pages, and its close control
// leaves the page: back when the router can go back, else to where it was opened from.
//
// Focus: the close control "settings_faq_close"; the entries "settings_faq_item_<i>", left
// "settings_faq" (the FAQ tile of the settings list), up and down the neighbouring entries (none
// above the first, none below the last).

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ExpansionTileApp;
class FAQCubit;
struct FaqState;
class QVBoxLayout;

class FaqScreen : public QWidget {
public:
    // onClose: the close control's action; none: the settings pane back to its default.
    explicit FaqScreen(std::shared_ptr<FAQCubit> cubit, std::function<void()> onClose = {}, QWidget* parent = nullptr);

    std::optional<int> expandedIndex() const { return expanded_; }
    QList<ExpansionTileApp*> tiles() const { return tiles_; }
    QWidget* spinner() const { return spinner_; }
    QWidget* errorText() const { return error_; }
    // The scrolling list of the entries, shown only when there are entries.
    QWidget* list() const { return scroll_; }
    // Opens entry index, or closes it when it is the open one.
    void toggle(int index);

    static QString focusId(int index);

private:
    void render(const FaqState& state);

    std::shared_ptr<FAQCubit> cubit_;
    QVBoxLayout* list_ = nullptr;
    QWidget* scroll_ = nullptr;
    QWidget* spinner_ = nullptr;
    QWidget* error_ = nullptr;
    QList<ExpansionTileApp*> tiles_;
    std::optional<int> expanded_;
};

// The page of "/faq" on the given holder.
QWidget* faqPage(std::shared_ptr<FAQCubit> cubit);

// Adds the FAQ pane's builder to SidePaneRegistry (once at start); the pane takes the window's FAQ
// holder as it is built.
void registerFaqPane();
