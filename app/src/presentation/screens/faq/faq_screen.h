#pragma once
// The FAQ pane: the "FAQ" header with the close control (the settings pane goes back to its
// default) and the holder's entries as expandable tiles, the question in capitals and the answer
// as plain text, 16 apart; one entry open at a time. While the list is empty: the spinner during
// a load, else the error text. Created with an empty list and no load running, it starts one.
//
// Focus: "settings_faq_item_<i>", left "settings_faq" (the FAQ tile of the settings list), up
// and down the neighbouring entries (none above the first, none below the last).

#include <QWidget>

#include <memory>
#include <optional>

class ExpansionTileApp;
class FAQCubit;
struct FaqState;
class QVBoxLayout;

class FaqScreen : public QWidget {
public:
    explicit FaqScreen(std::shared_ptr<FAQCubit> cubit, QWidget* parent = nullptr);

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

namespace PaneKind {
inline const QString faqScreen = QStringLiteral("FaqScreen");
} // namespace PaneKind
