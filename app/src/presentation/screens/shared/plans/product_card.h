#pragma once
// ProductCard: the one card of a purchasable product (a plan or a white-list traffic packet).
//
// Top to bottom, 12 apart, in a box with corner radius 8: the top label (a tab on the top edge,
// only with a label text), the name view above the conditions (the price beside them on a
// standalone card, else under them, right-aligned), and the buy button.
//   box         primary fill when selectable or standalone, else the hint colour (the muted
//               current-plan card); border red when selectable, selected and not standalone,
//               else the hint colour; the theme's shadow when selectable and selected
//   conditions  short (one row of icon and value) unless selected and not standalone, then long
//               (a column of icon and title)
//   price       "-N%" badge only for a discount of 1 or more, the amount, the unit ("RUB" when
//               none)
//   buy button  when selected and not standalone, or when forced: the button text, focus id
//               "tariff_subscription"; its action is onBuyPressed (the creator passes the
//               buy flow, purchase_flow.h, or its own action)
// A tap anywhere else on the card runs onTap. setParams() rebuilds the card.

#include "data/models/product_condition_model.h"
#include "data/models/purchasable_product.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ButtonMain;
class TextApp;

class ProductCard : public QWidget {
public:
    struct Params {
        PurchasableProduct product;
        // Built by the caller; the card takes ownership. Called anew at every rebuild.
        std::function<QWidget*()> nameView;
        QList<ProductConditionModel> conditions;
        std::optional<QString> topLabel;
        qint64 price = 0;
        std::optional<QString> priceUnit;
        std::optional<qint64> discountAmount;
        bool isSelected = false;
        std::function<void()> onTap;
        bool isEmphasized = true;
        bool isSelectable = true;
        bool isStandalone = false;
        bool isBuyButtonForced = false;
        QString buttonText;
        std::function<void()> onBuyPressed;
    };

    explicit ProductCard(Params params, QWidget* parent = nullptr);
    void setParams(Params params);
    const Params& params() const { return params_; }

    // What the card shows, from its inputs (no widget needed).
    static bool showsBuyButton(const Params& p) { return (p.isSelected && !p.isStandalone) || p.isBuyButtonForced; }
    static bool hasRedBorder(const Params& p) { return p.isSelectable && p.isSelected && !p.isStandalone; }
    static bool hasShadow(const Params& p) { return p.isSelectable && p.isSelected; }
    static bool hasPrimaryFill(const Params& p) { return p.isSelectable || p.isStandalone; }
    static bool longConditions(const Params& p) { return p.isSelected && !p.isStandalone; }
    static std::optional<QString> discountBadge(const Params& p);
    // The conditions' colour in the current theme.
    static QColor conditionColor(bool emphasized);
    // The name's and price's colour: the theme's text colour, the primary colour on the muted
    // (hint-filled) card.
    static QColor contentColor(bool emphasized);

    ButtonMain* buyButton() const { return buy_; }
    QWidget* topLabelWidget() const { return label_; }
    QWidget* box() const { return box_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    QWidget* conditionsView() const;
    QWidget* priceView() const;
    void placeLabel();

    Params params_;
    QPointer<QWidget> box_;
    QPointer<QWidget> label_;
    ButtonMain* buy_ = nullptr;
};
