#pragma once
// The DNS pane of the settings page (and the page "/dns"): header with close, the explanation,
// the default entry, the popular and the user's entries (headings always shown), "Add DNS".
// Rows are the kit's round check-box tiles, checked for the entry equal to the selection; a tap
// selects the entry; a user entry's trash opens RemoveDnsServerPopup. Everything comes from
// DnsCubit and is rebuilt at each of its states.
//
// AddDnsServerPopup: the holder's name and address fields with their errors; "LATER" clears the
// fields and closes, "Add" is busy while the holder checks and closes when it returns true.
// RemoveDnsServerPopup: "Delete" starts the removal without waiting and closes at once.

#include "data/models/dns_info_model.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class ButtonMain;
class ColumnApp;
class DnsCubit;
class PopupHost;
class QVBoxLayout;
class TextFieldApp;

class DnsScreen : public QWidget {
public:
    // popups: where the add and remove popups open; onClose: the header's close control (none on
    // the page form).
    DnsScreen(DnsCubit& cubit, std::shared_ptr<PopupHost> popups, std::function<void()> onClose, QWidget* parent = nullptr);

    // The rows in order (default, popular, user), for tests.
    QList<QWidget*> rows() const;
    ButtonMain* addButton() const { return add_; }

    static inline const QString kPaneKind = QStringLiteral("DnsScreen");

private:
    void render();

    DnsCubit& cubit_;
    std::shared_ptr<PopupHost> popups_;
    QVBoxLayout* list_;
    QList<QWidget*> rows_;
    ButtonMain* add_;
};

class AddDnsServerPopup : public QWidget {
public:
    explicit AddDnsServerPopup(DnsCubit& cubit, QWidget* parent = nullptr);

    TextFieldApp* nameField() const { return name_; }
    TextFieldApp* addressField() const { return address_; }
    ButtonMain* addButton() const { return add_; }
    ButtonMain* laterButton() const { return later_; }

private:
    void render();
    void add();

    DnsCubit& cubit_;
    TextFieldApp* name_;
    TextFieldApp* address_;
    ButtonMain* later_;
    ButtonMain* add_;
};

class RemoveDnsServerPopup : public QWidget {
public:
    RemoveDnsServerPopup(DnsCubit& cubit, DnsInfoModel entry, QWidget* parent = nullptr);
};

// Registers the pane kind with the side-pane registry (the settings pane's DNS view).
void registerDnsPane();
