#pragma once
// The page of "/product_details/:key": the announcement of an extra product that is not out yet
// (private_email, virtual_numbers, password_manager, dedicated_ip, leak_alerts). A header with
// the product's name and the close control (leave_page.h), the description, free space, the
// call to action, the status note and "Notify about launch", which opens the support messenger
// link. A key not in the table shows empty texts and the button.

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class AppLocalizations;
class ButtonMain;
class LogHub;
class ScreenHeader;

struct ProductTexts {
    QString name;
    QString description;
    QString callToAction;
    QString status;
};

// The texts of a product key in the set's language; all empty for an unknown key.
ProductTexts productTexts(const QString& key, const AppLocalizations& texts);

class ProductDetailScreen : public QWidget {
public:
    struct Deps {
        QString openedFrom; // where the page returns to when nothing lies under it
        // Opens a link (LinkService::openLink); required. Its failure is logged to `log`.
        std::function<QCoro::Task<>(QString)> openLink;
        LogHub* log = nullptr; // may be null
    };

    ProductDetailScreen(const QString& key, Deps deps, QWidget* parent = nullptr);

    ScreenHeader* header() const { return header_; }
    ButtonMain* notifyButton() const { return notify_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Deps deps_;
    ScreenHeader* header_ = nullptr;
    ButtonMain* notify_ = nullptr;
};
