#pragma once
// PromocodeScreen: the promo-code page, in the subscription side pane and on "/promocode". A
// 220-high header with the picture and the close control (the side pane's default block), then
// "Have a promocode?", the line under it and the code field. The side pane has its margins; as
// the page of "/promocode" (page()) the screen keeps the page margins of its own.
//
// PromocodeTextField: a spinner while a code is being applied (so no second code can be sent
// meanwhile); otherwise the field ("ENTER PROMOCODE"; Enter applies) and, while it has the
// keyboard focus, the "apply" button under it. An empty text sends nothing; any other is sent as
// typed. When a code's result comes, the page shows the result popup in the side pane first,
// then the field clears and the holder's statuses are reset.

#include <QWidget>

class AdaptiveScreenCubit;
class ButtonMain;
class PromocodeCubit;
class TextEditingController;
class TextFieldApp;

class PromocodeTextField : public QWidget {
public:
    explicit PromocodeTextField(PromocodeCubit* promocode, QWidget* parent = nullptr);

    TextFieldApp* field() const { return field_; }
    ButtonMain* applyButton() const { return apply_; }
    bool isShowingSpinner() const;
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();

    PromocodeCubit* promocode_;
    TextEditingController* text_;
    QWidget* spinner_ = nullptr;
    TextFieldApp* field_ = nullptr;
    ButtonMain* apply_ = nullptr;
};

class PromocodeScreen : public QWidget {
public:
    // The holders default to the window's.
    explicit PromocodeScreen(PromocodeCubit* promocode = nullptr, AdaptiveScreenCubit* panes = nullptr, QWidget* parent = nullptr);

    // The screen as the page of "/promocode", on the window's holders.
    static PromocodeScreen* page();

    PromocodeTextField* textField() const { return field_; }

private:
    PromocodeTextField* field_ = nullptr;
};

// Adds the builders of the promo-code page and its result panes to SidePaneRegistry (once at
// start); each takes the window's holders as it is built.
void registerPromocodePanes();
